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

    // The height of a table row of this many lines: the row pitch R for one line, each
    // further line one line of the table font (tH) more.
    int RowHeight(int lines) const { return R + std::max(0, lines - 1) * tH; }
    // The x of a right-aligned title of this width.
    int TitleX(int textWidth) const;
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
    void Clear();
    size_t ReadyCount() const { return m_ready.size(); }

private:
    // The pictures of a page (two photographs, logo, two footer pictures) in two sizes.
    static constexpr size_t kMaxReady = 10;
    std::map<std::tuple<const void*, int, int, int, int>, QImage> m_ready;
    std::map<QString, Dib> m_files;
    std::map<qint64, Dib> m_pictures;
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

// The parts table's five columns in page x positions: cell 0 starts at x, cell i at tab stop
// i; each ends one blank before the next column, the last at `right`.
struct PrintTableColumns {
    std::array<int, 5> left{};
    std::array<int, 5> width{};
};
PrintTableColumns TableColumns(int x, const std::array<int, 5>& stops, int right, int blank);

// A row of the parts table laid out in its columns: each tab-separated cell broken into the
// lines that fit its column, at spaces where it can and inside a word only when the word
// alone is wider than the column. A long colour or part name is shown whole on more lines of
// its row instead of being cut. The one layout the screen, the page image behind the PDF,
// the printer and the HTML page all use.
struct PrintTableRowLines {
    std::array<QStringList, 5> cells;
    int lines = 1; // the lines of its tallest cell, at least 1
};
// `device` gives the font's metrics (the printer's differ from the screen's).
PrintTableRowLines LayoutTableRow(const QString& tabbedText, const QFont& font, QPaintDevice* device,
                                  const PrintTableColumns& columns);
// The same row laid out as the page image behind the PDF lays it out (1788 pixels wide): the
// lines the HTML page breaks its cells into.
PrintTableRowLines LayoutPageImageTableRow(const QString& tabbedText);
// Draws a laid-out row with its first line's top at y and its lines `lineHeight` apart.
void DrawTableRow(QPainter& p, int y, const PrintTableRowLines& row, const PrintTableColumns& columns,
                  int lineHeight);

// Draws the whole page into a page of W x H pixels. `cache` may be null (everything is made
// anew). Answers the layout used, for tests.
PrintPageLayout DrawPrintPage(QPainter& p, int W, int H, const PrintPageData& data, const PrintUnits& units,
                              PrintPageCache* cache);

// The page as a W x H image on white.
QImage RenderPrintPage(int W, int H, const PrintPageData& data, PrintPageCache* cache);
