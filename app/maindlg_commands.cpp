// The main window's menu and the commands it carries out itself: About, help and
// calibration pages, recommending the program, feedback, the logo link, the
// shop identity, close, samples, rename and delete, the language and its texts.
#include "app/aboutdlg.h"
#include "app/core/fileservices.h"
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "app/paintview.h"
#include "output/shopinfodlg.h"
#include "platform/files.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectviews.h"
#include "service/ownimagesctrl.h"
#include "ui/imagebutton.h"
#include "ui/thumbnailtile.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace {
// The Language menu in its resource order.
const int kLanguageMenu[] = {1254, 1190, 1253, 1259, 1256, 1255, 1242, 1260, 1305, 1189, 1257};

// One row of a menu, read by both BuildMenu and SetLanguageTexts. A new entry takes a row here and
// a case in OnCommand; its title then follows the language through the key without further code.
struct MenuItem {
    int command; // 0 = separator
    // Null on a command gives it an empty title in BuildMenu and makes SetLanguageTexts pass it
    // over, so its text is left as it stands when the language changes.
    const char* key;
};
// The rows appear in the menu in this order. Both readers test the command for 0 before they look
// at the key, so a separator needs no key.
const MenuItem kFileMenu[] = {{ID_SAVE_PLAN, "IDS_SAVE"},
                              {0, nullptr},
                              {ID_SAVE_PDF, "IDS_SAVE_PDF"},
                              {ID_SAVE_JPG, "IDS_SAVE_JPG"},
                              {ID_IMPORT, nullptr},
                              {ID_EXPORT, nullptr},
                              {0, nullptr},
                              {ID_PREVIEW, "IDS_PREVIEW"},
                              {ID_PRINT, "IDS_PRINT"},
                              {0, nullptr},
                              {ID_CLOSE, "IDS_CLOSE"}};
const MenuItem kEditMenu[] = {
    {ID_UNDO, "IDS_UNDO_MENU"}, {ID_PAINT_PICTURE, "IDS_PAINT_PICTURE"}, {ID_COLOR_SEARCH, "IDS_SEARCH"}};
const MenuItem kImageMenu[] = {{ID_SAMPLES, "IDS_SAMPLES"},
                               {ID_OWN_IMAGES, "IDS_MY_PICTURES"},
                               {0, nullptr},
                               {ID_SEND_OWN_IMAGE, "IDS_OWN_IMAGES"},
                               {0, nullptr},
                               {ID_RENAME, "IDS_RENAME"},
                               {ID_DELETE, "IDS_DELETE"}};
const MenuItem kToolsMenu[] = {{ID_SHOW_ALL_PALETTES, nullptr}, {ID_PAINT_ALL_ELEMENTS, nullptr}};
const MenuItem kHelpMenu[] = {{ID_HELP_COLORS, "IDS_HELP_COLORS"},
                              {ID_CALIBRATE, "IDS_CALIBRATE"},
                              {0, nullptr},
                              {ID_RECOMMEND, "IDS_RECOMMEND"},
                              {0, nullptr},
                              {ID_FEEDBACK, "IDS_FEEDBACK"},
                              {0, nullptr},
                              {ID_ABOUTBOX, "IDS_ABOUTBOX"}};
const char* const kPopupKeys[] = {"IDS_FILE", "IDS_EDIT", "IDS_IMAGE", "IDS_LANGUAGE", "IDS_HELP"};

// Picture buttons: their tooltips (their captions are emptied).
struct Tip {
    int id;
    const char* key;
};
// Some buttons share a key with a menu item, as IDC_PAINT does with ID_PAINT_PICTURE, so one entry
// in the string table serves both. SetLanguageTexts looks the keys up again on each call, which is
// why keys and not texts are kept here.
const Tip kPictureTips[] = {{IDC_COLOR_MAPS, "IDS_COLOR_MAPS"},
                            {IDC_COMBINATIONS, "IDS_COLOR_COMBOS"},
                            {IDC_COLOR_WASH, "IDS_PATTERN_PAINTING"},
                            {IDC_IMAGES, "IDS_SAMPLES"},
                            {IDC_PAINT, "IDS_PAINT_PICTURE"},
                            {IDC_PRINT, "IDS_PRINT"},
                            {IDC_HELP, "IDS_HELP"},
                            {IDC_RESTORE_PHOTO, "IDS_RESET"},
                            {IDC_UNDO, "IDS_UNDO"},
                            {IDC_SAVE_PLAN, "IDS_SAVE"},
                            {IDC_SEARCH, "IDS_SEARCH"},
                            {IDC_TO_MEM, "IDS_TO_MEM"},
                            {IDC_ELEMENTS, "IDS_NEW_ELEMS"}};
