// The one JPEG decoder of photographs, thumbnails and logos: every colour model
// into BGR, pictures above the limit at a smaller scale, and files whose data
// ends early shown as far as they go.
#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// R, G, B of a pixel counted from the top.
struct Rgb {
    int r, g, b;
};
Rgb PixelRgb(const Dib& d, int x, int y) {
    const int32_t c = d.PixelAt(x, y);
    return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

// Bands of eight rows, each its own colour, with fine texture so that every
// block costs data.
QByteArray BandedJpeg(const JpegSpec& spec) {
    return MakeJpeg(spec, [&spec](int y, uint8_t* row) {
        for (int x = 0; x < spec.width; ++x)
            for (int c = 0; c < spec.components; ++c)
                row[x * spec.components + c] = uint8_t((y / 8) * 37 + c * 60 + ((x * 13 + y * 7) % 11) * 3);
    });
}

bool RowsEqual(const Dib& a, const Dib& b, int from, int to) {
    for (int y = from; y < to; ++y)
        if (std::memcmp(a.TopRow(y), b.TopRow(y), size_t(a.Width()) * 3) != 0) return false;
    return true;
}

bool RowsAreGrey(const Dib& d, int from, int to) {
    for (int y = from; y < to; ++y)
        for (int x = 0; x < d.Width() * 3; ++x)
            if (d.TopRow(y)[x] != 128) return false;
    return true;
}
} // namespace

