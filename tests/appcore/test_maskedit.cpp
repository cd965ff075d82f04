// The mask editor's pixel side: cutting a part out of another with rectangles,
// the TIFF the edited mask is saved as, the new part painting at once, and the
// elements file.
#include "app/core/maskedit.h"
#include "app/core/maskio.h"
#include "app/core/paintcore.h"
#include "platform/colors.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <vector>

namespace {
constexpr int32_t kWall = MakeRgb(200, 0, 0);
constexpr int32_t kTrim = MakeRgb(0, 200, 0);
constexpr int32_t kDoor = MakeRgb(0, 0, 200);

// 6 x 4: wall in columns 0..2, trim in columns 3..5 of rows 0..2, door along the
// bottom row except its last pixel, which is white.
Dib ThreePartMask() {
    Dib m(6, 4, 0xFF);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            m.SetPixelAt(x, y, x < 3 ? kWall : kTrim);
    for (int x = 0; x < 5; ++x)
        m.SetPixelAt(x, 3, kDoor);
    return m;
}

Dib Photograph() {
    Dib d(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            d.SetPixelAt(x, y, MakeRgb(90 + 10 * x, 120, 100 + 20 * y));
    return d;
}

std::vector<PolyPoint> Rectangle(int x0, int y0, int x2, int y2) {
    // As the editor spans it: point 0 where the drag began, point 2 under the pointer.
    return {{x0, y0}, {x2, y0}, {x2, y2}, {x0, y2}};
}

// The mask as the definition says: every pixel inside the outline (crossing test)
// with the part's key takes the new colour.
Dib Expected(const Dib& before, const std::vector<PolyPoint>& outline, int32_t key, int n) {
    Dib m = before;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            if (PointInPolygon(x, y, int(outline.size()), outline.data()) &&
                MaskKeyOfPixel(m.TopRow(y) + 3 * x) == key) {
                uint8_t* px = m.TopRow(y) + 3 * x;
                px[0] = uint8_t(n);
                px[1] = 1;
                px[2] = 1;
            }
    return m;
}
} // namespace

TEST(MaskEditor, RectanglesChangeOnlyTheSelectedPartAsTheCrossingTestSays) {
    struct Case {
        const char* what;
        std::vector<PolyPoint> outline;
        int32_t key;
    };
    const Case cases[] = {
        {"over wall and trim", Rectangle(1, 0, 5, 3), kWall},
        {"same, cut from the trim", Rectangle(1, 0, 5, 3), kTrim},
        {"dragged up and to the left", Rectangle(5, 3, 1, 0), kWall},
        {"past every edge of the photograph", Rectangle(-40, -7, 90, 60), kDoor},
        {"from outside to inside", Rectangle(-3, 2, 2, 9), kWall},
        {"wholly outside", Rectangle(7, 5, 20, 20), kTrim},
        {"no width", Rectangle(2, 0, 2, 3), kWall},
        {"a triangle", {{0, 0}, {6, 0}, {0, 4}}, kWall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dib mask = ThreePartMask();
        const Dib expected = Expected(mask, c.outline, c.key, 0);
        FillOutline(mask, c.outline.data(), int(c.outline.size()), c.key, 0);
        EXPECT_TRUE(mask == expected);
    }
    // The first case by hand: columns 2 (wall) of rows 0..2; trim and door untouched.
    Dib mask = ThreePartMask();
    const auto r = Rectangle(1, 0, 5, 3);
    EXPECT_EQ(FillOutline(mask, r.data(), 4, kWall, 0), 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(MaskKeyOfPixel(mask.TopRow(y) + 3 * x),
                      x == 2 && y < 3 ? 0x000101 : MaskKeyOfPixel(ThreePartMask().TopRow(y) + 3 * x))
                << x << "," << y;
}

TEST(MaskEditor, NewPartKeysAndSeveralRectanglesShareOneColour) {
    EXPECT_EQ(EditorPartKey(0), 0x000101);
    EXPECT_EQ(EditorPartKey(1), 0x010101);
    EXPECT_EQ(EditorPartKey(2), 0x020101);
    Dib mask = ThreePartMask();
    const auto a = Rectangle(-1, -1, 0, 1); // column 0, row 0
    const auto b = Rectangle(1, 1, 2, 3);   // column 2, rows 1 and 2
    FillOutline(mask, a.data(), 4, kWall, 1);
    FillOutline(mask, b.data(), 4, kWall, 1);
    int count = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            count += MaskKeyOfPixel(mask.TopRow(y) + 3 * x) == EditorPartKey(1);
    EXPECT_EQ(count, 3);
    // The mask scan leaves editor colours out of the part list.
    CPaintCore core;
    ASSERT_TRUE(core.SetPictures(Photograph(), mask));
    for (int32_t key : core.ScanMaskKeys())
        EXPECT_NE(key & 0xFFFF, 0x0101);
}

TEST(MaskEditor, SavedTiffCarriesEveryTagAndReadsBackWithTheSameKeys) {
    ScopedProgramFolder folder;
    Dib mask = ThreePartMask();
    const auto r = Rectangle(1, 0, 5, 3);
    FillOutline(mask, r.data(), 4, kWall, 0);
    const QString path = folder.File(QStringLiteral("Img_3.ms2"));
    ASSERT_TRUE(WriteTiffMask(mask, path));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("Img_3.ms2")})
        << "no temporary file is left";

    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    ASSERT_TRUE(t);
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t orientation = 0, bits = 0, compression = 0, photometric = 0, samples = 0, planar = 0, unit = 0;
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_COMPRESSION, &compression));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_PLANARCONFIG, &planar));
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit));
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(rowsPerStrip, 1u);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(unit, RESUNIT_NONE);
    float* reference = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_REFERENCEBLACKWHITE, &reference));
    const float expectedReference[6] = {0, 255, 0, 255, 0, 255};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(reference[i], expectedReference[i]) << i;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_TRANSFERFUNCTION, &red, &green, &blue));
    ASSERT_TRUE(red && green && blue);
    const std::pair<int, int> entries[] = {{0, 0}, {1, 5279}, {128, 47909}, {255, 65535}};
    for (auto [i, value] : entries) {
        EXPECT_EQ(red[i], value) << i;
        EXPECT_EQ(green[i], value) << i;
        EXPECT_EQ(blue[i], value) << i;
    }
    EXPECT_EQ(TIFFNumberOfStrips(t), 4u);
    // The top row as stored: the picture's bytes in memory order, so a new part
    // (blue n, green 1, red 1 in memory) is the file's red n, green 1, blue 1.
    std::vector<uint8_t> row(18);
    ASSERT_EQ(TIFFReadScanline(t, row.data(), 0, 0), 1);
    EXPECT_EQ(row[6], 0);
    EXPECT_EQ(row[7], 1);
    EXPECT_EQ(row[8], 1);
    TIFFClose(t);

    Dib read;
    ASSERT_EQ(ReadTiffMask(read, path), 1);
    ASSERT_EQ(read.Width(), 6);
    ASSERT_EQ(read.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(MaskKeyOfPixel(read.TopRow(y) + 3 * x), MaskKeyOfPixel(mask.TopRow(y) + 3 * x))
                << x << "," << y;
}

