// The print page: the layout arithmetic with numbers worked out by hand, the rows of the
// parts table, the three picture helpers and what a drawn page shows.
#include "output/htmlprint.h"
#include "output/printpage.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "platform/xmlutil.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
Dib Solid(int w, int h, int32_t color) {
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, color);
    return d;
}

QByteArray JpegOf(const Dib& d) {
    QByteArray out;
    EncodeJpeg(d, 95, out);
    return out;
}

int32_t Pixel(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return qRed(c) | qGreen(c) << 8 | qBlue(c) << 16;
}

bool Near(int32_t a, int32_t b, int tol = 12) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(((a >> s) & 0xFF) - ((b >> s) & 0xFF)) > tol) return false;
    return true;
}

CPlanColorItem Part(const char* name, int32_t sel) {
    CPlanColorItem r;
    r.partName = QString::fromLatin1(name);
    r.selColor = sel;
    r.colorName = QStringLiteral("KSR 1234");
    r.mapName = QStringLiteral("Facade");
    return r;
}
} // namespace

// Page 1788 x 2526: m = 53, cw = 1364, U = 1788 / 4935.
TEST(PrintLayout, PhotographShapesAndLayouts) {
    struct Case {
        const char* name;
        QSize photo;
        int layout;
        bool wide;
        int boxW, boxH;
        QRect photoRect; // with O = 0
        int Y0;          // with tH = 31
    };
    const Case cases[] = {
        // Wide: sx = 1.1175 < sy = 1.5156; boxH = trunc(900 x 1.1175) = 1005; pw = 1576, ph = trunc(886.5).
        {"wide, layout 0", {1600, 900}, 0, true, 1788, 1005, QRect(106, 159, 1576, 886), 62 + 1005},
        {"wide, layout 2", {1600, 900}, 2, true, 1788, 1005, QRect(106, 159, 1576, 886), 62 + 1005},
        // hw = 894 - 132.5 = 761.5: painted trunc(761.5 x 900 / 1600) = 428 high at trunc(1841 / 2) = 920.
        {"wide, layout 1", {1600, 900}, 1, true, 1788, 1005, QRect(920, 159, 761, 428), 159 + 428 + 62},
        // Tall: boxW = trunc(900 x 1364 / 1600) = 767, x0 = 510.5 + 106; pw = 555, ph = trunc(986.67).
        {"tall, layout 0", {900, 1600}, 0, false, 767, 1364, QRect(616, 159, 555, 986), 62 + 1364},
        // Square is tall: boxW = 1364, x0 = 212 + 106.
        {"square, layout 0", {1000, 1000}, 0, false, 1364, 1364, QRect(318, 159, 1152, 1152), 62 + 1364},
        // 447 x 341 gives sx = sy = 4 exactly: treated as tall.
        {"sy = sx, layout 0", {447, 341}, 0, false, 1788, 1364, QRect(106, 159, 1576, 1202), 62 + 1364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintPageLayout L = ComputePrintPageLayout(1788, 2526, c.photo, QSize(800, 600), c.layout, 0,
                                                         31, PrintUnits::Screen(1788));
        EXPECT_EQ(L.m, 53);
        EXPECT_EQ(L.cw, 1364);
        EXPECT_EQ(L.wide, c.wide);
        EXPECT_EQ(L.boxW, c.boxW);
        EXPECT_EQ(L.boxH, c.boxH);
        EXPECT_EQ(L.photoRect, c.photoRect);
        EXPECT_EQ(L.Y0, c.Y0);
    }
}

TEST(PrintLayout, BeforePictureKeepsItsOwnShapeOnScreenAndThePhotographsOnPaper) {
    // Screen: the before picture is 800 x 600: trunc(761.5 x 0.75) = 571 high, at the left margin.
    PrintPageLayout L =
        ComputePrintPageLayout(1788, 2526, {1600, 900}, {800, 600}, 1, 40, 31, PrintUnits::Screen(1788));
    EXPECT_EQ(L.beforeRect, QRect(106, 40 + 159, 761, 571));
    // A tall photograph keeps the before picture at the left margin too.
    L = ComputePrintPageLayout(1788, 2526, {900, 1600}, {900, 1600}, 1, 0, 31, PrintUnits::Screen(1788));
    EXPECT_EQ(L.beforeRect.left(), 106);
    // Printer: both pictures take the painted photograph's shape.
    L = ComputePrintPageLayout(1788, 2526, {1600, 900}, {800, 600}, 1, 0, 31, PrintUnits::Printer(600));
    EXPECT_EQ(L.beforeRect.size(), L.photoRect.size());
    // No before picture on screen: none is placed, and nothing divides by zero.
    L = ComputePrintPageLayout(1788, 2526, {1600, 900}, {}, 1, 0, 31, PrintUnits::Screen(1788));
    EXPECT_TRUE(L.beforeRect.isEmpty());
}

TEST(PrintLayout, NoPhotographPlacesNone) {
    const PrintPageLayout L = ComputePrintPageLayout(1788, 2526, {}, {}, 0, 0, 31, PrintUnits::Screen(1788));
    EXPECT_FALSE(L.hasPhoto);
    EXPECT_TRUE(L.photoRect.isEmpty());
    EXPECT_EQ(L.Y0, 62);
}

TEST(PrintLayout, TableAndFooterPositions) {
    const PrintPageLayout L =
        ComputePrintPageLayout(1788, 2526, {1600, 900}, {}, 0, 0, 31, PrintUnits::Screen(1788));
    // U = 0.362310: 18U = 6.52, 870U = 315.2, 1280U = 463.8, 2000U = 724.6, 2350U = 851.4, 230U = 83.3.
    EXPECT_EQ(L.R, 37);
    EXPECT_EQ(L.tabs, (std::array<int, 5>{0, 315, 463, 724, 851}));
    EXPECT_EQ(L.swatchLeft, 724);
    EXPECT_EQ(L.swatchWidth, 83);
    // Link: H - trunc(31 + 79.5 + 6.52) - trunc(31 + 6.52).
    EXPECT_EQ(L.linkPos, QPoint(79, 2526 - 117 - 37));
    EXPECT_EQ(L.footerBaseline, 2446);
    EXPECT_EQ(L.greyBox, QRect(QPoint(318, 2235), QPoint(1469, 2313)));
    EXPECT_EQ(L.footerFontHeight, 21);
    EXPECT_EQ(L.colorsRealY, 2246);
    EXPECT_EQ(L.checkColorsY, 2277);
    EXPECT_EQ(L.creditFontHeight, 18);
    EXPECT_EQ(L.creditPos, QPoint(1709, 2235));
    EXPECT_EQ(L.titleFontHeight, 45);
    // Centred in the grey box: ((1788 - 636) - 152) / 2 + 318.
    EXPECT_EQ(L.FooterTextX(152), 818);
}

TEST(PrintLayout, PrinterUnitIsAFraction) {
    // 300 dpi: U = 0.5, not 0 as an integer division would give.
    const PrintPageLayout L =
        ComputePrintPageLayout(2400, 3400, {1600, 900}, {}, 0, 0, 50, PrintUnits::Printer(300));
    EXPECT_DOUBLE_EQ(L.U, 0.5);
    EXPECT_EQ(L.tabs, (std::array<int, 5>{0, 550, 800, 1250, 1450}));
    EXPECT_EQ(L.swatchLeft, 1250);
    EXPECT_EQ(L.swatchWidth, 115);
    EXPECT_EQ(L.R, 59);
}

TEST(PrintTable, RowsForPlainPatternAndUnpaintedParts) {
    ClearStringTable();
    std::vector<CPlanColorItem> parts;
    parts.push_back(Part("Wall", 0x0000FF));
    parts.back().AddPalette(7, QStringLiteral("Tinta 12"));
    parts.push_back(Part("Door", -1)); // not painted: no row
    CPlanColorItem wash = Part("Ceiling", 0x00FF00);
    wash.baseColor = 0x112233;
    wash.topColor = 0x445566;
    wash.kuvioIndex = 2;
    wash.baseColorName = QStringLiteral("KSR 1");
    wash.baseMapName = QStringLiteral("Base card");
    wash.topColorName = QStringLiteral("KSR 2");
    wash.topMapName = QStringLiteral("Top card");
    wash.AddPalette(7, QStringLiteral("Sub"));
    parts.push_back(wash);
    const auto card = [](const QString& name) { return name == QLatin1String("Facade") ? 7 : 0; };
    const std::vector<PrintTableRow> rows = PrintTableRows(parts, card);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, QStringLiteral("Wall\tKSR 1234\tFacade\t\tTinta 12"));
    EXPECT_EQ(rows[0].swatch, 0x0000FF);
    EXPECT_EQ(rows[1].text, QStringLiteral("IDS_COLOR_WASH2\tKSR 1\tBase card\t\tSub"));
    EXPECT_EQ(rows[1].swatch, 0x112233);
    EXPECT_EQ(rows[2].text, QStringLiteral("Ceiling\tKSR 2\tTop card\t\tSub"));
    EXPECT_EQ(rows[2].swatch, 0x445566);
    // A card the part does not offer: the part's first card's substitutes, not an empty cell.
    parts[0].mapName = QStringLiteral("Other");
    EXPECT_EQ(PrintTableRows(parts, card)[0].text, QStringLiteral("Wall\tKSR 1234\tOther\t\tTinta 12"));
}

