#pragma once
// The print page: a one-page colour report of the open photograph (title and logo,
// the painted photograph or before and after, the table of painted parts, the footer).
// One drawing routine serves the preview, the page image behind the PDF and the
// printer; a parameter block holds what differs between them. The arithmetic that
// places everything is kept apart from the drawing, so it can be checked without a window.
#include "app/core/colorrecords.h"
#include "platform/dib.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

// The size of the page image behind the PDF export and its ratio, height over width.
inline constexpr int kPageImageWidth = 1788;
inline constexpr int kPageImageHeight = 2526;
inline constexpr double kPageRatio = 1.4127517;

// The maker's name and slogan of the credit line, and the two web addresses of the HTML
// page's foot: kept here in one place.
inline constexpr const char* kMakerCredit =
    "Norvane Imaging Ltd, Finland - colours you can see before you paint";
inline constexpr const char* kMakerHomePage = "https://www.kestora.example";
inline constexpr const char* kMakerColourPage = "https://www.kestora.example/colours";

// What differs between the screen (and the page image) and the printer.
struct PrintUnits {
    double unit = 0;                 // the table unit U in page pixels
    std::array<int, 5> tabs{};       // tab stops in table units, from the page's left edge
    int swatchColumn = 0;            // left edge of the colour swatch, in table units
    bool stretchPhotographs = false; // stretch from the sources instead of drawing resized copies

    // Screen and page image: U = W / 4935, tabs 0, 870, 1280, 2000, 2350, resized photographs.
    static PrintUnits Screen(int pageWidth);
    // Printer: U = dots per inch / 600 (a fraction: a 300-dpi printer has U = 0.5),
    // tabs 0, 1100, 1600, 2500, 2900, photographs stretched from their sources.
    static PrintUnits Printer(int dotsPerInchY);
};

// The parts table's five columns in page x positions: cell 0 starts at x, cell i at tab stop
// i; each ends one blank before the next column, the last at `right`.
struct PrintTableColumns {
    std::array<int, 5> left{};
    std::array<int, 5> width{};
};
PrintTableColumns TableColumns(int x, const std::array<int, 5>& stops, int right, int blank);

// The columns of the table: part, colour (the colour's code and name), card, swatch, substitutes.
inline constexpr size_t kTablePartColumn = 0, kTableColourColumn = 1, kTableCardColumn = 2,
                        kTableSwatchColumn = 3, kTableSubstitutesColumn = 4;

// The columns moved to where the texts need them. `need` is each column's widest text on one
// line. A column that needs less than its width gives the rest up; the colour column takes
// what it needs of that room first, then the part, card, swatch and substitutes columns in
// that order; room nobody needs stays where it was. The room is taken from the right
// (substitutes first), so the columns keep their places when nothing needs more room. The
// blank between columns and the table's edges stay.
PrintTableColumns FitTableColumns(const PrintTableColumns& columns, const std::array<int, 5>& need,
                                  int blank);

// Breaks a cell's text into the lines that fit `width`: after blanks (a line drops the blanks
// it ends with), after hyphens within a word, and between the characters of a script written
// without blanks (Chinese). Only a word wider than the column by itself is broken inside, at
// the last character that fits. Tabs and line breaks count as blanks; a no-break space does not.
QStringList WrapTableCell(const QString& text, const QFont& font, QPaintDevice* device, int width);

// A row of the parts table laid out in its columns: each tab-separated cell broken into the
// lines that fit its column. A long colour or part name is shown whole on more lines of its
// row instead of being cut.
struct PrintTableRowLines {
    std::array<QStringList, 5> cells;
    int lines = 1; // the lines of its tallest cell, at least 1
};
// `device` gives the font's metrics (the printer's differ from the screen's).
PrintTableRowLines LayoutTableRow(const QString& tabbedText, const QFont& font, QPaintDevice* device,
                                  const PrintTableColumns& columns);
// Draws a laid-out row with its first line's top at y and its lines `lineHeight` apart.
void DrawTableRow(QPainter& p, int y, const PrintTableRowLines& row, const PrintTableColumns& columns,
                  int lineHeight);