TEST(JpegColours, EveryColourModelComesOutAsRgb) {
    // Inverted inks (Adobe's files and every YCCK file): R = C * K / 255 of the stored
    // values. Plain CMYK: R = (255 - C) * (255 - K) / 255.
    struct Case {
        const char* name;
        J_COLOR_SPACE input;
        int components;
        J_COLOR_SPACE stored;
        bool adobe;
        uint8_t sample[4];
        Rgb expected;
    } cases[] = {
        {"YCbCr", JCS_RGB, 3, JCS_UNKNOWN, true, {200, 100, 50, 0}, {200, 100, 50}},
        {"RGB stored as RGB", JCS_RGB, 3, JCS_RGB, true, {30, 160, 220, 0}, {30, 160, 220}},
        {"greyscale", JCS_GRAYSCALE, 1, JCS_UNKNOWN, true, {90, 0, 0, 0}, {90, 90, 90}},
        {"Adobe CMYK", JCS_CMYK, 4, JCS_CMYK, true, {200, 150, 100, 220}, {173, 129, 86}},
        {"plain CMYK", JCS_CMYK, 4, JCS_CMYK, false, {200, 150, 100, 220}, {8, 14, 21}},
        {"YCCK", JCS_CMYK, 4, JCS_YCCK, true, {200, 150, 100, 220}, {173, 129, 86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegSpec spec;
        spec.input = c.input;
        spec.components = c.components;
        spec.stored = c.stored;
        spec.adobeMarker = c.adobe;
        spec.quality = 100;
        Dib out;
        const JpegResult r = DecodeJpeg(MakeFlatJpeg(spec, c.sample), out);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(out.Width(), 16);
        ASSERT_EQ(out.Height(), 16);
        for (const auto& [x, y] : {std::pair{0, 0}, {15, 15}, {7, 9}}) {
            const Rgb p = PixelRgb(out, x, y);
            EXPECT_NEAR(p.r, c.expected.r, 2) << x << "," << y;
            EXPECT_NEAR(p.g, c.expected.g, 2) << x << "," << y;
            EXPECT_NEAR(p.b, c.expected.b, 2) << x << "," << y;
        }
    }
}

TEST(JpegTruncated, DataEndingEarlyShowsWhatThereIsAndGreyBelow) {
    struct Case {
        const char* name;
        bool progressive;
    } cases[] = {{"baseline", false}, {"progressive", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegSpec spec;
        spec.width = 64;
        spec.height = 256;
        spec.progressive = c.progressive;
        const QByteArray whole = BandedJpeg(spec);
        Dib full;
        ASSERT_TRUE(DecodeJpeg(whole, full).ok);

        Dib cut;
        const JpegResult r = DecodeJpeg(whole.left(whole.size() * 2 / 3), cut);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.truncated);
        EXPECT_TRUE(r.warning.isEmpty()) << "the end of the data is told as truncation, not as a warning";
        ASSERT_EQ(cut.Width(), 64);
        ASSERT_EQ(cut.Height(), 256);
        if (!c.progressive) {
            // The rows the data reached are those of the whole file; the rest is grey.
            EXPECT_TRUE(RowsEqual(cut, full, 0, 64));
            EXPECT_TRUE(RowsAreGrey(cut, 224, 256));
        } else {
            // Every scan is read first: the picture is all there, less refined where data is missing.
            EXPECT_FALSE(RowsAreGrey(cut, 0, 8));
        }
    }
}

TEST(JpegTruncated, WholeFilesAreNotTakenForCutOnes) {
    JpegSpec spec;
    spec.width = 40;
    spec.height = 48;
    const QByteArray whole = BandedJpeg(spec);
    Dib full;
    const JpegResult plain = DecodeJpeg(whole, full);
    ASSERT_TRUE(plain.ok);
    EXPECT_FALSE(plain.truncated);

    // Without its end marker the picture is still whole.
    Dib noEnd;
    const JpegResult r = DecodeJpeg(whole.left(whole.size() - 2), noEnd);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.truncated);
    EXPECT_TRUE(noEnd == full);

    // Stray bytes before the end marker: the picture is whole, the decoder only complains.
    QByteArray stray = whole;
    stray.insert(stray.size() - 2, QByteArray(32, 0));
    Dib strayOut;
    const JpegResult s = DecodeJpeg(stray, strayOut);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_FALSE(s.truncated);
    EXPECT_FALSE(s.warning.isEmpty());
    EXPECT_TRUE(strayOut == full);
}

TEST(JpegTruncated, CutBeforeAnyRowOfBlocksIsDamaged) {
    JpegSpec spec;
    spec.width = 64;
    spec.height = 64;
    const QByteArray whole = BandedJpeg(spec);
    const int sos = int(whole.indexOf(QByteArray("\xFF\xDA", 2)));
    const int dataAt = sos + 2 + (uint8_t(whole[sos + 2]) << 8 | uint8_t(whole[sos + 3]));
    // In the headers, right after them, and a few bytes into the first row of blocks.
    for (qsizetype keep : {0, 2, sos / 2, sos, dataAt, dataAt + 8}) {
        SCOPED_TRACE(keep);
        Dib out(2, 2);
        const JpegResult r = DecodeJpeg(whole.left(keep), out);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, JpegFailure::Damaged);
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST(JpegScaling, PicturesAboveTheLimitComeAtTheLargestScaleThatFits) {
    struct Case {
        int width, height, scale;
    } cases[] = {
        {10000, 10000, 1}, // exactly the limit
        {12000, 9000, 2},  // a 108-megapixel phone camera
        {20000, 20000, 2}, // a half is exactly the limit
        {24000, 18000, 4}, // a half would still be 108 megapixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QByteArray jpg = FlatGreyJpeg(c.width, c.height);
        Dib out;
        JpegResult r;
        const long grew = PeakMemoryGrowthMiB([&] { r = DecodeJpeg(jpg, out); });
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.scale, c.scale);
        EXPECT_EQ(out.Width(), c.width / c.scale);
        EXPECT_EQ(out.Height(), c.height / c.scale);
        EXPECT_EQ(out.PixelAt(out.Width() - 1, out.Height() - 1), 0x808080);
        // No more than the picture that comes out (3 bytes a pixel) and some room.
        EXPECT_LT(grew, int64_t(out.Width()) * out.Height() * 3 / (1024 * 1024) + 64);
        out.Clear();

        // A photograph painted through its mask cannot be scaled: above the limit it is refused.
        const JpegResult full = DecodeJpeg(jpg, out, JpegScaling::FullSizeOnly);
        EXPECT_EQ(full.ok, c.scale == 1);
        if (c.scale > 1) {
            EXPECT_EQ(full.failure, JpegFailure::TooLarge);
        }
    }
}

TEST(JpegFailures, TheReasonIsToldApart) {
    ScopedProgramFolder folder;
    Dib out;
    const JpegResult missing = DecodeJpegFile(folder.File(QStringLiteral("missing.jpg")), out);
    EXPECT_EQ(missing.failure, JpegFailure::Unreadable);
    const JpegResult notJpeg = DecodeJpeg(QByteArray("GIF89a, not a JPEG at all"), out);
    EXPECT_EQ(notJpeg.failure, JpegFailure::Damaged);
    // A 12-bit JPEG: the precision byte of the frame header says so.
    JpegSpec spec;
    QByteArray twelveBit = BandedJpeg(spec);
    twelveBit[int(twelveBit.indexOf(QByteArray("\xFF\xC0", 2))) + 4] = 12;
    const JpegResult precision = DecodeJpeg(twelveBit, out);
    EXPECT_FALSE(precision.ok);
    EXPECT_EQ(precision.failure, JpegFailure::Unsupported);
    for (const JpegResult* r : {&missing, &notJpeg, &precision}) {
        EXPECT_FALSE(r->ok);
        EXPECT_FALSE(JpegFailureText(r->failure).isEmpty());
    }
    EXPECT_TRUE(out.IsEmpty());
}