// Caption and tooltip have separate keys because the button shows the short text and explains
// itself with the longer one.
struct CaptionTip {
    int id;
    const char* caption;
    const char* tip;
};
const CaptionTip kCaptionTips[] = {{IDC_LAYOUT_BEFORE, "IDS_BEFORE_AFTER", "IDS_BEFORE_AFTER_PAINT"},
                                   {IDC_LAYOUT_AFTER, "IDS_AFTER", "IDS_AFTER_PAINTING"},
                                   {IDC_LAYOUT_IMAGE, "IDS_IMAGE", "IDS_ONLY_IMAGE"},
                                   {IDC_PRINT_PRINT, "IDS_PRINT", "IDS_PRINT_IMAGE"},
                                   {IDC_PRINT_SAVE, "IDS_SAVE", "IDS_SAVE_DATA"}};
} // namespace

// Builds the menu bar once from the tables above. The popups get no titles and the items show
// their bare keys until SetLanguageTexts fills in the real texts, so that method has to run before
// the window is shown. Each action ends in OnCommand, the same path that the buttons' commands
// take.
void CMainDlg::BuildMenu() {
    auto addPopup = [this](std::span<const MenuItem> items) {
        QMenu* menu = m_menuBar->addMenu(QString());
        for (const MenuItem& it : items) {
            if (!it.command) {
                // A separator is not entered in m_actions, as 0 is no command that could be looked
                // up later.
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(it.key ? QString::fromLatin1(it.key) : QString());
            // The number is copied out of the row, and the lambda keeps its own copy, because the
            // loop's reference is gone by the time the user picks the item.
            const int id = it.command;
            connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
            // SetLanguageTexts finds the action again through this map. It holds one action per
            // command, so a command placed in two menus would have just the later one retitled.
            m_actions.insert(id, a);
            a->setEnabled(CommandAvailable(id));
        }
        return menu;
    };
    addPopup(kFileMenu);
    addPopup(kEditMenu);
    addPopup(kImageMenu);
    m_toolsMenu = addPopup(kToolsMenu);
    QMenu* lang = m_menuBar->addMenu(QString());
    // A QActionGroup is exclusive by default, so picking one language takes the mark off the
    // previous one. The menu owns the group and deletes it.
    auto* group = new QActionGroup(lang);
    for (int id : kLanguageMenu) {
        // Language titles come from the language's own record and not from the string table, so
        // they read the same whichever language is in use. A number with no record gets an empty
        // title.
        const LanguageInfo* info = LanguageForCommand(id);
        QAction* a = lang->addAction(info ? QString::fromLatin1(info->menuText) : QString());
        a->setCheckable(true);
        group->addAction(a);
        m_actions.insert(id, a);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    addPopup(kHelpMenu);
}

// Common entry for menu items, buttons and accelerator keys. Languages are recognised by lookup
// and not by case labels, so they come first and bypass the CommandAvailable test. An id without a
// case is ignored.
void CMainDlg::OnCommand(int id) {
    if (const LanguageInfo* lang = LanguageForCommand(id)) {
        OnLanguage(lang->settingValue);
        return;
    }
    if (!CommandAvailable(id)) return;
    switch (id) {
    case IDC_IMAGES:
        OnImages();
        break;
    case IDC_BROWSE_SAMPLES:
        OnSamples();
        break;
    // The menu item does more than the browse button: it chooses the samples and then opens the
    // images view to show them. ID_OWN_IMAGES below follows the same pattern.
    case ID_SAMPLES:
        OnSamples();
        OnImages();
        break;
    case IDC_PAINT:
    case ID_PAINT_PICTURE:
        OnPaintButton();
        break;
    case IDC_COLOR_MAPS:
        OnColorMapsMode();
        break;
    case IDC_COMBINATIONS:
        OnCombinationsMode();
        break;
    case IDC_COLOR_WASH:
        OnColorWashMode();
        break;
    case IDC_RESTORE_PHOTO:
        OnRestorePhoto();
        break;
    // Where a comment says "also", the two names stand for one number. Adding the second name as
    // its own case label would be a duplicate and would not compile.
    case IDC_UNDO: // also ID_UNDO
        OnUndo();
        break;
    case IDC_SEARCH:
    case ID_COLOR_SEARCH:
        OnColorSearch();
        break;
    case IDC_LAYOUT_BEFORE:
        OnBeforeLayout();
        break;
    case IDC_LAYOUT_AFTER:
        OnAfterLayout();
        break;
    case IDC_LAYOUT_IMAGE:
        OnImageOnlyLayout();
        break;
    case IDC_PRINT: // also ID_PREVIEW
        OnPrintPreview();
        break;
    case ID_PRINT:
    case IDC_PRINT_PRINT:
        OnPrint();
        break;
    case IDC_PRINT_SAVE:
        OnSave();
        break;
    case ID_SAVE_PDF:
        OnMenuSavePdf();
        break;
    case ID_SAVE_JPG:
        OnMenuSaveJpg();
        break;
    case IDC_HELP:
    case ID_HELP_COLORS:
        OnHelpPage();
        break;
    case ID_CALIBRATE:
        OnCalibrationPage();
        break;
    case ID_RECOMMEND:
        OnRecommend();
        break;
    case ID_FEEDBACK:
    case IDC_LOGO2:
        OnFeedback();
        break;
    case IDC_LOGO1:
        OnLogoLink();
        break;
    case ID_ABOUTBOX:
    case IDM_ABOUTBOX:
        OnAbout();
        break;
    case ID_SHOP_IDENTITY:
        OnShopIdentity();
        break;
    case ID_CLOSE:
        // Ends the dialog with the Accepted result.
        accept();
        break;
    case ID_RENAME:
    case ID_DELETE:
        // The id is passed on because one method serves both commands and tells them apart by it.
        OnRenameOrDelete(id);
        break;
    case IDC_SAVE_PLAN: // also ID_SAVE_PLAN
        OnSavePlan();
        break;
    case IDC_BROWSE_OWN:
        OnOwnImages();
        break;
    case ID_OWN_IMAGES:
        OnOwnImages();
        OnImages();
        break;
    case IDC_ELEMENTS:
        OnSelectElements();
        break;
    case ID_SEND_OWN_IMAGE:
        OnMenuSendOwnImage();
        break;
    default:
        break; // Ctrl+T, Left and Right: nothing
    }
}

// Receives the messages that the child views and dialogs send to the main window and hands both
// parameters on untouched. A result of 0 also stands for messages which need no action here, so a
// sender cannot tell an ignored message from a handler that returned 0.
intptr_t CMainDlg::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_PART_PICKED:
        return OnPartPicked(wParam, lParam);
    case WM_OPEN_IMAGE:
        OnOpenImage(wParam, lParam);
        return 0;
    case WM_STATIC_DBLCLK:
        return 0;
    case WM_QUERY_SERVER:
        return 0;
    case WM_PROJ_PAINTIMAGE:
        return 0;
    case WM_TILE_CLICKED:
        return 0;
    case WM_RENAME_PLAN:
        return OnRenamePlan(wParam, lParam);
    case WM_DELETE_PLAN:
        return OnDeletePlan(wParam, lParam);
    case WM_DATABASE_UPDATED:
        return OnDatabaseUpdated(wParam, lParam);
    case WM_SEND_WIZARD_OPENED:
        return OnSendWizardOpened(wParam, lParam);
    case WM_OWN_IMAGES_CHANGED:
        return OnOwnImagesChanged(wParam, lParam);
    case WM_SEND_OWN_IMAGE:
        return OnSendOwnImage(wParam, lParam);
    case WM_ORDER_TYPE_CHANGED:
        return OnOrderTypeChanged(wParam, lParam);
    case WM_FETCH_IMAGE:
        return OnFetchImage(wParam, lParam);
    case WM_FETCH_OWN_IMAGE:
        return OnFetchOwnImage(wParam, lParam);
    default:
        return 0;
    }
}