TEST(MaskEditor, UnwritableFolderKeepsTheOldFile) {
    ScopedProgramFolder folder;
    ReportRecorder rec;
    // A folder that is not there; a folder that cannot be written (root passes permission
    // checks: a file as folder); a path that is a folder (the rename fails, the temporary
    // file goes). Each is told with the file that could not be written.
    folder.Write(QStringLiteral("plain"), "x");
    QDir().mkpath(folder.File(QStringLiteral("Img_2.ms2")));
    for (const char* name : {"Projects/-1/Img_-1.ms2", "plain/Img_1.ms2", "Img_2.ms2"}) {
        SCOPED_TRACE(name);
        rec.boxes.clear();
        const QString path = folder.File(QString::fromLatin1(name));
        EXPECT_FALSE(WriteTiffMask(ThreePartMask(), path));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(
            rec.boxes[0].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + path + QLatin1Char('\n')));
    }
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("Img_2.ms2"))).isDir());
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("plain")});
}

TEST(MaskEditor, SavedMaskBecomesTheMaskAndTheNewPartPaints) {
    ScopedProgramFolder folder;
    CPaintCore core;
    ASSERT_TRUE(core.SetPictures(Photograph(), ThreePartMask()));
    core.SetPartColor(kWall, MakeRgb(10, 200, 10));
    const Dib wallPainted = core.Image();

    core.BeginMaskEdit();
    const auto r = Rectangle(1, 0, 5, 3);
    FillOutline(core.EditMask(), r.data(), 4, kWall, 0);

    // A failed save changes nothing, and is told.
    {
        ReportRecorder rec;
        EXPECT_FALSE(core.SaveEditMask(folder.File(QStringLiteral("missing/Img_1.ms2"))));
        EXPECT_EQ(rec.boxes.size(), 1u);
    }
    EXPECT_TRUE(core.Mask() == ThreePartMask());

    ASSERT_TRUE(core.SaveEditMask(folder.File(QStringLiteral("Img_1.ms2"))));
    EXPECT_TRUE(core.Mask() == core.EditMask());
    EXPECT_EQ(core.GetMaskKeyAt(2, 1), 0x000101);
    EXPECT_EQ(core.Index().RunsOfKey(0x000101).pixels, 3);

    // The new part paints its three pixels and nothing else.
    const int32_t blue = MakeRgb(0, 0, 255);
    core.SetPartColor(0x000101, blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            if (x == 2 && y < 3)
                EXPECT_NE(core.Image().PixelAt(x, y), wallPainted.PixelAt(x, y)) << x << "," << y;
            else
                EXPECT_EQ(core.Image().PixelAt(x, y), wallPainted.PixelAt(x, y)) << x << "," << y;
        }
    // Its parent no longer paints the pixels that left it.
    const Dib before = core.Image();
    core.SetPartColor(kWall, MakeRgb(250, 250, 0));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(core.Image().PixelAt(2, y), before.PixelAt(2, y)) << y;
    EXPECT_NE(core.Image().PixelAt(0, 0), before.PixelAt(0, 0));
}

