#pragma once
// The main window. It owns the program's state and runs modally for the life of
// the program: the paint view with the open photograph, the thumbnail strips,
// the colour database with its part records and palettes, the lists and buttons
// of painting, and the five view modes that decide what is on screen.
#include "app/core/colordatabase.h"
#include "platform/messages.h"
#include "ui/viewctrl.h"

#include <QDialog>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace service {
class CServerClient;
struct ServicePrices;
} // namespace service

class CCaptionTile;
class CPaintView;
class QAction;
class QMenu;
class QMenuBar;
class QSlider;
class QComboBox;
class QListWidget;
class CResizeCtrl;
class CPreViewCtrl;
class CProjViewCtrl;

// Command ids of the main window's menu, buttons and accelerators.
enum MainCommand : int {
    ID_ABOUTBOX = 101,
    IDM_ABOUTBOX = 16, // the system menu's About item
    ID_SAVE_PLAN = 1053,
    ID_SAVE_PDF = 1266,
    ID_SAVE_JPG = 1267,
    ID_IMPORT = 1276,
    ID_EXPORT = 1277,
    ID_PREVIEW = 1188,
    ID_PRINT = 1048,
    ID_CLOSE = 1187,
    ID_UNDO = 1197,
    ID_PAINT_PICTURE = 1268,
    ID_COLOR_SEARCH = 1269,
    ID_SAMPLES = 1270,
    ID_OWN_IMAGES = 1265,
    ID_SEND_OWN_IMAGE = 1050,
    ID_RENAME = 1264,
    ID_DELETE = 1059,
    ID_SHOW_ALL_PALETTES = 1226,
    ID_PAINT_ALL_ELEMENTS = 1173,
    ID_HELP_COLORS = 1271,
    ID_CALIBRATE = 1282,
    ID_RECOMMEND = 1272,
    ID_FEEDBACK = 1273,
    ID_SHOP_IDENTITY = 1097,
    ID_CTRL_T = 1279,
    ID_KEY_LEFT = 1008,
    ID_KEY_RIGHT = 1010,
};

// Control ids of template 102.
enum MainControl : int {
    IDC_PALETTE_LABEL = 1001,
    IDC_CAPTION_PART = 1004,
    IDC_CAPTION_COLOR = 1005,
    IDC_CAPTION_CARD = 1006,
    IDC_PALETTE_LIST = 1007,
    IDC_COLOR_LIST = 1045,
    IDC_PAINT_VIEW = 1046,
    IDC_PART_LIST = 1049,
    IDC_SAVE_PLAN = 1053,
    IDC_PRINT_SAVE = 1055,
    IDC_HELP_VIEW = 1058,
    IDC_RESTORE_PHOTO = 1080,
    IDC_DISCLAIMER = 1104,
    IDC_IMAGES = 1106,
    IDC_HELP = 1109,
    IDC_SOFTWARE_NAME = 1110,
    IDC_PRINT_VIEW = 1111,
    IDC_CAPTION_PROVIDER = 1112,
    IDC_CAPTION_CONTACT = 1113,
    IDC_COLOR_MAPS = 1115,
    IDC_COMBINATIONS = 1116,
    IDC_BROWSE_SAMPLES = 1117,
    IDC_LOGO1 = 1118,
    IDC_BROWSE_OWN = 1119,
    IDC_COLOR_WASH = 1120,
    IDC_PATTERN_PICTURE = 1121,
    IDC_SAMPLE_STRIP = 1183,
    IDC_OWN_STRIP = 1184,
    IDC_PRINT = 1188,
    IDC_BRIGHTNESS = 1195,
    IDC_RIGHT_PANEL = 1196,
    IDC_UNDO = 1197,
    IDC_SEARCH = 1198,
    IDC_PRINT_FRAME = 1199,
    IDC_LEFT_PANEL = 1200,
    IDC_LOGO2 = 1201,
    IDC_START_PICTURE = 1203,
    IDC_DARK_PICTURE = 1205,
    IDC_LIGHT_PICTURE = 1206,
    IDC_PROJECT_VIEW = 1217,
    IDC_PRINT_PRINT = 1221,
    IDC_LAYOUT_BEFORE = 1222,
    IDC_LAYOUT_AFTER = 1223,
    IDC_LAYOUT_IMAGE = 1224,
    IDC_OWN_PICTURE = 1228,
    IDC_PAINT = 1241,
    IDC_CATEGORY_LIST = 1263,
    IDC_OWN_PANEL = 1265,
    IDC_TO_MEM = 1280,
    IDC_ELEMENTS = 1283,
    IDC_BASE_RADIO = 1295,
    IDC_TOP_RADIO = 1296,
    IDC_PATTERN_LIST = 1297,
    IDC_BASE_SWATCH = 1298,
    IDC_TOP_SWATCH = 1299,
};

