// Packed DIBs (scanner transfers, BMP files) into 24-bit pictures: each depth
// converted exactly, and every header that disagrees with its buffer refused.
#include "platform/packeddib.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Low byte first, as DIB and BMP headers store their numbers, whatever the byte order of the
// machine. The buffer must already reach past `at`: nothing here grows it or checks the index.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A packed DIB: 40-byte header, `extra` (palette or masks) and the rows as given
// (bottom row first unless the height is negative).
std::vector<uint8_t> MakeDib(int width, int height, int bits, const std::vector<uint8_t>& extra,
                             const std::vector<uint8_t>& rows, uint32_t colorsUsed = 0,
                             uint32_t compression = 0) {
    // Fields that are not set below stay zero, so `rows` must be given with its padding and no
    // image size is declared.
    std::vector<uint8_t> b(40, 0);
    Put32(b, 0, 40);
    // The casts keep the bits of a negative number: a height of -2 is stored as 0xFFFFFFFE and
    // reads back as -2, which marks the rows as top-down.
    Put32(b, 4, uint32_t(width));
    Put32(b, 8, uint32_t(height));
    Put16(b, 12, 1);
    Put16(b, 14, uint16_t(bits));
    Put32(b, 16, compression);
    // Zero stands for the full palette of the depth. For 8 bits that is 256 entries, so a shorter
    // palette needs its count given here.
    Put32(b, 32, colorsUsed);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// Palette entries from R | G << 8 | B << 16 colours, stored blue, green, red, 0.
std::vector<uint8_t> Palette(const std::vector<int32_t>& colours) {
    // kRed, 0x0000FF, becomes the bytes 0, 0, 255, 0: the colour constants hold red in the low
    // byte, while a palette entry starts with blue.
    std::vector<uint8_t> p;
    for (int32_t c : colours)
        p.insert(p.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0});
    return p;
}

constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;
constexpr int32_t kGrey = 0x808080, kYellow = 0x00FFFF;

