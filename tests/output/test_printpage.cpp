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
#include <QTemporaryDir>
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
        for (auto [key, text] : {std::pair{"IDS_PART", "Part"}, std::pair{"IDS_COLOR_CODE", "Colour code"},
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
    EXPECT_TRUE(inkIn(200, 260, 5, 5 + lineHeight));                // the card
    EXPECT_FALSE(inkIn(200, 300, 5 + lineHeight, 80));              // on one line
    EXPECT_FALSE(inkIn(300, 400, 0, 80));                           // the empty swatch column
    EXPECT_TRUE(inkIn(400, 500, 5, 5 + lineHeight));
}

namespace {
struct ShippedNames {
    QString language, part, colour, card, substitutes;
};

QString Longest(const QStringList& names, const QFontMetrics& fm) {
    QString longest;
    for (const QString& n : names)
        if (fm.horizontalAdvance(n) > fm.horizontalAdvance(longest)) longest = n;
    return longest;
}

// The widest part name, colour name, card name and substitutes text of each shipped database.
std::vector<ShippedNames> LongestShippedNames(const QFontMetrics& fm) {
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
                if (!LoadXmlFile(data.filePath(QString::fromUtf8(card.child_value("colors"))), palette)) continue;
                for (pugi::xml_node c : palette.document_element().children("c"))
                    colours << QString::fromUtf8(c.child_value()).trimmed();
            }
        EXPECT_FALSE(parts.isEmpty() || colours.isEmpty() || cards.isEmpty()) << file.toStdString();
        result.push_back({file.mid(8).chopped(4), Longest(parts, fm), Longest(colours, fm), Longest(cards, fm),
                          Longest(substitutes, fm)});
    }
    return result;
}

// Every cell's lines fit its column and together say the whole text.
void ExpectWhole(const PrintTableRowLines& row, const QStringList& cells, const PrintTableColumns& columns,
                 const QFontMetrics& fm) {
    for (int i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].toStdString());
        QString joined;
        for (const QString& line : row.cells[size_t(i)]) {
            EXPECT_LE(fm.horizontalAdvance(line), columns.width[size_t(i)]) << line.toStdString();
            EXPECT_FALSE(line.endsWith(QChar(0x2026))) << line.toStdString();
            joined += line;
        }
        // Lines broken at blanks lose only the blank.
        EXPECT_EQ(joined.remove(QLatin1Char(' ')), QString(cells[i]).remove(QLatin1Char(' ')));
    }
}
} // namespace

// The longest names of all eleven databases are shown whole, on more lines where needed, in
// every output: the page image behind the PDF, the preview of a small window, the printer,
// and the HTML page, which breaks its cells where the page image does.
TEST(PrintTable, LongestNamesOfEveryDatabaseShowWholeInEveryOutput) {
    ClearStringTable();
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
    } outputs[] = {
        {"page image", &screen, kPageImageWidth, PrintUnits::Screen(kPageImageWidth)},
        {"preview", &screen, 700, PrintUnits::Screen(700)},
        {"printer", &printer, area.width(), PrintUnits::Printer(printer.logicalDpiY())},
    };
    auto tableFont = [](int W) {
        QFont f = MakeFont(QStringLiteral("Arial"), PrintTableFontHeight(W));
        f.setStyleHint(QFont::SansSerif);
        return f;
    };
    const QFont pageFont = tableFont(kPageImageWidth);
    const std::vector<ShippedNames> names = LongestShippedNames(QFontMetrics(pageFont, &screen));
    ASSERT_EQ(names.size(), 11u);
    int wrapped = 0;
    for (const ShippedNames& n : names) {
        SCOPED_TRACE(n.language.toStdString());
        const QStringList cells{n.part, n.colour, n.card, QString(), n.substitutes};
        const QString text = cells.join(QLatin1Char('\t'));
        for (const Output& o : outputs) {
            SCOPED_TRACE(o.what);
            const QFont font = tableFont(o.W);
            const QFontMetrics fm(font, o.device);
            const int m = int(0.03 * o.W);
            std::array<int, 5> stops{};
            for (size_t i = 0; i < stops.size(); ++i)
                stops[i] = int(o.units.tabs[i] * o.units.unit);
            const PrintTableColumns columns =
                TableColumns(2 * m, stops, o.W - 2 * m, fm.horizontalAdvance(QLatin1Char(' ')));
            const PrintTableRowLines row = LayoutTableRow(text, font, o.device, columns);
            ExpectWhole(row, cells, columns, fm);
            wrapped += row.lines > 1;
        }
        // The HTML page: its cells hold the page image's lines, a line break between them.
        CPlanColorItem part;
        part.selColor = 0x102030;
        part.partName = n.part;
        part.colorName = n.colour;
        part.mapName = n.card;
        part.AddPalette(1, n.substitutes);
        const PrintTableRowLines row = LayoutPageImageTableRow(text);
        QStringList htmlCells;
        for (size_t i : {0, 1, 2, 4}) {
            QStringList lines;
            for (const QString& line : row.cells[i])
                lines << line.toHtmlEscaped();
            htmlCells << lines.join(QStringLiteral("<br>"));
        }
        const QString html = QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td bgcolor=\"#302010\"></td>"
                                            "<td>%4</td></tr>")
                                 .arg(htmlCells[0], htmlCells[1], htmlCells[2], htmlCells[3]);
        const QByteArray page = HtmlPrintPage(QStringLiteral("P"), QStringLiteral("p.jpg"), {700, 525}, {part},
                                              [](const QString&) { return 1; });
        const QString pageText = QString::fromUtf16(reinterpret_cast<const char16_t*>(page.constData() + 2),
                                                    (page.size() - 2) / 2);
        EXPECT_TRUE(pageText.contains(html)) << html.toStdString();
    }
    // The fixture shows the fault: these names do not fit their columns on one line.
    EXPECT_GT(wrapped, 10);
}

// On the drawn page a row of several lines pushes the next row down by those lines.
TEST_F(PrintPageDraw, ARowOfSeveralLinesPushesTheNextRowDown) {
    parts = {Part("Wall", 0x0000FF), Part("Door", 0x00FF00)};
    parts[0].colorName = QStringLiteral("KSR 4048 Sėmenų aliejaus mėlyna, labai tamsus atspalvis");
    PrintPageData d = Data();
    d.layout = 0;
    QImage page(kPageImageWidth, kPageImageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    const PrintPageLayout L = DrawPrintPage(p, page.width(), page.height(), d, PrintUnits::Screen(page.width()), nullptr);
    p.end();
    const PrintTableRowLines first = LayoutPageImageTableRow(PrintTableRows(parts, d.cardNumber)[0].text);
    ASSERT_GE(first.lines, 3);
    auto top = [&](int32_t colour) {
        for (int y = 0; y < page.height(); ++y)
            if (Pixel(page, L.swatchLeft + 2, y) == colour) return y;
        return -1;
    };
    const int wall = top(0x0000FF), door = top(0x00FF00);
    ASSERT_GT(wall, 0);
    // A header of one line: the rule one row below it, the first row one row below the rule.
    EXPECT_EQ(wall, L.Y0 + 2 * L.R);
    EXPECT_EQ(door - wall, L.RowHeight(first.lines));
    EXPECT_EQ(L.RowHeight(1), L.R);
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
