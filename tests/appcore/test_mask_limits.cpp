// Mask files whose headers promise more than the files hold are refused from
// the header alone, before anything is allocated or decoded.
#include "app/core/maskio.h"
#include "app/core/paintcore.h"
#include "platform/colors.h"
#include "platform/jpeg.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>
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

QByteArray HostileTiff(const TiffHeader& h) {
    return HandMadeTiff({h.width, h.height, h.compression, h.rowsPerStrip, h.stripOffset, h.stripBytes,
                         QByteArray(h.dataBytes, char(0x80))});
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

// A fuzz input of the mask targets without the photograph's size in front of it: the mask file.
QByteArray MaskOfRegression(const char* target, const char* name) {
    return ReadAll(QStringLiteral(PINTAVO_SOURCE_DIR "/fuzz/regressions/") + QLatin1String(target) +
                   QLatin1Char('/') + QLatin1String(name))
        .mid(4);
}

// A run-length coded BMP (8 or 4 bits a pixel) with a grey palette of `colours` entries.
QByteArray RleBmp(int32_t width, int32_t height, int bits, int colours, const QByteArray& runs) {
    QByteArray b("BM", 2);
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) { b.append(char(v)).append(char(v >> 8)); };
    const uint32_t offset = 54 + 4 * colours;
    u32(offset + runs.size()), u32(0), u32(offset), u32(40), u32(uint32_t(width)), u32(uint32_t(height)),
        u16(1), u16(uint16_t(bits));
    u32(bits == 8 ? 1 : 2), u32(runs.size()), u32(0), u32(0), u32(colours), u32(0);
    for (int i = 0; i < colours; ++i)
        b.append(char(i * 40)).append(char(i * 40)).append(char(i * 40)).append('\0');
    return b + runs;
}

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

TEST(MaskLimits, CompressionsWithoutADataBoundAreRefusedBeforeDecoding) {
    // A lossy compression cannot hold a mask's exact part colours, and nothing bounds what a
    // few bytes of it unpack to: JPEG (new and old style), fax codings and any compression the
    // size check has no figure for are refused before a strip reaches a decoder. 4000 x 4000 in
    // 2 KB: arithmetic coding turns any bytes into a whole picture.
    ScopedProgramFolder folder;
    const QByteArray strip = HandMadeJpeg(0xC9, 4000, 4000, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}},
                                          {{{1, 2, 3}, 0, 63, 0, 0, QByteArray(2048, '\0')}});
    const QSize photograph(4000, 4000);
    for (const int compression : {COMPRESSION_JPEG, COMPRESSION_OJPEG, COMPRESSION_CCITTFAX4, 40000}) {
        SCOPED_TRACE(compression);
        const QString path = folder.File(QStringLiteral("m%1.ms2").arg(compression));
        WriteAll(path,
                 HandMadeTiff({4000, 4000, uint16_t(compression), 0, 0, uint32_t(strip.size()), strip}));
        const Dib before(3, 3, 7);
        Dib d = before;
        TiffErrors errors;
        int read = -1;
        const long grew = PeakMemoryGrowthMiB([&] { read = ReadTiffMask(d, path, photograph); });
        EXPECT_EQ(read, 0);
        EXPECT_TRUE(d == before);
        // libtiff looks into an old-style JPEG's data as it opens the file, and complains about
        // this one; nothing else reaches a decoder.
        if (compression != COMPRESSION_OJPEG) {
            EXPECT_EQ(TiffErrors::count, 0) << "no strip was decoded";
        }
        EXPECT_LT(grew, 16);
    }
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

TEST(MaskLimits, MaskOfAnotherSizeIsRefusedBeforeItIsDecoded) {
    // 2.5 KB of fax coding that unpacks into a 10000 x 10000 mask: once 700 MB and
    // seconds of decoding, only to be thrown away for not fitting its photograph.
    ScopedProgramFolder folder;
    ReportRecorder report;
    const QByteArray g4 =
        MaskOfRegression("mask_tiff", "g4-claims-10000x10000-in-2532-bytes-for-a-640x480-photograph.ms2");
    ASSERT_EQ(g4.size(), 2532);
    QByteArray photo;
    ASSERT_TRUE(EncodeJpeg(Dib(640, 480, 120), 80, photo).ok);
    folder.Write(QStringLiteral("house.jpg"), photo);
    folder.Write(QStringLiteral("house.ms2"), g4);
    CPaintCore core;
    int loaded = 0;
    const long grew =
        PeakMemoryGrowthMiB([&] { loaded = core.LoadImage(folder.File(QStringLiteral("house.jpg")), true); });
    EXPECT_EQ(loaded, 1) << "the photograph is shown without a mask";
    EXPECT_TRUE(core.Mask().IsEmpty());
    EXPECT_EQ(report.notices,
              QStringList{QStringLiteral("IDS_MASK_NOT_FOUND\n") + folder.File(QStringLiteral("house.ms2"))});
    EXPECT_LT(grew, 64);

    // Told the photograph's size, the readers refuse a mask of another size either way.
    folder.Write(QStringLiteral("small.ms2"), HostileTiff(TiffHeader{}));
    Dib d;
    EXPECT_EQ(ReadTiffMask(d, folder.File(QStringLiteral("small.ms2")), QSize(4, 3)), 0);
    EXPECT_EQ(ReadTiffMask(d, folder.File(QStringLiteral("small.ms2")), QSize(4, 2)), 1);
    folder.Write(QStringLiteral("small.msk"), Bmp24(3, 2, 24));
    EXPECT_EQ(ReadBmpMask(d, folder.File(QStringLiteral("small.msk")), QSize(2, 3)), 0);
    EXPECT_EQ(ReadBmpMask(d, folder.File(QStringLiteral("small.msk")), QSize(3, 2)), 1);
}