// One buffer and the picture it must give. `pixels` holds width * height colours, and the one at
// x, y is at y * width + x, so the height here is positive even when the header's is negative.
struct Case {
    const char* name;
    std::vector<uint8_t> dib;
    int width, height;
    std::vector<int32_t> pixels; // top row first
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // 4 bits, 3 wide: two bytes of nibbles per row, padded to four; the left pixel is the high nibble.
    cases.push_back({"4-bit, odd width, high nibble first",
                     MakeDib(3, 2, 4, Palette({kBlack, kRed, kGreen, kBlue, kWhite}),
                             {0x34, 0x10, 0, 0,  // bottom row: blue, white, red
                              0x12, 0x00, 0, 0}, // top row: red, green, black
                             5),
                     3,
                     2,
                     {kRed, kGreen, kBlack, kBlue, kWhite, kRed}});
    {
        // 8 bits, 101 wide: rows of 101 bytes padded to 104.
        std::vector<uint8_t> rows;
        std::vector<int32_t> pixels;
        // `stored` counts rows in buffer order, from the bottom. The pattern shifts by one index
        // per row, so swapped rows would show up as wrong colours.
        for (int stored = 0; stored < 2; ++stored) {
            for (int x = 0; x < 101; ++x)
                rows.push_back(uint8_t((x + stored) % 3));
            rows.insert(rows.end(), 3, 0xEE); // padding, never read
        }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 101; ++x) {
                // Turns a row counted from the top into its place in the buffer. The top row, y =
                // 0, is stored row 1, so its first pixel has index (0 + 1) % 3 = 1, green.
                const int stored = 1 - y;
                pixels.push_back(std::vector<int32_t>{kRed, kGreen, kBlue}[size_t((x + stored) % 3)]);
            }
        cases.push_back(
            {"8-bit, 101 wide", MakeDib(101, 2, 8, Palette({kRed, kGreen, kBlue}), rows, 3), 101, 2, pixels});
    }
    // Ten pixels take two bytes, padded to four. The first byte gives the indices 1, 0, 1, 1, 0,
    // 0, 0, 0 and the top two bits of the second give 0, 1; index 1 is black here, the second
    // palette entry.
    cases.push_back({"1-bit, the leftmost pixel in the top bit",
                     MakeDib(10, 1, 1, Palette({kWhite, kBlack}), {0b10110000, 0b01000000, 0, 0}),
                     10,
                     1,
                     {kBlack, kWhite, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}});
    // Index 200 has no entry in the palette of two. It must neither fail the whole picture nor
    // pick up a colour from the bytes that follow the palette.
    cases.push_back({"8-bit index outside a two-colour palette gives black",
                     MakeDib(3, 1, 8, Palette({kGrey, kYellow}), {1, 200, 0, 0}, 2),
                     3,
                     1,
                     {kYellow, kBlack, kGrey}});
    // The words are stored low byte first: 0x7C00, 0x03E0, 0x001F and 0x4210. The last has 16 in
    // each of its three fields, and 16 * 255 / 31 = 131.6.
    cases.push_back({"16-bit 5-5-5",
                     MakeDib(4, 1, 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42}),
                     4,
                     1,
                     // 16 of 31 is 131 of 255, truncated.
                     {kRed, kGreen, kBlue, 131 | 131 << 8 | 131 << 16}});
    {
        // With compression 3 the masks for red, green and blue follow the header, before the rows.
        // The two pixels tell the layouts apart: read as 5-5-5, 0xF800 would have a red of 30 out
        // of 31, and 0x07E0 would gain a little red.
        std::vector<uint8_t> masks(12);
        Put32(masks, 0, 0xF800);
        Put32(masks, 4, 0x07E0);
        Put32(masks, 8, 0x001F);
        cases.push_back({"16-bit 5-6-5 through bitfields",
                         MakeDib(2, 1, 16, masks, {0x00, 0xF8, 0xE0, 0x07}, 0, 3),
                         2,
                         1,
                         {kRed, kGreen}});
    }
    // The fourth byte is 0xFF in one pixel and 0 in the other, and neither value may change the
    // colour.
    cases.push_back({"32-bit blue, green, red, unused",
                     MakeDib(2, 1, 32, {}, {0x30, 0x20, 0x10, 0xFF, 0x01, 0x02, 0x03, 0x00}),
                     2,
                     1,
                     {0x10 | 0x20 << 8 | 0x30 << 16, 0x03 | 0x02 << 8 | 0x01 << 16}});
    // The first stored row, blue 0, green 0, red 0xFF, is the top one here. Read bottom-up, the
    // two colours would come out swapped.
    cases.push_back({"24-bit top-down (negative height)",
                     MakeDib(1, -2, 24, {}, {0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0}),
                     1,
                     2,
                     {kRed, kBlue}});
    return cases;
}
} // namespace

TEST(PackedDib, EachDepthConvertsExactly) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Dib out;
        // The assertions stop the test before the pixel loop, which would otherwise index a
        // picture of the wrong size.
        ASSERT_TRUE(PackedDibToDib(c.dib.data(), c.dib.size(), out));
        ASSERT_EQ(out.Width(), c.width);
        ASSERT_EQ(out.Height(), c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(out.PixelAt(x, y), c.pixels[size_t(y * c.width + x)]) << "x " << x << " y " << y;
    }
}

