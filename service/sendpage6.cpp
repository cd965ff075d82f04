/*
 * Lists the run's orders with their thumbnails, keeps the total price and takes the user through
 * payment by bank, card or invoice. Each activation rebuilds the rows from the sheet's orders and
 * prices them; a change of kind arrives through OnAppMessage, is written into the order and leads
 * to a new total. OnWizardNext works from that total and from the orders themselves, not from the
 * rows. The helpers for dialogs and documents first look in WizardOutput for a replacement
 * function and otherwise use the real dialog or output.
 */
#include "service/sendpage6.h"

#include "output/outputchoicedlg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/ordersend.h"
#include "service/payment.h"
#include "service/paymentview.h"
#include "service/wizardoutput.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QSignalBlocker>

namespace {
using P = CCollectionPropertyPage6;
const DlgItemTemplate kPage6[] = {
    {P::IDC_TEXT, CtlClass::Static, QRect(10, 6, 760, 40), "IDS_COLLECTIONPAGE1"},
    {P::IDC_ROWS, CtlClass::Static, QRect(10, 50, 570, 434), nullptr},
    {P::IDC_BANK, CtlClass::RadioButton, QRect(595, 60, 175, 24), "IDS_BANK"},
    {P::IDC_CARD, CtlClass::RadioButton, QRect(595, 88, 175, 24), "IDS_CREDIT_CARD"},
    {P::IDC_INVOICE, CtlClass::RadioButton, QRect(595, 116, 175, 24), "IDS_INVOICE"},
    {P::IDC_TOTAL, CtlClass::Static, QRect(10, 494, 760, 24), nullptr},
};
// The position in this array is both the value of paymentMethod and the button's id in the group:
// 0 bank, 1 card, 2 invoice. OnWizardNext tests for 0 and 2, so the order must not change.
constexpr int kMethodControls[3] = {P::IDC_BANK, P::IDC_CARD, P::IDC_INVOICE};

// With the built-in dialog, choice is written only on acceptance, so a cancel leaves the caller's
// value alone.
bool AskOutputChoice(QWidget* parent, const QString& text, int& choice) {
    if (WizardOutput().askOutputChoice) return WizardOutput().askOutputChoice(parent, text, choice);
    COutputChoiceDlg dialog(parent);
    dialog.text = text;
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice;
    return true;
}

int PutOutDocument(QWidget* parent, const InvoiceData& data, int document, int output) {
    if (WizardOutput().outputDocument) return WizardOutput().outputDocument(parent, data, document, output);
    return OutputDocument(parent, data, document, output);
}

bool ChooseBank(QWidget* parent, int& bank) {
    if (WizardOutput().chooseBank) return WizardOutput().chooseBank(parent, bank);
    CBankChoiceDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    bank = dialog.bank;
    return true;
}

} // namespace

CCollectionPropertyPage6::CCollectionPropertyPage6(CWizardSheet* sheet) : CSendPage(sheet, 6) {}

CCollectionPropertyPage6::~CCollectionPropertyPage6() = default;

void CCollectionPropertyPage6::OnInitDialog() {
    BuildDialogItems(this, kPage6);
    if (auto* text = DlgItemAs<QLabel>(this, IDC_TEXT)) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (int id : {int(IDC_TEXT), int(IDC_BANK), int(IDC_CARD), int(IDC_INVOICE)}) {
        QWidget* w = DlgItem(this, id);
        const QString text = LookupString(GetDlgItemTextKey(w));
        SetControlText(w, text);
        // A caption that does not fit can still be read as a tooltip; for a button 175 wide the
        // limit is 151 pixels.
        if (id != IDC_TEXT && w->fontMetrics().horizontalAdvance(text) > w->width() - 24) w->setToolTip(text);
    }
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        group->addButton(DlgItemAs<QAbstractButton>(this, kMethodControls[i]), i);
    m_view = new CPaymentView(this);
    m_view->CreateInPlace(IDC_ROWS, this);
    UpdateData(false);
}

void CCollectionPropertyPage6::OnSetActive() {
    // Page 5 can lead back for more photographs, so the orders may have grown since the last
    // visit.
    BuildPayRows();
    UpdateTotal();
}

void CCollectionPropertyPage6::FreePayRows() {
    for (CPayCtrl* row : m_rows)
        delete row;
    // The pointers are dead after the deletes; BuildPayRows fills the vector again from empty.
    m_rows.clear();
}

