/*
 * Runs a fixed-size dialog that edits a shop's details and previews its logo. The constructor
 * reads the settings into the public fields, builds the controls from a table and fills them from
 * the fields. Typed text reaches the fields when ControlsToData runs, on picking a logo or
 * pressing OK. StoreSettings writes the fields, not the controls, so it belongs after an accepted
 * run.
 */
#include "output/shopinfodlg.h"

#include "platform/fonts.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/zoomviewer.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kWidth = 640, kHeight = 330;
constexpr int kRow0 = 12, kStep = 26;
QRect LabelRect(int row) {
    return QRect(10, kRow0 + row * kStep, 128, 22);
}
QRect EditRect(int row) {
    return QRect(142, kRow0 + row * kStep, 240, 22);
}

// Some languages name a field in more words than the label column holds: such a
// label wraps onto two lines over its whole row, in smaller type if need be,
// rather than losing its end under the edit.
void FitLabel(QLabel* l) {
    if (!l || l->text().isEmpty()) return;
    QFont f = l->font();
    const QRect r = l->geometry();
    if (QFontMetrics(f).horizontalAdvance(l->text()) <= r.width()) return;
    // Grows the label from 22 to the full row step of 26 by starting 2 higher: row 1 then covers y
    // 36 to 61 and touches its neighbours without overlap.
    const QRect area(r.x(), r.y() - (kStep - r.height()) / 2, r.width(), kStep);
    const int start = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    // Stops at the first size that fits, or stays at 8 if none does. The width test below catches
    // a single word too long to wrap.
    for (int px = start; px >= 8; --px) {
        f.setPixelSize(px);
        const QRect need =
            QFontMetrics(f).boundingRect(QRect(0, 0, area.width(), 1000), Qt::TextWordWrap, l->text());
        if (need.width() <= area.width() && need.height() <= area.height()) break;
    }
    l->setWordWrap(true);
    l->setGeometry(area);
    l->setFont(f);
}

// A label and its control share a row number, so row 3 puts both at y 90. Label texts are nullptr
// because the constructor looks them up later.
const DlgItemTemplate kShop[] = {
    {1085, CtlClass::Static, LabelRect(0), nullptr},
    {1089, CtlClass::Edit, EditRect(0), nullptr},
    {1086, CtlClass::Static, LabelRect(1), nullptr},
    {1090, CtlClass::Edit, EditRect(1), nullptr},
    {1087, CtlClass::Static, LabelRect(2), nullptr},
    {1091, CtlClass::Edit, EditRect(2), nullptr},
    {1128, CtlClass::Static, LabelRect(3), nullptr},
    {1119, CtlClass::Edit, EditRect(3), nullptr},
    {1129, CtlClass::Static, LabelRect(4), nullptr},
    {1137, CtlClass::Edit, EditRect(4), nullptr},
    {1130, CtlClass::Static, LabelRect(5), nullptr},
    {1145, CtlClass::Edit, EditRect(5), nullptr},
    {1131, CtlClass::Static, LabelRect(6), nullptr},
    {1194, CtlClass::Edit, EditRect(6), nullptr},
    {1132, CtlClass::Static, LabelRect(7), nullptr},
    {1096, CtlClass::Edit, EditRect(7), nullptr},
    {1133, CtlClass::Static, LabelRect(8), nullptr},
    {1088, CtlClass::DropList, EditRect(8), nullptr},
    {1134, CtlClass::Static, QRect(10, 256, 128, 22), nullptr},
    {1056, CtlClass::Edit, QRect(142, 256, 200, 22), nullptr},
    {1063, CtlClass::PushButton, QRect(346, 256, 36, 22), "..."},
    {1, CtlClass::DefPushButton, QRect(10, 292, 96, 28), "OK"},
};

// The edits and the field each exchanges with.
struct EditField {
    int id;
    QString CShopInfoDlg::*field;
};
// Both copy directions walk this table, so an edit left out would be neither filled nor read. The
// drop list 1088 is handled apart.
const EditField kEdits[] = {
    {1089, &CShopInfoDlg::shopName},     {1090, &CShopInfoDlg::businessId}, {1091, &CShopInfoDlg::street},
    {1119, &CShopInfoDlg::postalCode},   {1137, &CShopInfoDlg::postOffice}, {1145, &CShopInfoDlg::phone},
    {1194, &CShopInfoDlg::contactPhone}, {1096, &CShopInfoDlg::email},      {1056, &CShopInfoDlg::logoFile},
};
} // namespace