TEST(PackedDib, HeadersThatDisagreeWithTheBufferAreRefused) {
    // Exactly 56 bytes: 40 of header, 8 of palette and two rows of 4. With no byte to spare,
    // cutting one off or declaring one row more already makes the buffer too short.
    const std::vector<uint8_t> good =
        MakeDib(3, 2, 8, Palette({kRed, kGreen}), std::vector<uint8_t>(8, 1), 2);
    struct Bad {
        const char* name;
        std::vector<uint8_t> dib;
    };
    // Copies the good buffer and changes one field. Planes and bit count are 16-bit neighbours at
    // 12 and 14, so they need `bytes` = 2: a 32-bit write at 12 would also overwrite the bit
    // count.
    auto with = [&](size_t at, uint32_t value, int bytes = 4) {
        std::vector<uint8_t> b = good;
        if (bytes == 4)
            Put32(b, at, value);
        else
            Put16(b, at, uint16_t(value));
        return b;
    };
    // The smallest height has no positive counterpart in 32 bits, so it cannot simply be negated.
    // 100000 x 100000 needs 10^10 bytes, more than 32 bits can count. A colour count of 0 asks for
    // 256 entries, 1024 bytes, where 8 are present.
    std::vector<Bad> bad = {
        {"rows one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 39)},
        {"header size beyond the buffer", with(0, 4000)},
        {"old 12-byte header", with(0, 12)},
        {"zero width", with(4, 0)},
        {"negative width", with(4, uint32_t(-3))},
        {"zero height", with(8, 0)},
        {"smallest height", with(8, uint32_t(INT32_MIN))},
        {"taller than the buffer", with(8, 3)},
        {"100000 x 100000", MakeDib(100000, 100000, 8, Palette({kRed}), {}, 1)},
        {"two planes", with(12, 2, 2)},
        {"2 bits per pixel", with(14, 2, 2)},
        {"run-length compressed", with(16, 1)},
        {"more palette colours than 8 bits hold", with(32, 257)},
        {"palette of 256 declared, 2 present", with(32, 0)},
        {"bitfields masks missing", MakeDib(1, 1, 16, {}, {}, 0, 3)},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // The target starts as a 1 x 1 picture, so that clearing or resizing it on a refusal would
        // be noticed.
        Dib out(1, 1, 0x55);
        PackedDibInfo info;
        EXPECT_FALSE(ParsePackedDib(b.dib.data(), b.dib.size(), info));
        EXPECT_FALSE(PackedDibToDib(b.dib.data(), b.dib.size(), out));
        EXPECT_EQ(out.Width(), 1) << "a refused buffer leaves the target as it was";
    }
    // The temporary Dib lives until the end of the whole expression, long enough for the call that
    // takes it by reference.
    EXPECT_FALSE(PackedDibToDib(nullptr, 0, *std::make_unique<Dib>()));
    // The counterpart of the refusals: the buffer most of them were made from is accepted, so it
    // is the changed field that gets them refused.
    Dib out;
    EXPECT_TRUE(PackedDibToDib(good.data(), good.size(), out)) << "the unchanged buffer reads";
}

TEST(PackedDib, BmpFileRowsMayStartAfterAGap) {
    // A BMP file whose pixel offset leaves 6 bytes between the palette and the rows.
    const std::vector<uint8_t> dib = MakeDib(2, 1, 8, Palette({kRed, kBlue}), {}, 2);
    std::vector<uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    file.insert(file.end(), dib.begin(), dib.end());
    // Were the rows read straight after the palette, these zeros would give two red pixels. The
    // blue expected at x = 0 shows that the pixel offset is followed.
    file.insert(file.end(), 6, 0);         // gap
    file.insert(file.end(), {1, 0, 0, 0}); // blue, red
    Put32(file, 2, uint32_t(file.size()));
    // Offsets in the file header count from the start of the file: 14 + 48 + 6 = 68, with the four
    // bytes of the row ending at 72.
    Put32(file, 10, uint32_t(14 + dib.size() + 6));
    Dib out;
    PackedDibInfo info;
    ASSERT_TRUE(BmpFileToDib(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())),
                             out, &info));
    EXPECT_EQ(info.bitCount, 8);
    EXPECT_EQ(out.PixelAt(0, 0), kBlue);
    EXPECT_EQ(out.PixelAt(1, 0), kRed);

    Put32(file, 10, uint32_t(file.size() + 1)); // rows beyond the end
    EXPECT_FALSE(
        BmpFileToDib(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())), out));
    EXPECT_FALSE(BmpFileToDib(QByteArray("BM"), out));
}

