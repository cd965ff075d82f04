// The main window: construction, initialisation in its fixed order, the
// start-up timer, the view modes, sizing, the keyboard and coming to the front.
#include "app/maindlg.h"

#include "app/maindlg_controls.h"
#include "app/maindlg_template.h"
#include "app/paintview.h"
#include "output/previewview.h"
#include "platform/fonts.h"
#include "platform/report.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectviews.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"
#include "service/progressdlg.h"
#include "ui/colorswatch.h"
#include "ui/imagebutton.h"
#include "ui/notifystatic.h"
#include "ui/resizectrl.h"
#include "ui/thumbnailtile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <climits>

namespace {
// Controls hidden first in every view mode, in the order of the mode table.
const int kModeHidden[] = {
    IDC_BRIGHTNESS,    IDC_DARK_PICTURE, IDC_LIGHT_PICTURE, IDC_RIGHT_PANEL,      IDC_PALETTE_LABEL,
    IDC_RESTORE_PHOTO, IDC_UNDO,         IDC_SAVE_PLAN,     IDC_SEARCH,           IDC_PAINT_VIEW,
    IDC_COLOR_LIST,    IDC_PALETTE_LIST, IDC_PART_LIST,     IDC_CAPTION_PART,     IDC_CAPTION_COLOR,
    IDC_CAPTION_CARD,  IDC_COMBINATIONS, IDC_COLOR_MAPS,    IDC_COLOR_WASH,       IDC_SAMPLE_STRIP,
    IDC_PROJECT_VIEW,  IDC_OWN_STRIP,    IDC_CATEGORY_LIST, IDC_HELP_VIEW,        IDC_PRINT_VIEW,
    IDC_PRINT_FRAME,   IDC_PRINT_SAVE,   IDC_PRINT_PRINT,   IDC_LAYOUT_IMAGE,     IDC_LAYOUT_AFTER,
    IDC_LAYOUT_BEFORE, IDC_ELEMENTS,     IDC_OWN_PICTURE,   IDC_CAPTION_PROVIDER, IDC_CAPTION_CONTACT,
    IDC_OWN_PANEL,
};
const int kPatternControls[] = {IDC_BASE_RADIO,      IDC_TOP_RADIO,  IDC_PATTERN_LIST,
                                IDC_PATTERN_PICTURE, IDC_TOP_SWATCH, IDC_BASE_SWATCH};
// Menu commands greyed until a view mode enables them.
const int kModeMenu[] = {ID_SAVE_PLAN, ID_SAVE_PDF,      ID_SAVE_JPG,     ID_PREVIEW, ID_PRINT,
                         ID_UNDO,      ID_PAINT_PICTURE, ID_COLOR_SEARCH, ID_RENAME,  ID_DELETE};

struct ModeRow {
    std::initializer_list<int> shows;
    bool enablesPaintPrint;
    std::initializer_list<int> menu;
};
const ModeRow kModes[5] = {
    {{IDC_LEFT_PANEL, IDC_CATEGORY_LIST, IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN, IDC_SAMPLE_STRIP},
     true,
     {ID_PAINT_PICTURE}},
    {{IDC_LEFT_PANEL, IDC_OWN_PANEL, IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN, IDC_OWN_STRIP, IDC_OWN_PICTURE,
      IDC_CAPTION_PROVIDER, IDC_CAPTION_CONTACT},
     true,
     {ID_RENAME, ID_DELETE, ID_PAINT_PICTURE}},
    {{IDC_BRIGHTNESS, IDC_RIGHT_PANEL, IDC_PALETTE_LABEL, IDC_RESTORE_PHOTO, IDC_UNDO, IDC_SAVE_PLAN,
      IDC_SEARCH, IDC_DARK_PICTURE, IDC_LIGHT_PICTURE, IDC_PAINT_VIEW, IDC_COLOR_LIST, IDC_PALETTE_LIST,
      IDC_PART_LIST, IDC_CAPTION_PART, IDC_CAPTION_COLOR, IDC_CAPTION_CARD, IDC_COMBINATIONS, IDC_COLOR_MAPS},
     false,
     {ID_SAVE_PLAN, ID_SAVE_PDF, ID_SAVE_JPG, ID_PREVIEW, ID_PRINT, ID_UNDO, ID_COLOR_SEARCH}},
    {{IDC_PRINT_VIEW, IDC_PRINT_FRAME, IDC_PRINT_SAVE, IDC_PRINT_PRINT, IDC_LAYOUT_IMAGE, IDC_LAYOUT_AFTER,
      IDC_LAYOUT_BEFORE},
     false,
     {ID_SAVE_PDF, ID_SAVE_JPG, ID_PAINT_PICTURE}},
    {{IDC_HELP_VIEW}, false, {}},
};

// Resize anchors: control ids with their shares (left, top, width, height) of the change in size.
struct Anchor {
    std::initializer_list<int> ids;
    int left, top, width, height;
};
const Anchor kAnchors[] = {
    {{IDC_HELP, IDC_LOGO2}, 100, 0, 0, 0},
    {{IDC_START_PICTURE, IDC_SOFTWARE_NAME}, 50, 40, 0, 0},
    {{IDC_DISCLAIMER}, 0, 100, 100, 0},
    {{IDC_LEFT_PANEL, IDC_OWN_PANEL}, 0, 0, 0, 100},
    {{IDC_SAMPLE_STRIP, IDC_OWN_STRIP}, 0, 0, 100, 100},
    {{IDC_CATEGORY_LIST}, 0, 0, 0, 100},
    {{IDC_PROJECT_VIEW}, 0, 0, 100, 100},
    {{IDC_OWN_PICTURE}, 0, 100, 0, 0},
    {{IDC_CAPTION_PROVIDER}, 50, 100, 0, 0},
    {{IDC_CAPTION_CONTACT}, 0, 100, 0, 0},
    {{IDC_HELP_VIEW, IDC_PRINT_VIEW}, 0, 0, 100, 100},
    {{IDC_PRINT_FRAME}, 100, 0, 0, 100},
    {{IDC_LAYOUT_BEFORE, IDC_LAYOUT_AFTER, IDC_LAYOUT_IMAGE, IDC_PRINT_PRINT, IDC_PRINT_SAVE, IDC_BASE_RADIO,
      IDC_TOP_RADIO, IDC_PATTERN_LIST, IDC_PATTERN_PICTURE, IDC_BASE_SWATCH, IDC_TOP_SWATCH, IDC_SEARCH},
     100,
     0,
     0,
     0},
    {{IDC_SAVE_PLAN, IDC_UNDO, IDC_RESTORE_PHOTO, IDC_ELEMENTS, IDC_BRIGHTNESS, IDC_DARK_PICTURE,
      IDC_LIGHT_PICTURE},
     100,
     100,
     0,
     0},
    {{IDC_RIGHT_PANEL}, 100, 0, 0, 100},
    {{IDC_COMBINATIONS, IDC_COLOR_MAPS, IDC_COLOR_WASH, IDC_PALETTE_LABEL, IDC_PALETTE_LIST}, 100, 0, 0, 0},
    {{IDC_COLOR_LIST}, 100, 0, 0, 100},
    {{IDC_CAPTION_PART, IDC_CAPTION_COLOR, IDC_CAPTION_CARD, IDC_PART_LIST}, 100, 100, 0, 0},
    {{IDC_PAINT_VIEW}, 0, 0, 100, 100},
};

// The image-button table: control, normal, pressed and disabled bitmap.
struct ButtonRow {
    int id, normal, pressed, disabled;
};
const ButtonRow kButtons[] = {
    {IDC_PRINT_SAVE, 291, 0, 0},
    {IDC_PRINT_PRINT, 289, 0, 0},
    {IDC_LAYOUT_IMAGE, 297, 288, 0},
    {IDC_LAYOUT_AFTER, 293, 294, 0},
    {IDC_LAYOUT_BEFORE, 295, 296, 0},
    {IDC_IMAGES, 206, 267, 0},
    {IDC_PAINT, 209, 268, 287},
    {IDC_PRINT, 208, 269, 286},
    {IDC_ELEMENTS, 318, 319, 0},
    {IDC_HELP, 210, 266, 0},
    {IDC_COLOR_MAPS, 262, 217, 0},
    {IDC_COMBINATIONS, 261, 218, 0},
    {IDC_COLOR_WASH, 324, 323, 0},
    {IDC_SEARCH, 222, 0, 0},
    {IDC_TO_MEM, 317, 0, 0},
    {IDC_SAVE_PLAN, 221, 0, 0},
    {IDC_UNDO, 219, 0, 0},
    {IDC_RESTORE_PHOTO, 220, 0, 0},
    {IDC_BROWSE_SAMPLES, 307, 304, 0},
    {IDC_BROWSE_OWN, 305, 306, 0},
};
} // namespace