TEST(PrintPictures, HelpersDrawWhereTheySayAndEmptyPicturesDrawNothing) {
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    const Dib red = Solid(100, 50, 0x0000FF);
    const Dib empty;
    QRect r(QPoint(10, 10), QPoint(209, 9)); // 200 wide
    EXPECT_EQ(DrawDibFitWidth(p, r, empty, 0), 0);
    EXPECT_EQ(r, QRect(QPoint(10, 10), QPoint(209, 9)));
    EXPECT_EQ(DrawDibFitWidth(p, r, red, 0), 100); // hangs from the top
    EXPECT_EQ(r, QRect(10, 10, 200, 100));
    QRect s(QPoint(300, 499), QPoint(399, 499)); // bottom edge at 500
    EXPECT_EQ(DrawDibFitWidth(p, s, red, 1), 50);
    EXPECT_EQ(s, QRect(300, 450, 100, 50));
    EXPECT_EQ(DrawDibInRect(p, QRect(600, 600, 30, 40), empty), 0);
    EXPECT_EQ(DrawDibInRect(p, QRect(600, 600, 30, 40), red), 40);
    EXPECT_EQ(DrawDibScaled(p, 1000, 900, empty, 0, 2.0), 0);
    EXPECT_EQ(DrawDibScaled(p, 1000, 900, red, 1, 0.5), 50);  // left = 60
    EXPECT_EQ(DrawDibScaled(p, 1000, 800, red, 0, 2.0), 200); // centred: 400 .. 600
    p.end();
    for (QPoint at : {QPoint(100, 60), QPoint(350, 470), QPoint(615, 620), QPoint(80, 890), QPoint(500, 750)})
        EXPECT_TRUE(Near(Pixel(page, at.x(), at.y()), 0x0000FF)) << at.x() << "," << at.y();
    for (QPoint at :
         {QPoint(100, 115), QPoint(350, 445), QPoint(395, 750), QPoint(605, 750), QPoint(80, 905)})
        EXPECT_EQ(Pixel(page, at.x(), at.y()), 0xFFFFFF) << at.x() << "," << at.y();
}

class PrintPageDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // The table's header as the English language file has it: one line.
        ClearStringTable();
        for (auto [key, text] :
             {std::pair{"IDS_PART", "Part"}, std::pair{"IDS_COLOR_CODE", "Colour code"},
              std::pair{"IDS_COLOR_GROUP", "Colour card"}, std::pair{"IDS_COLOR", "Colour"},
              std::pair{"IDS_SUBSTITUTES", "Substitutes"}})
            SetStringForTesting(QString::fromLatin1(key), QString::fromLatin1(text));
    }
    PrintPageData Data() {
        PrintPageData d;
        d.painted = &painted;
        d.before = &before;
        d.parts = &parts;
        d.firmName = QStringLiteral("Kestora");
        d.title = QStringLiteral("Pintavo");
        d.languageCode = QStringLiteral("eng");
        d.cardNumber = [](const QString&) { return 0; };
        return d;
    }
    ScopedProgramFolder folder;
    Dib painted = Solid(160, 90, 0x00C000);
    Dib before = Solid(160, 90, 0xC00000);
    std::vector<CPlanColorItem> parts{Part("Wall", 0x0000FF), Part("Door", -1)};
};

TEST_F(PrintPageDraw, KestoraWithoutItsLogoStartsThePhotographAtThreeMargins) {
    QImage page(1788, 2526, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    PrintPageData d = Data();
    d.layout = 0;
    const PrintPageLayout L = DrawPrintPage(p, 1788, 2526, d, PrintUnits::Screen(1788), nullptr);
    p.end();
    EXPECT_EQ(L.logoHeight, 0);
    EXPECT_EQ(L.photoRect.top(), 159);
    EXPECT_TRUE(Near(Pixel(page, L.photoRect.center().x(), L.photoRect.center().y()), 0x00C000));
    // One row (the unpainted door has none): its swatch, and nothing below it.
    const int y1 = L.Y0 + 2 * L.R;
    EXPECT_EQ(Pixel(page, L.swatchLeft + 5, y1 + L.tH / 2), 0x0000FF);
    EXPECT_EQ(Pixel(page, L.swatchLeft + 5, y1 + L.R + L.tH / 2), 0xFFFFFF);
    // The frame and the grey box.
    EXPECT_EQ(Pixel(page, 53, 1000), 0x808080);
    EXPECT_EQ(Pixel(page, 1788 - 54, 1000), 0x808080);
    EXPECT_EQ(Pixel(page, 330, 2240), 0xDCDCDC);
}

TEST_F(PrintPageDraw, LogoLayoutsAndFooterPictures) {
    // The maker's logo of 60 x 20: 318 wide gives O = 106.
    folder.Write(QStringLiteral("Help/print4_eng.jpg"), JpegOf(Solid(60, 20, 0x800080)));
    folder.Write(QStringLiteral("Help/print3_eng.jpg"), JpegOf(Solid(30, 10, 0x008080)));
    for (int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        PrintPageData d = Data();
        d.layout = layout;
        QImage page = RenderPrintPage(1788, 2526, d, nullptr);
        QPainter p(&page);
        const PrintPageLayout L = DrawPrintPage(p, 1788, 2526, d, PrintUnits::Screen(1788), nullptr);
        p.end();
        EXPECT_EQ(L.logoHeight, 106);
        EXPECT_EQ(L.photoRect.top(), 106 + 159);
        EXPECT_TRUE(Near(Pixel(page, 200, 150), 0x800080));
        EXPECT_TRUE(Near(Pixel(page, L.photoRect.center().x(), L.photoRect.center().y()), 0x00C000));
        if (layout == 1) {
            EXPECT_TRUE(Near(Pixel(page, L.beforeRect.center().x(), L.beforeRect.center().y()), 0xC00000));
        }
        // The swatch is there with the table and missing without it.
        const int32_t swatch = Pixel(page, L.swatchLeft + 5, L.Y0 + 2 * L.R + L.tH / 2);
        EXPECT_EQ(swatch == 0x0000FF, layout != 2);
        // print3 stands in the bottom-right corner: 238 wide, 79 high above the baseline.
        EXPECT_TRUE(Near(Pixel(page, 1788 - 200, L.footerBaseline - 40), 0x008080));
    }
}

TEST_F(PrintPageDraw, OtherFirmsUseLogoThreeElseLogoOne) {
    PrintPageData d = Data();
    d.firmName = QStringLiteral("kestora"); // not the maker: the comparison is exact
    QImage logo1(30, 30, QImage::Format_RGB32);
    logo1.fill(QColor(0, 0, 200));
    d.logo1 = logo1;
    QImage page(1000, 1412, QImage::Format_RGB32);
    QPainter p(&page);
    PrintPageLayout L = DrawPrintPage(p, 1000, 1412, d, PrintUnits::Screen(1000), nullptr);
    EXPECT_EQ(L.logoHeight, 180); // 6m = 180 wide, square
    QImage logo3(60, 30, QImage::Format_RGB32);
    logo3.fill(Qt::red);
    d.logo3 = logo3;
    L = DrawPrintPage(p, 1000, 1412, d, PrintUnits::Screen(1000), nullptr);
    EXPECT_EQ(L.logoHeight, 90);
    d.logo1 = d.logo3 = QImage();
    L = DrawPrintPage(p, 1000, 1412, d, PrintUnits::Screen(1000), nullptr);
    EXPECT_EQ(L.logoHeight, 0);
}

TEST_F(PrintPageDraw, NoPhotographDrawsTheRestOfThePage) {
    PrintPageData d = Data();
    const Dib empty;
    d.painted = &empty;
    d.before = &empty;
    const QImage page = RenderPrintPage(600, 847, d, nullptr);
    EXPECT_EQ(Pixel(page, 18, 400), 0x808080); // frame at m = 18
}

TEST(PrintTable, LongCellsWrapInsideTheirColumns) {
    QImage img(600, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const QFont font(QStringLiteral("Liberation Sans"), 12);
    p.setFont(font);
    const int lineHeight = QFontMetrics(font, &img).height();
    const PrintTableColumns columns = TableColumns(10, {0, 100, 200, 300, 400}, 590, 4);
    EXPECT_EQ(columns.left, (std::array<int, 5>{10, 100, 200, 300, 400}));
    EXPECT_EQ(columns.width, (std::array<int, 5>{86, 96, 96, 96, 190}));
    const PrintTableRowLines row = LayoutTableRow(
        QStringLiteral("Part\tKSR 1006 Strong Linen Extra Long\tCard\t\tSubstitutes"), font, &img, columns);
    ASSERT_GE(row.cells[1].size(), 2);
    EXPECT_EQ(row.lines, int(row.cells[1].size()));
    EXPECT_EQ(row.cells[1].join(QLatin1Char(' ')), QStringLiteral("KSR 1006 Strong Linen Extra Long"));
    EXPECT_EQ(row.cells[0], QStringList{QStringLiteral("Part")});
    EXPECT_TRUE(row.cells[3].isEmpty());
    DrawTableRow(p, 5, row, columns, lineHeight);
    p.end();
    auto inkIn = [&img](int x0, int x1, int y0, int y1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(img.pixel(x, y)) < 128) return true;
        return false;
    };
    // The colour name stays in its column, on its second line too; the next columns are free of it.
    EXPECT_TRUE(inkIn(100, 196, 5, 5 + lineHeight));
    EXPECT_TRUE(inkIn(100, 196, 5 + lineHeight, 5 + 2 * lineHeight));
    EXPECT_FALSE(inkIn(196, 200, 0, 80));
    EXPECT_TRUE(inkIn(200, 260, 5, 5 + lineHeight));   // the card
    EXPECT_FALSE(inkIn(200, 300, 5 + lineHeight, 80)); // on one line
    EXPECT_FALSE(inkIn(300, 400, 0, 80));              // the empty swatch column
    EXPECT_TRUE(inkIn(400, 500, 5, 5 + lineHeight));
}

namespace {
QFont TestFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(20);
    return f;
}

QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList l;
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    return l;
}
} // namespace