TEST(MaskLimits, RunLengthBmpWhoseRunsCannotPaintItsSizeIsRefused) {
    ScopedProgramFolder folder;
    // 64 bytes, a run of two pixels and the end: Qt made a 10000 x 10000 picture of it
    // (700 MB, seconds), as a mask and as a BMP photograph alike.
    folder.Write(QStringLiteral("hostile.msk"),
                 MaskOfRegression("mask_bmp", "rle8-claims-10000x10000-in-64-bytes.msk"));
    ASSERT_EQ(ReadAll(folder.File(QStringLiteral("hostile.msk"))).size(), 64);
    folder.Write(QStringLiteral("hostile.bmp"), ReadAll(folder.File(QStringLiteral("hostile.msk"))));
    Dib d;
    int read = 1;
    bool loaded = true;
    const long grew = PeakMemoryGrowthMiB([&] {
        read = ReadBmpMask(d, folder.File(QStringLiteral("hostile.msk")));
        loaded = d.Load(folder.File(QStringLiteral("hostile.bmp")));
    });
    EXPECT_EQ(read, 0);
    EXPECT_FALSE(loaded);
    EXPECT_LT(grew, 32);

    // Honest run-length files: every pixel painted by a run.
    struct Case {
        const char* name;
        int bits;
        QByteArray runs;
        int32_t topLeft, bottomRight;
    } cases[] = {
        // 8 bits, 4 x 2: bottom row four of colour 1, top row two of 2 and two of 3.
        {"rle8", 8, QByteArray("\x04\x01\x00\x00\x02\x02\x02\x03\x00\x01", 10), 0x505050, 0x282828},
        // 4 bits: the same rows, two colours alternating within a run's byte.
        {"rle4", 4, QByteArray("\x04\x11\x00\x00\x04\x23\x00\x01", 8), 0x505050, 0x282828},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".msk");
        folder.Write(name, RleBmp(4, 2, c.bits, 4, c.runs));
        Dib mask;
        ASSERT_EQ(ReadBmpMask(mask, folder.File(name), QSize(4, 2)), 1);
        EXPECT_EQ(mask.PixelAt(0, 0), c.topLeft);
        EXPECT_EQ(mask.PixelAt(3, 1), c.bottomRight);
        Dib photo;
        EXPECT_TRUE(photo.Load(folder.File(name)));
        EXPECT_TRUE(photo == mask);
    }
    // The same size claimed by runs that paint far less than it.
    folder.Write(QStringLiteral("sparse.msk"),
                 RleBmp(400, 300, 8, 4, QByteArray("\x04\x01\x00\x00\x00\x01", 6)));
    EXPECT_EQ(ReadBmpMask(d, folder.File(QStringLiteral("sparse.msk"))), 0);
}

TEST(MaskLimits, ALargeBmpMaskRaisesQtsPictureLimitForItsOwnReadOnly) {
    // Qt's limit holds for every picture of the process. Scaled down here to 1 MB, a mask of
    // 600 x 600 (1.4 MB at the reader's 32 bits a pixel) needs it raised, as one above 67
    // megapixels does under Qt's own 256 MB.
    ScopedProgramFolder folder;
    const int qtLimit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([qtLimit] { QImageReader::setAllocationLimit(qtLimit); });
    QImageReader::setAllocationLimit(1);
    folder.Write(QStringLiteral("big.msk"), Bmp24(600, 600, 600 * 1800));
    Dib mask;
    ASSERT_EQ(ReadBmpMask(mask, folder.File(QStringLiteral("big.msk"))), 1);
    EXPECT_EQ(mask.Width(), 600);
    EXPECT_EQ(QImageReader::allocationLimit(), 1);

    // A PNG read after it is held to the limit again: 700 x 700 would take 1.9 MB.
    QImage png(700, 700, QImage::Format_RGB32);
    png.fill(Qt::gray);
    ASSERT_TRUE(png.save(folder.File(QStringLiteral("after.png"))));
    Dib picture;
    EXPECT_FALSE(picture.Load(folder.File(QStringLiteral("after.png"))));
    QImageReader::setAllocationLimit(qtLimit);
    EXPECT_TRUE(picture.Load(folder.File(QStringLiteral("after.png"))));
    EXPECT_EQ(picture.Width(), 700);
}