CMainDlg::CMainDlg(QWidget* parent)
    : QDialog(parent), m_server(std::make_unique<service::CServerClient>()), m_launcher(LaunchDetached) {
    setObjectName(QStringLiteral("CMainDlg"));
    m_db.SetLogoLink(QString::fromLatin1(kBuiltInLogoLink));
    // A collected photograph shows on its tiles at once.
    m_server->imagesChanged = [this](int32_t job) { ShowOrderReceived(job); };
    m_server->beep = [] { QApplication::beep(); };
    // The update check compares the versions the colour database declares.
    m_server->localVersions = [this] {
        return service::UpdateVersions{m_db.ProgramVersion(), m_db.DatabaseVersion(), m_db.HelpVersion()};
    };
    m_server->versionsChanged = [this](const service::UpdateVersions& v) {
        m_db.SetVersions(v.program, v.database, v.help);
    };
    m_server->programName = ProgramFileName();
    // Downloads, uploads and fetches show the progress dialog over the main window.
    InstallProgressDialog(*m_server, this);
    OnInitDialog();
}

CMainDlg::~CMainDlg() {
    qApp->removeEventFilter(this);
    ClearSampleTiles();
    ClearOwnImageTiles();
    ClearImageEntries();
}

void CMainDlg::UpgradeWData() {
    UpgradeOrderRecords(GetProgramFolder());
}

