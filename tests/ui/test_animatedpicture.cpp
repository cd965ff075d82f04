// GIF block walking, frame cutting and the animation's frame order, delays and
// disposal, on GIFs built byte by byte here.
#include "platform/syscolors.h"
#include "tests/common/testutil.h"
#include "ui/animatedpicture.h"
#include "ui/gifdecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <gtest/gtest.h>
#include <map>

namespace {

// ------------------------------------------------------------ a tiny GIF writer

QByteArray LzwEncode(const std::vector<uint8_t>& pixels, int minCodeSize) {
    // Codes are packed lowest bit first, as GIF expects. Four pixels of index 2 with minCodeSize 2
    // give the codes 4, 2, 6, 2, 5 at three bits each, and these 15 bits come out as the bytes
    // 0x94 0x55.
    QByteArray out;
    uint32_t acc = 0;
    int bits = 0;
    int codeSize = minCodeSize + 1;
    auto put = [&](int code) {
        // Fewer than 8 bits are left over after each call, so with codes of at most 12 bits the
        // accumulator holds no more than 19.
        acc |= uint32_t(code) << bits;
        bits += codeSize;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    // The two codes after the colours are reserved. For minCodeSize 2 that is 4 to clear the table
    // and 5 to end the data, so the first free code is 6.
    const int clear = 1 << minCodeSize;
    int next = clear + 2;
    std::map<std::pair<int, int>, int> dict;
    put(clear);
    // Here w is the code of the longest run matched so far and not yet written. The -1 for an
    // empty input skips the put(w) after the loop, so just the clear and end codes come out.
    int w = pixels.empty() ? -1 : pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i];
        auto it = dict.find({w, k});
        if (it != dict.end()) {
            w = it->second;
            continue;
        }
        put(w);
        if (next < 4096) {
            dict[{w, k}] = next;
            // The decoder adds its entries one code later than the encoder, so the width grows
            // when the first code that needs another bit is assigned. With three-bit codes that is
            // at next == 8, and the code after it is written with four.
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
            ++next;
        } else {
            // All 4096 codes are taken. The clear code still goes out at the old width, because
            // the decoder returns to the starting width only after reading it; k then opens the
            // new table.
            put(clear);
            dict.clear();
            codeSize = minCodeSize + 1;
            next = clear + 2;
        }
        w = k;
    }
    if (w >= 0) put(w);
    put(clear + 1);
    // The last partial byte is filled up with zero bits.
    if (bits > 0) out.append(char(acc & 0xFF));
    return out;
}

// GIF stores its 16-bit numbers low byte first: 300 becomes 0x2C 0x01.
void Put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

QByteArray SubBlocks(const QByteArray& data) {
    QByteArray b;
    // A length byte can say 255 at most, so 300 bytes become blocks of 255 and 45, and two length
    // bytes and the closing zero make 303 bytes. Empty data gives the zero alone.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - i);
        b.append(char(n));
        b.append(data.mid(i, n));
    }
    b.append('\0');
    return b;
}

