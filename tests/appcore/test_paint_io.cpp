// Loading photographs with their masks, reading TIFF and BMP masks, and the
// pattern textures.
#include "app/core/maskio.h"
#include "app/core/paintcore.h"
#include "platform/colors.h"
#include "platform/jpeg.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vector>

namespace {
// MakeRgb keeps red in the low byte and blue in the third, so this key is 0x0000FF and kRoof is
// 0x1E140A. Comparisons with raw hexadecimal values rely on that order.
constexpr int32_t kWall = MakeRgb(255, 0, 0);
constexpr int32_t kRoof = MakeRgb(10, 20, 30);
constexpr int32_t kWhite = 0xFFFFFF;

// Red grows by 10 per column and green by 20 per row, so in the small pictures neighbouring pixels
// differ and a shifted or mirrored result shows up. Pixel (2, 1) is (60, 80, 90).
Dib Photo(int w, int h) {
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, MakeRgb(40 + 10 * x, 60 + 20 * y, 90));
    return d;
}

// Left half wall, right half roof, top-left pixel white.
Dib Mask(int w, int h) {
    // The halves come from integer division, so an odd width gives the roof the extra column:
    // width 5 has wall in columns 0 and 1 and roof in 2 to 4. Width 1 has no wall at all, just the
    // white pixel and roof below it.
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, x < w / 2 ? kWall : kRoof);
    d.SetPixelAt(0, 0, kWhite);
    return d;
}

// Returns void because the ASSERT macros leave the enclosing function with a plain return. A
// failure here ends this helper, not the test that called it. JPEG is lossy even at quality 95, so
// tests compare loaded pictures with each other and not with Photo.
void WriteJpeg(const ScopedProgramFolder& folder, const QString& name, const Dib& photo) {
    QByteArray bytes;
    ASSERT_TRUE(EncodeJpeg(photo, 95, bytes).ok);
    folder.Write(name, bytes);
}

// A 4 x 2 uncompressed RGB TIFF laid out by hand, its directory first and its one
// strip last, so that cutting the file short damages the pixels but not the tags.
QByteArray HandTiff(int dataBytes) {
    // The 24 bytes are 4 x 2 pixels of 3 channels, holding 0, 10, 20 up to 230. Pixel 1 of the
    // first row is therefore the bytes 30, 40, 50.
    TiffLayout layout;
    for (int i = 0; i < 24; ++i)
        layout.data[i] = char(i * 10);
    const QByteArray whole = HandMadeTiff(layout);
    // dataBytes says how much of the strip survives: 24 gives the complete file, while 10 keeps
    // three pixels and one byte of the fourth. This works because the strip is the last thing in
    // the file.
    return whole.left(whole.size() - 24 + dataBytes);
}

// A mask as libtiff writes it with `compression`, 8-bit RGB, top row first.
void WriteCompressedMask(const QString& path, const Dib& mask, int compression) {
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(mask.Width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(mask.Height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // JPEG compression in a TIFF wants strip heights that are a multiple of 8, the last strip
    // excepted, and 16 satisfies that.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    // The buffer has the bare pixel bytes of a row, without the padding a Dib row may carry.
    // Writing from a copy also matters because libtiff may alter the buffer it is handed, and the
    // mask is const.
    std::vector<uint8_t> row(size_t(mask.Width()) * 3);
    for (int y = 0; y < mask.Height(); ++y) {
        // The bytes go in exactly as the Dib holds them, with no exchange of channels.
        std::memcpy(row.data(), mask.TopRow(y), row.size());
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), uint32_t(y), 0), 1);
    }
    // Closing is what writes the directory and flushes the data, so the file can be read back only
    // after this call.
    TIFFClose(t);
}

// Builds the notice that the recorder is expected to hold: the key of the text, a line break, then
// the full path of the mask concerned.
QString MaskNotice(const QString& maskPath) {
    return QStringLiteral("IDS_MASK_NOT_FOUND\n") + maskPath;
}
} // namespace