// --- language -----------------------------------------------------------------------------------

void CMainDlg::OnLanguage(int settingValue) {
    for (int id : kLanguageMenu)
        if (QAction* a = m_actions.value(id)) a->setChecked(false);
    // The choice is stored before OpenDatabase and LoadStringTable are called further down.
    WriteSettingInt(QStringLiteral("SelectedLanguage"), settingValue);
    // The colour and card names of the parts are in the language that is going: find where
    // each stands in the cards now, and name it again from the new database.
    std::vector<std::pair<QString*, QString*>> names; // card name, colour name
    // The list holds pointers into the part records and not copies, so that the new names can be
    // written straight back. Nothing may add or remove records until the last loop has used them,
    // or the pointers would dangle.
    for (CPlanColorItem& r : m_db.PartRecords()) {
        names.emplace_back(&r.mapName, &r.colorName);
        names.emplace_back(&r.baseMapName, &r.baseColorName);
        names.emplace_back(&r.topMapName, &r.topColorName);
    }
    // The last used base and top colours are held outside the part records, and would stay in the
    // old language if they were not added here.
    names.emplace_back(&m_lastBaseMapName, &m_lastBaseColorName);
    names.emplace_back(&m_lastTopMapName, &m_lastTopColorName);
    std::vector<CColorPlace> places;
    places.reserve(names.size());
    // This has to happen while the old database is still open, because the old names can be found
    // just there. The results go in the order of the names: places[3] belongs to names[3].
    for (const auto& [card, colour] : names)
        places.push_back(m_db.LocateColor(*card, *colour));
    OpenDatabase(); // leaves the part records as they are
    // The second half of the translation: the same positions are now read from the new database,
    // and the names are overwritten through the pointers collected above.
    for (size_t i = 0; i < names.size(); ++i)
        m_db.NameColor(places[i], *names[i].first, *names[i].second);
    RenameSampleTiles();
    LoadStringTable();
    // Comes after the database and the string table are loaded, since it takes texts from both. It
    // also reloads the parts, and the names it carries over there are the ones translated just
    // above.
    SetLanguageTexts();
    RefreshPrintPage();
}