// Palette of the fixtures: 0 red, 1 green, 2 blue, 3 white.
const QRgb kPalette[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

// With control false, delay and disposal are not written at all, which a reader can tell apart
// from written zeros.
struct FrameSpec {
    QRect rect;
    uint8_t index;       // every pixel of the frame has this colour
    bool control = true; // with a graphic control extension
    // In hundredths of a second, the unit of the GIF format.
    int delay = 0;
    // Stored in three bits. The tests use 1 to leave the frame in place, 2 to clear it to the
    // background and 3 to restore what was under it.
    int disposal = 0;
    std::vector<QRgb> localTable = {}; // two entries, or none
};

// The offsets describe bytes as MakeGif built them. They are not updated when a test edits bytes,
// so after an insertion the ones behind it no longer fit.
struct Gif {
    QByteArray bytes;
    std::vector<qsizetype> frameEnds; // offset just behind each frame's image block
};

Gif MakeGif(const char* version, QSize screen, const std::vector<FrameSpec>& frames, bool extras = false) {
    // Without extras the first frame starts at offset 25: 6 bytes of version, 7 of screen
    // descriptor and 12 of colour table. Tests cut at these offsets, so version must have six
    // characters.
    Gif g;
    QByteArray& b = g.bytes;
    b.append(version);
    Put16(b, screen.width());
    Put16(b, screen.height());
    b.append(char(0x80 | 0x10 | 0x01)); // global table of 4 entries
    b.append('\0');
    b.append('\0');
    for (QRgb c : kPalette) {
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    if (extras) { // a looping extension and a comment, which carry no frame
        // The length is given because the literal contains zero bytes, at which appending a plain
        // C string would stop. The 19 bytes are 3 for introducer, label and size, 11 for the name
        // and 5 for the data block with its terminator.
        b.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        b.append("\x21\xFE", 2);
        b.append(SubBlocks("made by hand"));
    }
    for (const FrameSpec& f : frames) {
        if (f.control) {
            b.append("\x21\xF9\x04", 3);
            // Disposal sits in bits 2 to 4, so 2 gives 0x08 and 3 gives 0x0C. The transparency bit
            // stays 0, so the index byte written after the delay has no effect.
            b.append(char((f.disposal & 7) << 2));
            Put16(b, f.delay);
            b.append("\x00\x00", 2);
        }
        // This comment lies between the control extension and its image, so a walker that ties the
        // delay to the very next block would lose it.
        if (extras) {
            b.append("\x21\xFE", 2);
            b.append(SubBlocks("between"));
        }
        b.append(char(0x2C));
        Put16(b, f.rect.x());
        Put16(b, f.rect.y());
        Put16(b, f.rect.width());
        Put16(b, f.rect.height());
        b.append(f.localTable.empty() ? '\0' : char(0x80)); // a local table of 2 entries
        for (QRgb c : f.localTable) {
            b.append(char(qRed(c)));
            b.append(char(qGreen(c)));
            b.append(char(qBlue(c)));
        }
        b.append(char(2)); // LZW minimum code size
        // The code size of 2 is kept for a local table of two entries too, but index must then be
        // 0 or 1.
        std::vector<uint8_t> pixels(size_t(f.rect.width() * f.rect.height()), f.index);
        b.append(SubBlocks(LzwEncode(pixels, 2)));
        // Taken after the zero that ends the image data, so a file cut exactly here still holds
        // the whole frame.
        g.frameEnds.push_back(b.size());
    }
    b.append(char(0x3B));
    return g;
}

QImage Decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// Two frames: a full red one with delay 3 and disposal 2, then a blue square
// with delay 20 and disposal 3.
Gif TwoFrames(const char* version = "GIF89a") {
    return MakeGif(version, QSize(6, 4),
                   {{QRect(0, 0, 6, 4), 0, true, 3, 2}, {QRect(2, 1, 2, 2), 2, true, 20, 3}});
}

QRgb Px(const QImage& img, int x, int y) {
    // Forcing the alpha to opaque lets any image format be compared with qRgb values, whose alpha
    // is 255.
    return img.pixel(x, y) | 0xFF000000u;
}
QRgb BtnFace() {
    return ToQColor(GetSysColor(COLOR_BTNFACE)).rgb();
}

} // namespace

// ------------------------------------------------------------ walker

TEST(GifWalker, HeaderVersionsAndScreen) {
    for (const char* version : {"GIF87a", "GIF89a"}) {
        const Gif g = TwoFrames(version);
        CGifWalker w(g.bytes);
        EXPECT_TRUE(w.IsGif()) << version;
        EXPECT_EQ(w.Width(), 6);
        EXPECT_EQ(w.Height(), 4);
        EXPECT_EQ(w.GlobalColorTableSize(), 12);
        EXPECT_EQ(w.CountFrames(), 2) << version;
    }
    // "GIF8" and the empty string are shorter than the six bytes they replace, so the bytes behind
    // them slide into the signature's place.
    for (const char* other : {"GIF90a", "GIF8", "PNG89a", ""}) {
        QByteArray bytes = TwoFrames().bytes;
        bytes.replace(0, 6, other);
        EXPECT_FALSE(CGifWalker(bytes).IsGif()) << other;
        EXPECT_FALSE(HasGifSignature(bytes)) << other;
        EXPECT_EQ(CGifWalker(bytes).CountFrames(), 0) << other;
    }
}

TEST(GifWalker, OneFrameWithoutControlExtension) {
    const Gif g = MakeGif("GIF87a", QSize(3, 2), {{QRect(0, 0, 3, 2), 1, false}});
    CGifWalker w(g.bytes);
    EXPECT_EQ(w.CountFrames(), 1);
    const auto frames = w.CutFrames();
    ASSERT_EQ(frames.size(), 1u);
    // The -1 keeps a missing control extension apart from a written delay of 0.
    EXPECT_EQ(frames[0].delay, -1);
    EXPECT_EQ(frames[0].disposal, 0);
    EXPECT_EQ(QRect(frames[0].left, frames[0].top, frames[0].width, frames[0].height), QRect(0, 0, 3, 2));
}

TEST(GifWalker, CutsFramesWithDelaysDisposalAndPlaces) {
    // The comments and the looping extension must change neither the count nor what is read for
    // each frame.
    for (bool extras : {false, true}) {
        const Gif g =
            MakeGif("GIF89a", QSize(6, 4),
                    {{QRect(0, 0, 6, 4), 0, true, 3, 2}, {QRect(2, 1, 2, 2), 2, true, 20, 3}}, extras);
        CGifWalker w(g.bytes);
        ASSERT_EQ(w.CountFrames(), 2) << extras;
        const auto frames = w.CutFrames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].delay, 3);
        EXPECT_EQ(frames[0].disposal, 2);
        EXPECT_EQ(frames[1].delay, 20);
        EXPECT_EQ(frames[1].disposal, 3);
        EXPECT_EQ(QRect(frames[1].left, frames[1].top, frames[1].width, frames[1].height), QRect(2, 1, 2, 2));

        // Each cut is header + screen + colour table, the frame's own bytes and a trailer.
        const QByteArray prefix = g.bytes.left(13 + 12);
        for (const GifFrame& f : frames) {
            EXPECT_TRUE(f.gif.startsWith(prefix));
            EXPECT_EQ(f.gif.back(), char(0x3B));
            // What is left without prefix and trailer must occur in the source as one unbroken
            // run, so a cut may not join a control extension to its image by dropping the comment
            // between them.
            EXPECT_NE(g.bytes.indexOf(f.gif.mid(prefix.size(), f.gif.size() - prefix.size() - 1)), -1);
        }
        // ... and decodes on its own to that frame on the logical screen.
        const QImage second = Decode(frames[1].gif);
        ASSERT_FALSE(second.isNull());
        // These are the first and last pixels of the 2 x 2 square, so the cut has kept the frame's
        // offset on the screen.
        EXPECT_EQ(Px(second, 2, 1), kPalette[2]);
        EXPECT_EQ(Px(second, 3, 2), kPalette[2]);
        EXPECT_EQ(Px(Decode(frames[0].gif), 5, 3), kPalette[0]);
    }
}

