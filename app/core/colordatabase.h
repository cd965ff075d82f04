#pragma once
// The colour database: one XML file per language in DataBase/ (Kantavo_<code>.xml,
// English as the fallback) with versions, server settings, the paint firm's
// identity, sample categories, parts, colour cards and combination cards.
//
// This class keeps the parsed document and the lists built from it (part
// records, palette entries, image entries) and answers rows for the lists the
// main window shows. It owns no widget: the window puts the rows into its
// controls and applies title, icon, logos and check marks from the accessors.
// Readers walk the document afresh every time; a reader that meets a broken or
// missing required node shows its notice ("LoadParts: %s %s" ...) and keeps what
// it had made so far.
#include "app/core/colorrecords.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// One row of an owner-drawn list (part list, palette list, colour list, category list).
// A colour of -1 keeps the list's default.
struct CColorListRow {
    QString text;
    ColorRef textColor = -1;
    ColorRef background = -1;
    ColorRef selectionColor = -1;
    ColorRef selectedTextColor = -1;
    int imageIndex = -1;     // picture of the list's image strip; -1 = none
    int indent = 0;          // text indent in pixels (-35 pulls colour rows over the empty picture place)
    bool heading = false;    // a heading row (colour list 'd', combination name), not a colour to choose
    ColorRef color = -1;     // colour rows: the colour the row stands for (also the background)
    ColorRef maskColor = -1; // part rows: the part's mask key
};

// Where a colour name of a part record stands in the colour cards: the card's number
// and the row in the card's file, so that the same colour can be named again from the
// database of another language, whose cards and files carry the same numbers and rows.
struct CColorPlace {
    int card = 0;         // card number; 0 when no card has the name
    int row = -1;         // row among the file's colour and heading rows; -1 when not found
    ColorRef color = -1;  // the row's colour (white for a heading)
    bool heading = false; // the row is a heading
};

// What LoadPalette / LoadComboPalettes did to the palette list.
struct CPaletteListFill {
    bool changed = false;            // false: nothing to do (no part records); the list stays as it was
    std::vector<CColorListRow> rows; // the palette list's new rows, entry i = row i
    int selectRow = -1;              // row to select; -1 when the list is empty
    bool keepColorList =
        false; // true: the card shown before is selected again and the colour list keeps its rows;
               // false: run the card selection handler (empty the colour list, ShowPalette)
    bool restorePattern = false; // the selected part carries a pattern: make it the current one
    int32_t kuvioIndex = -1, baseColor = -1, topColor = -1;
};

// One sample thumbnail tile of the sample strip.
struct CSampleTile {
    int index = 0;     // tile index n; the matching image entry has id n + 1
    int controlId = 0; // 1186 + n
    QRect rect;        // in the strip: 122 x 122 on a 132-pixel grid, 10 pixels margin
    QString photoPath; // <program>/Samples/<path>
    QString fileName;  // the sample's file name in Samples (for a server fetch of the thumbnail)
    QString name;      // first caption
    QString desc;      // second caption
};

struct CSampleThumbs {
    std::vector<CSampleTile> tiles;
    int columns = 1;
    QSize scrollSize; // the strip's scroll size
};

class CColorDatabase {
public:
    CColorDatabase();
    ~CColorDatabase();
    CColorDatabase(const CColorDatabase&) = delete;
    CColorDatabase& operator=(const CColorDatabase&) = delete;

    // --- opening, versions, settings ---------------------------------------------------------
    // (Re)opens the database of "SelectedLanguage" (English fallback, with a message box naming
    // the missing file), then reads versions, settings and categories. False when neither file
    // loaded; the previous document then stays in use, whole.
    bool OpenDatabase();
    // Reads the first versions element (program, database, help version × 1000, rounded). 1, or 0 after an
    // error.
    int GetVersions();
    // Reads settings and firmat (server, port, feedback, firm, logos, icon, product name). 1, or 0 after an
    // error.
    int GetSettings();
    // The named attribute's text; empty when the node has none, and then the notice
    // "GetAttributeValue: %s %s" is shown (except for a null node).
    static QString GetAttributeValue(const pugi::xml_node& node, const char* name);
    // 1 when the path names an existing file or folder, else 0.
    static int PathExists(const QString& path);