// The price text of the own-images panel: delivery times and prices of the masking service.
// A Finnish user sees the indoor and outdoor prices (the outdoor one twice) and the fast
// image price in all three rows of the fast block; everyone else the economy, good and high
// prices and the fast delivery surcharge. "Euro" is shown as "€", any other currency as the
// locale's symbol; prices always with two decimals.
QString ServicePriceText(service::ServicePrices prices, const QLocale& locale);

// Starts a program detached, from an argument list (no shell); false when it could not start.
bool LaunchDetached(const QString& program, const QStringList& arguments);
// This program's own file name, as Refreno is to start it again.
QString ProgramFileName();
// At start: when an install of a program set did not finish in the program folder, starts
// Refreno through the launcher and answers true (the program then ends).
bool StartPendingInstall(const QString& programFolder,
                         const std::function<bool(const QString&, const QStringList&)>& launcher);
// At start: removes the temporary files that writers of a killed run left in the program folder
// and the folders the program writes in (Download, UpdateFiles, Upload, DataBase, Help, Samples,
// Projects and each project's own). Answers how many went.
int RemoveLeftoversOfKilledRuns(const QString& programFolder);

// The size of template 102's client area (below the menu): the smallest the window gets.
inline constexpr int kMainTemplateWidth = 1200;
inline constexpr int kMainTemplateHeight = 720;

class CMainDlg : public QDialog, public AppMessageTarget {
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

    // --- window life (main window and view modes) ---------------------------------------------
    // Builds the window in the fixed order. Runs from the constructor.
    bool OnInitDialog();
    // Converts order records of the older format in the program folder; runs
    // before anything reads them.
    void UpgradeWData();
    // Applies m_viewMode: shows and enables exactly what the mode's table says.
    void SetViewMode();
    void SetViewMode(int mode) {
        m_viewMode = mode;
        SetViewMode();
    }
    int ViewMode() const { return m_viewMode; }
    // Back to browsing from the start page, painting or the other views.
    void OnImages();
    // Timer 0 is the start-up timer: language texts, own images, server. Runs once.
    void OnTimer(int timerId);
    bool StartupDone() const { return m_startupDone; }
    // Another copy of the program was started: this window comes to the front as it was
    // before it was minimised (a maximised window stays maximised).
    void BringToFront();
    // Ends the program as the close box would, asking nothing: a dialog or message box open over
    // the window goes as if cancelled, and one that would open on the way out does not wait for
    // an answer. The updater asks for it before it replaces the program's files.
    void EndWithoutQuestions();
    void ClearSampleTiles();
    void ClearOwnImageTiles();
    void ClearImageEntries();
    void ClearPartRecords();
    void ClearPaletteEntries();

    // --- commands -------------------------------------------------------------------------------
    // Runs a command by id, as the menu, a button or an accelerator would.
    void OnCommand(int id);
    void SetLanguageTexts();
    void OnLanguage(int settingValue);
    void OnAbout();
    void OnHelpPage();
    void OnCalibrationPage();
    void OnRecommend();
    void OnFeedback();
    void OnLogoLink();
    void OnShopIdentity();
    void OnSamples();
    void OnRenameOrDelete(int command);