TEST(MaskIo, TiffRoundTripKeepsEveryKey) {
    ScopedProgramFolder folder;
    // The widths exercise row padding to four bytes: 1, 2 and 3 pixels take 3, 6 and 9 bytes and
    // need 1, 2 and 3 bytes of padding. Width 641 repeats the case with a long row of 1923 bytes.
    for (int w : {1, 2, 3, 5, 641}) {
        SCOPED_TRACE(w);
        const Dib mask = Mask(w, 3);
        const QString path = folder.File(QStringLiteral("m%1.ms2").arg(w));
        ASSERT_TRUE(WriteTiffMask(mask, path));
        Dib read;
        ASSERT_EQ(ReadTiffMask(read, path), 1);
        // Compares whole pictures, so one changed key, a flipped row order or an exchanged channel
        // would fail it.
        EXPECT_TRUE(read == mask);
    }
}

TEST(MaskIo, TiffPixelIsTheKeyWithRedAndBlueExchangedBmpPixelIsNot) {
    // A TIFF pixel (r, g, b) is the part of database colour R = b, G = g, B = r, both
    // through the strip reader and through the RGBA reader (a bottom-up file); a BMP
    // pixel of the same bytes is the colour R = r.
    ScopedProgramFolder folder;
    // With a single row the orientation cannot move any pixel, so both passes must give the same
    // keys and differ just in the reader they take.
    for (const uint16_t orientation : {ORIENTATION_TOPLEFT, ORIENTATION_BOTLEFT}) {
        SCOPED_TRACE(orientation);
        const QString path = folder.File(QStringLiteral("x%1.ms2").arg(orientation));
        TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
        ASSERT_TRUE(t);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
        // The first pixel has three different channels, so an exchange is visible. The second is
        // white, which reads the same either way and must come out as no part.
        uint8_t row[6] = {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF};
        ASSERT_EQ(TIFFWriteScanline(t, row, 0, 0), 1);
        TIFFClose(t);
        Dib read;
        ASSERT_EQ(ReadTiffMask(read, path), 1);
        // Red sits in the low byte, so the expected key is 0x102030: the file's bytes read from
        // left to right. The BMP case below expects 0x302010 for the same colour.
        EXPECT_EQ(MaskKeyOfPixel(read.Row(0)), MakeRgb(0x30, 0x20, 0x10));
        EXPECT_EQ(MaskKeyOfPixel(read.Row(0) + 3), kNoPartKey);
    }

    // Saved through SaveBmp and read through ReadBmpMask, the colour must come back with red still
    // red. This is the counterpart to the exchange expected of TIFF masks.
    Dib picture(1, 1);
    picture.SetPixelAt(0, 0, MakeRgb(0x10, 0x20, 0x30));
    ASSERT_TRUE(picture.SaveBmp(folder.File(QStringLiteral("x.msk"))));
    Dib bmp;
    ASSERT_EQ(ReadBmpMask(bmp, folder.File(QStringLiteral("x.msk"))), 1);
    EXPECT_EQ(MaskKeyOfPixel(bmp.Row(0)), MakeRgb(0x10, 0x20, 0x30));
}

TEST(MaskIo, OtherTiffKindsGoThroughTheRgbaReader) {
    // An 8-bit grey TIFF, bottom-left orientation: the RGBA reader turns it the right way up.
    ScopedProgramFolder folder;
    const QString path = folder.File(QStringLiteral("g.ms2"));
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 3);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
    // The two rows share no value, so reading them in the wrong order cannot go unnoticed.
    uint8_t first[3] = {1, 2, 3}, second[3] = {7, 8, 9};
    ASSERT_EQ(TIFFWriteScanline(t, first, 0, 0), 1);  // the bottom row
    ASSERT_EQ(TIFFWriteScanline(t, second, 1, 0), 1); // the top row
    TIFFClose(t);
    Dib read;
    ASSERT_EQ(ReadTiffMask(read, path), 1);
    // The top-left pixel is second[0] = 7 and the bottom-right one is first[2] = 3. Grey has three
    // equal channels, so this test says nothing about red and blue.
    EXPECT_EQ(read.PixelAt(0, 0), MakeRgb(7, 7, 7));
    EXPECT_EQ(read.PixelAt(2, 1), MakeRgb(3, 3, 3));
}

