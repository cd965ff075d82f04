/*
 * Shows the photograph in a crop viewer beside the kind of order, fast delivery and the pay code.
 * The viewer is made in the constructor, the other controls in OnInitDialog; until then the
 * members alone hold the values. UpdateData carries values both ways: OnWizardNext takes them from
 * the controls before the sheet checks the pay code, and ResetOrder writes the cleared ones back.
 * IsFinnishUser decides both the default kind and which set of kinds is shown.
 */
#include "service/sendpage3.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/protocol.h"
#include "service/cropviewer.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
using P = CImagePropertyPage3;
// The right-hand column beside the viewer. The two sets of kinds share their rows: a user sees
// one set only.
constexpr int kColumnX = 580, kColumnW = 190;
// Slot 2 lies at 104 + 2 * 28 = 160; slot 4, the last in use, ends at 216 + 24 = 240, above the
// pay code label at 268.
QRect KindRect(int slot) {
    return QRect(kColumnX, 104 + slot * 28, kColumnW, 24);
}

const DlgItemTemplate kPage3[] = {
    {P::IDC_SOURCE_TITLE, CtlClass::Static, QRect(10, 6, 760, 22), "IDS_SELECT_BACK"},
    {P::IDC_INSTRUCTION, CtlClass::Static, QRect(10, 28, 760, 34), "IDS_IMAGEPAGE1"},
    {P::IDC_SELECTED_LABEL, CtlClass::Static, QRect(10, 60, 560, 18), "IDS_SELECTED_IMAGE"},
    {1202, CtlClass::RadioButton, KindRect(0), "IDS_INDOOR_IMAGE"},
    {1235, CtlClass::RadioButton, KindRect(1), "IDS_OUTDOOR_IMAGE"},
    {1095, CtlClass::RadioButton, KindRect(2), "IDS_FAST_DELIVERY"},
    {1276, CtlClass::RadioButton, KindRect(0), "IDS_ECONOMY_QUALITY"},
    {1277, CtlClass::RadioButton, KindRect(1), "IDS_GOOD_QUALITY"},
    {1278, CtlClass::RadioButton, KindRect(2), "IDS_HIGH_QUALITY"},
    // Offered on the payment page only; hidden here with its own caption.
    {1096, CtlClass::RadioButton, KindRect(3), "Housing association"},
    {P::IDC_FAST_DELIVERY, CtlClass::CheckBox, KindRect(4), "IDS_FAST_DELIVERY"},
    {P::IDC_PAY_CODE_LABEL, CtlClass::Static, QRect(kColumnX, 268, kColumnW, 22), "IDS_PAY_CODE"},
    {P::IDC_PAY_CODE, CtlClass::Edit, QRect(kColumnX, 292, kColumnW, 24), nullptr},
};
// Control 1096 is left out because its row holds a plain caption, not a key for LookupString.
constexpr int kTextControls[] = {
    P::IDC_INSTRUCTION,    P::IDC_SOURCE_TITLE, P::IDC_SELECTED_LABEL, 1276, 1277, 1278, 1202, 1235, 1095,
    P::IDC_PAY_CODE_LABEL, P::IDC_FAST_DELIVERY};
} // namespace

CImagePropertyPage3::CImagePropertyPage3(CWizardSheet* sheet)
    : CSendPage(sheet, 3), kind(DefaultKind(IsFinnishUser())) {
    // The viewer exists from the start so that a photograph can arrive before the page is shown.
    m_viewer = new CCropViewer(this);
    m_viewer->SetBackgroundColor(Qt::white);
    m_viewer->setFrameShape(QFrame::Box);
}