CShopInfoDlg::CShopInfoDlg(QWidget* parent) : QDialog(parent) {
    chainIndex = GetSettingInt(QStringLiteral("Keskusliike"), -1);
    street = GetSettingString(QStringLiteral("Katu"));
    shopName = GetSettingString(QStringLiteral("Liike"));
    postalCode = GetSettingString(QStringLiteral("PostiNro"));
    postOffice = GetSettingString(QStringLiteral("PostiPaikka"));
    phone = GetSettingString(QStringLiteral("Puhelin"));
    contactPhone = GetSettingString(QStringLiteral("Puhelin2"));
    email = GetSettingString(QStringLiteral("Sahkoposti"));
    businessId = GetSettingString(QStringLiteral("YTunnus"));
    logoFile = GetSettingString(QStringLiteral("LogoFile"));

    setFixedSize(kWidth, kHeight);
    BuildDialogItems(this, kShop);
    // Must come before the labels are fitted, since FitLabel measures with the font each label has
    // then.
    setFont(MakeFont(QStringLiteral("Arial"), 14));
    // The chain is kept in the settings only; its row is never shown.
    for (int id : {1133, 1088})
        if (QWidget* w = DlgItem(this, id)) w->hide();
    // The items must be in before DataToControls, which checks the index against the count: with
    // an empty list a stored 1 would turn into -1.
    if (auto* c = DlgItemAs<QComboBox>(this, 1088))
        c->addItems({QStringLiteral("Kestora"), QStringLiteral("Orvanda"), QStringLiteral("Selmark")});
    if (auto* e = DlgItemAs<QLineEdit>(this, 1056)) e->setReadOnly(true);
    if (auto* b = DlgItemAs<QPushButton>(this, 1063))
        connect(b, &QPushButton::clicked, this, &CShopInfoDlg::OnChooseLogo);
    if (auto* b = DlgItemAs<QPushButton>(this, 1))
        connect(b, &QPushButton::clicked, this, &CShopInfoDlg::accept);
    DataToControls();

    setWindowTitle(LookupString("IDS_SHOP_INFO"));
    const struct {
        int id;
        const char* key;
    } labels[] = {{1085, "IDS_SHOP_NAME"},     {1086, "IDS_Y_CODE"},      {1087, "IDS_STREET"},
                  {1128, "IDS_POST_NUMBER"},   {1129, "IDS_POST_OFFICE"}, {1130, "IDS_PHONE"},
                  {1131, "IDS_CONTACT_PHONE"}, {1132, "IDS_EMAIL"},       {1133, "IDS_CENTRAL_CORP"},
                  {1134, "IDS_SHOP_LOGO"}};
    for (const auto& l : labels) {
        SetDlgItemText(this, l.id, LookupString(l.key));
        FitLabel(DlgItemAs<QLabel>(this, l.id));
    }

    // Must exist before LoadLogo, which uses it unchecked; DataToControls above does not touch it.
    m_preview = new ZoomViewer(this);
    // Both corners are inclusive, hence the -1: x 390 to 629 and y 10 to 269 make 240 by 260.
    m_preview->setGeometry(QRect(QPoint(390, 10), QPoint(kWidth - 10 - 1, kHeight - 60 - 1)));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->SetImageAlignment(ZoomViewer::kAlignCenter);
    m_preview->SetBackgroundColor(Qt::white);
    m_preview->SetContextMenuEnabled(false);
    m_preview->SetDragScrollEnabled(false);
    LoadLogo();
}

// Works in percent: a 480 by 260 picture in a 240 by 260 area gives 50 and 100, so the answer is
// 50 and both sides fit. A picture without size answers 100 before any division by zero. The 100LL
// keeps the product from overflowing int.
int CShopInfoDlg::FitZoom(int cw, int ch, int pw, int ph) {
    if (pw <= 0 || ph <= 0) return 100;
    const int zx = qMin(1000, int(100LL * cw / pw));
    const int zy = qMin(1000, int(100LL * ch / ph));
    return qMax(10, qMin(zx, zy));
}

