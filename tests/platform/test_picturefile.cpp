// The one reader of pictures from outside: the kind comes from the bytes, never the name;
// JPEG-like bytes meet the JPEG decoder's limits, BMP, PNG, GIF and ICO Qt's reader of that
// kind alone, and every declared size is judged before anything is decoded.
#include "platform/picturefile.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Encodes in memory with the Qt writer that `format` names. A failed save is recorded as a test
// failure, but the bytes are still returned, possibly none, so the caller carries on with them.
QByteArray Saved(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// The colours differ from pixel to pixel while 40 * x and 50 * y stay within 255, that is up to 7
// columns and 6 rows. At 5 x 4 the largest values are 160 and 150.
QImage Picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 * x, 50 * y, 200));
    return image;
}

// A 1 x 1 GIF, its logical screen `width` x `height`.
QByteArray Gif(int width = 1, int height = 1) {
    QByteArray gif("GIF89a", 6);
    // Each size goes in as two bytes, low byte first, so it must fit in 16 bits: 20000 is 0x4E20
    // and is stored as 20 4E.
    gif.append(char(width & 0xFF))
        .append(char(width >> 8))
        .append(char(height & 0xFF))
        .append(char(height >> 8));
    // The lengths are given because the data holds zero bytes; without them, append would stop at
    // the first zero. Each must match its literal's byte count.
    gif.append("\x80\x00\x00\xFF\x00\x00\x00\x00\x00", 9); // two colours: red, black
    gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
    return gif;
}
} // namespace

TEST(PictureFile, TheKindComesFromTheBytes) {
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(Dib::FromQImage(Picture(5, 4)), 90, jpeg).ok);
    struct Case {
        const char* what;
        QByteArray bytes;
        // The kind is expected even when reading fails: a BMP cut to 30 bytes is still reported as
        // Bmp.
        PictureKind kind;
        int width; // 0: refused
    } cases[] = {
        {"BMP", Saved(Picture(5, 4), "BMP"), PictureKind::Bmp, 5},
        {"PNG", Saved(Picture(5, 4), "PNG"), PictureKind::Png, 5},
        {"GIF", Gif(), PictureKind::Gif, 1},
        {"JPEG", jpeg, PictureKind::Jpeg, 5},
        {"PPM", Saved(Picture(5, 4), "PPM"), PictureKind::Unknown, 0},
        {"XPM", Saved(Picture(5, 4), "XPM"), PictureKind::Unknown, 0},
        {"ICO", Saved(Picture(5, 4), "ICO"), PictureKind::Ico, 5},
        {"SVG", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"4\"/>"),
         PictureKind::Unknown, 0},
        {"nothing", QByteArray(), PictureKind::Unknown, 0},
        {"a BMP's first bytes only", Saved(Picture(5, 4), "BMP").left(30), PictureKind::Bmp, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Catches a writer that produced nothing. An empty array would let the PPM and XPM cases
        // be refused without testing those formats.
        ASSERT_TRUE(c.bytes.isEmpty() == (c.what == std::string("nothing")));
        EXPECT_EQ(PictureKindOf(c.bytes), c.kind);
        // Under a name of another kind: the name decides nothing.
        const QString path = dir.filePath(c.kind == PictureKind::Bmp ? "picture.png" : "picture.bmp");
        WriteAll(path, c.bytes);
        QImage image;
        // Starts non-empty, so the width check below also proves that a refused read clears the
        // old picture.
        Dib dib(2, 2);
        const PictureResult fromBytes = ReadPicture(c.bytes, image);
        const PictureResult fromFile = ReadPictureFile(path, dib);
        for (const PictureResult& r : {fromBytes, fromFile}) {
            EXPECT_EQ(r.ok, c.width > 0);
            EXPECT_EQ(r.kind, c.kind);
            EXPECT_EQ(r.failure, c.width > 0 ? JpegFailure::None : JpegFailure::Damaged);
        }
        // A null QImage has width 0, so one expected number serves both accepted and refused
        // cases.
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(dib.Width(), c.width);
        if (c.width > 0) {
            EXPECT_EQ(ReadPictureFile(path).size(), image.size());
        }
    }
    QImage none;
    // A file that can't be opened is told apart from one whose bytes are bad, which gives Damaged
    // above.
    EXPECT_EQ(ReadPictureFile(dir.filePath("missing.png"), none).failure, JpegFailure::Unreadable);
}

// The 5 x 4 picture has 20 pixels, so a limit of 19 must refuse it and 20 must accept it. The GIF
// holds a single pixel, so only its declared screen of 200 million pixels can make it too large.
TEST(PictureFile, DeclaredSizesAreJudgedBeforeDecoding) {
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(Dib::FromQImage(Picture(5, 4)), 90, jpeg).ok);
    const QByteArray bmp = Saved(Picture(5, 4), "BMP");
    // A default QSize is invalid and here asks for no particular size; Unknown for `only` accepts
    // a JPEG as well as a BMP.
    const auto options = [](int64_t maxPixels, QSize size, PictureKind only = PictureKind::Unknown) {
        PictureOptions o;
        o.maxPixels = maxPixels;
        o.size = size;
        o.only = only;
        return o;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        PictureOptions options;
        JpegFailure failure;
    } cases[] = {
        {"a GIF whose screen is 20000 x 10000", Gif(20000, 10000), {}, JpegFailure::TooLarge},
        {"a BMP above the caller's limit", bmp, options(19, {}), JpegFailure::TooLarge},
        {"a JPEG above the caller's limit", jpeg, options(19, {}), JpegFailure::TooLarge},
        {"a BMP of another size than asked", bmp, options(kMaxPicturePixels, QSize(4, 4)),
         JpegFailure::Damaged},
        {"a JPEG of another size than asked", jpeg, options(kMaxPicturePixels, QSize(5, 5)),
         JpegFailure::Damaged},
        {"a JPEG where only BMP is taken", jpeg, options(kMaxPicturePixels, {}, PictureKind::Bmp),
         JpegFailure::Damaged},
        {"a BMP at the caller's limit and size", bmp, options(20, QSize(5, 4), PictureKind::Bmp),
         JpegFailure::None},
        {"a JPEG at the caller's limit", jpeg, options(20, {}), JpegFailure::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Width 3 is neither of the results expected below, so an output left untouched fails the
        // test.
        Dib out(3, 3);
        const PictureResult r = ReadPicture(c.bytes, out, c.options);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.ok, c.failure == JpegFailure::None);
        EXPECT_EQ(out.Width(), r.ok ? 5 : 0);
    }
}