    // --- colour database, samples and categories ------------------------------------------------
    bool OpenDatabase();
    void OnCategorySelected();
    void LoadSampleThumbs();
    void LoadSampleImages();
    CColorDatabase& Database() { return m_db; }

    // --- painting -------------------------------------------------------------------------------
    // Opens the selected tile's photograph, or applies its plan: 0 when it is open for painting,
    // -1 when nothing was opened (no tile selected, or a photograph that cannot be had).
    int OnOpenImage(intptr_t wParam, intptr_t lParam);
    // Loads the entry's photograph into the paint view, a missing sample fetched first. False,
    // with the user told why unless the user cancelled, leaves the paint view as it was.
    bool LoadImageEntry(const CImageEntry& entry, bool ownImage);
    void OnPaintButton();
    void OnColorSearch();
    void OnBeforeLayout();
    void OnAfterLayout();
    void OnImageOnlyLayout();
    intptr_t OnPartPicked(intptr_t key, intptr_t lParam);
    void OnPartSelected();
    void OnPaletteSelected();
    void OnColorSelected();
    void OnColorMapsMode();
    void OnCombinationsMode();
    void OnColorWashMode();
    void ApplyCombination();
    void ApplyCombinationToParts(const QString& name);
    void OnPatternSelected();
    void ShowPatternPreview();
    void OnBrightnessChanged();
    void StorePartBrightness(int offset);
    void OnUndo();
    void OnRestorePhoto();
    void LoadParts();
    void LoadPalette();
    // LoadParts after a change of language: the parts keep their colours.
    void ReloadPartsKeepingColours();
    // After a language change: the sample tiles and the chosen category keep their place and
    // take the captions and row of the new database.
    void RenameSampleTiles();

    // --- colour plans ---------------------------------------------------------------------------
    // Appends the plans of Plans.xml. False when the file is there but cannot be read: the
    // user is told, and nothing that rewrites the file may go on.
    bool LoadPlans(std::vector<CPlanData>& plans);
    // Asks whether the unreadable Plans.xml is to be set aside under a new name beside it
    // (kept, never deleted) and renames it on Yes. True when Plans.xml is out of the way.
    bool SetDamagedPlansAside(const QString& reason);
    // Writes Plans.xml from the list and empties the list; false when it could not be
    // written (the user is told which file and why; the old file stays).
    bool SavePlans(std::vector<CPlanData>& plans);
    // Appends a plan of the open photograph and writes its thumbnail.
    void AddPlan(std::vector<CPlanData>& plans, const QString& name);
    void OnSavePlan();
    intptr_t OnRenamePlan(intptr_t wParam, intptr_t position);
    intptr_t OnDeletePlan(intptr_t wParam, intptr_t position);
    // Opens the photograph of the plan at the plan position and paints it as saved. False when
    // the plan's photograph is nowhere to be found: that has been said, and nothing changed.
    bool ApplyPlan();
    // Refills the own-images strip: the order tiles, then a tile for every saved plan.
    void UpdateOwnImages();
    // The order's photograph was collected and its record marked: its tiles show it ready,
    // with its picture. The strip is made again only when no tile stands for the order.
    void ShowOrderReceived(int32_t job);
    void OnOwnImages();
    const std::vector<CCaptionTile*>& OwnTiles() const { return m_ownTiles; }