// An empty path or a file that fails to load clears the preview but leaves logoFile as it is.
void CShopInfoDlg::LoadLogo() {
    Dib logo;
    if (!logoFile.isEmpty() && logo.Load(logoFile)) {
        // The size is read first because the next line moves the picture away.
        const int w = logo.Width(), h = logo.Height();
        m_preview->SetImage(std::move(logo));
        m_preview->SetZoomedToWindow(true);
        // The room inside the frame: before the dialog is first shown the viewport
        // has not been laid out yet, and its size would make the logo far too small.
        const QSize client = m_preview->maximumViewportSize();
        m_preview->SetZoomLevel(FitZoom(client.width(), client.height(), w, h));
    } else {
        m_preview->SetImage(Dib());
    }
    m_preview->Refresh();
}

void CShopInfoDlg::DataToControls() {
    for (const EditField& e : kEdits)
        SetDlgItemText(this, e.id, this->*e.field);
    if (auto* c = DlgItemAs<QComboBox>(this, 1088)) {
        QSignalBlocker block(c);
        // An index outside the list, such as 3 with three items, selects nothing; ControlsToData
        // then reads it back as -1.
        c->setCurrentIndex(chainIndex >= 0 && chainIndex < c->count() ? chainIndex : -1);
    }
}

void CShopInfoDlg::ControlsToData() {
    for (const EditField& e : kEdits)
        this->*e.field = GetDlgItemText(this, e.id);
    if (auto* c = DlgItemAs<QComboBox>(this, 1088)) chainIndex = c->currentIndex();
}

void CShopInfoDlg::OnChooseLogo() {
    // Takes in what was typed so far, since DataToControls below rewrites every edit from the
    // fields and would undo it.
    ControlsToData();
    const QString cwd = QDir::currentPath();
    // The dialog matches the patterns in any case. No "*.jpg;*.bmp" is put in as the file
    // name: this dialog would take it for the name of a file, not for a pattern.
    const QString filter =
        QStringLiteral("JPG %1 (*.jpg);;BMP %2 (*.bmp);;%3 (*)")
            .arg(LookupString("IDS_FILE"), LookupString("IDS_FILE"), LookupString("IDS_ALL_FILES"));
    const QString chosen = AskOpenFileName(this, QString(), GetProgramFolder(), filter);
    if (!chosen.isEmpty()) {
        logoFile = chosen;
        DataToControls();
        LoadLogo();
    }
    // Put back after a cancel too, whatever the picker did to it.
    QDir::setCurrent(cwd);
}

// Closes the dialog only when the seven fields listed are filled; contactPhone and logoFile may
// stay empty. The fields already hold the typed values when the check fails, so the caller must go
// by the dialog's result before storing them.
void CShopInfoDlg::accept() {
    ControlsToData();
    // White space alone does not fill a field; the values themselves stay as typed.
    for (const QString* f : {&shopName, &street, &postalCode, &postOffice, &phone, &email, &businessId}) {
        if (f->trimmed().isEmpty()) {
            ProgramMessageBox(LookupString("IDS_PRO_INFO"), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    QDialog::accept();
}

// The keys must match those the constructor reads, or a value would not come back next time.
// Nothing is checked here, and a chainIndex of -1 is written too.
void CShopInfoDlg::StoreSettings() const {
    WriteSettingString(QStringLiteral("Liike"), shopName);
    WriteSettingString(QStringLiteral("Katu"), street);
    WriteSettingString(QStringLiteral("PostiNro"), postalCode);
    WriteSettingString(QStringLiteral("PostiPaikka"), postOffice);
    WriteSettingString(QStringLiteral("Puhelin"), phone);
    WriteSettingString(QStringLiteral("Puhelin2"), contactPhone);
    WriteSettingString(QStringLiteral("Sahkoposti"), email);
    WriteSettingString(QStringLiteral("YTunnus"), businessId);
    WriteSettingInt(QStringLiteral("Keskusliike"), chainIndex);
    WriteSettingString(QStringLiteral("LogoFile"), logoFile);
}