TEST(MaskIo, DamagedFilesAreRefusedAndLeaveTheContainer) {
    ScopedProgramFolder folder;
    const QString good = folder.File(QStringLiteral("good.ms2"));
    ASSERT_TRUE(WriteTiffMask(Mask(64, 48), good));
    const QByteArray bytes = ReadAll(good);
    folder.Write(QStringLiteral("cut.ms2"), bytes.left(bytes.size() / 2));
    folder.Write(QStringLiteral("junk.ms2"), QByteArray(300, 'x'));
    // Sixteen bytes hold the file header but cannot hold a directory, whose entries take 12 bytes
    // each after the 8-byte header and a count.
    folder.Write(QStringLiteral("header.ms2"), bytes.left(16));
    // The complete hand-made file is the control: if it reads correctly, the refusal of short.ms2
    // is due to its 14 absent bytes and not to the layout.
    folder.Write(QStringLiteral("hand.ms2"), HandTiff(24));
    folder.Write(QStringLiteral("short.ms2"), HandTiff(10));
    Dib hand;
    ASSERT_EQ(ReadTiffMask(hand, folder.File(QStringLiteral("hand.ms2"))), 1) << "the complete file is good";
    EXPECT_EQ(hand.PixelAt(1, 0), MakeRgb(50, 40, 30)) << "the file's red is the key's blue";
    // A sound picture of another format under a mask's extension: the readers have to judge the
    // content, not the name.
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(folder.File(QStringLiteral("png.msk")), "PNG"));

    // A recognisable mask of a size that none of the files has, so a container that was resized,
    // emptied or partly filled would no longer equal it.
    const Dib before = Mask(5, 5);
    for (const char* name : {"cut.ms2", "short.ms2", "junk.ms2", "header.ms2", "missing.ms2", "png.msk"}) {
        SCOPED_TRACE(name);
        Dib d = before;
        // Both readers get every file, so each is also tried on the other's format. A reader has
        // to leave the caller's Dib alone until the whole file has proved good.
        EXPECT_EQ(ReadTiffMask(d, folder.File(QString::fromLatin1(name))), 0);
        EXPECT_EQ(ReadBmpMask(d, folder.File(QString::fromLatin1(name))), 0);
        EXPECT_TRUE(d == before);
    }
}

TEST(MaskIo, DamageInsideTheDataIsRefusedNotHalfRead) {
    // Strips that lie within the file but do not decode: the mask is refused (so the
    // photograph gets the missing-mask notice) rather than read with rows of noise, whose
    // colours could be taken for parts. Both readers: our own RGB masks row by row, and
    // the RGBA reader for every other kind.
    ScopedProgramFolder folder;
    const QString rgb = folder.File(QStringLiteral("rgb.ms2"));
    ASSERT_TRUE(WriteTiffMask(Mask(64, 48), rgb));
    const QString grey = folder.File(QStringLiteral("grey.ms2"));
    TIFF* t = TIFFOpen(QFile::encodeName(grey).constData(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 64);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 48);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // One row per strip makes strip 20 exist in a 48-row picture. The damage then falls in the
    // middle, after 20 rows that still decode.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    std::vector<uint8_t> row(64);
    for (uint32_t y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x)
            row[size_t(x)] = uint8_t(x * 3 + y);
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
    }
    TIFFClose(t);
    for (const QString& path : {rgb, grey}) {
        SCOPED_TRACE(path.toStdString());
        Dib whole;
        // Reading the file before it is damaged shows that the later refusal comes from the
        // overwritten strip alone.
        ASSERT_EQ(ReadTiffMask(whole, path), 1);
        // Strip 20 overwritten in place: same size, same strip table, codes that mean nothing.
        TIFF* in = TIFFOpen(QFile::encodeName(path).constData(), "r");
        ASSERT_TRUE(in);
        // The position is taken from the file's own strip table, so the test need not know how the
        // writer lays out its data. The handle is closed before the file is rewritten.
        const uint64_t offset = TIFFGetStrileOffset(in, 20), bytes = TIFFGetStrileByteCount(in, 20);
        TIFFClose(in);
        // A strip that does not exist reports a length of 0, so this also stops the test if a
        // writer puts too many rows in a strip for number 20 to exist.
        ASSERT_GT(bytes, 2u);
        QByteArray data = ReadAll(path);
        // In the LZW file the first nine one-bits form code 511, while a fresh table knows codes
        // up to 257, so decoding must fail at once.
        for (uint64_t i = 0; i < bytes; ++i)
            data[qsizetype(offset + i)] = char(0xFF);
        WriteAll(path, data);
        const Dib before = Mask(5, 5);
        Dib d = before;
        EXPECT_EQ(ReadTiffMask(d, path), 0);
        EXPECT_TRUE(d == before);
    }
}