// Writes the texts of the current language into the whole window and can be called again at any
// time after BuildMenu. The fixed texts come first; the palette and the parts are reloaded at the
// end. Colours already chosen for the parts survive the call, as does the chosen pattern.
void CMainDlg::SetLanguageTexts() {
    // Menu titles by position, items by command.
    const QList<QAction*> popups = m_menuBar->actions();
    for (int i = 0; i < 5 && i < popups.size(); ++i)
        popups[i]->setText(LookupString(kPopupKeys[i]));
    // The tools menu is left out because none of its rows has a key.
    for (auto menu : {std::span<const MenuItem>(kFileMenu), std::span<const MenuItem>(kEditMenu),
                      std::span<const MenuItem>(kImageMenu), std::span<const MenuItem>(kHelpMenu)})
        for (const MenuItem& it : menu)
            if (it.command && it.key)
                if (QAction* a = m_actions.value(it.command)) a->setText(LookupString(it.key));
    SetDlgItemText(m_client, IDC_BROWSE_OWN, LookupString("IDS_MY_PICTURES"));
    // Captions and the pattern radio buttons.
    SetDlgItemText(m_client, IDC_CAPTION_PART, LookupString("IDS_PART_TO_PAINT"));
    SetDlgItemText(m_client, IDC_CAPTION_COLOR, LookupString("IDS_COLOR_TONE"));
    SetDlgItemText(m_client, IDC_CAPTION_CARD, LookupString("IDS_COLOR_MAP"));
    SetDlgItemText(m_client, IDC_CAPTION_CONTACT, LookupString("IDS_SERVICE_CONTACT"));
    SetDlgItemText(m_client, IDC_CAPTION_PROVIDER, LookupString("IDS_SERVICE_PROVIDER"));
    SetDlgItemText(m_client, IDC_BASE_RADIO, LookupString("IDS_BASE_COLOR"));
    SetDlgItemText(m_client, IDC_TOP_RADIO, LookupString("IDS_TEXTURE_COLOR"));
    // The pattern choice.
    if (QComboBox* c = Combo(IDC_PATTERN_LIST)) {
        {
            // Clearing and refilling the box would signal a changed selection several times over.
            // The inner braces end the blocking before OnPatternSelected is called.
            QSignalBlocker block(c);
            c->clear();
            for (const char* key : {"IDS_COLOR_WASH", "IDS_COLOR_WASH1", "IDS_COLOR_WASH2", "IDS_COLOR_WASH3",
                                    "IDS_COLOR_WASH4", "IDS_COLOR_WASH5"})
                c->addItem(LookupString(key));
            // The six entries have the indexes 0 to 5: pattern 3 selects the fourth entry again,
            // while -1 falls back to the first.
            c->setCurrentIndex(m_patternNumber >= 0 && m_patternNumber < 6 ? m_patternNumber : 0);
        }
        // A negative number means that no pattern has been chosen yet. The box now shows its first
        // entry without having signalled it, so the handler is called by hand to make the rest
        // agree.
        if (m_patternNumber < 0) OnPatternSelected();
    }
    // Disclaimer.
    SetDlgItemText(m_client, IDC_DISCLAIMER, LookupString("IDS_WARNING"));
    // Buttons with a caption and a tooltip.
    for (const CaptionTip& b : kCaptionTips) {
        SetDlgItemText(m_client, b.id, LookupString(b.caption));
        SetButtonTip(b.id, LookupString(b.tip));
    }
    SetDlgItemText(m_client, IDC_BROWSE_SAMPLES, LookupString("IDS_SAMPLES"));
    // Picture buttons: no caption, a tooltip.
    for (const Tip& t : kPictureTips) {
        SetDlgItemText(m_client, t.id, QString());
        SetButtonTip(t.id, LookupString(t.key));
    }
    // The own-images panel's texts.
    if (auto* panel = qobject_cast<COwnImagesCtrl*>(m_ownPanel)) panel->SetLanguageTexts();
    // The maker's own logo links to the address of its language.
    if (m_db.FirmName() == QLatin1String("Kestora"))
        m_db.SetLogoLink(QStringLiteral("http://") + LookupString("IDS_LOGO_LINK"));
    // Software name in capitals.
    SetDlgItemText(m_client, IDC_SOFTWARE_NAME, m_db.SoftwareName().toUpper());
    // The help page follows the language.
    if (m_viewMode == 4) OnHelpPage();
    // Title of the palette list by its mode.
    const char* labelKey = m_paletteMode == 0   ? "IDS_COLOR_MAPS"
                           : m_paletteMode == 1 ? "IDS_COLOR_COMBOS"
                                                : "IDS_PATTERN_PAINTING";
    SetDlgItemText(m_client, IDC_PALETTE_LABEL, LookupString(labelKey));
    // Own-image tiles: ready or still being masked.
    for (CCaptionTile* t : m_ownTiles) {
        // Tiles for which OwnImage() is not 1 keep their second caption, since the ready or
        // masking state is written for own images alone.
        if (t->OwnImage() != 1) continue;
        t->SetCaption2(LookupString(t->Received() == 1 ? "IDS_READY" : "IDS_UNDER_MASKING"));
    }
    // Palette and part names in the new language (the menu bar repaints by itself).
    LoadPalette();
    // Has to go through this method and not LoadParts alone, or the colours chosen so far would be
    // lost from the list.
    ReloadPartsKeepingColours();
}