// Exact cases in a fixed font: a column as wide as a reference text (plus a few pixels)
// and the lines a cell breaks into.
TEST(PrintTable, CellsBreakAtBlanksAndHyphensAndOnlyAWordTooWideInside) {
    QImage device(1, 1, QImage::Format_RGB32);
    const QFont font = TestFont();
    const QFontMetricsF fm(font, &device);
    struct Case {
        const char* text;
        const char* widthOf; // the column is as wide as this text on one line, plus `extra`
        int extra;
        QStringList lines;
    };
    const Case cases[] = {
        {"KSR 4005 Faluninpunainen", "KSR 4005 Faluninpunainen", 0, Lines({"KSR 4005 Faluninpunainen"})},
        // A Finnish compound as wide as the column stays whole on a line of its own.
        {"KSR 4005 Faluninpunainen", "Faluninpunainen", 0, Lines({"KSR 4005", "Faluninpunainen"})},
        // Only a word wider than the column is broken inside, after the last letter that fits.
        {"KSR 4005 Faluninpunainen", "Faluninpunai", 0, Lines({"KSR 4005", "Faluninpunai", "nen"})},
        {"Ulkoseinä ja sokkeli", "Ulkoseinä ja", 3, Lines({"Ulkoseinä ja", "sokkeli"})},
        // Russian: as many words on a line as fit.
        {"KSR 4008 Фалунский красный, самый тёмный тон", "KSR 4008 Фалунский", 0,
         Lines({"KSR 4008 Фалунский", "красный, самый", "тёмный тон"})},
        // After a hyphen inside a word, the hyphen kept on the first line.
        {"Серо-голубой, светлый тон", "Серо-голубой,", -1, Lines({"Серо-", "голубой,", "светлый тон"})},
        {"Серо-голубой, светлый тон", "Серо-голубой,", 0, Lines({"Серо-голубой,", "светлый тон"})},
        // Chinese breaks between characters, but a comma never starts a line.
        {"KSR 4005 法伦红，最深色调", "KSR 4005 法伦红", 0, Lines({"KSR 4005 法伦", "红，最深色调"})},
        {"KSR 4005 法伦红，最深色调", "KSR 4005 法伦红，", 0, Lines({"KSR 4005 法伦红，", "最深色调"})},
        // A line break inside a name is a blank like any other.
        {"KSR 4005\nFaluninpunainen", "Faluninpunainen", 0, Lines({"KSR 4005", "Faluninpunainen"})},
        // A no-break space holds its words together: the word too wide is broken instead.
        {"KSR 4005", "KSR 400", 0, Lines({"KSR", "4005"})},
        {"KSR\u00A04005", "KSR 400", 0, Lines({"KSR\u00A0400", "5"})},
        {"", "x", 0, {}},
    };
    for (const Case& c : cases) {
        const int width = int(std::ceil(fm.horizontalAdvance(QString::fromUtf8(c.widthOf)))) + c.extra;
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(width));
        const QStringList lines = WrapTableCell(QString::fromUtf8(c.text), font, &device, width);
        EXPECT_EQ(lines, c.lines) << lines.join(QStringLiteral(" | ")).toStdString();
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
    }
}

