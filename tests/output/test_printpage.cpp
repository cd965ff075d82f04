// The print page: the layout arithmetic with numbers worked out by hand, the rows of the
// parts table, the three picture helpers and what a drawn page shows.
#include "output/printpage.h"
#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"

#include <QPainter>
#include <gtest/gtest.h>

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
    EXPECT_EQ(L.TitleX(200), 1788 - 200 - 132);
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
    // A card not offered for the part: no substitutes text.
    parts[0].mapName = QStringLiteral("Other");
    EXPECT_EQ(PrintTableRows(parts, card)[0].text, QStringLiteral("Wall\tKSR 1234\tOther\t\t"));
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
    void SetUp() override { ClearStringTable(); }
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

TEST(PrintTable, LongCellsEndWithAnEllipsisBeforeTheNextColumn) {
    QImage img(600, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    const std::array<int, 5> stops{0, 100, 200, 300, 400};
    DrawTableRow(p, 10, 5, QStringLiteral("Part\tKSR 1006 Strong Linen Extra Long\tCard\t\tSubstitutes"),
                 stops, 590);
    p.end();
    // Nothing of the long colour name reaches the card's column start (minus a blank).
    auto inkIn = [&img](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qGray(img.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(100, 190)); // the colour column has its text
    EXPECT_FALSE(inkIn(193, 200));
    EXPECT_TRUE(inkIn(200, 260));  // the card
    EXPECT_FALSE(inkIn(300, 400)); // the empty swatch column
    EXPECT_TRUE(inkIn(400, 500));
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