TEST(LoadImage, MaskBesideThePhotograph) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    WriteJpeg(folder, QStringLiteral("a.jpg"), Photo(6, 4));
    // a.jpg gets two masks that differ in one pixel, which tells which one was taken. b.jpg gets
    // just the BMP mask.
    ASSERT_TRUE(WriteTiffMask(Mask(6, 4), folder.File(QStringLiteral("a.ms2"))));
    Dib other = Mask(6, 4);
    // The bottom-right pixel becomes a key of its own, 0x030201, found neither in Mask nor in the
    // photograph.
    other.SetPixelAt(5, 3, MakeRgb(1, 2, 3));
    ASSERT_TRUE(other.SaveBmp(folder.File(QStringLiteral("a.msk"))));
    WriteJpeg(folder, QStringLiteral("b.jpg"), Photo(6, 4));
    ASSERT_TRUE(other.SaveBmp(folder.File(QStringLiteral("b.msk"))));

    CPaintCore core;
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("a.jpg")), true), 1);
    EXPECT_TRUE(core.Mask() == Mask(6, 4)) << "the TIFF is preferred";
    // White is left out of the list because it marks no part, although the mask contains it at the
    // top left.
    EXPECT_EQ(core.ScanMaskKeys(), (std::vector<int32_t>{kWall, kRoof}));
    // Right after loading, the untouched copy and the shown picture must agree, since painting
    // later starts from that copy.
    EXPECT_TRUE(core.Unpainted() == core.Image());
    EXPECT_EQ(core.Width(), 6);
    // Six pixels take 18 bytes and the row is filled up to 20.
    EXPECT_EQ(core.RowPadding(), 2);

    // A value other than zero has to be set first, otherwise the check for 0 after the second load
    // would prove nothing.
    core.brightness = 33;
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("b.jpg")), true), 1);
    EXPECT_TRUE(core.Mask() == other) << "without a TIFF the BMP is read";
    EXPECT_EQ(core.brightness, 0);
    EXPECT_EQ(core.GetMaskKeyAt(5, 3), MakeRgb(1, 2, 3));
    // Falling back from an absent TIFF to the BMP is normal and must not be reported.
    EXPECT_TRUE(report.notices.isEmpty());
}

TEST(LoadImage, CapitalsAreFoundAndThePathIsKeptLowerCase) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    WriteJpeg(folder, QStringLiteral("House.JPG"), Photo(4, 3));
    ASSERT_TRUE(WriteTiffMask(Mask(4, 3), folder.File(QStringLiteral("House.MS2"))));
    CPaintCore core;
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("House.JPG")), true), 1);
    // The whole path is lowered, folders included. Where file names are case-sensitive, this text
    // no longer matches the name on disk, so loading must look names up without regard to case.
    EXPECT_EQ(core.Path(), folder.File(QStringLiteral("House.JPG")).toLower());
    EXPECT_FALSE(core.Mask().IsEmpty());
    // The kept path is what plans store and what comes back to load the photograph again.
    CPaintCore again;
    ASSERT_EQ(again.LoadImage(core.Path(), true), 1);
    EXPECT_TRUE(again.Mask() == core.Mask());
    EXPECT_TRUE(again.Image() == core.Image());
    EXPECT_TRUE(report.notices.isEmpty());
}