// The columns 10, 100, 200, 300 and 400 to 590 with a blank of 4: widths 86, 96, 96, 96, 190.
TEST(PrintTable, TheColourColumnTakesTheRoomTheOthersDoNotNeed) {
    const PrintTableColumns base = TableColumns(10, {0, 100, 200, 300, 400}, 590, 4);
    struct Case {
        const char* what;
        std::array<int, 5> need;
        std::array<int, 5> left, width;
    };
    const Case cases[] = {
        {"everything fits: nothing moves",
         {50, 90, 60, 40, 100},
         {10, 100, 200, 300, 400},
         {86, 96, 96, 96, 190}},
        // The colour needs 54 more; the substitutes have 90 to spare and give them.
        {"the colour column grows", {50, 150, 60, 40, 100}, {10, 100, 254, 354, 454}, {86, 150, 96, 96, 136}},
        // More than all the room there is (36 + 36 + 56 + 90): every other column at its need.
        {"the colour column takes all the room",
         {50, 400, 60, 40, 100},
         {10, 64, 382, 446, 490},
         {50, 314, 60, 40, 100}},
        // Room for both: the colour's 54 and the part's 34 come out of the substitutes.
        {"then the part column", {120, 150, 60, 40, 100}, {10, 134, 288, 388, 488}, {120, 150, 96, 96, 102}},
        // Room for the colour only (card 36 + swatch 56 + substitutes 90 = 182).
        {"the colour column first",
         {120, 500, 60, 40, 100},
         {10, 100, 382, 446, 490},
         {86, 278, 60, 40, 100}},
        // The substitutes need more too: room left after the colour goes to them.
        {"the substitutes last", {50, 150, 60, 40, 300}, {10, 64, 218, 282, 326}, {50, 150, 60, 40, 264}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintTableColumns fitted = FitTableColumns(base, c.need, 4);
        EXPECT_EQ(fitted.left, c.left);
        EXPECT_EQ(fitted.width, c.width);
        EXPECT_EQ(fitted.left[4] + fitted.width[4], 590); // the table's edge stays
    }
}

namespace {
struct ShippedNames {
    QString language;
    // Every part name, colour name, card name and substitutes text, the widest first.
    QStringList parts, colours, cards, substitutes;
};

QStringList WidestFirst(QStringList names, const QFontMetrics& fm) {
    names.removeDuplicates();
    std::stable_sort(names.begin(), names.end(), [&fm](const QString& a, const QString& b) {
        return fm.horizontalAdvance(a) > fm.horizontalAdvance(b);
    });
    return names;
}

// The names of each shipped database.
std::vector<ShippedNames> ShippedDatabaseNames(const QFontMetrics& fm) {
    const QDir data(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase"));
    std::vector<ShippedNames> result;
    for (const QString& file : data.entryList({QStringLiteral("Kantavo_*.xml")}, QDir::Files, QDir::Name)) {
        pugi::xml_document db;
        if (!LoadXmlFile(data.filePath(file), db)) {
            ADD_FAILURE() << file.toStdString();
            continue;
        }
        QStringList parts, colours, cards, substitutes;
        for (pugi::xml_node group : db.document_element().child("parts").children())
            for (pugi::xml_node part : group.children()) {
                parts << QString::fromUtf8(part.attribute("name").value());
                for (pugi::xml_node c : part.children("c"))
                    substitutes << QString::fromUtf8(c.attribute("t").value());
            }
        for (pugi::xml_node firm : db.document_element().children())
            for (pugi::xml_node card : firm.child("palettes").children()) {
                cards << QString::fromUtf8(card.attribute("name").value());
                pugi::xml_document palette;
                if (!LoadXmlFile(data.filePath(QString::fromUtf8(card.child_value("colors"))), palette))
                    continue;
                for (pugi::xml_node c : palette.document_element().children("c"))
                    colours << QString::fromUtf8(c.child_value()).trimmed();
            }
        EXPECT_FALSE(parts.isEmpty() || colours.isEmpty() || cards.isEmpty() || substitutes.isEmpty())
            << file.toStdString();
        result.push_back({file.mid(8).chopped(4), WidestFirst(parts, fm), WidestFirst(colours, fm),
                          WidestFirst(cards, fm), WidestFirst(substitutes, fm)});
    }
    return result;
}

// `count` painted parts of a database, the widest names first.
std::vector<CPlanColorItem> ManyParts(const ShippedNames& n, int count) {
    std::vector<CPlanColorItem> parts;
    for (int i = 0; i < count; ++i) {
        CPlanColorItem r;
        r.partName = n.parts[i % n.parts.size()];
        r.colorName = n.colours[i % n.colours.size()];
        r.mapName = n.cards[i % n.cards.size()];
        r.selColor = (0x203040 + 0x050301 * i) & 0xFFFFFF;
        r.AddPalette(1, n.substitutes[i % n.substitutes.size()]);
        parts.push_back(r);
    }
    return parts;
}

bool IsBreakChar(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QChar(0x2010) || c == QChar(0x2013);
}

bool IsHan(QChar c) {
    return c.script() == QChar::Script_Han || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) ||
           (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// Every line fits its column and the lines together say the whole text. A line ends inside a
// word only when the word alone is wider than the column, and a line that ends at a blank or a
// hyphen could not have taken the next word too.
void ExpectWellBroken(const QString& text, const QStringList& lines, int width, const QFontMetricsF& fm) {
    SCOPED_TRACE(text.toStdString());
    QString joined;
    int at = 0;
    for (int k = 0; k < lines.size(); ++k) {
        const QString& line = lines[k];
        EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
        joined += line;
        at = int(text.indexOf(line, at));
        ASSERT_GE(at, 0) << line.toStdString();
        const int end = at + int(line.size());
        if (k + 1 < lines.size()) {
            const bool atBlank = end < text.size() && text[end] == QLatin1Char(' ');
            const bool afterHyphen =
                end > 0 && IsBreakChar(text[end - 1]) && text[end - 1] != QLatin1Char(' ');
            const bool han = end < text.size() && (IsHan(text[end - 1]) || IsHan(text[end]));
            if (atBlank || afterHyphen) {
                // The next piece (up to the next blank or after the next hyphen) did not fit.
                int next = end;
                while (next < text.size() && text[next] == QLatin1Char(' '))
                    ++next;
                while (next < text.size() && !IsBreakChar(text[next]))
                    ++next;
                if (next < text.size() && text[next] != QLatin1Char(' ')) ++next;
                EXPECT_GT(fm.horizontalAdvance(text.mid(at, next - at).trimmed()), width)
                    << line.toStdString();
            } else if (!han) {
                int from = end, to = end;
                while (from > 0 && !IsBreakChar(text[from - 1]))
                    --from;
                while (to < text.size() && !IsBreakChar(text[to]))
                    ++to;
                EXPECT_GT(fm.horizontalAdvance(text.mid(from, to - from)), width)
                    << "broken inside " << text.mid(from, to - from).toStdString();
            }
        }
        at = end;
    }
    EXPECT_EQ(joined.remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
}

QFont TableFont(int height) {
    QFont f = MakeFont(QStringLiteral("Arial"), height);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QString RowText(const CPlanColorItem& r) {
    return QStringLiteral("%1\t%2\t%3\t\t%4").arg(r.partName, r.colorName, r.mapName, r.SubstitutesFor(1));
}
} // namespace

// The widest names of all eleven databases, in every output: the page image behind the PDF,
// the preview of a small window and the printer. Each is shown whole, broken only where a
// reader breaks it, and on the page image and paper (where there is room for every word) no
// word is broken inside. The HTML page breaks its cells where the page image does.
TEST(PrintTable, ShippedNamesOfEveryDatabaseBreakOnlyBetweenWords) {
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_PART"), QStringLiteral("Part"));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    QImage screen(1, 1, QImage::Format_RGB32);
    struct Output {
        const char* what;
        QPaintDevice* device;
        int W;
        PrintUnits units;
        bool roomForEveryWord;
    } outputs[] = {
        {"page image", &screen, kPageImageWidth, PrintUnits::Screen(kPageImageWidth), true},
        {"preview", &screen, 700, PrintUnits::Screen(700), false},
        {"printer", &printer, area.width(), PrintUnits::Printer(printer.logicalDpiY()), true},
    };
    const std::vector<ShippedNames> names =
        ShippedDatabaseNames(QFontMetrics(TableFont(PrintTableFontHeight(kPageImageWidth)), &screen));
    ASSERT_EQ(names.size(), 11u);
    int wrapped = 0;
    for (const ShippedNames& n : names) {
        SCOPED_TRACE(n.language.toStdString());
        const std::vector<CPlanColorItem> parts = ManyParts(n, 3);
        QStringList rows;
        for (const CPlanColorItem& r : parts)
            rows << RowText(r);
        for (const Output& o : outputs) {
            SCOPED_TRACE(o.what);
            const PrintTableLayout table =
                LayoutPrintTable(PrintTableHeader(), rows, RoomyTableSpec(o.W, o.units), o.device);
            ASSERT_EQ(table.rows.size(), parts.size());
            EXPECT_FALSE(table.cut);
            const QFontMetricsF fm(TableFont(table.fontHeight), o.device);
            for (size_t r = 0; r < parts.size(); ++r) {
                const QStringList cells = rows[int(r)].split(QLatin1Char('\t'));
                for (size_t i : {0, 1, 2, 4}) {
                    const QStringList& lines = table.rows[r].cells[i];
                    ExpectWellBroken(cells[int(i)], lines, table.columns.width[i], fm);
                    if (o.roomForEveryWord) {
                        for (int k = 0; k + 1 < lines.size(); ++k) {
                            const QChar last = lines[k].back(), next = lines[k + 1].front();
                            const bool between = IsBreakChar(last) || IsHan(last) || IsHan(next) ||
                                                 cells[int(i)].contains(lines[k] + QLatin1Char(' '));
                            EXPECT_TRUE(between)
                                << lines[k].toStdString() << " | " << lines[k + 1].toStdString();
                        }
                    }
                }
                wrapped += table.rows[r].lines > 1;
            }
        }
        // The HTML page: its cells hold the page image's lines, a line break between them.
        const PrintTableLayout table = LayoutPageImageTable(PrintTableHeader(), rows);
        const QByteArray page = HtmlPrintPage(QStringLiteral("P"), QStringLiteral("p.jpg"), {700, 525}, parts,
                                              [](const QString&) { return 1; });
        const QString pageText = QString::fromUtf16(reinterpret_cast<const char16_t*>(page.constData() + 2),
                                                    (page.size() - 2) / 2);
        for (size_t r = 0; r < parts.size(); ++r) {
            QStringList html;
            for (size_t i : {0, 1, 2, 4}) {
                QStringList lines;
                for (const QString& line : table.rows[r].cells[i])
                    lines << line.toHtmlEscaped();
                html << lines.join(QStringLiteral("<br>"));
            }
            const QString row = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td bgcolor=")
                                    .arg(html[0], html[1], html[2]);
            EXPECT_TRUE(pageText.contains(row)) << row.toStdString();
            EXPECT_TRUE(pageText.contains(QStringLiteral("\"></td><td>%1</td></tr>").arg(html[3])));
        }
    }
    // The fixture shows the fault: these names do not all fit their columns on one line.
    EXPECT_GT(wrapped, 10);
}

// The room a column's names take on the page image comes from the columns that need less: the
// Finnish colour names keep their words whole beside a short substitutes text.
TEST(PrintTable, FinnishColourNamesTakeTheSubstitutesRoomOnThePage) {
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_SUBSTITUTES"), QStringLiteral("Korvaavat"));
    CPlanColorItem r;
    r.partName = QStringLiteral("Ulkoseinä");
    r.colorName = QStringLiteral("KSR 4005 Faluninpunainen");
    r.mapName = QStringLiteral("Perinnevärit");
    r.AddPalette(1, QStringLiteral("Kestora Talomaali"));
    const PrintTableLayout table = LayoutPageImageTable(PrintTableHeader(), {RowText(r)});
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].cells[kTableColourColumn], QStringList{r.colorName});
    EXPECT_EQ(table.rows[0].lines, 1);
    // The columns before the colour's stay; the substitutes' start moved right by what the colour took.
    const PrintTableLayout plain = LayoutPageImageTable(PrintTableHeader(), {QStringLiteral("a\tb\tc\t\td")});
    EXPECT_EQ(table.columns.left[0], plain.columns.left[0]);
    EXPECT_EQ(table.columns.left[1], plain.columns.left[1]);
    EXPECT_GT(table.columns.width[1], plain.columns.width[1]);
    EXPECT_EQ(table.columns.left[4] - plain.columns.left[4], table.columns.width[1] - plain.columns.width[1]);
}

// Too many rows for the room above the footer: closer rows first, then the largest type that
// fits, and beyond the smallest type the rows that fit with an ellipsis.
TEST(PrintTable, RowsThatWouldRunIntoTheFooterGetCloserThenSmaller) {
    ClearStringTable();
    QImage device(1, 1, QImage::Format_RGB32);
    PrintTableSpec spec = RoomyTableSpec(kPageImageWidth, PrintUnits::Screen(kPageImageWidth));
    spec.top = 100; // U = 0.3623: gaps trunc(18U) = 6 and trunc(9U) = 3
    QStringList rows;
    for (int i = 0; i < 20; ++i)
        rows << QStringLiteral("Wall %1\tKSR %1\tCard\t\tSub").arg(i);
    const PrintTableLayout roomy = LayoutPrintTable(PrintTableHeader(), rows, spec, &device);
    const int tH = roomy.tH;
    ASSERT_EQ(roomy.gap, 6);
    ASSERT_EQ(roomy.fontHeight, 27);
    // The header, the rule's row and 20 rows of one line, each tH + gap high, the last without its gap.
    EXPECT_EQ(roomy.bottom, 100 + 22 * (tH + 6) - 6);
    struct Case {
        const char* what;
        int bottom;
        int fontHeight; // 0: smaller than 27
        int gap;
        bool cut;
    };
    const Case cases[] = {
        {"room enough", roomy.bottom, 27, 6, false},
        {"a pixel short: closer rows", roomy.bottom - 1, 27, 3, false},
        {"closer is not enough: smaller type", 100 + 22 * (tH + 3) - 4, 0, 3, false},
        {"not even the smallest type: cut", 100 + 6 * tH, 17, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spec.bottom = c.bottom;
        const PrintTableLayout t = LayoutPrintTable(PrintTableHeader(), rows, spec, &device);
        EXPECT_LE(t.bottom, c.bottom);
        EXPECT_EQ(t.gap, c.gap);
        EXPECT_EQ(t.cut, c.cut);
        if (c.fontHeight) {
            EXPECT_EQ(t.fontHeight, c.fontHeight);
        } else {
            EXPECT_LT(t.fontHeight, 27);
            EXPECT_GE(t.fontHeight, 17); // ceil(27 x 0.6)
            // The largest type that fits: one pixel more does not.
            PrintTableSpec larger = spec;
            larger.fontHeight = t.fontHeight + 1;
            larger.bottom = std::numeric_limits<int>::max();
            EXPECT_GT(LayoutPrintTable(PrintTableHeader(), rows, larger, &device).bottom, c.bottom);
        }
        if (c.cut) {
            EXPECT_LT(t.rows.size(), size_t(rows.size()));
            EXPECT_EQ(t.ellipsisY + t.tH, t.bottom);
        } else {
            EXPECT_EQ(t.rows.size(), size_t(rows.size()));
        }
    }
}

// A page of many parts with long names in the languages with the longest texts, on the screen,
// on the page image behind the PDF and on paper: the table's bottom stays above the footer's
// top, and what is drawn below it is the footer alone, as on a page without a table.
TEST_F(PrintPageDraw, ManyLongPartsStayAboveTheFooterOnEveryPage) {
    // The maker's footer pictures as shipped.
    for (const char* name : {"print2", "print3", "print4"})
        folder.Write(
            QStringLiteral("Help/%1_eng.jpg").arg(QString::fromLatin1(name)),
            ReadAll(
                QStringLiteral(PINTAVO_SOURCE_DIR "/data/Help/%1_eng.jpg").arg(QString::fromLatin1(name))));
    QImage screen(1, 1, QImage::Format_RGB32);
    const std::vector<ShippedNames> names =
        ShippedDatabaseNames(QFontMetrics(TableFont(PrintTableFontHeight(kPageImageWidth)), &screen));
    QTemporaryDir dir;
    int smaller = 0;
    for (const ShippedNames& n : names) {
        if (!QStringList{"fin", "rus", "hu", "chi", "lt"}.contains(n.language)) continue;
        SCOPED_TRACE(n.language.toStdString());
        parts = ManyParts(n, 24);
        for (int layout : {0, 1}) {
            SCOPED_TRACE(layout);
            PrintPageData d = Data();
            d.layout = layout;
            d.cardNumber = [](const QString&) { return 1; };
            PrintPageData empty = d;
            const std::vector<CPlanColorItem> none;
            empty.parts = &none;
            // The screen's page (a window 700 wide) and the page image behind the PDF.
            for (int W : {700, kPageImageWidth}) {
                SCOPED_TRACE(W);
                const int H = int(W * kPageRatio);
                QImage page(W, H, QImage::Format_RGB32), bare(W, H, QImage::Format_RGB32);
                page.fill(Qt::white);
                bare.fill(Qt::white);
                QPainter p(&page), q(&bare);
                const PrintPageLayout L = DrawPrintPage(p, W, H, d, PrintUnits::Screen(W), nullptr);
                DrawPrintPage(q, W, H, empty, PrintUnits::Screen(W), nullptr);
                p.end();
                q.end();
                EXPECT_LE(L.table.bottom, L.footerTop - (L.R - L.tH));
                EXPECT_EQ(L.footerTop, L.greyBox.top());
                EXPECT_FALSE(L.table.cut);
                smaller += L.table.fontHeight < L.tableFontHeight;
                EXPECT_EQ(page.copy(0, L.footerTop, W, H - L.footerTop),
                          bare.copy(0, L.footerTop, W, H - L.footerTop));
            }
            // Paper: the printer's own page, drawn into a PDF file and read back.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setResolution(300);
            const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
            PrintPageLayout L;
            for (const auto& [file, data] :
                 {std::pair{QStringLiteral("page.pdf"), &d}, std::pair{QStringLiteral("bare.pdf"), &empty}}) {
                printer.setOutputFileName(dir.filePath(file));
                QPainter p(&printer);
                const PrintPageLayout drawn =
                    DrawPrintPage(p, area.width(), area.height(), *data,
                                  PrintUnits::Printer(printer.logicalDpiY()), nullptr);
                if (data == &d) L = drawn;
            }
            EXPECT_LE(L.table.bottom, L.footerTop - (L.R - L.tH));
            EXPECT_FALSE(L.table.cut);
            // 50 dpi: a printer pixel is 6 of these; the footer is compared from one below its top.
            QImage shots[2];
            for (int i = 0; i < 2; ++i) {
                const QString name = i == 0 ? QStringLiteral("page") : QStringLiteral("bare");
                QProcess pdftoppm;
                pdftoppm.start(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), dir.filePath(name + QStringLiteral(".pdf")),
                                dir.filePath(name)});
                ASSERT_TRUE(pdftoppm.waitForFinished(60000));
                shots[i] = QImage(dir.filePath(name + QStringLiteral(".png")));
                ASSERT_FALSE(shots[i].isNull());
            }
            const int top = (area.top() + L.footerTop) / 6 + 1;
            EXPECT_EQ(shots[0].copy(0, top, shots[0].width(), shots[0].height() - top),
                      shots[1].copy(0, top, shots[1].width(), shots[1].height() - top));
        }
    }
    // The fixture shows the fault: on some pages the rows only fit in smaller type.
    EXPECT_GT(smaller, 0);
}

// On the drawn page a row of several lines pushes the next row down.
TEST_F(PrintPageDraw, ARowOfSeveralLinesPushesTheNextRowDown) {
    parts = {Part("Wall", 0x0000FF), Part("Door", 0x00FF00)};
    parts[0].colorName = QStringLiteral("KSR 4048 Sėmenų aliejaus mėlyna, labai tamsus atspalvis");
    parts[0].AddPalette(
        0, QStringLiteral("Kestora Dažai fasadams, Kestora Dažai medienai, Kestora Dažai cokoliams"));
    PrintPageData d = Data();
    d.layout = 0;
    QImage page(kPageImageWidth, kPageImageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    const PrintPageLayout L =
        DrawPrintPage(p, page.width(), page.height(), d, PrintUnits::Screen(page.width()), nullptr);
    p.end();
    ASSERT_EQ(L.table.rows.size(), 2u);
    ASSERT_GE(L.table.rows[0].lines, 2);
    auto top = [&](int32_t colour) {
        for (int y = 0; y < page.height(); ++y)
            if (Pixel(page, L.swatchLeft + 2, y) == colour) return y;
        return -1;
    };
    const int wall = top(0x0000FF), door = top(0x00FF00);
    ASSERT_GT(wall, 0);
    // A header of one line: the rule one row below it, the first row one row below the rule.
    EXPECT_EQ(wall, L.Y0 + 2 * L.R);
    EXPECT_EQ(door - wall, L.table.RowHeight(L.table.rows[0].lines));
    EXPECT_EQ(L.table.RowHeight(1), L.R);
}

TEST(PrintPictures, CacheKeepsCopiesOfRecentSizesOnly) {
    PrintPageCache cache;
    const Dib photo(64, 48, 7);
    const QImage& first = cache.Ready(photo, 32, 24);
    EXPECT_EQ(first.size(), QSize(32, 24));
    EXPECT_EQ(&cache.Ready(photo, 32, 24), &first); // the same copy again
    // A view resized through many widths does not pile up copies.
    for (int w = 10; w < 60; ++w)
        cache.Ready(photo, w, w * 3 / 4);
    EXPECT_LE(cache.ReadyCount(), 10u);
}

// The laid-out table is kept for repaints, and laid out again when a text, the page or the device changes.
TEST(PrintPictures, CacheKeepsTheTableWhileItsTextsStay) {
    ClearStringTable();
    PrintPageCache cache;
    QImage screen(1, 1, QImage::Format_RGB32);
    const PrintTableSpec spec = RoomyTableSpec(700, PrintUnits::Screen(700));
    const PrintTableLayout* first =
        &cache.Table(PrintTableHeader(), {QStringLiteral("Wall\tKSR 1\tCard\t\tSub")}, spec, &screen);
    ASSERT_EQ(first->rows.size(), 1u);
    EXPECT_EQ(&cache.Table(PrintTableHeader(), {QStringLiteral("Wall\tKSR 1\tCard\t\tSub")}, spec, &screen),
              first);
    const PrintTableLayout& renamed =
        cache.Table(PrintTableHeader(), {QStringLiteral("Door\tKSR 1\tCard\t\tSub")}, spec, &screen);
    EXPECT_EQ(renamed.rows[0].cells[0], QStringList{QStringLiteral("Door")});
    const int rule = renamed.ruleY; // the next call replaces the kept table
    PrintTableSpec lower = spec;
    lower.top = 50;
    EXPECT_EQ(
        cache.Table(PrintTableHeader(), {QStringLiteral("Door\tKSR 1\tCard\t\tSub")}, lower, &screen).ruleY,
        rule + 50);
}