void CCollectionPropertyPage6::BuildPayRows() {
    FreePayRows();
    const auto& orders = Sheet()->Orders();
    for (size_t i = 0; i < orders.size(); ++i) {
        const COrderData& order = *orders[i];
        // Rows start at 10 and go down by kRowPitch, so n rows need the height 10 + n * kRowPitch
        // that is set after the loop.
        const int top = 10 + kRowPitch * int(i);
        auto* row =
            new CPayCtrl(m_view, QRect(10, top, CPayCtrl::kWidth, CPayCtrl::kHeight), Sheet()->MainWindow());
        m_rows.push_back(row);
        row->Thumbnail()->LoadImage(ProgramPath(QStringLiteral("Download/%1.tbn").arg(order.jobNumber)));
        row->SetOrderKind(order.kind);
        row->SetPayCode(order.payCode);
        row->jobNumber = order.jobNumber;
    }
    m_view->SetScrollSizes(10, kRowPitch * int(orders.size()) + 10);
}

void CCollectionPropertyPage6::UpdateTotal() {
    std::vector<service::PricedOrder> priced;
    for (const auto& o : Sheet()->Orders())
        priced.push_back({o->kind, o->payCode});
    const service::ServicePrices prices = Sheet()->Prices() ? *Sheet()->Prices() : service::ServicePrices();
    total = service::OrderTotal(priced, prices);
    if (priced.empty()) return;
    SetDlgItemText(this, IDC_TOTAL, service::FormatTotal(LookupString("IDS_TOTAL_PRICE"), total, prices));
}

intptr_t CCollectionPropertyPage6::OnOrderTypeChanged(int32_t job, int32_t kind) {
    // The order is found by job number and changed in place, so the total and a later DocumentData
    // both see the new kind. An unknown number changes no order.
    for (auto& o : Sheet()->Orders())
        if (o->jobNumber == job) o->kind = kind;
    UpdateTotal();
    return 0;
}

intptr_t CCollectionPropertyPage6::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    if (msg == WM_ORDER_TYPE_CHANGED) return OnOrderTypeChanged(int32_t(wParam), int32_t(lParam));
    return 0;
}

void CCollectionPropertyPage6::UpdateData(bool fromControls) {
    if (fromControls) {
        for (int i = 0; i < 3; ++i)
            if (DlgItemAs<QAbstractButton>(this, kMethodControls[i])->isChecked()) paymentMethod = i;
        return;
    }
    // A paymentMethod out of range still finds a button: 5 checks the invoice, -1 the bank. The
    // member itself is not corrected here.
    auto* b = DlgItemAs<QAbstractButton>(this, kMethodControls[std::clamp(paymentMethod, 0, 2)]);
    const QSignalBlocker block(b);
    b->setChecked(true);
}

InvoiceData CCollectionPropertyPage6::DocumentData() const {
    InvoiceData data;
    for (const auto& o : Sheet()->Orders()) {
        InvoiceOrder io;
        io.jobNumber = o->jobNumber;
        io.kind = o->kind;
        io.productCode = ProductCode(o->kind);
        io.payCode = o->payCode;
        io.fast = o->kind >= 100;
        data.orders.push_back(io);
    }
    if (Sheet()->Prices()) data.prices = *Sheet()->Prices();
    data.reference = Sheet()->PaymentReference();
    // The payer comes from the first order alone; with no orders these fields keep their defaults.
    if (!Sheet()->Orders().empty()) {
        const COrderData& first = *Sheet()->Orders().front();
        data.payer = {first.email, first.street, first.postalCode, first.city, first.country};
    }
    return data;
}

int CCollectionPropertyPage6::OnWizardNext() {
    UpdateData(true);
    // Nothing to pay (every order has a pay code): no payment and no document.
    if (total == 0) return 0;
    int choice = 0;
    if (paymentMethod == 2) {
        if (!AskOutputChoice(this, LookupString("IDS_PRINT_INVOICE"), choice)) return -1;
        // The invoice takes the place of a payment here, so if it is cancelled or not put out, the
        // page stays.
        return PutOutDocument(this, DocumentData(), kDocumentInvoice, choice) == 0 ? -1 : 0;
    }
    // A card payment passes -1 on to PayOnline, as there is no bank to choose.
    int bank = -1;
    if (paymentMethod == 0) {
        bank = 0;
        if (!ChooseBank(this, bank)) return -1;
    }
    if (Sheet()->PayOnline(paymentMethod, total, bank) == 0) return -1;
    // The payment has gone through by now, so a declined or failed receipt must not hold the page:
    // another Next would call PayOnline again.
    if (AskOutputChoice(this, LookupString("IDS_WANT_RECEIPT"), choice))
        PutOutDocument(this, DocumentData(), kDocumentReceipt, choice);
    return 0;
}