TEST(PackedDib, A24BitPictureRoundTrips) {
    // Five pixels take 15 bytes, so a packed row needs a byte of padding. The largest values, 160,
    // 140 and 120 at x = 4, y = 2, still fit their bytes, so no colour spills into its neighbour.
    Dib picture(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.SetPixelAt(x, y, x * 40 | y * 70 << 8 | (x + y) * 20 << 16);
    const QByteArray packed = DibToPacked(picture);
    Dib back;
    ASSERT_TRUE(
        PackedDibToDib(reinterpret_cast<const uint8_t*>(packed.constData()), size_t(packed.size()), back));
    EXPECT_EQ(back, picture);
}

// Cropping within the picture's own buffer: rows move down to a narrower stride
// without overwriting rows still to be read.
TEST(DibCropInPlace, KeepsExactlyTheRectangle) {
    // Red holds x and green holds y, so no two pixels share a colour and one copied from the wrong
    // place is recognised.
    auto colour = [](int x, int y) { return int32_t(x | y << 8 | (x ^ y) << 16); };
    // The whole picture, a part inside it, the full-width bottom row, the rightmost column, and a
    // part that leaves out the left, right and top edges.
    const QRect rects[] = {QRect(0, 0, 7, 5), QRect(2, 1, 3, 2), QRect(0, 4, 7, 1), QRect(6, 0, 1, 5),
                           QRect(1, 1, 5, 3)};
    for (const QRect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.x() << "," << r.y() << " " << r.width() << "x" << r.height());
        Dib d(7, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                d.SetPixelAt(x, y, colour(x, y));
        ASSERT_TRUE(d.CropInPlace(r));
        ASSERT_EQ(d.Width(), r.width());
        ASSERT_EQ(d.Height(), r.height());
        // The result must be laid out like a new picture of that size, not keep the wider rows of
        // the old one.
        EXPECT_EQ(d.Stride(), Dib::StrideFor(r.width()));
        EXPECT_EQ(d.ByteSize(), size_t(d.Stride()) * size_t(r.height()));
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                EXPECT_EQ(d.PixelAt(x, y), colour(r.x() + x, r.y() + y));
    }
    Dib d(7, 5, 0x11);
    // An empty rectangle, one a column too wide, one starting left of the picture and one ending
    // at row 6 of 5. They are refused, not clipped to the part that overlaps, and share one
    // picture whose size is checked afterwards.
    for (const QRect& bad : {QRect(), QRect(0, 0, 8, 5), QRect(-1, 0, 2, 2), QRect(3, 3, 2, 3)})
        EXPECT_FALSE(d.CropInPlace(bad));
    EXPECT_EQ(d.Width(), 7);
    EXPECT_EQ(d.Height(), 5);
}

namespace {
// The first 54 bytes of a BMP file with a 40-byte header, rows at offset 54.
QByteArray BmpHead(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0) {
    // The info header starts at 14, so its fields lie 14 further on than in a packed DIB: width at
    // 18, bit count at 28. The file size at offset 2 stays zero, because the tests pass the size
    // separately.
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 30, compression);
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}
} // namespace

TEST(BmpDataFitsFile, RowsAndRunsAgainstTheFileSize) {
    QByteArray core = BmpHead(0, 0, 0).left(26); // OS/2's 12-byte header: 16-bit sizes
    // 26 is 14 + 12, the end of the shorter header. These writes replace the 54 and 40 that
    // BmpHead stored; the upper bytes of the fields are already zero.
    core[10] = 26;
    core[14] = 12;
    core[18] = 2, core[20] = 2, core[22] = 1, core[24] = 24;
    // Three 24-bit pixels take 9 bytes, padded to 12, so two rows need 12 + 9 = 21 when the last
    // padding may be missing. A run is two bytes for at most 255 pixels: 10000 pixels need 40
    // runs, 80 bytes, while 39 runs reach only 9945. `fits` is also true where the head cannot be
    // judged, so true does not prove that the file is whole. Only the head and a number are
    // passed, so huge files need not exist.
    const struct {
        const char* name;
        QByteArray head;
        qint64 fileSize;
        bool fits;
    } cases[] = {
        {"3 x 2 at 24 bits, whole", BmpHead(3, 2, 24), 54 + 24, true},
        {"the last row without its padding", BmpHead(3, 2, 24), 54 + 21, true},
        {"a byte of the last row missing", BmpHead(3, 2, 24), 54 + 20, false},
        {"top-down", BmpHead(3, -2, 24), 54 + 20, false},
        {"runs enough for 100 x 100", BmpHead(100, 100, 8, 1), 54 + 80, true},
        {"runs too few for 100 x 100", BmpHead(100, 100, 8, 1), 54 + 78, false},
        {"OS/2 header, 2 x 2", core, 26 + 14, true},
        {"OS/2 header, a byte short", core, 26 + 13, false},
        // Rows times stride beyond 64 bits: 2^33 bytes a row, 2^31 - 1 rows.
        {"stride times rows overflows, small file", BmpHead(1 << 30, INT32_MAX, 64), 100, false},
        {"stride times rows overflows, huge file", BmpHead(1 << 30, INT32_MAX, 64), INT64_MAX - 1, false},
        {"the widest rows, all there", BmpHead(1 << 30, 2, 64), 54 + (int64_t(1) << 34), true},
        {"not a BMP: not judged", QByteArray(54, 'x'), 10, true},
        {"too short to judge", BmpHead(3, 2, 24).left(20), 20, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BmpDataFitsFile(c.head, c.fileSize), c.fits) << c.name;
}