    // --- masking service ------------------------------------------------------------------------
    // The computer's own host name (at most 128 bytes).
    static QString GetLocalHostName();
    // Connects (an empty host becomes the local host name), runs the update check and
    // reconnects once when the check did not end well. 1 when connected, else 0.
    int ConnectServer();
    // The database was updated: tells the user, ends the window and starts Refreno with this
    // program's file name.
    intptr_t OnDatabaseUpdated(intptr_t wParam, intptr_t lParam);
    intptr_t OnSendWizardOpened(intptr_t wParam, intptr_t lParam);
    // The image entries of the order records: Download/<job>.jpg, ids from 1.
    void LoadOwnImageList();
    intptr_t OnOwnImagesChanged(intptr_t wParam, intptr_t lParam);
    // The panel's send button: connect if needed (asking first), then the order wizard.
    intptr_t OnSendOwnImage(intptr_t wParam, intptr_t lParam);
    void RunSendWizard();
    // Asks the server for its prices, keeps them for the order wizard and shows them in the
    // own-images panel.
    void ShowServicePrices();
    void OnMenuSendOwnImage();
    intptr_t OnOrderTypeChanged(intptr_t job, intptr_t productCode);
    // lParam: the address of the order date as an OLE date (const double*).
    intptr_t OnFetchImage(intptr_t job, intptr_t orderDate);
    // Fetches every order that was still being masked when it started, once each; after a
    // failed fetch the rest wait for the next time. False when a fetch found the service gone
    // and could not connect again (the user was told).
    bool FetchPendingImages();
    intptr_t OnFetchOwnImage(intptr_t wParam, intptr_t job);
    service::CServerClient& Server() { return *m_server; }
    // The host the window connects to (the local host name once an empty one was used).
    const QString& ServerHost() const { return m_serverHost; }
    QWidget* OwnImagesPanel() const { return m_ownPanel; }

    // Seams. The launcher starts a program detached with an argument list (no shell); the
    // wizard runner stands in for the order wizard; the user locale decides the price text.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    void SetLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    void SetSendWizardRunner(std::function<void()> runner) { m_sendWizardRunner = std::move(runner); }
    void SetUserLocale(const QLocale& locale) { m_userLocale = locale; }

    // --- mask editor ----------------------------------------------------------------------------
    // Button 1283: the first press starts editing the selected part, the second ends it,
    // asks for the new part's name, saves the mask into the selected project image and
    // lists the new part.
    void OnSelectElements();
    // Writes the elements file beside the mask (".ms2" -> ".xml"); 1 when written, else
    // the notice "IDS_FILE_ERROR" and 0.
    int WriteElements(const QString& maskPath, int32_t parentColor);
    bool IsEditingElements() const { return m_editElements; }
    // The project and image the editor saves into, as the project view has them
    // selected; -1 while none is (the project view is not shown). Tests set them.
    struct ProjectImageRef {
        int projectId = -1;
        int imageId = -1;
    };
    ProjectImageRef SelectedProjectImage() const;
    void SetSelectedProjectImage(ProjectImageRef ref) { m_projectImage = ref; }

    // --- state read by tests and the other windows ---------------------------------------------
    CPaintView* PaintView() const { return m_paintView; }
    CViewCtrl* SampleStrip() const { return m_sampleStrip; }
    CViewCtrl* OwnStrip() const { return m_ownStrip; }
    const std::vector<CCaptionTile*>& SampleTiles() const { return m_sampleTiles; }
    QAction* MenuAction(int command) const { return m_actions.value(command); }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QWidget* Client() const { return m_client; }
    int PaletteMode() const { return m_paletteMode; }
    int SelectedImageIndex() const { return m_selectedImageIndex; }
    std::vector<CPlanColorItem>& PartRecords() { return m_db.PartRecords(); }
    // The print page's layout value (1 before/after, 0 after, 2 image only).
    int PrintLayout() const { return m_printLayout; }