TEST(LoadImage, MissingWrongSizedOrDamagedMasksLeaveNoMask) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    WriteJpeg(folder, QStringLiteral("good.jpg"), Photo(6, 4));
    ASSERT_TRUE(WriteTiffMask(Mask(6, 4), folder.File(QStringLiteral("good.ms2"))));
    WriteJpeg(folder, QStringLiteral("none.jpg"), Photo(6, 4));
    WriteJpeg(folder, QStringLiteral("small.jpg"), Photo(6, 4));
    // Too narrow by one column, whereas narrow.msk below is too low by one row. A mask is matched
    // to its photograph pixel for pixel, so both dimensions have to agree.
    ASSERT_TRUE(WriteTiffMask(Mask(5, 4), folder.File(QStringLiteral("small.ms2"))));
    WriteJpeg(folder, QStringLiteral("cut.jpg"), Photo(60, 40));
    ASSERT_TRUE(WriteTiffMask(Mask(60, 40), folder.File(QStringLiteral("cut.ms2"))));
    const QByteArray tiff = ReadAll(folder.File(QStringLiteral("cut.ms2")));
    folder.Write(QStringLiteral("cut.ms2"), tiff.left(tiff.size() / 2));
    // The photograph is 4 x 2 like the hand-made mask, so a size mismatch cannot be the reason for
    // refusing it.
    WriteJpeg(folder, QStringLiteral("short.jpg"), Photo(4, 2));
    folder.Write(QStringLiteral("short.ms2"), HandTiff(10));
    WriteJpeg(folder, QStringLiteral("narrow.jpg"), Photo(6, 4));
    ASSERT_TRUE(Mask(6, 3).SaveBmp(folder.File(QStringLiteral("narrow.msk"))));
    WriteJpeg(folder, QStringLiteral("lossy.jpg"), Photo(6, 4));
    // Size and format fit here and just the compression differs. JPEG alters colours slightly, and
    // a mask's colours are keys that must match exactly.
    WriteCompressedMask(folder.File(QStringLiteral("lossy.ms2")), Mask(6, 4), COMPRESSION_JPEG);

    struct Case {
        const char* photo;
        const char* notedMask;
    };
    // When no mask exists at all, the notice names the .msk path. When one exists but is refused,
    // the notice names that file.
    const Case cases[] = {{"none.jpg", "none.msk"},     {"small.jpg", "small.ms2"},
                          {"cut.jpg", "cut.ms2"},       {"short.jpg", "short.ms2"},
                          {"narrow.jpg", "narrow.msk"}, {"lossy.jpg", "lossy.ms2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        CPaintCore core;
        // Loading a good pair first gives the core a mask that could wrongly survive the next
        // load. The notices are then cleared so that the list holds just those of the case.
        ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("good.jpg")), true), 1);
        ASSERT_FALSE(core.Mask().IsEmpty());
        report.notices.clear();
        ASSERT_EQ(core.LoadImage(folder.File(QString::fromLatin1(c.photo)), true), 1)
            << "the photograph still loads";
        EXPECT_TRUE(core.Mask().IsEmpty()) << "never the previous photograph's mask";
        EXPECT_TRUE(core.ScanMaskKeys().empty());
        // Without a mask, every position answers 0 rather than failing.
        EXPECT_EQ(core.GetMaskKeyAt(1, 1), 0);
        EXPECT_EQ(report.notices, QStringList{MaskNotice(folder.File(QString::fromLatin1(c.notedMask)))});
        const Dib shown = core.Image();
        // Key 0 is what GetMaskKeyAt returns without a mask, so a click followed by a colour
        // choice arrives here with it. It must not be taken for a real part.
        core.SetPartColor(0, MakeRgb(0, 0, 0));
        EXPECT_TRUE(core.Image() == shown) << "nothing can be painted";
    }
}

TEST(LoadImage, FailuresKeepEverything) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    WriteJpeg(folder, QStringLiteral("good.jpg"), Photo(6, 4));
    ASSERT_TRUE(WriteTiffMask(Mask(6, 4), folder.File(QStringLiteral("good.ms2"))));
    // A JPEG start marker followed by text. The length of 13 is given explicitly and covers the
    // two marker bytes and the 11 characters after them.
    folder.Write(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8 not really", 13));
    folder.Write(QStringLiteral("picture.png"), QByteArray("whatever"));
    CPaintCore core;
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("good.jpg")), true), 1);
    // Painting first makes the shown picture differ from the loaded one, so the test also catches
    // a failed load that throws away the user's painting.
    core.SetPartColor(kWall, MakeRgb(0, 90, 0));
    const Dib image = core.Image(), mask = core.Mask();
    for (const char* name : {"missing.jpg", "broken.jpg", "picture.png", ""}) {
        SCOPED_TRACE(name);
        // The empty name stands for a null path, which must be refused like a missing file.
        EXPECT_EQ(core.LoadImage(name[0] ? folder.File(QString::fromLatin1(name)) : QString(), true), 0);
        EXPECT_TRUE(core.Image() == image);
        EXPECT_TRUE(core.Mask() == mask);
        EXPECT_EQ(core.Path(), folder.File(QStringLiteral("good.jpg")).toLower());
    }
}