TEST(GifWalker, TruncatedAtEveryByteCountsOnlyWholeFrames) {
    const Gif g = MakeGif("GIF89a", QSize(6, 4),
                          {{QRect(0, 0, 6, 4), 0, true, 3, 2}, {QRect(2, 1, 2, 2), 2, true, 20, 3}}, true);
    // The trailer is the last byte, so no cut contains it. At the greatest length both frames must
    // still count without it.
    for (qsizetype len = 0; len < g.bytes.size(); ++len) {
        // An exact-size heap copy, so that a read past the end is a read past the buffer.
        std::vector<uint8_t> cut(g.bytes.begin(), g.bytes.begin() + len);
        CGifWalker w(cut.data(), cut.size());
        int whole = 0;
        // The end offsets are exclusive, so a frame is whole as soon as its end equals the length.
        for (qsizetype end : g.frameEnds)
            whole += end <= len ? 1 : 0;
        EXPECT_EQ(w.CountFrames(), whole) << "length " << len;
        EXPECT_EQ(int(w.CutFrames().size()), whole) << "length " << len;
    }
}

TEST(GifWalker, BrokenBlocksStopTheWalk) {
    // Here spoil damages a fresh copy of the file, and frames is the number of frames that must
    // still be counted in front of the damage.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> spoil;
        int frames;
    };
    const Gif g = TwoFrames();
    const qsizetype second = g.frameEnds[0]; // where the second frame's control extension starts
    // In the sub-block case, 8 bytes of control extension, 10 of image descriptor and 1 of code
    // size lead to the first length byte, which then claims 240 bytes. The short colour table
    // keeps 7 of its 12 bytes.
    const std::vector<Case> cases = {
        {"unknown extension label", [&](QByteArray& b) { b[second + 1] = char(0x77); }, 1},
        {"stray byte before frame", [&](QByteArray& b) { b[second] = char(0x00); }, 1},
        {"trailer right after the table",
         [&](QByteArray& b) {
             b.truncate(25);
             b.append(char(0x3B));
         },
         0},
        {"sub-block longer than the file", [&](QByteArray& b) { b[second + 8 + 11] = char(0xF0); }, 1},
        {"control extension without an image",
         [&](QByteArray& b) {
             // Keeps the first frame and the eight bytes of the second control extension.
             b.truncate(second + 8);
             b.append(char(0x3B));
         },
         1},
        {"global colour table cut short", [&](QByteArray& b) { b.truncate(20); }, 0},
    };
    for (const Case& c : cases) {
        QByteArray bytes = g.bytes;
        c.spoil(bytes);
        EXPECT_EQ(CGifWalker(bytes).CountFrames(), c.frames) << c.name;
    }
}