void CMainDlg::ReloadPartsKeepingColours() {
    // The part names follow the language, but the photograph stays painted: each part
    // keeps what was chosen for it, or the list would claim an unpainted photograph.
    const std::vector<CPlanColorItem> before = m_db.PartRecords();
    // The row number is saved because LoadParts fills the list anew. It is put back at the end.
    const int selected = ListSelection(Item(IDC_PART_LIST));
    LoadParts();
    for (CPlanColorItem& rec : m_db.PartRecords()) {
        for (const CPlanColorItem& old : before) {
            // Parts are matched by their mask colour because it does not depend on the language,
            // as the name does. A part with no match keeps what LoadParts gave it.
            if (old.maskColor != rec.maskColor) continue;
            rec.selColor = old.selColor;
            rec.baseColor = old.baseColor;
            rec.topColor = old.topColor;
            rec.baseColorName = old.baseColorName;
            rec.baseMapName = old.baseMapName;
            rec.topColorName = old.topColorName;
            rec.topMapName = old.topMapName;
            rec.kuvioIndex = old.kuvioIndex;
            rec.brighness = old.brighness;
            rec.colorName = old.colorName;
            rec.mapName = old.mapName;
            // LoadParts has drawn the row without the colour, so it is drawn again from the
            // restored record. A selColor of -1 means the part is unpainted, and its row is right
            // already.
            if (rec.selColor != -1) ReplaceListRow(Item(IDC_PART_LIST), rec.index, PartRowLook(rec));
            break;
        }
    }
    // If the new list is shorter, the old row may not exist: row 4 in a list of 4 becomes -1, no
    // selection.
    SetListSelection(Item(IDC_PART_LIST), selected < ListCount(Item(IDC_PART_LIST)) ? selected : -1);
}

// Picture buttons have a tooltip of their own, and other controls use the one of Qt. An id without
// a control is passed over, so the tables may name buttons that the window lacks.
void CMainDlg::SetButtonTip(int id, const QString& tip) {
    if (auto* b = DlgItemAs<CImageButton>(m_client, id))
        b->SetTipText(tip, true);
    else if (QWidget* w = Item(id))
        w->setToolTip(tip);
}