TEST(LoadImage, PhotographsThatCannotBeUsedSayWhyAndTheRestArePainted) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    WriteJpeg(folder, QStringLiteral("good.jpg"), Photo(6, 4));
    ASSERT_TRUE(WriteTiffMask(Mask(6, 4), folder.File(QStringLiteral("good.ms2"))));
    // Cut a third short: its lower part is missing.
    JpegSpec banded;
    banded.width = 64;
    banded.height = 96;
    const QByteArray whole = MakeJpeg(banded, [](int y, uint8_t* row) {
        // Bands of 8 rows line up with JPEG blocks, and the small ripple gives the data some
        // length. The maximum is 11 x 19 + 12 = 221.
        for (int i = 0; i < 64 * 3; ++i)
            row[i] = uint8_t((y / 8) * 19 + (i * 29) % 13);
    });
    folder.Write(QStringLiteral("cut.jpg"), whole.left(whole.size() * 2 / 3));
    ASSERT_TRUE(WriteTiffMask(Mask(64, 96), folder.File(QStringLiteral("cut.ms2"))));
    JpegSpec cmyk;
    cmyk.input = cmyk.stored = JCS_CMYK;
    cmyk.components = 4;
    // The black ink is stored as 255, so the products reduce to the other three values: 250 x 255
    // / 255 = 250.
    const uint8_t inks[4] = {250, 200, 40, 255};
    folder.Write(QStringLiteral("cmyk.jpg"), MakeFlatJpeg(cmyk, inks));
    ASSERT_TRUE(WriteTiffMask(Mask(16, 16), folder.File(QStringLiteral("cmyk.ms2"))));
    // Above the picture limit: a mask is pixel for pixel, so it is not scaled down.
    folder.Write(QStringLiteral("huge.jpg"), FlatGreyJpeg(12000, 9000));
    folder.Write(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8 not really", 13));
    folder.Write(QStringLiteral("broken.bmp"), QByteArray("BM not really"));

    struct Case {
        const char* photo;
        int loaded;
        const char* notice; // the reason's key, or none
        // Width of the picture held afterwards: 6 means that good.jpg is still there because the
        // load failed.
        int width;
    } cases[] = {
        {"cut.jpg", 1, "IDS_PHOTO_INCOMPLETE", 64}, {"cmyk.jpg", 1, nullptr, 16},
        {"huge.jpg", 0, "IDS_PHOTO_TOO_LARGE", 6},  {"broken.jpg", 0, "IDS_PHOTO_DAMAGED", 6},
        {"broken.bmp", 0, "IDS_PHOTO_DAMAGED", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        CPaintCore core;
        ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("good.jpg")), true), 1);
        report.notices.clear();
        const QString path = folder.File(QString::fromLatin1(c.photo));
        EXPECT_EQ(core.LoadImage(path, true), c.loaded);
        EXPECT_EQ(core.Width(), c.width);
        if (!c.notice) {
            EXPECT_TRUE(report.notices.isEmpty()) << report.notices.join(',').toStdString();
        } else {
            // Reasons from the JPEG path carry this prefix and those from the BMP path do not, so
            // the same key appears in two forms.
            const QString prefix =
                QString::fromLatin1(c.photo).endsWith(".jpg") ? QStringLiteral("JpgOpen: ") : QString();
            EXPECT_EQ(report.notices, QStringList{prefix + QString::fromLatin1(c.notice)});
        }
        // An incomplete photograph still counts as loaded, so it must be paintable: its mask is
        // read and both parts are found.
        if (c.loaded) {
            EXPECT_FALSE(core.Mask().IsEmpty()) << "its mask is taken as for any photograph";
            EXPECT_EQ(core.ScanMaskKeys(), (std::vector<int32_t>{kWall, kRoof}));
        }
    }
    // The missing part of the cut photograph is grey, the rest is the picture.
    CPaintCore core;
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("cut.jpg")), true), 1);
    // The last pixel lies in the part that was cut away and must have exactly the filler colour.
    EXPECT_EQ(core.Image().PixelAt(63, 95), 0x808080);
    // Row 3 is in the first band, whose values run from 0 to 12, so it is far from the filler's
    // 128.
    EXPECT_NE(core.Image().PixelAt(10, 3), 0x808080);
    // A CMYK photograph comes out in its colours: R = C x K / 255 of Adobe's inverted inks.
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("cmyk.jpg")), true), 1);
    const int32_t rgb = core.Image().PixelAt(5, 5);
    // Red is in the low byte, green in the next and blue in the third. The margin of 2 allows for
    // JPEG rounding.
    EXPECT_NEAR(rgb & 0xFF, 250, 2);
    EXPECT_NEAR((rgb >> 8) & 0xFF, 200, 2);
    EXPECT_NEAR((rgb >> 16) & 0xFF, 40, 2);
}

