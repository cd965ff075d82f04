// Mask files whose headers promise more than the files hold are refused from
// the header alone, before anything is allocated or decoded.
#include "app/core/maskio.h"
#include "platform/colors.h"
#include "tests/common/testutil.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {
struct TiffHeader {
    uint32_t width = 4, height = 2;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0; // 0: one strip
    uint32_t stripOffset = 0;  // 0: right after the header
    uint32_t stripBytes = 24;
    int dataBytes = 24;
};

// A little-endian RGB TIFF written byte by byte; with several strips every
// strip gets the same offset and byte count.
QByteArray HostileTiff(const TiffHeader& h) {
    QByteArray b("II*\0", 4);
    auto u16 = [&b](uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&b, &u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t rows = h.rowsPerStrip ? h.rowsPerStrip : h.height;
    const uint32_t strips = (h.height + rows - 1) / rows;
    const int entries = 9;
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    const uint32_t tablesAt = bitsAt + 6;
    const uint32_t dataAt = strips > 1 ? tablesAt + 8 * strips : tablesAt;
    const uint32_t offset = h.stripOffset ? h.stripOffset : dataAt;
    u32(8);
    u16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    entry(256, 4, 1, h.width);
    entry(257, 4, 1, h.height);
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, h.compression);
    entry(262, 3, 1, PHOTOMETRIC_RGB);
    entry(273, 4, strips, strips > 1 ? tablesAt : offset);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, rows);
    entry(279, 4, strips, strips > 1 ? tablesAt + 4 * strips : h.stripBytes);
    u32(0);
    u16(8), u16(8), u16(8);
    if (strips > 1) {
        for (uint32_t i = 0; i < strips; ++i)
            u32(offset);
        for (uint32_t i = 0; i < strips; ++i)
            u32(h.stripBytes);
    }
    for (int i = 0; i < h.dataBytes; ++i)
        b.append(char(0x80));
    return b;
}

// Counts the errors libtiff reports while it lives (a decoder that runs out of
// data reports one); warnings about the header are not counted.
struct TiffErrors {
    static inline int count = 0;
    static void Count(const char*, const char*, va_list) { ++count; }
    TIFFErrorHandler oldError;
    TiffErrors() {
        count = 0;
        oldError = TIFFSetErrorHandler(Count);
    }
    ~TiffErrors() { TIFFSetErrorHandler(oldError); }
};

QByteArray Bmp24(int32_t width, int32_t height, int dataBytes) {
    QByteArray b("BM", 2);
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) { b.append(char(v)).append(char(v >> 8)); };
    u32(54 + dataBytes), u32(0), u32(54), u32(40), u32(uint32_t(width)), u32(uint32_t(height)), u16(1),
        u16(24);
    u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    for (int i = 0; i < dataBytes; ++i)
        b.append(char(0x40));
    return b;
}
} // namespace

TEST(MaskLimits, TiffPromisingMoreThanItsFileIsRefusedBeforeDecoding) {
    ScopedProgramFolder folder;
    struct Case {
        const char* name;
        TiffHeader header;
    } cases[] = {
        // 2^28 pixels in a 232-byte file.
        {"above-limit", {16384, 16384, COMPRESSION_LZW, 0, 0, 90, 90}},
        // Under the limit, but no LZW stream of 90 bytes unpacks to 243 MB.
        {"lzw-too-short", {9000, 9000, COMPRESSION_LZW, 0, 0, 90, 90}},
        {"raw-too-short", {3000, 3000, COMPRESSION_NONE, 0, 0, 90, 90}},
        // The strip is said to lie beyond the end of the file.
        {"strip-past-end", {4, 2, COMPRESSION_NONE, 0, 5000, 24, 24}},
        // 3000 strips of one row, a byte each: 27 MB cannot come out of 3000 bytes.
        {"many-strips-too-short", {3000, 3000, COMPRESSION_LZW, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.File(QString::fromLatin1(c.name) + QStringLiteral(".ms2"));
        folder.Write(QString::fromLatin1(c.name) + QStringLiteral(".ms2"), HostileTiff(c.header));
        const Dib before(3, 3, 7);
        Dib d = before;
        TiffErrors errors;
        EXPECT_EQ(ReadTiffMask(d, path), 0);
        EXPECT_TRUE(d == before);
        // Refused from the header: no strip was ever handed to a decoder.
        EXPECT_EQ(TiffErrors::count, 0);
    }
    // The same writer with honest sizes gives a readable mask.
    folder.Write(QStringLiteral("honest.ms2"), HostileTiff(TiffHeader{}));
    Dib ok;
    ASSERT_EQ(ReadTiffMask(ok, folder.File(QStringLiteral("honest.ms2"))), 1);
    EXPECT_EQ(ok.Width(), 4);
    EXPECT_EQ(ok.PixelAt(0, 0), MakeRgb(0x80, 0x80, 0x80));
}

TEST(MaskLimits, BmpWithRowsMissingOrAboveTheLimitIsRefused) {
    ScopedProgramFolder folder;
    // 1000 x 1000 at 24 bits needs 3 MB of rows; the file has 100 bytes.
    folder.Write(QStringLiteral("short.msk"), Bmp24(1000, 1000, 100));
    // 12000 x 12000 is above the picture limit, top-down or bottom-up.
    folder.Write(QStringLiteral("huge.msk"), Bmp24(12000, 12000, 16));
    folder.Write(QStringLiteral("huge-topdown.msk"), Bmp24(12000, -12000, 16));
    for (const char* name : {"short.msk", "huge.msk", "huge-topdown.msk"}) {
        SCOPED_TRACE(name);
        const Dib before(2, 2, 9);
        Dib d = before;
        EXPECT_EQ(ReadBmpMask(d, folder.File(QString::fromLatin1(name))), 0);
        EXPECT_TRUE(d == before);
    }
    // Whole rows, and whole rows but the last one's padding, read.
    folder.Write(QStringLiteral("whole.msk"), Bmp24(3, 2, 2 * 12));
    folder.Write(QStringLiteral("unpadded.msk"), Bmp24(3, 2, 12 + 9));
    for (const char* name : {"whole.msk", "unpadded.msk"}) {
        SCOPED_TRACE(name);
        Dib d;
        ASSERT_EQ(ReadBmpMask(d, folder.File(QString::fromLatin1(name))), 1);
        EXPECT_EQ(d.Width(), 3);
        EXPECT_EQ(d.PixelAt(2, 1), MakeRgb(0x40, 0x40, 0x40));
    }
}