    // --- print page, printing and export ----------------------------------------------------------
    // Button and menu 1188: the print page of the open photograph (view mode 3), layout 1.
    void OnPrintPreview();
    // Button 1221, menu 1048, Ctrl+P.
    void OnPrint();
    // The print dialog, then the page on the chosen printer.
    void ComposePrintPage();
    // Button 1055: save as PDF, HTML, JPG or BMP.
    void OnSave();
    // Menu 1266 and 1267: the print page, then the save dialog for PDF or JPG only.
    void OnMenuSavePdf();
    void OnMenuSaveJpg();
    // The save dialog (kind 0: PDF, HTML, JPG and BMP; 1: PDF; 2: JPG) and the output it asks for.
    void SaveOutput(int kind);
    void SavePdf(const QString& fileName, const QString& path);
    void WriteHtmlPrint(const QString& fileName, const QString& path);
    // Whether an export may write these files: never over the open photograph, its masks or a
    // file of the program's data folders (said, and false); other existing files only after
    // one question that names them all.
    bool MayWriteExport(const QStringList& targets);
    // Stores the layout, shows its button pressed and repaints the print page.
    void SetPrintLayout(int layout);
    CPreViewCtrl* PrintView() const { return m_printView; }
    CProjViewCtrl* ProjectView() const { return m_projectView; }
    // Hands the print page the window's data anew (after a change of language).
    void RefreshPrintPage();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildTemplate();
    // The own-images panel (1265) with the price list.
    void CreateOwnImagesPanel();
    void BuildMenu();
    void SetUpButtons();
    void SetAnchors();
    void SetMenuEnabled(int command, bool on);
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool on);
    void SetButtonChecked(int id, bool on);
    void SetButtonTip(int id, const QString& tip);
    void ShowPatternControls(bool show);
    void LayOutPaletteLists();
    void NavigateHelp(const QString& pageFormat);
    void UpdateDataToControls();
    void UpdateDataFromControls();
    void SetPartRowLook(const CPlanColorItem& rec);
    CPlanColorItem* RecordOfSelectedPart();
    CPlanColorItem* RecordOfRow(int row);
    void ScheduleBrightness();
    void ApplyPaletteMode(int mode);
    void SetSwatchColor(int id, ColorRef color);
    ColorRef SwatchColor(int id) const;
    void SetSliderValue(int value);
    // The slider shows the brightness of the part row selected; with none selected no
    // part's brightness is in force and it stands at 0.
    void ShowSelectedPartBrightness();
    int SliderValue() const;
    // Repaints the screen area of one part only.
    void RefreshPart(int32_t key);
    void ConnectControls();
    void OnListChanged(int id);

    // Lists (the part, colour and category lists and the two combo boxes).
    QListWidget* List(int id) const;
    QComboBox* Combo(int id) const;
    QWidget* Item(int id) const;

    QMenuBar* m_menuBar = nullptr;
    QWidget* m_client = nullptr;
    QHash<int, QAction*> m_actions;
    QMenu* m_toolsMenu = nullptr;

    CPaintView* m_paintView = nullptr;
    CViewCtrl* m_sampleStrip = nullptr;
    CViewCtrl* m_ownStrip = nullptr;
    CProjViewCtrl* m_projectView = nullptr;
    QWidget* m_helpView = nullptr;
    CPreViewCtrl* m_printView = nullptr;
    std::unique_ptr<CResizeCtrl> m_resize;
    std::vector<CCaptionTile*> m_sampleTiles;
    std::vector<CCaptionTile*> m_ownTiles;

    CColorDatabase m_db;

    int m_viewMode = 0;
    int m_prevBrowseMode = 0;
    int m_colorChoice = 0;
    int m_patternNumber = -1;
    int m_selectedImageIndex = -1;
    int m_planPosition = -1;
    int m_painterId = -1;
    int m_paletteMode = 0;
    int m_printLayout = 1;
    QString m_lastBaseColorName, m_lastBaseMapName, m_lastTopColorName, m_lastTopMapName;

    bool m_editElements = false; // the mask editor is on
    ProjectImageRef m_projectImage;

    std::unique_ptr<service::CServerClient> m_server;
    // The prices last fetched (none until a fetch succeeded); the order wizard prices with them.
    std::unique_ptr<service::ServicePrices> m_prices;
    QString m_serverHost;
    QWidget* m_ownPanel = nullptr;
    Launcher m_launcher;
    std::function<void()> m_sendWizardRunner;
    QLocale m_userLocale;

    int m_startTimer = 0;
    bool m_startupDone = false;
    int m_brightnessTimer = 0;
    bool m_listChanged = false;
};