    // --- categories and samples --------------------------------------------------------------
    // Rebuilds the category rows (main rows have imageIndex = 0-based main number, sub rows -1).
    const std::vector<CColorListRow>& LoadCategories();
    const std::vector<CColorListRow>& CategoryRows() const { return m_categoryRows; }
    // A category row was selected: sets the selected main category and sub-category
    // (a main row selects sub-category 0). A row out of range changes nothing.
    void SelectCategoryRow(int row);
    // The tiles of the selected category for a strip `stripClientWidth` pixels wide. Samples whose
    // path is missing or not a plain file name get no tile; tile n always matches image entry n + 1
    // (the image-entry list is rebuilt from the same walk).
    CSampleThumbs LoadSampleThumbs(int stripClientWidth);
    // Rebuilds the image-entry list with the photographs of the selected category (same walk as the tiles).
    const std::vector<CImageEntry>& LoadSampleImages();
    // The selected category's samples in tile order (same walk as the tiles), with only the
    // file name and the two captions filled: for naming tiles again in another language.
    std::vector<CSampleTile> SampleCaptions();
    // The category row of the selected main and sub-category, or -1 when none matches.
    int SelectedCategoryRow() const;

    // --- parts and palettes ------------------------------------------------------------------
    // Lists the parts of the open mask: sets listIndex of the matching mask parts, rebuilds the
    // part records and sets the part group. Answers the part list's rows.
    std::vector<CColorListRow> LoadParts(std::vector<CMaskPart>& maskParts);
    // Fills the palette list for the part at `selectedPartRow` (-1: none, the last part is used);
    // `selectedPaletteRow` is the palette list's selection before. In combination mode runs
    // LoadComboPalettes.
    CPaletteListFill LoadPalette(int selectedPartRow, int selectedPaletteRow);
    // Fills the palette list with the combination cards that suit the open photograph.
    CPaletteListFill LoadComboPalettes(int selectedPartRow, int selectedPaletteRow);
    // The colour list's rows of a palette file (DataBase/<fileName>); runs ShowComboPalette in
    // combination mode. Rows made before an error stay.
    std::vector<CColorListRow> ShowPalette(const QString& fileName);
    // The colour list's rows of a combination palette file: a name row, then at most four entries each.
    std::vector<CColorListRow> ShowComboPalette(const QString& fileName);
    // The card number of the colour card with exactly this name; 0 when there is none.
    int FindPaletteIndex(const QString& cardName);
    // The colour that the named combination of the current palette file gives to the part with
    // `maskColor`, or -1; sets colorName and cardName (Pal) of the matching entry.
    int32_t GetComboColor(const QString& comboName, int32_t maskColor, QString& colorName, QString& cardName);

    // Finds a card by its name and the colour's row in its file, in the open database.
    // Reads quietly: a missing card or file gives a place without a card or row.
    CColorPlace LocateColor(const QString& cardName, const QString& colorName) const;
    // Names a place from the open database: the card's name, and the text of the row (or,
    // when the file's rows moved, of the first row of the same colour and kind). A name
    // whose card or row is not there stays as it was.
    void NameColor(const CColorPlace& place, QString& cardName, QString& colorName) const;

    // --- lists owned here -------------------------------------------------------------------
    std::vector<CPlanColorItem>& PartRecords() { return m_partRecords; }
    const std::vector<CPlanColorItem>& PartRecords() const { return m_partRecords; }
    const std::vector<CPaletteEntry>& PaletteEntries() const { return m_paletteEntries; }
    // The palette entry of a palette-list row, or null.
    const CPaletteEntry* PaletteEntryForRow(int row) const;
    const std::vector<CImageEntry>& ImageEntries() const { return m_imageEntries; }
    // The image entry with this id (tile index + 1), or null.
    const CImageEntry* ImageEntryById(int id) const;
    void ClearPartRecords() { m_partRecords.clear(); }
    void ClearPaletteEntries() { m_paletteEntries.clear(); }
    void ClearImageEntries() { m_imageEntries.clear(); }
    void AddImageEntry(const CImageEntry& entry) { m_imageEntries.push_back(entry); }

    // --- state the window sets --------------------------------------------------------------
    void SetPaletteMode(int mode) { m_paletteMode = mode; } // 0 cards, 1 combinations, 2 colour wash
    void SetImageBrowserMode(int mode) { m_imageBrowserMode = mode; } // 0 samples, 1 own images
    void SetSelectedCategory(int mainCategory, int subCategory) {
        m_selMain = mainCategory;
        m_selSub = subCategory;
    }
    int SelectedMainCategory() const { return m_selMain; } // 1-based
    int SelectedSubCategory() const { return m_selSub; }   // 1-based, 0 = the whole main category
    int PartGroup() const { return m_partGroup; }          // 1 outdoor, 2 indoor (of the last part listed)
    const QString& CurrentPaletteFile() const { return m_currentPaletteFile; }