TEST(LoadImage, BmpPhotographsAndLoadingWithoutMask) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    ASSERT_TRUE(Photo(3, 2).SaveBmp(folder.File(QStringLiteral("logo.bmp"))));
    ASSERT_TRUE(Mask(3, 2).SaveBmp(folder.File(QStringLiteral("logo.msk"))));
    WriteJpeg(folder, QStringLiteral("good.jpg"), Photo(6, 4));
    ASSERT_TRUE(WriteTiffMask(Mask(6, 4), folder.File(QStringLiteral("good.ms2"))));

    CPaintCore core;
    ASSERT_EQ(core.LoadImage(folder.File(QStringLiteral("logo.bmp")), true), 1);
    EXPECT_TRUE(core.Image() == Photo(3, 2)) << "BMP photographs are exact";
    EXPECT_TRUE(core.Mask() == Mask(3, 2)) << "its mask is logo.msk, not the photograph itself";

    CPaintCore shop;
    ASSERT_EQ(shop.LoadImage(folder.File(QStringLiteral("good.jpg")), true), 1);
    const Dib mask = shop.Mask(), unpainted = shop.Unpainted();
    // After this the shop holds a 3 x 2 picture together with a 6 x 4 mask and a 6 x 4 copy, a
    // mismatch that painting must cope with.
    ASSERT_EQ(shop.LoadImage(folder.File(QStringLiteral("logo.bmp")), false), 1);
    EXPECT_TRUE(shop.Mask() == mask) << "loading without the mask leaves mask and copy alone";
    EXPECT_TRUE(shop.Unpainted() == unpainted);
    const Dib shown = shop.Image();
    // The kept mask does contain kWall, so the size check alone has to prevent painting. Otherwise
    // mask positions would be applied outside the smaller picture.
    shop.SetPartColor(kWall, 0);
    EXPECT_TRUE(shop.Image() == shown) << "pictures of different sizes are never painted";
    EXPECT_TRUE(report.notices.isEmpty());
}

namespace {
// Makes a complete BMP file in memory with each byte of the picture set to one value, so the value
// read back tells which file a texture came from.
QByteArray TextureBmp(int w, int h, uint8_t value) {
    return Dib(w, h, value).ToBmp();
}
} // namespace