void CImagePropertyPage3::OnInitDialog() {
    BuildDialogItems(this, kPage3);
    auto* instruction = DlgItemAs<QLabel>(this, IDC_INSTRUCTION);
    if (instruction) instruction->setWordWrap(true);
    for (int id : kTextControls)
        if (QWidget* w = DlgItem(this, id)) SetControlText(w, LookupString(GetDlgItemTextKey(w)));

    // No longer than the wire carries.
    if (auto* code = DlgItemAs<QLineEdit>(this, IDC_PAY_CODE)) code->setMaxLength(service::kMaxSentString);

    // The kinds share one exclusive group, hidden ones too, so at most one is checked and
    // UpdateData can read the kind from it.
    auto* group = new QButtonGroup(this);
    for (int k = 0; k < kOrderKindCount; ++k)
        if (auto* b = DlgItemAs<QAbstractButton>(this, KindControlId(k))) group->addButton(b, k);
    DlgItem(this, KindControlId(KIND_HOUSING))->hide();
    const bool finnish = IsFinnishUser();
    for (int k : {KIND_INDOOR, KIND_OUTDOOR, KIND_FAST_IMAGE})
        DlgItem(this, KindControlId(k))->setVisible(finnish);
    for (int k : {KIND_ECONOMY, KIND_GOOD, KIND_HIGH})
        DlgItem(this, KindControlId(k))->setVisible(!finnish);
    DlgItem(this, IDC_FAST_DELIVERY)->setVisible(OffersFastDelivery(finnish));

    // On a page 780 wide the viewer gets 780 - 10 - 210 = 560 pixels and ends at x = 570, just
    // left of the column at 580.
    m_viewer->setGeometry(kViewerLeft, kViewerTop, width() - kViewerLeft - kViewerRight,
                          height() - kViewerTop - kViewerBottom);
    m_viewer->show();
    m_viewer->ZoomToWindow();
    UpdateData(false);
}

void CImagePropertyPage3::resizeEvent(QResizeEvent* event) {
    CSendPage::resizeEvent(event);
    // A resize can come before the page is built; OnInitDialog sets the geometry itself later.
    if (IsCreated())
        m_viewer->setGeometry(kViewerLeft, kViewerTop, width() - kViewerLeft - kViewerRight,
                              height() - kViewerTop - kViewerBottom);
}

int CImagePropertyPage3::OnWizardNext() {
    UpdateData(true);
    // The members are taken before the check, so they are current whatever its result; -1 keeps
    // the user on the page.
    return Sheet()->ValidatePayCode() ? 0 : -1;
}

void CImagePropertyPage3::ResetOrder() {
    m_viewer->EmptyImage();
    m_viewer->Refresh();
    payCode.clear();
    // Left in place, it would let IsPayCodeAccepted say yes to the same code typed for the next
    // order.
    acceptedPayCode.clear();
    UpdateData(false);
}

QString CImagePropertyPage3::ShownPayCode() const {
    return IsCreated() ? GetDlgItemText(this, IDC_PAY_CODE) : payCode;
}

void CImagePropertyPage3::UpdateData(bool fromControls) {
    // Without controls there is nothing to exchange: the members keep their values, and
    // OnInitDialog writes them out later.
    if (!IsCreated()) return;
    auto* fast = DlgItemAs<QCheckBox>(this, IDC_FAST_DELIVERY);
    if (fromControls) {
        // If no button is checked, kind keeps its value.
        for (int k = 0; k < kOrderKindCount; ++k)
            if (auto* b = DlgItemAs<QAbstractButton>(this, KindControlId(k)); b && b->isChecked()) kind = k;
        payCode = GetDlgItemText(this, IDC_PAY_CODE);
        fastDelivery = fast && fast->isChecked() ? 1 : 0;
        return;
    }
    if (auto* b = DlgItemAs<QAbstractButton>(this, KindControlId(kind))) {
        // The block silences this button only; the group still unchecks the previous one.
        const QSignalBlocker block(b);
        b->setChecked(true);
    }
    SetDlgItemText(this, IDC_PAY_CODE, payCode);
    if (fast) {
        const QSignalBlocker block(fast);
        fast->setChecked(fastDelivery != 0);
    }
}
