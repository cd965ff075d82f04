#include "service/sendsheet.h"

#include "platform/fonts.h"
#include "platform/report.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/cropviewer.h"
#include "service/sendpage1.h"
#include "service/sendpage2.h"
#include "service/sendpage3.h"
#include "service/sendpage4.h"
#include "service/sendpage5.h"
#include "service/sendpage6.h"
#include "service/sendpage7.h"
#include "ui/backgroundpicture.h"
#include "ui/controlstyles.h"
#include "ui/imagebutton.h"

#include <QFontMetrics>
#include <QStackedWidget>

// --- CSendPropertySheet ---------------------------------------------------------------------------

namespace {
struct ButtonSetUp {
    int bitmap;
    const char* captionKey;
    int alignment; // 0 left, 1 centre, 2 right
};
// Back, Next, Cancel, Finish.
constexpr ButtonSetUp kButtonSetUp[4] = {
    {270, "BACK", 2}, {272, "NEXT", 0}, {271, "IDS_CANCEL", 0}, {275, "IDS_READY", 0}};
constexpr int kButtonIds[4] = {0x3023, 0x3024, 2, 0x3025};
} // namespace

CSendPropertySheet::CSendPropertySheet(QWidget* mainWindow, service::CServerClient* client,
                                       const service::ServicePrices* prices)
    : QDialog(mainWindow), CTwainSource(nullptr), m_mainWindow(mainWindow), m_client(client),
      m_prices(prices) {
    setModal(true);
    setFixedSize(kWidth, kHeight);
    m_font = MakeFont(QStringLiteral("Arial"), 14, FW_NORMAL);
    m_stack = new QStackedWidget(this);
    m_stack->setGeometry(0, 0, kWidth, kPageHeight);
    m_stack->setAutoFillBackground(false);
    m_page1 = new CInfoPropertyPage1(this);
    m_page2 = new CGetImagePropertyPage2(this);
    m_page3 = new CImagePropertyPage3(this);
    m_page4 = new CSendPropertyPage4(this);
    m_page5 = new CAddPropertyPage5(this);
    m_page6 = new CCollectionPropertyPage6(this);
    m_page7 = new CReadyPropertyPage7(this);
    m_pages = {m_page1, m_page2, m_page3, m_page4, m_page5, m_page6, m_page7};
    for (CSendPage* p : m_pages) {
        m_stack->addWidget(p);
        // Laid out at their final size before they are first shown: their controls are placed by it.
        p->setGeometry(0, 0, kWidth, kPageHeight);
    }
    OnInitDialog();
}

CSendPropertySheet::~CSendPropertySheet() {
    UnloadSourceManager();
}

void CSendPropertySheet::OnInitDialog() {
    setFont(m_font);
    AttachBackgroundPicture(this);
    // No Help button: the sheet has none.
    for (int i = 0; i < 4; ++i) {
        auto* b = new CImageButton(this, BS_PUSHBUTTON);
        SetDlgItemId(b, kButtonIds[i]);
        b->setFont(m_font);
        SetUpImageButton(b, kButtonSetUp[i].bitmap, LookupString(kButtonSetUp[i].captionKey), QString(),
                         kButtonSetUp[i].alignment);
        FitCaptionBesideIcon(b, i == kBack);
        m_buttons[size_t(i)] = b;
    }
    connect(m_buttons[kBack], &QAbstractButton::clicked, this, &CSendPropertySheet::OnBack);
    connect(m_buttons[kNext], &QAbstractButton::clicked, this, &CSendPropertySheet::OnNext);
    connect(m_buttons[kCancel], &QAbstractButton::clicked, this, &CSendPropertySheet::reject);
    connect(m_buttons[kFinish], &QAbstractButton::clicked, this, &CSendPropertySheet::OnFinish);
    LayOutButtons();
    ShowButton(kFinish, false);
    // A missing scanner library is no reason to stop: the scanner button says so when pressed.
    LoadSourceManager(this);
    installEventFilter(this);
    if (m_mainWindow) SendAppMessage(m_mainWindow, WM_SEND_WIZARD_OPENED);
    Activate(0);
    ShowButton(kBack, false);
    m_initialised = true;
}