TEST(GifWalker, PlainTextBlockCountsButGivesNoPicture) {
    Gif g = TwoFrames();
    QByteArray text("\x21\x01\x0C", 3);
    text.append(QByteArray(12, '\0'));
    text.append(SubBlocks("hi"));
    g.bytes.insert(g.frameEnds[0], text);
    CGifWalker w(g.bytes);
    EXPECT_EQ(w.CountFrames(), 3);
    // The two counts can differ, so CountFrames() is no valid bound for an index into the result
    // of CutFrames().
    EXPECT_EQ(w.CutFrames().size(), 2u);
}

TEST(GifWalker, LocalColourTableAndFramesPastTheScreen) {
    const QRgb orange = qRgb(224, 123, 57);
    // The second frame has its own colours and hangs over the screen's right and bottom edges.
    const Gif g = MakeGif(
        "GIF89a", QSize(4, 4),
        {{QRect(0, 0, 4, 4), 3, true, 10, 1}, {QRect(2, 2, 5, 5), 1, true, 10, 1, {qRgb(0, 0, 0), orange}}});
    CGifWalker w(g.bytes);
    ASSERT_EQ(w.CountFrames(), 2);
    const auto frames = w.CutFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The cut reports the width as stored. On the 4 x 4 canvas just the part from (2, 2) to (3, 3)
    // can show.
    EXPECT_EQ(frames[1].width, 5);

    CAnimatedPicture pic;
    // With an empty scheduler the frames advance by the explicit Tick() calls, independent of real
    // time.
    pic.SetTickScheduler([](int) {});
    ASSERT_TRUE(pic.Load(g.bytes));
    EXPECT_EQ(pic.PictureSize(), QSize(4, 4));
    pic.StartDisplay();
    pic.Tick();
    const QImage& c = pic.Animator().Canvas();
    EXPECT_EQ(Px(c, 3, 3), orange) << "drawn with the frame's own colours";
    EXPECT_EQ(Px(c, 1, 1), kPalette[3]);
}

// ------------------------------------------------------------ playing