    // --- values read from the database ---------------------------------------------------------
    bool IsOpen() const { return bool(m_root); }
    pugi::xml_node Root() const { return m_root; } // the document element (null before a successful open)
    pugi::xml_node FirmElement() const;            // first root child named as the firm (null when none)
    const QString& LanguageCode() const { return m_languageCode; }
    int LanguageCommandId() const { return m_languageCommandId; } // the Language menu item to check
    const QString& FirmName() const { return m_firmName; }
    const QString& WindowTitle() const { return m_windowTitle; }
    const QString& LogoLink() const { return m_logoLink; }           // only http, https or mailto
    void SetLogoLink(const QString& address);                        // ignored unless http, https or mailto
    const QString& FeedbackAddress() const { return m_feedback; }    // only http, https or mailto (or empty)
    const QString& ServerAddress() const { return m_serverAddress; } // empty = the local host
    int ServerPort() const { return m_serverPort; }
    const QString& SoftwareName() const { return m_softwareName; }
    const QString& WindowIconPath() const {
        return m_windowIconPath;
    } // a file, or the program's icon resource
    // The picture of that file, read as every outside picture is; null for the program's icon.
    const QImage& WindowIcon() const { return m_windowIcon; }
    int ProgramVersion() const { return m_programVersion; }
    int DatabaseVersion() const { return m_databaseVersion; }
    int HelpVersion() const { return m_helpVersion; }
    // The update check lowers the database version after a help or program download, so that
    // the database follows.
    void SetVersions(int program, int database, int help) {
        m_programVersion = program;
        m_databaseVersion = database;
        m_helpVersion = help;
    }
    // Logo pictures: 1 and 2 for the main window, 1 and 3 for the print page. Null until one loaded;
    // a picture that fails to load keeps the one before.
    const QImage& Logo1() const { return m_logo1; }
    const QImage& Logo2() const { return m_logo2; }
    const QImage& Logo3() const { return m_logo3; }

    // Parses a version text ("1.25") as thousandths, rounded; no number or not finite gives 0.
    static int ParseVersion(const QString& text);
    // A decimal integer as the C library reads it (leading blanks, sign, digits; no number = 0).
    static int ParseDecimal(const QString& text);
    static int ParseDecimal(const char* text);
    // The card number of a card element name: the name without its first three characters.
    static int CardNumber(const char* elementName);

private:
    struct SampleRecord {
        QString fileName, name, desc;
    };
    // The samples of the selected category. The thumbnails ask for an entry's sub-category
    // at each of its children (`subPerChild`), the image list once per entry, so a missing
    // sub attribute is reported as often as it is asked for.
    std::vector<SampleRecord> WalkSamples(const QString& reader, bool subPerChild);
    void WalkPaletteCards(const CPlanColorItem* part, bool combination, CPaletteListFill& fill,
                          const QString& rememberedFile);
    CPaletteListFill FillPaletteList(int selectedPartRow, int selectedPaletteRow, bool combination);
    // The firm's colour card with this number, or a null node.
    pugi::xml_node CardElement(int number) const;
    void ReadFirm(const pugi::xml_node& f, bool& chosen);
    static QString ProgramFile(const QString& relative); // a file inside the program folder, or empty

    std::unique_ptr<pugi::xml_document> m_doc;
    pugi::xml_node m_root;

    QString m_languageCode = QStringLiteral("eng");
    int m_languageCommandId = 0;
    QString m_firmName = QStringLiteral("Kestora");
    QString m_windowTitle;
    QString m_logoLink;
    QString m_feedback;
    QString m_serverAddress;
    int m_serverPort = 1000;
    QString m_softwareName;
    QString m_windowIconPath;
    QImage m_windowIcon;
    int m_programVersion = 0, m_databaseVersion = 0, m_helpVersion = 0;
    QImage m_logo1, m_logo2, m_logo3;
    QString m_logo1Key, m_logo2Key, m_logo3Key; // file, size and time of the pictures held

    std::vector<CColorListRow> m_categoryRows;
    int m_selMain = 1, m_selSub = 0;
    int m_partGroup = 1;
    int m_paletteMode = 0;
    int m_imageBrowserMode = 0;
    QString m_currentPaletteFile;

    std::vector<CPlanColorItem> m_partRecords;
    std::vector<CPaletteEntry> m_paletteEntries;
    std::vector<CImageEntry> m_imageEntries;
};