void CSendPropertySheet::LayOutButtons() {
    // One row 39 pixels above the bottom; the buttons keep their own sizes.
    const int top = height() - 39;
    m_buttons[kBack]->move(10, top);
    m_buttons[kNext]->move(151, top);
    m_buttons[kFinish]->move(width() - 282, top);
    m_buttons[kCancel]->move(width() - 141, top);
}

int CSendPropertySheet::ActiveIndex() const {
    return m_stack->currentIndex();
}

CSendPage* CSendPropertySheet::ActivePage() const {
    return m_pages[size_t(ActiveIndex())];
}

void CSendPropertySheet::Activate(int index) {
    if (index < 0 || index >= kPageCount) return;
    m_stack->setCurrentIndex(index);
    CSendPage* page = m_pages[size_t(index)];
    page->EnsureCreated();
    page->OnSetActive();
}

void CSendPropertySheet::SetActivePage(int index) {
    Activate(index);
}

void CSendPropertySheet::ShowButton(Button b, bool show) {
    m_buttons[size_t(b)]->setVisible(show);
}

void CSendPropertySheet::PressButton(Button b) {
    switch (b) {
    case kBack:
        OnBack();
        break;
    case kNext:
        OnNext();
        break;
    case kCancel:
        reject();
        break;
    case kFinish:
        OnFinish();
        break;
    }
}

void CSendPropertySheet::SetWizardButtons(int flags) {
    if (flags & kWizFinish) ShowButton(kFinish, true);
}

void CSendPropertySheet::OnBack() {
    const int index = ActiveIndex();
    if (index <= 0 || ActivePage()->OnWizardBack() != 0) return;
    Activate(index - 1);
}

void CSendPropertySheet::OnNext() {
    const int index = ActiveIndex();
    if (index >= kPageCount - 1 || ActivePage()->OnWizardNext() != 0) return;
    Activate(index + 1);
}

void CSendPropertySheet::OnFinish() {
    if (ActivePage()->OnWizardFinish()) accept();
}

void CSendPropertySheet::reject() {
    if (ActivePage()->OnQueryCancel()) QDialog::reject();
}

int CSendPropertySheet::QueryCancel() {
    if (m_orders.empty() && !m_page3->IsPayCodeAccepted(m_page3->ShownPayCode())) return IDYES;
    const QString caption = QStringLiteral(" ");
    return ProgramMessageBox(LookupString("IDS_CANCEL_SENDING"), &caption, MB_YESNO | MB_ICONHAND);
}

COrderData* CSendPropertySheet::AddOrder() {
    auto order = std::make_unique<COrderData>();
    COrderData* o = order.get();
    m_orders.push_back(std::move(order));
    o->index = int32_t(m_orders.size());
    o->email = m_page1->email;
    o->street = m_page1->street;
    o->country = m_page1->country;
    o->city = m_page1->city;
    o->postalCode = m_page1->postalCode;
    o->archiveConsent = m_page1->archiveConsent;
    o->kind = OrderKindWithDelivery(m_page3->kind, m_page3->fastDelivery != 0);
    o->payCode = m_page3->payCode;
    if (CCropViewer* v = m_page3->Viewer()) {
        Dib image = v->Image();
        FitOrderImage(image);
        o->image = image;
    }
    return o;
}

namespace {
// A refusal with what to do about it; the language texts are read trimmed.
QString WithChooseAnother(const QString& reason) {
    return reason + QLatin1Char(' ') + LookupString("IDS_CHOOSE_OTHER_PHOTO");
}
// Why a scanned picture cannot be used, other than for being 1-bit.
QString ScanRefusedText(CCropViewer::LoadError error) {
    return WithChooseAnother(error == CCropViewer::LoadError::TooLarge ? CCropViewer::LoadErrorText(error)
                                                                       : LookupString("IDS_SCAN_UNREADABLE"));
}
} // namespace

void CSendPropertySheet::SetImageFile(const QString& path) {
    CCropViewer* v = m_page3->Viewer();
    CCropViewer::LoadError error = CCropViewer::LoadError::None;
    bool incomplete = false;
    if (!v->LoadImage(path, &error, &incomplete)) {
        // A 1-bit picture cannot be masked, whether scanned or from a file; its text says what to do.
        const QString reason = CCropViewer::LoadErrorText(error);
        RefusePhotograph(error == CCropViewer::LoadError::OneBit ? reason : WithChooseAnother(reason));
        return;
    }
    m_photoProblem.clear();
    v->Refresh();
    v->EnableCrop(true);
    // Shown rather than refused: the user sees how much is missing and decides.
    if (incomplete) ProgramMessageBox(LookupString("IDS_PHOTO_INCOMPLETE"), MB_ICONEXCLAMATION);
}