// Where the parts table goes on its page and its type when there is room.
struct PrintTableSpec {
    int left = 0, right = 0;    // the first column's x and the table's right edge
    std::array<int, 5> stops{}; // the tab stops, page x
    int top = 0;                // the header's top (Y0)
    int bottom = 0;             // the lowest y its last line may reach (above the footer)
    int fontHeight = 0;         // the table font's height with room enough
    double U = 0;               // the table unit: rows are trunc(18U) apart with room enough
    int swatchWidth = 0;
    bool operator==(const PrintTableSpec&) const = default;
};

// The parts table laid out: the one layout the screen, the page image behind the PDF, the
// printer and the HTML page use. When the rows would run into the footer the rows are drawn
// closer (half the gap), then in smaller type, down to kMinTableTypeShare of the table font;
// the rows that do not fit even then are left out, and an ellipsis below the last row shown
// says so.
inline constexpr double kMinTableTypeShare = 0.6;
struct PrintTableLayout {
    int fontHeight = 0;
    int tH = 0;  // the height of a line of that font
    int gap = 0; // between rows; a row of one line is tH + gap high
    PrintTableColumns columns;
    PrintTableRowLines header;
    int ruleY = 0;                        // the line under the header
    std::vector<PrintTableRowLines> rows; // the rows shown
    std::vector<int> rowY;                // the top of each row shown
    bool cut = false;                     // rows were left out
    int ellipsisY = 0;                    // the ellipsis's top when rows were left out
    int bottom = 0;                       // the bottom of the table's last line

    int RowHeight(int lines) const { return tH + gap + std::max(0, lines - 1) * tH; }
};
PrintTableLayout LayoutPrintTable(const QString& header, const QStringList& rows, const PrintTableSpec& spec,
                                  QPaintDevice* device);
// The table's place on a page W pixels wide, from its top at 0 down with no bottom.
PrintTableSpec RoomyTableSpec(int W, const PrintUnits& units);
// The table as the page image behind the PDF lays it out (1788 pixels wide) with room enough:
// the lines the HTML page breaks its cells into.
PrintTableLayout LayoutPageImageTable(const QString& header, const QStringList& rows);
// The table's header: the five column titles, tab-separated.
QString PrintTableHeader();
// Draws a laid-out table: header, rule, rows with their swatches (`swatches`, one per row
// in the order of the rows given to the layout) and the ellipsis.
void DrawPrintTable(QPainter& p, const PrintTableLayout& table, const std::vector<int32_t>& swatches,
                    int swatchWidth);

// Where the parts of the page go, for a page of W x H pixels. Everything here is whole
// pixels, computed in double precision and truncated toward zero.
struct PrintPageLayout {
    int W = 0, H = 0;
    int m = 0;  // margin unit, trunc(0.03 W)
    int cw = 0; // W - 8m
    bool hasPhoto = false;
    bool wide = false; // sy > sx
    int boxW = 0, boxH = 0;
    double x0 = 0;
    int titleFontHeight = 0; // trunc(cw / 30)
    QRect logoRect;          // left 2m, top 2m, right 8m; the height follows the picture
    int logoHeight = 0;      // O
    QRect beforeRect;        // layout 1 only (may be empty)
    QRect photoRect;         // the painted photograph (empty without one)
    int tableFontHeight = 0; // trunc(0.02 cw)
    int tH = 0;              // cell height of the table font
    double U = 0;
    int R = 0;  // row pitch, trunc(tH + 18U)
    int Y0 = 0; // top of the table
    std::array<int, 5> tabs{};
    int swatchLeft = 0, swatchWidth = 0;
    QPoint linkPos;           // the logo link text's top-left
    int footerBaseline = 0;   // trunc(H - 1.5m): print2 stands on it, print3 too
    QRect print3Rect;         // left, right and bottom; its top follows the picture
    QRect greyBox;            // the disclaimer's box
    int footerFontHeight = 0; // trunc(H / 120)
    int colorsRealY = 0, checkColorsY = 0;
    int creditFontHeight = 0; // trunc(H / 140)
    QPoint creditPos;         // the credit line runs upwards from here
    // Set by the drawing: the footer's top and the parts table as drawn (its columns may have
    // moved, swatchLeft with them).
    int footerTop = 0;
    PrintTableLayout table;

    // The x of a footer text of this width, centred in the grey box's width.
    int FooterTextX(int textWidth) const;
};

// Computes the layout. photo: the painted photograph's size (empty: none); before: the before
// picture's size (layout 1, screen); logoHeight: O; tH: the table font's cell height.
PrintPageLayout ComputePrintPageLayout(int W, int H, QSize photo, QSize before, int layout, int logoHeight,
                                       int tH, const PrintUnits& units);