TEST(AnimatedPicture, PlaysFramesInOrderWithTheirDelaysAndDisposal) {
    // Red full frame (delay 3, disposal 2), blue square (delay 20, disposal 3),
    // green corner without a control extension.
    const Gif g = MakeGif("GIF89a", QSize(6, 4),
                          {{QRect(0, 0, 6, 4), 0, true, 3, 2},
                           {QRect(2, 1, 2, 2), 2, true, 20, 3},
                           {QRect(0, 0, 1, 1), 1, false}});
    CAnimatedPicture pic;
    std::vector<int> waits;
    pic.SetTickScheduler([&](int ms) { waits.push_back(ms); });
    ASSERT_TRUE(pic.Load(g.bytes));
    EXPECT_TRUE(pic.IsAnimated());
    EXPECT_EQ(pic.size(), QSize(6, 4));
    EXPECT_FALSE(pic.StartDisplay()); // an animation answers 0, as callers expect

    // The reference is kept across the ticks, so the later checks rely on the animator drawing
    // into this same image.
    const QImage& c = pic.Animator().Canvas();
    EXPECT_EQ(pic.Animator().CurrentFrame(), 0);
    EXPECT_EQ(Px(c, 0, 0), kPalette[0]);

    pic.Tick(); // frame 0 disposed to background, then the blue square
    EXPECT_EQ(pic.Animator().CurrentFrame(), 1);
    EXPECT_EQ(Px(c, 0, 0), BtnFace());
    EXPECT_EQ(Px(c, 2, 1), kPalette[2]);

    pic.Tick(); // the square is restored to what was under it, then the green corner
    EXPECT_EQ(pic.Animator().CurrentFrame(), 2);
    EXPECT_EQ(Px(c, 2, 1), BtnFace());
    EXPECT_EQ(Px(c, 0, 0), kPalette[1]);

    pic.Tick(); // back to the first frame after a fill with the background
    EXPECT_EQ(pic.Animator().CurrentFrame(), 0);
    EXPECT_EQ(Px(c, 5, 3), kPalette[0]);

    // StartDisplay() asks for the first wait and each tick for one more. A delay of 3 would be 30
    // ms but is raised to 100, 20 gives 200, and the frame without a control extension gets 100.
    EXPECT_EQ(waits, (std::vector<int>{100, 200, 100, 100}));

    pic.Stop();
    pic.Tick();
    EXPECT_EQ(waits.size(), 4u) << "a stopped animation does not tick";
}

TEST(AnimatedPicture, WrapClearsToBackgroundBeforeTheFirstFrame) {
    // The first frame covers only a corner, so the fill at the wrap is visible.
    const Gif g = MakeGif("GIF89a", QSize(4, 4),
                          {{QRect(0, 0, 1, 1), 0, true, 10, 1}, {QRect(1, 1, 3, 3), 2, true, 10, 1}});
    CAnimatedPicture pic;
    pic.SetTickScheduler([](int) {});
    ASSERT_TRUE(pic.Load(g.bytes));
    pic.StartDisplay();
    const QImage& c = pic.Animator().Canvas();
    // Pixel (3, 3) lies outside the first frame. The fill before the first frame uses COLOR_MENU,
    // while the one at the wrap uses COLOR_BTNFACE.
    EXPECT_EQ(Px(c, 3, 3), ToQColor(GetSysColor(COLOR_MENU)).rgb()) << "the prepared fill before any frame";
    pic.Tick();
    EXPECT_EQ(Px(c, 0, 0), kPalette[0]) << "disposal 1 leaves the frame in place";
    EXPECT_EQ(Px(c, 3, 3), kPalette[2]);
    pic.Tick();
    EXPECT_EQ(Px(c, 0, 0), kPalette[0]);
    // Disposal 1 alone would have left the blue here, so the background can only come from the
    // fill at the wrap.
    EXPECT_EQ(Px(c, 3, 3), BtnFace());
}

TEST(AnimatedPicture, TimerAdvancesFramesAndStopEndsIt) {
    const Gif g = TwoFrames();
    CAnimatedPicture pic;
    // No scheduler is set in this test, so the control runs on its own timer.
    ASSERT_TRUE(pic.Load(g.bytes));
    pic.StartDisplay();
    EXPECT_TRUE(pic.IsRunning());
    EXPECT_EQ(pic.Animator().CurrentFrame(), 0);
    EXPECT_TRUE(WaitUntil([&] { return pic.Animator().CurrentFrame() == 1; }));
    pic.Stop();
    EXPECT_FALSE(pic.IsRunning());
    RunTimersDueWithin(400); // twice the longest frame's delay
    EXPECT_EQ(pic.Animator().CurrentFrame(), -1) << "stopped: nothing further is drawn";
}