void CSendPropertySheet::RefusePhotograph(const QString& reason) {
    // The refused photograph takes the place of the one before it: sending never goes on with
    // a photograph the user has already replaced.
    CCropViewer* v = m_page3->Viewer();
    v->EmptyImage();
    v->Refresh();
    m_photoProblem = reason;
    ProgramMessageBox(m_photoProblem, MB_ICONEXCLAMATION);
}

QString CSendPropertySheet::NoPhotographText() const {
    return m_photoProblem.isEmpty() ? LookupString("IDS_SELECT_IMAGE") : m_photoProblem;
}

void CSendPropertySheet::AcquireFromScanner() {
    if (!IsSourceManagerLoaded()) {
        ProgramMessageBox(LookupString("IDS_TWAIN_DRV"), MB_ICONEXCLAMATION);
        return;
    }
    // The picture comes later, through ImageAcquired.
    SelectSource();
    Acquire(1);
}

bool CSendPropertySheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && ProcessMessage(event)) return true;
    return QDialog::eventFilter(watched, event);
}

void CSendPropertySheet::ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo&) {
    ImageAcquired(dib, size);
}

void CSendPropertySheet::done(int result) {
    UnloadSourceManager();
    QDialog::done(result);
}

void CSendPropertySheet::ImageAcquired(const uint8_t* packedDib, size_t size) {
    CCropViewer* v = m_page3->Viewer();
    CCropViewer::LoadError error = CCropViewer::LoadError::None;
    if (!v->ConvertTo24Bit(packedDib, size, &error)) {
        // A 1-bit scan says to scan again in colour; any other says why, as for a file.
        RefusePhotograph(error == CCropViewer::LoadError::OneBit ? LookupString("IDS_COLOR_ERROR")
                                                                 : ScanRefusedText(error));
        return;
    }
    m_photoProblem.clear();
    v->Refresh();
}

bool CSendPropertySheet::ValidatePayCode() {
    std::vector<QString> earlier;
    for (const auto& o : m_orders)
        earlier.push_back(o->payCode);
    // Only a code the server accepts now is accepted; an earlier acceptance went with the code
    // that was on the page then.
    m_page3->acceptedPayCode.clear();
    const auto refuse = [this](const QString& text) {
        ProgramMessageBox(text, MB_ICONEXCLAMATION);
        return false;
    };
    switch (CheckPayCodeRule(m_page3->payCode, m_page3->kind, m_page3->fastDelivery != 0, earlier)) {
    case PayCodeRule::NoCode:
        return true;
    case PayCodeRule::UsedEarlier:
        return refuse(PayCodeRefusedText());
    case PayCodeRule::NotWithFast:
        // The code stays for the user to take standard delivery instead.
        return refuse(LookupString("IDS_VALID_STANDARD"));
    case PayCodeRule::AskServer:
        break;
    }
    // A code the wire cannot carry is not asked about; the connection stays for the next try.
    if (!service::FitsString(m_page3->payCode)) return refuse(LookupString("IDS_TEXT_TOO_LONG"));
    const int answer = SubmitPayCode(0);
    if (answer == 0) {
        m_page3->acceptedPayCode = m_page3->payCode;
        return true;
    }
    if (answer == -1 && (!m_client || m_client->LastFailure() != service::ServiceFailure::None)) {
        // The service was not reached, so the code was not refused: the message names the cause
        // (the client has told it when it tried), and the code stays for the next try.
        if (!m_client || !m_client->Failed())
            ProgramMessageBox(m_client ? m_client->FailureText() : LookupString("IDS_NO_SERVER"),
                              MB_ICONEXCLAMATION);
        return false;
    }
    refuse(PayCodeRefusedText());
    m_page3->payCode.clear();
    m_page3->UpdateData(false);
    return false;
}

int CSendPropertySheet::SubmitPayCode(int mode) {
    if (!m_client) return -1;
    return m_client->CheckPayCode(mode, m_page3->payCode);
}