void CMainDlg::SetButtonChecked(int id, bool on) {
    if (auto* b = DlgItemAs<CImageButton>(m_client, id)) b->SetCheck(on);
}

// --- help, about, mail ------------------------------------------------------------------------------

void CMainDlg::NavigateHelp(const QString& pageFormat) {
    // The page name takes the language code in place of %1. The file is looked up through
    // ResolvePathCase because the names are in capitals here and a file system may tell upper from
    // lower case.
    const QString path = ResolvePathCase(ProgramPath(pageFormat.arg(m_db.LanguageCode())));
    NavigateHelpView(m_helpView, QUrl::fromLocalFile(path).toString());
    // The mode has to be set first, as SetViewMode takes no argument and works from this member.
    // SetLanguageTexts tests for the same 4 to reload the page.
    m_viewMode = 4;
    SetViewMode();
}

void CMainDlg::OnHelpPage() {
    NavigateHelp(QStringLiteral("Help/HELP_%1.HTM"));
}
void CMainDlg::OnCalibrationPage() {
    NavigateHelp(QStringLiteral("Help/CALIBRATE_%1.HTM"));
}

void CMainDlg::OnAbout() {
    CAboutDlg dlg(this);
    dlg.SetVersions(m_db.ProgramVersion(), m_db.DatabaseVersion(), m_db.HelpVersion());
    dlg.exec();
}

// Builds the link with one arg call for all three texts. Qt then fills the three lowest markers in
// a single pass, so %20 stays as written and percent signs inside the encoded texts are not taken
// for markers. Chained calls would break this, and a fourth argument would replace %20. The
// address keeps its "@" and "+" readable.
QString MailtoAddress(const QString& address, const QString& subject, const QString& body) {
    // The texts are percent-encoded so that a '&' or '?' in them cannot start another field.
    auto enc = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    // The blank CC and BCC fields are written encoded, or the address would not be a valid URL.
    return QStringLiteral("mailto:%1?&CC=%20&BCC=%20&Subject=%2&Body=%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(address, "@+")), enc(subject), enc(body));
}

void CMainDlg::OnRecommend() {
    CNameDlg dlg(this);
    // The name dialog is borrowed to ask for an e-mail address, so it starts empty and gets
    // another label.
    dlg.SetName(QString());
    dlg.SetLabel(LookupString("IDS_GIVE_EMAIL"));
    if (dlg.exec() != QDialog::Accepted) return;
    OpenInBrowser(
        MailtoAddress(dlg.Name(), LookupString("IDS_MAIL_SUBJECT"), LookupString("IDS_MAIL_MESSAGE")));
}

void CMainDlg::OnFeedback() {
    OpenInBrowser(m_db.FeedbackAddress());
}
void CMainDlg::OnLogoLink() {
    OpenInBrowser(m_db.LogoLink());
}

void CMainDlg::OnShopIdentity() {
    CShopInfoDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The settings must be stored first, because the window title below reads the name back from
    // them.
    dlg.StoreSettings();
    setWindowTitle(QStringLiteral("Tavolin - %1, id %2")
                       .arg(GetSettingString(QStringLiteral("Liike")))
                       .arg(m_painterId));
}

// --- samples, rename and delete -----------------------------------------------------------------------

void CMainDlg::OnSamples() {
    if (QWidget* h = Item(IDC_HELP)) h->setFocus();
    SetButtonChecked(IDC_BROWSE_SAMPLES, true);
    SetButtonChecked(IDC_BROWSE_OWN, false);
    // The project view saves its selected project (it has none while it is hidden).
    if (m_projectView) m_projectView->OnSaveProject();
    // The mode members are set together before SetViewMode is called, as it takes no argument. The
    // browser mode goes to the database object as well, so both agree on the samples.
    m_viewMode = 0;
    m_prevBrowseMode = 0;
    m_db.SetImageBrowserMode(0);
    SetViewMode();
}

// Any command but ID_RENAME is sent as a delete, so no other id may be passed in. OnCommand calls
// this for the two alone.
void CMainDlg::OnRenameOrDelete(int command) {
    // The strip passes its selected tile on; the menu's delete asks nothing.
    SendAppMessage(m_ownStrip, command == ID_RENAME ? WM_RENAME_PLAN : WM_DELETE_PLAN, 0, 0);
}