TEST(MaskEditor, ElementsFileGoldenBytes) {
    ScopedProgramFolder folder;
    std::vector<CPlanColorItem> records(4);
    records[0].partName = QStringLiteral("Wall");
    records[0].maskColor = kWall;
    records[1].partName = QStringLiteral("Left & <upper> wall");
    records[1].maskColor = 0x000101;
    records[1].newElement = 1;
    records[1].parentMaskColor = kWall;
    records[2].partName = QStringLiteral("Trim");
    records[2].maskColor = kTrim;
    records[3].partName = QStringLiteral("Ikkunaväli");
    records[3].maskColor = 0x010101;
    records[3].newElement = 1;
    records[3].parentMaskColor = kWall; // cut from the first new part: its database part
    EXPECT_EQ(ElementsPathFor(QStringLiteral("/p/Projects/7/Img_3.ms2")),
              QStringLiteral("/p/Projects/7/Img_3.xml"));
    const QString path = folder.File(QStringLiteral("Img_3.xml"));
    ASSERT_TRUE(WriteElementsFile(path, records, 0x000101));
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                "<elems>\r\n"
                                "\t<p1>\r\n"
                                "\t\t<name>Left &amp; &lt;upper&gt; wall</name>\r\n"
                                "\t\t<maskColor>257</maskColor>\r\n"
                                "\t\t<parentMaskColor>200</parentMaskColor>\r\n"
                                "\t</p1>\r\n"
                                "\t<p2>\r\n"
                                "\t\t<name>Ikkunav\xC3\xA4li</name>\r\n"
                                "\t\t<maskColor>65793</maskColor>\r\n"
                                "\t\t<parentMaskColor>200</parentMaskColor>\r\n"
                                "\t</p2>\r\n"
                                "</elems>";
    EXPECT_EQ(ReadAll(path), expected);
    ReportRecorder rec;
    const QString nowhere = folder.File(QStringLiteral("none/Img_3.xml"));
    EXPECT_FALSE(WriteElementsFile(nowhere, records, 0));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(
        rec.boxes[0].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + nowhere + QLatin1Char('\n')));
}