TEST(AnimatedPicture, StillPicturesAndSingleFrameGifsDrawOnce) {
    QImage still(5, 3, QImage::Format_RGB32);
    still.fill(qRgb(10, 200, 30));
    // Both formats are lossless, so the colour can be compared exactly.
    for (const char* format : {"BMP", "PNG"}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        still.save(&buf, format);
        CAnimatedPicture pic;
        pic.SetTickScheduler([](int) { ADD_FAILURE() << "a still picture has no timer"; });
        ASSERT_TRUE(pic.Load(bytes)) << format;
        EXPECT_FALSE(pic.IsAnimated());
        EXPECT_EQ(pic.PictureSize(), QSize(5, 3));
        // A still picture answers true and an animation false, though both are shown.
        EXPECT_TRUE(pic.StartDisplay());
        EXPECT_FALSE(pic.IsRunning());
        EXPECT_EQ(Px(pic.Animator().Canvas(), 4, 2), qRgb(10, 200, 30)) << format;
        EXPECT_EQ(pic.BackgroundColor(), GetSysColor(COLOR_BTNFACE));
    }
    // The delay of 20 must not start a timer, since there is no second frame to go to.
    const Gif one = MakeGif("GIF89a", QSize(3, 2), {{QRect(0, 0, 3, 2), 2, true, 20, 0}});
    CAnimatedPicture pic;
    ASSERT_TRUE(pic.Load(one.bytes));
    EXPECT_FALSE(pic.IsAnimated());
    EXPECT_TRUE(pic.StartDisplay());
    EXPECT_FALSE(pic.IsRunning());
    EXPECT_EQ(Px(pic.Animator().Canvas(), 2, 1), kPalette[2]);
}

TEST(AnimatedPicture, BadDataLeavesTheControlEmpty) {
    const Gif g = TwoFrames();
    QByteArray otherVersion = g.bytes;
    otherVersion.replace(0, 6, "GIF90a");
    QByteArray hugeScreen = g.bytes;
    // Bytes 6 to 9 are the screen's width and height, two bytes each.
    hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = char(0xFF);
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},           {"garbage", QByteArray("this is not a picture")},
        {"header only", g.bytes.left(13)}, {"cut inside the first frame", g.bytes.left(g.frameEnds[0] - 3)},
        {"unknown version", otherVersion}, {"screen of 65535 x 65535", hugeScreen},
    };
    for (const auto& [name, bytes] : cases) {
        CAnimatedPicture pic;
        EXPECT_FALSE(pic.Load(bytes)) << name;
        EXPECT_FALSE(pic.StartDisplay()) << name;
        // A running animation also makes StartDisplay() return false, so this check is what tells
        // failure from playing.
        EXPECT_FALSE(pic.IsRunning()) << name;
    }
    // A load that fails after a good one leaves nothing of the old picture.
    CAnimatedPicture pic;
    ASSERT_TRUE(pic.Load(g.bytes));
    EXPECT_FALSE(pic.Load(QByteArray("junk")));
    EXPECT_FALSE(pic.StartDisplay());
    EXPECT_EQ(pic.Animator().FrameCount(), 0);
}

TEST(AnimatedPicture, TransferAnimationResource) {
    CAnimatedPicture pic;
    EXPECT_FALSE(pic.LoadFromResource(9999, "GIF"));
    ASSERT_TRUE(pic.LoadFromResource(255, "GIF"));
    EXPECT_EQ(pic.PictureSize(), QSize(227, 50));
    // An assertion, because the loop below indexes eight frames.
    ASSERT_EQ(pic.Animator().FrameCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pic.Animator().FrameAt(i).delay, 20) << i;
        EXPECT_EQ(pic.Animator().FrameAt(i).disposal, 1) << i;
        EXPECT_EQ(CFrameAnimator::DelayToMs(pic.Animator().FrameAt(i).delay), 200);
    }
    std::vector<int> waits;
    // Set before StartDisplay(), which already asks for the first wait.
    pic.SetTickScheduler([&](int ms) { waits.push_back(ms); });
    pic.StartDisplay();
    // A deep copy is taken because the next tick changes the canvas.
    QImage previous = pic.Animator().Canvas().copy();
    for (int i = 1; i < 8; ++i) {
        pic.Tick();
        EXPECT_EQ(pic.Animator().CurrentFrame(), i);
        EXPECT_NE(pic.Animator().Canvas(), previous) << "frame " << i << " moves something";
        previous = pic.Animator().Canvas().copy();
    }
    // One wait from StartDisplay() and seven from the ticks make eight, and the animation has not
    // wrapped yet.
    EXPECT_EQ(waits, std::vector<int>(8, 200));
}