bool CMainDlg::OnInitDialog() {
    // The controls of template 102; the members that hold them are bound here too.
    BuildTemplate();
    // Accelerators: matched in eventFilter before any child sees the key.
    qApp->installEventFilter(this);

    // Help view over 1058, print page view over 1111: hidden.
    m_helpView = CreateHelpView(this, m_client, IDC_HELP_VIEW);
    if (m_helpView) m_helpView->hide();
    m_printView = new CPreViewCtrl;
    m_printView->CreateFromStatic(IDC_PRINT_VIEW, m_client);
    m_printView->hide();

    // The strips and the project view over their placeholders, bordered and hidden.
    m_sampleStrip = new CViewCtrl;
    m_sampleStrip->CreateFromStatic(IDC_SAMPLE_STRIP, m_client);
    m_sampleStrip->hide();
    m_ownStrip = new CViewCtrl;
    m_ownStrip->CreateFromStatic(IDC_OWN_STRIP, m_client);
    m_ownStrip->hide();
    // The project view: made hidden, and no view mode shows it.
    m_projectView = new CProjViewCtrl;
    m_projectView->CreateFromStatic(IDC_PROJECT_VIEW, m_client);
    m_projectView->hide();
    m_projectView->SetColorDatabase(&m_db);
    m_projectView->OnInitialUpdate();

    // The own-images panel (1265).
    CreateOwnImagesPanel();

    // The paint view, bordered, id 1046.
    m_paintView = new CPaintView(m_client);
    SetDlgItemId(m_paintView, IDC_PAINT_VIEW);
    m_paintView->setFrameShape(QFrame::Box);
    m_paintView->setGeometry(
        QRect(QPoint(10, 78), QPoint(kMainTemplateWidth - 270 - 1, kMainTemplateHeight - 12 - 1)));
    m_paintView->hide();

    // Order records of the older format are converted before anything reads them.
    UpgradeWData();

    // Working folders; existing ones stay, failures are ignored.
    for (const char* f : kProgramDataFolders)
        QDir().mkpath(ProgramPath(QString::fromLatin1(f)));

    // The window's icon.
    const QString icon = ResourcePath("ico", 128);
    if (!icon.isEmpty()) setWindowIcon(QIcon(icon));

    // The menu bar. The system menu is the window manager's; About is in the Help menu. Tooltips are Qt's.
    BuildMenu();

    // Lists, image buttons, slider, panels, labels.
    SetUpControls(this);
    SetUpButtons();
    ConnectControls();
    SetSwatchColor(IDC_BASE_SWATCH, 0xFFFFFF);
    SetSwatchColor(IDC_TOP_SWATCH, 0xFFFFFF);
    EnableItem(IDC_PAINT, false);
    EnableItem(IDC_PRINT, false);
    if (auto* s = DlgItemAs<QSlider>(m_client, IDC_BRIGHTNESS)) {
        s->setRange(0, 128);
        s->setPageStep(10);
        s->setTickInterval(10);
        s->setTickPosition(QSlider::TicksBelow);
        s->setValue(0);
    }

    // The colour database of the selected language.
    OpenDatabase();

    // Strips with large cells; the samples strip scrolls in 10-pixel steps.
    m_sampleStrip->SetLargeCells(1);
    m_ownStrip->SetLargeCells(1);
    m_sampleStrip->SetScrollSizes(QSize(10, 10));

    // Everything of the view modes starts hidden: the start page shows alone.
    for (int id : kModeHidden)
        ShowItem(id, false);
    for (int id : {IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN, IDC_LEFT_PANEL})
        ShowItem(id, false);
    ShowPatternControls(false);
    // The buttons of a painted photograph wait for one: unpainted photograph, undo, save plan,
    // search, edit parts and remember.
    for (int id : {IDC_RESTORE_PHOTO, IDC_UNDO, IDC_SAVE_PLAN, IDC_SEARCH})
        ShowItem(id, false);
    ShowItem(IDC_ELEMENTS, false);
    ShowItem(IDC_TO_MEM, false);
    // The palette lists offer only the cards that suit the part, whatever an earlier run chose.
    WriteSettingInt(QStringLiteral("ShowAllPalettes"), 0);
    // Show-all-palettes, paint-all, import, export and the Tools menu go.
    for (int id : {ID_SHOW_ALL_PALETTES, ID_PAINT_ALL_ELEMENTS, ID_IMPORT, ID_EXPORT}) {
        if (QAction* a = m_actions.take(id)) {
            a->setVisible(false);
            a->deleteLater();
        }
    }
    if (m_toolsMenu) {
        m_menuBar->removeAction(m_toolsMenu->menuAction());
        m_toolsMenu->deleteLater();
        m_toolsMenu = nullptr;
    }
    // The picture of the selected pattern.
    ShowPatternPreview();
    // The commands of a photograph stay greyed until a view mode enables them.
    for (int id : kModeMenu)
        SetMenuEnabled(id, false);
    // Maximised once shown; without a window manager (a bare X server) the
    // request is not carried out, so the window then takes the work area itself.
    setWindowState(windowState() | Qt::WindowMaximized);
    QTimer::singleShot(300, this, [this] {
        if (!isVisible() || !(windowState() & Qt::WindowMaximized) || !screen()) return;
        const QRect area = screen()->availableGeometry();
        if (frameGeometry().width() < area.width() - 40 || frameGeometry().height() < area.height() - 60)
            setGeometry(area);
    });
    // From here on the controls move and grow with the window.
    SetAnchors();
    // The rest of the start-up (language texts, own images, the server) once the window is up.
    m_startTimer = startTimer(100);
    return true;
}