TEST(Textures, OnlyHundredByHundredTwentyFourBitBmpsAreTaken) {
    ScopedProgramFolder folder;
    // Pattern index n loads kuvio(n + 1).bmp, so index 0 takes this good file and indexes 1 to 4
    // take the four that must be refused.
    folder.Write(QStringLiteral("Help/kuvio1.bmp"), TextureBmp(100, 100, 200));
    folder.Write(QStringLiteral("Help/kuvio2.bmp"), TextureBmp(99, 100, 10));
    folder.Write(QStringLiteral("Help/kuvio3.bmp"), TextureBmp(100, 50, 10));
    QImage grey(100, 100, QImage::Format_Grayscale8);
    grey.fill(10);
    ASSERT_TRUE(grey.save(folder.File(QStringLiteral("Help/kuvio4.bmp")), "BMP"));
    // A full file has 54 + 100 x 300 = 30054 bytes. Its header still promises them all, so the
    // size on disk has to be checked too.
    folder.Write(QStringLiteral("Help/kuvio5.bmp"), TextureBmp(100, 100, 10).left(2000));
    QByteArray topDown = TextureBmp(100, 100, 0);
    // The same picture stored top-down (negative height), first stored row white.
    topDown[22] = char(0x9C);
    topDown[23] = topDown[24] = topDown[25] = char(0xFF);
    // Pixels begin after the 54 header bytes, and a row of 100 pixels is 300 bytes with no
    // padding, so this fills exactly one row.
    memset(topDown.data() + 54, 255, 300);
    folder.Write(QStringLiteral("Help/kuvio6.bmp"), topDown);

    CPaintCore core;
    // The mask is 0 throughout, so key 0 selects both pixels as one part.
    core.SetPictures(Dib(2, 1, 150), Dib(2, 1, 0));
    EXPECT_EQ(core.SetPartPattern(0, 0xFFFFFF, 0xFFFFFF, 0), 0xFFFFFF);
    EXPECT_EQ(core.Texture().Row(0)[0], 200);
    // A flat texture has a single level, so both limits coincide. For 200 they are 255 - 200 = 55.
    EXPECT_EQ(core.textureHigh, 55);
    EXPECT_EQ(core.textureLow, 55);
    for (int refused : {1, 2, 3, 4}) {
        SCOPED_TRACE(refused);
        core.SetPartPattern(0, 0xFFFFFF, 0xFFFFFF, refused);
        // The index follows the request even when the file is refused, so it does not prove which
        // texture is in use.
        EXPECT_EQ(core.patternIndex, refused);
        EXPECT_EQ(core.Texture().Row(0)[0], 200) << "the previous texture stays";
    }
    core.SetPartPattern(0, 0xFFFFFF, 0xFFFFFF, 5);
    // The first stored row must end up on top. A reader that ignored the sign of the height would
    // put white at the bottom.
    EXPECT_EQ(core.Texture().TopRow(0)[0], 255);
    EXPECT_EQ(core.Texture().TopRow(1)[0], 0);

    CPaintCore fresh;
    fresh.SetPictures(Dib(2, 1, 150), Dib(2, 1, 0));
    // With no earlier texture to fall back on, the call answers -1 and leaves the picture as it
    // was.
    EXPECT_EQ(fresh.SetPartPattern(0, 0xFFFFFF, 0, 1), -1) << "no texture at all";
    EXPECT_TRUE(fresh.Image() == Dib(2, 1, 150));
}

TEST(Textures, ShippedTexturesAreValidAndTileWithoutSeams) {
    for (int n = 0; n < kPatternCount; ++n) {
        SCOPED_TRACE(n);
        CPaintCore core;
        const QString path = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Help/kuvio%1.bmp").arg(n + 1);
        ASSERT_TRUE(core.LoadTexture(path));
        const Dib& t = core.Texture();
        // The limits start crossed over, so the first pixel sets both.
        int lo = 255, hi = 0;
        double inner = 0, seam = 0;
        int innerCount = 0;
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x) {
                const uint8_t* p = t.Row(y) + 3 * x;
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey";
                lo = std::min<int>(lo, p[0]);
                hi = std::max<int>(hi, p[0]);
                // Neighbour differences inside the tile and across its wrap-around edges.
                const int right = t.Row(y)[3 * ((x + 1) % kTextureSize)];
                // Row counts from the bottom, so y + 1 is the neighbour above. The remainder takes
                // the last row back to row 0, as tiling does.
                const int up = t.Row((y + 1) % kTextureSize)[3 * x];
                const double d = std::abs(right - p[0]) + std::abs(up - p[0]);
                // Pixels of the last column and the top row have at least one neighbour across the
                // edge. The corner has two but is counted once.
                if (x == kTextureSize - 1 || y == kTextureSize - 1)
                    seam += d;
                else {
                    inner += d;
                    ++innerCount;
                }
            }
        // A pattern, not a flat grey; the range stays narrow (about 40 levels) so that a
        // wash keeps its two colours instead of turning them near black.
        EXPECT_GE(hi - lo, 30) << "a pattern, not a flat grey";
        // The two edges share their corner, so they hold 2 x 100 - 1 = 199 pixels, which leaves
        // 9801 inside.
        const double seamMean = seam / (2 * kTextureSize - 1);
        const double innerMean = inner / innerCount;
        // The allowance scales with the texture's own roughness: an inner mean of 10 permits a
        // seam mean below 17. The added 2 keeps very smooth textures from failing over tiny
        // differences.
        EXPECT_LT(seamMean, innerMean * 1.5 + 2) << "edges differ no more than the inside does";
    }
}