// The print4 logo's rectangle before its height is known, and the title and table font heights.
QRect PrintLogoBaseRect(int W);
int PrintTitleFontHeight(int W);
int PrintTableFontHeight(int W);

// A row of the parts table: its tabbed text and the swatch colour.
struct PrintTableRow {
    QString text;
    int32_t swatch = -1;
};
// The rows for the part records: none for an unpainted part, two for a two-colour pattern.
// cardNumber gives the card number of a card name (0 when none).
std::vector<PrintTableRow> PrintTableRows(const std::vector<CPlanColorItem>& parts,
                                          const std::function<int(const QString&)>& cardNumber);
// The substitutes text of a record for its card.
QString PrintSubstitutes(const CPlanColorItem& rec, const std::function<int(const QString&)>& cardNumber);

// The data a page is drawn from; the owner keeps the pictures and records alive.
struct PrintPageData {
    const Dib* painted = nullptr;
    const Dib* before = nullptr;
    const std::vector<CPlanColorItem>* parts = nullptr;
    QString firmName;
    QString title;
    QImage logo1, logo3;
    QString languageCode;
    int layout = 1;
    std::function<int(const QString&)> cardNumber;
};

// Resized photographs and decoded footer pictures kept between draws of the same data.
class PrintPageCache {
public:
    // The picture resized to w x h and ready to draw unscaled (32-bit, top-down), kept for
    // the next draw: a repaint then only copies pixels.
    const QImage& Ready(const Dib& source, int w, int h);
    // The picture file decoded (an empty Dib when it cannot be read), kept by path.
    const Dib& File(const QString& path);
    // A logo picture as a Dib, kept by the picture's key.
    const Dib& Picture(const QImage& image);
    // The parts table laid out (LayoutPrintTable), kept while its texts, place and device stay.
    const PrintTableLayout& Table(const QString& header, const QStringList& rows, const PrintTableSpec& spec,
                                  QPaintDevice* device);
    void Clear();
    size_t ReadyCount() const { return m_ready.size(); }

private:
    // The pictures of a page (two photographs, logo, two footer pictures) in two sizes.
    static constexpr size_t kMaxReady = 10;
    std::map<std::tuple<const void*, int, int, int, int>, QImage> m_ready;
    std::map<QString, Dib> m_files;
    std::map<qint64, Dib> m_pictures;
    struct TableEntry {
        QStringList texts; // the header, then the rows
        PrintTableSpec spec;
        std::array<int, 3> device{}; // its kind and resolution decide the fonts' widths
        PrintTableLayout table;
    };
    std::optional<TableEntry> m_table;
};

// Stretches the picture into the rectangle; answers the rectangle's height, 0 for an empty picture.
int DrawDibInRect(QPainter& p, const QRect& rect, const Dib& image);
// Fits the picture to the rectangle's width keeping its aspect: anchor 1 stands it on the
// bottom edge (the top moves), any other hangs it from the top (the bottom moves). The
// rectangle is changed. Answers the drawn height, 0 for an empty picture (rectangle unchanged).
int DrawDibFitWidth(QPainter& p, QRect& rect, const Dib& image, int anchor);
// Draws the picture scaled by `scale` with its bottom on `baseline`: mode 1 from
// trunc(0.06 pageWidth), any other centred on the page. Answers the drawn width, 0 for an empty picture.
int DrawDibScaled(QPainter& p, int pageWidth, int baseline, const Dib& image, int mode, double scale);

// The rectangles the two helpers above draw into.
QRect FitWidthRect(const QRect& rect, const Dib& image, int anchor);
QRect ScaledRect(int pageWidth, int baseline, const Dib& image, int mode, double scale);

// The top of the footer's first item that lies across the table (the link text, the grey box
// and the two pictures; an empty rectangle is a picture not drawn).
int PrintFooterTop(const PrintPageLayout& L, const QRect& print2, const QRect& print3);

// Draws the whole page into a page of W x H pixels. `cache` may be null (everything is made
// anew). Answers the layout used, for tests.
PrintPageLayout DrawPrintPage(QPainter& p, int W, int H, const PrintPageData& data, const PrintUnits& units,
                              PrintPageCache* cache);

// The page as a W x H image on white.
QImage RenderPrintPage(int W, int H, const PrintPageData& data, PrintPageCache* cache);