void CMainDlg::BuildTemplate() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setMinimumSize(kMainTemplateWidth, kMainTemplateHeight);
    layout->addWidget(m_client);
    BuildDialogItems(m_client, MainTemplateItems(), MakeMainControl);
    resize(kMainTemplateWidth, kMainTemplateHeight + m_menuBar->sizeHint().height());
}

void CMainDlg::SetUpButtons() {
    for (const ButtonRow& b : kButtons)
        SetUpMainButton(this, b.id, b.normal, b.pressed, b.disabled);
    // The browse choice shows its caption centred under the picture.
    for (int id : {IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN}) {
        if (auto* b = DlgItemAs<CImageButton>(m_client, id)) {
            b->SetTextFormat(DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
            b->SetImageAlign(CImageButton::ALIGN_HCENTER);
        }
    }
    // The print page's buttons: the picture at the left, the caption at the right, so a
    // long caption does not run over the picture.
    for (int id : {IDC_LAYOUT_BEFORE, IDC_LAYOUT_AFTER, IDC_LAYOUT_IMAGE, IDC_PRINT_PRINT, IDC_PRINT_SAVE}) {
        if (auto* b = DlgItemAs<CImageButton>(m_client, id)) {
            b->SetImageAlign(CImageButton::ALIGN_VCENTER);
            b->SetTextFormat(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // Before-and-after and the samples choice start pressed, own images released.
    SetButtonChecked(IDC_LAYOUT_BEFORE, true);
    SetButtonChecked(IDC_BROWSE_SAMPLES, true);
    SetButtonChecked(IDC_BROWSE_OWN, false);
}

void CMainDlg::SetAnchors() {
    std::vector<ResizeAnchor> anchors;
    for (const Anchor& a : kAnchors)
        for (int id : a.ids)
            anchors.push_back({id, a.left, a.top, a.width, a.height});
    m_resize = MakeResizeCtrl(m_client, anchors);
}

// --- showing and enabling -------------------------------------------------------------------------

QWidget* CMainDlg::Item(int id) const {
    if (id == IDC_PAINT_VIEW) return m_paintView;
    return DlgItem(m_client, id);
}

QListWidget* CMainDlg::List(int id) const {
    return qobject_cast<QListWidget*>(Item(id));
}
QComboBox* CMainDlg::Combo(int id) const {
    return qobject_cast<QComboBox*>(Item(id));
}

void CMainDlg::ShowItem(int id, bool show) {
    if (QWidget* w = Item(id)) w->setVisible(show);
}

void CMainDlg::EnableItem(int id, bool on) {
    if (QWidget* w = Item(id)) w->setEnabled(on);
}

void CMainDlg::SetMenuEnabled(int command, bool on) {
    if (QAction* a = m_actions.value(command)) a->setEnabled(on && CommandAvailable(command));
}

void CMainDlg::ShowPatternControls(bool show) {
    for (int id : kPatternControls)
        ShowItem(id, show);
}

void CMainDlg::SetViewMode() {
    for (int id : kModeHidden)
        ShowItem(id, false);
    if (m_viewMode != 0 && m_viewMode != 1)
        for (int id : {IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN, IDC_LEFT_PANEL})
            ShowItem(id, false);
    ShowPatternControls(false);
    for (int id : kModeMenu)
        SetMenuEnabled(id, false);
    if (m_viewMode < 0 || m_viewMode > 4) return;
    const ModeRow& row = kModes[m_viewMode];
    for (int id : row.shows)
        ShowItem(id, true);
    if (row.enablesPaintPrint) {
        EnableItem(IDC_PAINT, true);
        EnableItem(IDC_PRINT, CommandAvailable(ID_PREVIEW));
    }
    for (int id : row.menu)
        SetMenuEnabled(id, true);
    // Views that do not exist yet leave nothing behind: their placeholders stay hidden.
    if (!m_helpView) ShowItem(IDC_HELP_VIEW, false);
    ShowItem(IDC_PROJECT_VIEW, false);
}

void CMainDlg::OnImages() {
    for (int id : {IDC_DISCLAIMER, IDC_SOFTWARE_NAME, IDC_START_PICTURE})
        ShowItem(id, false);
    m_viewMode = m_prevBrowseMode;
    SetButtonChecked(IDC_IMAGES, true);
    SetButtonChecked(IDC_PAINT, false);
    SetViewMode();
}

// --- start-up timer -----------------------------------------------------------------------------

void CMainDlg::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_startTimer)
        OnTimer(0);
    else if (e->timerId() == m_brightnessTimer) {
        killTimer(m_brightnessTimer);
        m_brightnessTimer = 0;
        OnBrightnessChanged();
    }
    QDialog::timerEvent(e);
}

void CMainDlg::OnTimer(int timerId) {
    if (timerId != 0) return;
    if (m_startTimer) {
        killTimer(m_startTimer);
        m_startTimer = 0;
    }
    // A second message of the same timer must not run the start-up again.
    if (m_startupDone) return;
    m_startupDone = true;
    SetLanguageTexts();
    UpdateOwnImages();
    // Without the server the program goes on; painting needs none.
    if (!ConnectServer()) {
        const QString blank = QStringLiteral(" ");
        ProgramMessageBox(LookupString("IDS_CONNECTION_HELP"), &blank, MB_ICONEXCLAMATION);
    }
}

// --- record lists -------------------------------------------------------------------------------

void CMainDlg::ClearSampleTiles() {
    // A tile may be the one whose double-click is running: it goes when the event loop returns.
    for (CCaptionTile* t : m_sampleTiles) {
        t->hide();
        t->deleteLater();
    }
    m_sampleTiles.clear();
}

void CMainDlg::ClearOwnImageTiles() {
    // Gone before the strip is made again: with thousands of plans two sets of tiles would not
    // fit beside each other. Only a tile whose own handler is running waits for the event loop.
    for (CCaptionTile* t : m_ownTiles)
        ReleaseTile(t);
    m_ownTiles.clear();
}

void CMainDlg::ClearImageEntries() {
    m_selectedImageIndex = -1;
    m_db.ClearImageEntries();
}

void CMainDlg::ClearPartRecords() {
    m_db.ClearPartRecords();
}
void CMainDlg::ClearPaletteEntries() {
    m_db.ClearPaletteEntries();
}

// --- keyboard, sizing, coming to the front ---------------------------------------------------------

bool CMainDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        // Each press on a list starts afresh: the selection change of an earlier press whose
        // release never came (a box the handler showed took it) or of a key must not make this
        // click on the row already selected count for nothing.
        for (int id : {IDC_PART_LIST, IDC_COLOR_LIST, IDC_CATEGORY_LIST})
            if (QListWidget* l = List(id); l && watched == l->viewport()) m_listChanged = false;
        return false;
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // While a menu is open its keys are the menu's: an open menu hands Left and Right
    // on to the menu bar, which moves to the neighbouring menu.
    if (QApplication::activePopupWidget()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const int command = AcceleratorCommand(k->keyCombination());
    if (!command) return false;
    if (e->type() == QEvent::ShortcutOverride) {
        // Claim the key so no list or menu shortcut takes it first.
        e->accept();
        return true;
    }
    OnCommand(command);
    return true;
}

void CMainDlg::keyPressEvent(QKeyEvent* e) {
    // A stray Esc or Enter must not close the window and throw the painting away.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CMainDlg::BringToFront() {
    // Only the minimised flag goes: a maximised window comes back maximised, a normal one
    // at its size (showNormal would drop the maximised state as well).
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void CMainDlg::EndWithoutQuestions() {
    reject();
    // Every event loop ends, a dialog's over this window too, and any that starts on the way
    // out returns at once.
    QCoreApplication::exit(0);
}

void CMainDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The colour list lays its scroll bar out anew.
    if (QListWidget* l = List(IDC_COLOR_LIST)) l->updateGeometry();
}

// --- small control helpers ------------------------------------------------------------------------

void CMainDlg::SetSwatchColor(int id, ColorRef color) {
    if (auto* w = DlgItemAs<CColorSwatch>(m_client, id)) w->SetColor(color);
}

ColorRef CMainDlg::SwatchColor(int id) const {
    const auto* w = DlgItemAs<CColorSwatch>(m_client, id);
    return w ? w->GetColor() : 0xFFFFFF;
}

void CMainDlg::SetSliderValue(int value) {
    if (auto* s = DlgItemAs<QSlider>(m_client, IDC_BRIGHTNESS)) {
        QSignalBlocker block(s);
        s->setValue(value);
    }
}

void CMainDlg::ShowSelectedPartBrightness() {
    const CPlanColorItem* rec = RecordOfSelectedPart();
    SetSliderValue(rec ? rec->brighness : 0);
}

int CMainDlg::SliderValue() const {
    const auto* s = DlgItemAs<QSlider>(m_client, IDC_BRIGHTNESS);
    return s ? s->value() : 0;
}

void CMainDlg::RefreshPart(int32_t key) {
    const CPaintCore& core = m_paintView->Core();
    const CPartIndex::Span span = core.Index().RunsOfKey(key);
    if (span.empty()) return;
    int x0 = INT_MAX, x1 = INT_MIN, r0 = INT_MAX, r1 = INT_MIN;
    for (const CPartIndex::Run* r = span.begin; r != span.end; ++r) {
        x0 = qMin(x0, int(r->x0));
        x1 = qMax(x1, int(r->x1));
        r0 = qMin(r0, int(r->row));
        r1 = qMax(r1, int(r->row));
    }
    // Stored rows count from the bottom; the screen counts from the top.
    const int top = core.Height() - 1 - r1, bottom = core.Height() - 1 - r0;
    const double k = m_paintView->ZoomLevel() / 100.0;
    const QPoint o = m_paintView->ImageOrigin();
    const QRect area(QPoint(o.x() + int(x0 * k) - 2, o.y() + int(top * k) - 2),
                     QPoint(o.x() + int(x1 * k) + 2, o.y() + int((bottom + 1) * k) + 2));
    m_paintView->viewport()->update(area);
}

void CMainDlg::UpdateDataToControls() {
    if (auto* b = DlgItemAs<QAbstractButton>(m_client, IDC_BASE_RADIO)) b->setChecked(m_colorChoice == 0);
    if (auto* b = DlgItemAs<QAbstractButton>(m_client, IDC_TOP_RADIO)) b->setChecked(m_colorChoice == 1);
    if (QComboBox* c = Combo(IDC_PATTERN_LIST)) {
        QSignalBlocker block(c);
        c->setCurrentIndex(m_patternNumber);
    }
}

void CMainDlg::UpdateDataFromControls() {
    if (auto* b = DlgItemAs<QAbstractButton>(m_client, IDC_TOP_RADIO)) m_colorChoice = b->isChecked() ? 1 : 0;
    if (QComboBox* c = Combo(IDC_PATTERN_LIST)) m_patternNumber = c->currentIndex();
}

void CMainDlg::OnListChanged(int id) {
    switch (id) {
    case IDC_PART_LIST:
        OnPartSelected();
        break;
    case IDC_COLOR_LIST:
        OnColorSelected();
        break;
    case IDC_CATEGORY_LIST:
        OnCategorySelected();
        break;
    default:
        break;
    }
}

void CMainDlg::ConnectControls() {
    for (QAbstractButton* b : m_client->findChildren<QAbstractButton*>()) {
        const int id = GetDlgItemId(b);
        if (id == IDC_BASE_RADIO || id == IDC_TOP_RADIO || !id) continue;
        // The own-images panel's send button tells the window itself (WM_SEND_OWN_IMAGE).
        if (m_ownPanel && m_ownPanel->isAncestorOf(b)) continue;
        connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    for (int id : {IDC_PART_LIST, IDC_COLOR_LIST, IDC_CATEGORY_LIST}) {
        auto* l = List(id);
        if (!l) continue;
        // A selection change runs the handler (once the row is selected, not when it only
        // became current); a click on the row already selected runs it again.
        connect(l, &QListWidget::itemSelectionChanged, this, [this, id] {
            m_listChanged = true;
            OnListChanged(id);
        });
        connect(l, &QListWidget::itemClicked, this, [this, id](QListWidgetItem*) {
            if (!m_listChanged) OnListChanged(id);
            m_listChanged = false;
        });
    }
    if (QComboBox* c = Combo(IDC_PALETTE_LIST))
        connect(c, &QComboBox::currentIndexChanged, this, [this](int) { OnPaletteSelected(); });
    if (QComboBox* c = Combo(IDC_PATTERN_LIST))
        connect(c, &QComboBox::currentIndexChanged, this, [this](int) { OnPatternSelected(); });
    if (auto* s = DlgItemAs<QSlider>(m_client, IDC_BRIGHTNESS))
        connect(s, &QSlider::valueChanged, this, [this](int) { ScheduleBrightness(); });
    // The logos open their addresses on a left click; their double-clicks reach this
    // window from the statics themselves (WM_STATIC_DBLCLK).
    for (int id : {IDC_LOGO1, IDC_LOGO2})
        if (auto* n = DlgItemAs<CNotifyStatic>(m_client, id))
            connect(n, &CNotifyStatic::clicked, this, [this, id] { OnCommand(id); });
}
