#include "ui/dibbuffer.h"
#include "ui/draweffects.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Canvas(int w, int h, QColor fill = Qt::white) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

ColorRef At(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// A generator that always answers the same number: no grain at all.
CDrawEffects::RandomSource Constant(int v) {
    return [v] { return v; };
}

} // namespace

// ---- CDibBuffer ----

TEST(DibBuffer, StrideFollowsBitCountAndRowsArePaddedToFourBytes) {
    struct Case {
        int width, bits, stride;
    } cases[] = {{3, 8, 4}, {4, 8, 4}, {5, 8, 8},   {5, 1, 4},  {33, 1, 8},
                 {1, 4, 4}, {9, 4, 8}, {3, 24, 12}, {3, 32, 12}};
    for (const Case& c : cases) {
        CDibBuffer b;
        ASSERT_TRUE(b.Create(c.width, 2, c.bits)) << c.width << "x" << c.bits;
        EXPECT_EQ(b.GetStride(), c.stride) << c.width << "x" << c.bits;
        EXPECT_EQ(b.SizeImage(), int64_t(c.stride) * 2);
        EXPECT_EQ(b.PaletteEntries(), c.bits == 1 ? 2 : c.bits == 4 ? 16 : c.bits == 8 ? 256 : 0);
    }
}

TEST(DibBuffer, RefusesBadAndHugeSizes) {
    CDibBuffer b;
    EXPECT_FALSE(b.Create(-1, 5, 8));
    EXPECT_FALSE(b.Create(40000, 40000, 8)); // 1.6e9 pixels: refused, not attempted
    EXPECT_FALSE(b.Create(10, 10, 7));
    EXPECT_EQ(b.GetBits(), nullptr);
    EXPECT_TRUE(b.Create(0, 10, 8)); // a buffer without pixels draws nothing
    EXPECT_EQ(b.GetBits(), nullptr);
    QImage img = Canvas(4, 4);
    QPainter p(&img);
    b.Draw(p, 0, 0);
    p.end();
    EXPECT_EQ(At(img, 0, 0), 0xFFFFFF);
}

TEST(DibBuffer, SetPixelCountsRowsFromTheTopAndIgnoresOutsiders) {
    CDibBuffer b;
    ASSERT_TRUE(b.Create(3, 4, 8));
    b.SetPixel(1, 0, 7);  // top row = stored row 3
    b.SetPixel(2, 3, 9);  // bottom row = stored row 0
    b.SetPixel(3, 0, 1);  // outside
    b.SetPixel(-1, 0, 1); // outside
    b.SetPixel(0, 4, 1);  // outside
    EXPECT_EQ(b.Row(3)[1], 7);
    EXPECT_EQ(b.Row(0)[2], 9);
    int nonZero = 0;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 3; ++x)
            nonZero += b.Row(r)[x] != 0;
    EXPECT_EQ(nonZero, 2);

    CDibBuffer rgb; // no colour table: SetPixel does nothing
    ASSERT_TRUE(rgb.Create(2, 2, 24));
    rgb.SetPixel(0, 0, 5);
    EXPECT_EQ(rgb.GetBits()[0], 0);
}

TEST(DibBuffer, PaletteEntriesAndBlend) {
    CDibBuffer b;
    ASSERT_TRUE(b.Create(2, 2, 8));
    b.SetPaletteEntry(256 + 3, 10, 20, 30); // index taken as a byte: entry 3
    EXPECT_EQ(b.PaletteEntry(3), 0x0A141Eu);
    b.SetPaletteEntry(0, 100, 0, 200);
    b.BlendPalette(MakeRgb(200, 100, 0), 50);
    EXPECT_EQ(b.PaletteEntry(0), (150u << 16) | (50u << 8) | 100u);
    b.BlendPalette(MakeRgb(1, 2, 3), 150); // above 100 counts as 100
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(b.PaletteEntry(i), 0x010203u) << i;

    CDibBuffer mono;
    ASSERT_TRUE(mono.Create(4, 1, 1));
    mono.SetPaletteEntry(2, 1, 1, 1); // beyond the two entries: ignored
    EXPECT_EQ(mono.PaletteEntry(2), 0u);
}

TEST(DibBuffer, ColourTableIsTakenAtTheFirstDrawPixelsAtEveryDraw) {
    CDibBuffer b;
    ASSERT_TRUE(b.Create(2, 2, 8));
    b.SetPaletteEntry(0, 255, 0, 0);
    b.SetPaletteEntry(1, 0, 255, 0);
    QImage first = b.ToImage();
    EXPECT_EQ(At(first, 0, 0), MakeRgb(255, 0, 0));
    b.SetPaletteEntry(0, 0, 0, 255); // too late for this picture
    b.SetPixel(0, 0, 1);             // pixel changes still show
    QImage second = b.ToImage();
    EXPECT_EQ(At(second, 0, 0), MakeRgb(0, 255, 0));
    EXPECT_EQ(At(second, 1, 1), MakeRgb(255, 0, 0));
    ASSERT_TRUE(b.Create(2, 2, 8)); // a new picture takes the new table
    b.SetPaletteEntry(0, 0, 0, 255);
    EXPECT_EQ(At(b.ToImage(), 0, 0), MakeRgb(0, 0, 255));
}

TEST(DibBuffer, DrawsEveryBitCountTopDown) {
    CDibBuffer mono;
    ASSERT_TRUE(mono.Create(9, 2, 1));
    mono.SetPaletteEntry(0, 0, 0, 0);
    mono.SetPaletteEntry(1, 255, 0, 0);
    mono.Row(1)[0] = 0x80; // top row: pixel 0
    mono.Row(1)[1] = 0x80; // top row: pixel 8
    mono.Row(0)[0] = 0x01; // bottom row: pixel 7
    QImage m = mono.ToImage();
    EXPECT_EQ(At(m, 0, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(At(m, 1, 0), 0);
    EXPECT_EQ(At(m, 8, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(At(m, 7, 1), MakeRgb(255, 0, 0));

    CDibBuffer nib;
    ASSERT_TRUE(nib.Create(3, 1, 4));
    nib.SetPaletteEntry(2, 0, 255, 0);
    nib.SetPaletteEntry(5, 0, 0, 255);
    nib.Row(0)[0] = 0x25; // pixel 0 = entry 2, pixel 1 = entry 5
    const QImage n = nib.ToImage();
    EXPECT_EQ(At(n, 0, 0), MakeRgb(0, 255, 0));
    EXPECT_EQ(At(n, 1, 0), MakeRgb(0, 0, 255));

    CDibBuffer rgb;
    ASSERT_TRUE(rgb.Create(1, 2, 24));
    rgb.Row(0)[0] = 0x30; // bottom row, stored blue, green, red
    rgb.Row(0)[1] = 0x20;
    rgb.Row(0)[2] = 0x10;
    EXPECT_EQ(At(rgb.ToImage(), 0, 1), MakeRgb(0x10, 0x20, 0x30));
}

// ---- pixel helpers ----

TEST(DrawEffects, PixelHelpers) {
    EXPECT_EQ(CDrawEffects::Grey(0x00FF0000), 0x004C4C4Cu); // 0.299 * 255 = 76.2
    EXPECT_EQ(CDrawEffects::Grey(0x0000FF00), 0x00959595u); // 0.587 * 255 = 149.7
    EXPECT_EQ(CDrawEffects::Invert(0x00123456), 0x00EDCBA9u);
    EXPECT_EQ(CDrawEffects::Darken(0x00808080, 0.75), 0x00606060u);
    EXPECT_EQ(CDrawEffects::Darken(0x00808080, 1.0), 0x00808080u); // outside [0, 1): unchanged
    EXPECT_EQ(CDrawEffects::Darken(0x00808080, -0.5), 0x00808080u);
    EXPECT_EQ(CDrawEffects::Lighten(0x00C8C8C8, 0.25), 0x00FAFAFAu);
    EXPECT_EQ(CDrawEffects::Lighten(0x00F0F0F0, 0.25), 0x00FFFFFFu); // capped at 255
    EXPECT_EQ(CDrawEffects::Lighten(0x00101010, 0.0), 0x00101010u);
    EXPECT_EQ(CDrawEffects::Mix(0x00FF0000, 0.5, 0x000000FF, 0.5), 0x007F007Fu);
}

TEST(DrawEffects, EffectImageAppliesFlagsInOrderAndMasks) {
    CDrawEffects fx;
    QImage src(2, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, 0xFF808080);
    src.setPixel(1, 0, 0xFFFF00FF); // magenta: the mask colour
    struct Case {
        int flags;
        uint32_t expect;
    } cases[] = {
        {0, 0x808080},
        {DE_DARKEN, 0x606060},
        {DE_LIGHTEN, 0xA0A0A0},
        {DE_FLATCOLOR, 0x0000FF}, // colour below is red 0x0000FF as ColorRef... blue byte order
        {DE_FLATCOLOR | DE_INVERT, 0xFFFF00},
        {DE_GREY | DE_DARKEN, 0x5F5F5F}, // grey of 128 truncates to 127 first
    };
    for (const Case& c : cases) {
        QImage out = fx.MakeEffectImage(src, true, 0xFF00FF, c.flags, MakeRgb(0, 0, 255));
        EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, c.expect) << c.flags;
        EXPECT_EQ(out.pixel(0, 0) >> 24, 0xFFu);
        EXPECT_EQ(out.pixel(1, 0), 0u) << "masked pixel stays transparent";
    }
    EXPECT_FALSE(fx.AlphaSeen());
}

// ---- gradients ----

TEST(DrawEffects, GradientBandsFollowTheirNumbers) {
    CDrawEffects fx;
    struct Case {
        int width, x;
        int red;
    } cases[] = {
        {64, 0, 0},  {64, 1, 1},  {64, 63, 63}, // one pixel per band
        {128, 5, 2},                            // two pixels per band
        {10, 0, 6},  {10, 9, 63},               // narrow: empty bands skipped, the last one drawn wins
    };
    for (const Case& c : cases) {
        QImage img = Canvas(c.width, 3);
        QPainter p(&img);
        fx.FillGradient(p, QRect(0, 0, c.width, 3), MakeRgb(0, 0, 0), MakeRgb(64, 0, 0), true);
        p.end();
        EXPECT_EQ(GetRValue(At(img, c.x, 1)), c.red) << c.width << " " << c.x;
    }
    // The last band holds 63/64 of the way, never the end colour itself.
    QImage img = Canvas(3, 64);
    QPainter p(&img);
    fx.FillGradient(p, QRect(0, 0, 3, 64), MakeRgb(255, 0, 0), MakeRgb(0, 0, 255), false);
    p.end();
    EXPECT_EQ(At(img, 1, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(At(img, 1, 63), MakeRgb(3, 0, 251)); // (255*64 - 63*255)/64 = 3, 63*255/64 = 251
}

TEST(DrawEffects, SplitGradientsMeetAtTheMiddle) {
    CDrawEffects fx;
    const ColorRef c = MakeRgb(0, 0, 0), mid = MakeRgb(0, 128, 0), end = MakeRgb(200, 0, 0);
    // Odd width 129: the left half is 64 wide, the right half starts at x = 64.
    QImage img = Canvas(129, 2, Qt::blue);
    QPainter p(&img);
    fx.FillEffect(p, EFFECT_HCGRADIENT, QRect(0, 0, 129, 2), c, mid, end, 0, 0);
    p.end();
    EXPECT_EQ(At(img, 0, 0), c);                   // left edge: the colour
    EXPECT_EQ(At(img, 63, 0), MakeRgb(196, 0, 0)); // 63/64 of the way: 200 * 63 / 64
    EXPECT_EQ(At(img, 64, 0), end);                // the right half starts with the end colour itself
    EXPECT_EQ(At(img, 128, 0), MakeRgb(3, 0, 0));  // and runs back towards the colour

    QImage v = Canvas(2, 128, Qt::blue);
    QPainter pv(&v);
    fx.FillEffect(pv, EFFECT_3VGRADIENT, QRect(0, 0, 2, 128), c, mid, end, 0, 0);
    pv.end();
    EXPECT_EQ(At(v, 0, 0), c);
    EXPECT_EQ(At(v, 0, 64), mid);
    EXPECT_EQ(At(v, 0, 127), MakeRgb(196, 2, 0)); // mid + 63/64 of (end - mid)

    // Unknown numbers fill solid; -1 draws nothing.
    QImage s = Canvas(4, 4);
    QPainter ps(&s);
    fx.FillEffect(ps, 99, QRect(0, 0, 2, 4), MakeRgb(1, 2, 3), 0, 0, 0, 0);
    fx.FillEffect(ps, EFFECT_TRANSPARENT, QRect(2, 0, 2, 4), MakeRgb(1, 2, 3), 0, 0, 0, 0);
    ps.end();
    EXPECT_EQ(At(s, 1, 1), MakeRgb(1, 2, 3));
    EXPECT_EQ(At(s, 3, 1), 0xFFFFFF);
}

// ---- textured fills ----

TEST(DrawEffects, ShadeWithoutNoiseRunsFromEndColourAtTheBottomToColourAtTheTop) {
    CDrawEffects fx;
    fx.SetRandomSource(Constant(0));
    const ColorRef colour = MakeRgb(255, 0, 0), mid = MakeRgb(0, 255, 0), end = MakeRgb(0, 0, 255);
    QImage img = Canvas(4, 256);
    QPainter p(&img);
    fx.FillEffect(p, EFFECT_HSHADE, QRect(0, 0, 4, 256), colour, mid, end, 0, 0);
    p.end();
    EXPECT_EQ(At(img, 2, 255), end); // bottom row: value 0, the end colour
    EXPECT_EQ(At(img, 2, 127),
              MakeRgb(0, 253, 1)); // 255 * 128 / 256 = 127: entry 127, a step short of the middle
    EXPECT_EQ(At(img, 2, 0), MakeRgb(253, 1, 0)); // entry 254 = (mid * 1 + colour * 127) / 128
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(img, x, 10), At(img, 0, 10)); // smooth along the row
}

TEST(DrawEffects, BlendAbove100GivesThePlainColour) {
    CDrawEffects fx;
    fx.SeedNoise(7);
    for (int effect = EFFECT_NOISE; effect <= EFFECT_METAL; ++effect) {
        QImage img = Canvas(30, 20);
        QPainter p(&img);
        fx.FillEffect(p, effect, QRect(0, 0, 30, 20), MakeRgb(10, 20, 30), MakeRgb(200, 0, 0),
                      MakeRgb(0, 200, 0), 40, 150);
        p.end();
        for (int y = 0; y < 20; y += 3)
            for (int x = 0; x < 30; x += 3)
                ASSERT_EQ(At(img, x, y), MakeRgb(10, 20, 30)) << effect;
    }
}

TEST(DrawEffects, HardbumpEdgesAt200Wide) {
    CDrawEffects fx;
    fx.SetRandomSource(Constant(0));
    const int H = 21; // the middle row r = 10 is at y = 10
    QImage img = Canvas(200, H);
    QPainter p(&img);
    fx.FillEffect(p, EFFECT_HARDBUMP, QRect(0, 0, 200, H), MakeRgb(255, 255, 255), MakeRgb(128, 128, 128),
                  MakeRgb(0, 0, 0), 0, 0);
    p.end();
    const uint8_t* row = fx.EffectBuffer().Row(10);
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[15], 255 - 120); // last column of the left edge
    EXPECT_EQ(row[16], 128);       // plain bump value
    EXPECT_EQ(row[184], 128);
    EXPECT_EQ(row[185], 120); // first column of the right edge: 128 * 15 / 16
    EXPECT_EQ(row[199], 8);
    // The edges narrow towards the top and bottom rows: 2 columns at the bottom row.
    EXPECT_EQ(fx.EffectBuffer().Row(0)[1], 255 - 8);
    EXPECT_EQ(fx.EffectBuffer().Row(0)[2], fx.EffectBuffer().Row(0)[100]);
}

TEST(DrawEffects, TexturedFillOfAPartlyVisibleRectangleKeepsTheWholeGeometry) {
    // vshade depends on x only: the visible half of a 200-wide fill must match the
    // right half of the same fill drawn whole.
    for (int effect : {EFFECT_VSHADE, EFFECT_VBUMP, EFFECT_DIAGSHADE}) {
        CDrawEffects fx;
        fx.SetRandomSource(Constant(0));
        QImage whole = Canvas(200, 10);
        QPainter pw(&whole);
        fx.FillEffect(pw, effect, QRect(0, 0, 200, 10), MakeRgb(250, 0, 0), MakeRgb(0, 250, 0),
                      MakeRgb(0, 0, 250), 0, 0);
        pw.end();
        QImage half = Canvas(100, 10);
        QPainter ph(&half);
        fx.FillEffect(ph, effect, QRect(-100, 0, 200, 10), MakeRgb(250, 0, 0), MakeRgb(0, 250, 0),
                      MakeRgb(0, 0, 250), 0, 0);
        ph.end();
        for (int y = 0; y < 10; y += 3)
            for (int x = 0; x < 100; x += 7)
                ASSERT_EQ(At(half, x, y), At(whole, x + 100, y)) << effect << " " << x;
    }
}

TEST(DrawEffects, NoiseDependsOnTheSeedOnly) {
    auto render = [](uint32_t seed) {
        CDrawEffects fx;
        fx.SeedNoise(seed);
        QImage img = Canvas(40, 40);
        QPainter p(&img);
        fx.FillEffect(p, EFFECT_NOISE, QRect(0, 0, 40, 40), MakeRgb(255, 255, 255), MakeRgb(128, 128, 128), 0,
                      60, 0);
        return img;
    };
    EXPECT_EQ(render(3), render(3));
    EXPECT_NE(render(3), render(4));
    const QImage img = render(3);
    int distinct = 0;
    for (int x = 1; x < 40; ++x)
        distinct += img.pixel(x, 5) != img.pixel(x - 1, 5);
    EXPECT_GT(distinct, 20); // grain, not a flat fill
}

TEST(DrawEffects, DegenerateAndHugeSizesDrawWithoutFault) {
    const int sizes[] = {0, 1, 5, 40000};
    for (int effect = -1; effect <= 16; ++effect) {
        for (int w : sizes)
            for (int h : sizes) {
                CDrawEffects fx;
                fx.SeedNoise(1);
                QImage img = Canvas(64, 48);
                QPainter p(&img);
                fx.FillEffect(p, effect, QRect(0, 0, w, h), MakeRgb(90, 90, 90), MakeRgb(1, 2, 3),
                              MakeRgb(4, 5, 6), 255, 0);
                fx.FillEffect(p, effect, QRect(-w / 2, -h / 2, w, h), MakeRgb(90, 90, 90), 0, 0, 3, 0);
                p.end();
                QImage framed = Canvas(64, 48);
                QPainter pf(&framed);
                fx.DrawBorder(pf, QRect(0, 0, w, h), 0, 0, BORDER_DOUBLE, w);
                fx.DrawLine(pf, 0, 0, w, h, 0, BORDER_DOUBLE, w);
                pf.end();
                if (effect == EFFECT_SOLID && w > 0 && h > 0) {
                    EXPECT_EQ(At(img, 0, 0), MakeRgb(90, 90, 90));
                }
                if (w == 0 || h == 0) {
                    EXPECT_EQ(At(img, 10, 10), 0xFFFFFF) << effect;
                }
            }
    }
}

// ---- bitmaps, strips, shadows ----

TEST(DrawEffects, BitmapMaskColourAndAlpha) {
    CDrawEffects fx;
    QImage bmp(2, 1, QImage::Format_RGB32);
    bmp.setPixel(0, 0, 0xFF00FF00);
    bmp.setPixel(1, 0, 0xFFFF00FF);
    QImage img = Canvas(2, 1, Qt::black);
    QPainter p(&img);
    fx.DrawBitmap(p, 0, 0, 2, 1, bmp, true, 0xFF00FF, 0, false, 0, 0, 0, 0, 0);
    p.end();
    EXPECT_EQ(At(img, 0, 0), MakeRgb(0, 255, 0));
    EXPECT_EQ(At(img, 1, 0), 0); // left out
    EXPECT_FALSE(fx.AlphaSeen());

    QImage alpha(1, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(255, 255, 255, 128));
    QImage under = Canvas(1, 1, Qt::black);
    QPainter pa(&under);
    fx.DrawBitmap(pa, 0, 0, 1, 1, alpha, true, MakeRgb(255, 255, 255), 0, false, 0, 0, 0, 0, 0);
    pa.end();
    EXPECT_TRUE(fx.AlphaSeen());
    EXPECT_NEAR(GetRValue(At(under, 0, 0)), 128, 1); // blended by alpha, the mask colour does not apply
}

TEST(DrawEffects, StripCells) {
    CDrawEffects fx;
    QImage strip(12, 4, QImage::Format_RGB32);
    const QRgb colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                strip.setPixel(4 * i + x, y, colours[i]);
    struct Case {
        int index, cellW, cellH;
        ColorRef expect;
    } cases[] = {
        {1, 4, 4, MakeRgb(0, 255, 0)}, {2, 4, 4, MakeRgb(0, 0, 255)},
        {3, 4, 4, 0xFFFFFF},  // index equal to the number of cells
        {-1, 4, 4, 0xFFFFFF}, // negative index
        {0, 0, 4, 0xFFFFFF},  // no cell width
        {0, 13, 4, 0xFFFFFF}, // no whole cell in a row
    };
    for (const Case& c : cases) {
        QImage img = Canvas(4, 4);
        QPainter p(&img);
        fx.DrawStripCell(p, 0, 0, 4, 4, strip, c.index, c.cellW, c.cellH, false, 0, 0, false, 0, 0, 0, 0, 0);
        p.end();
        EXPECT_EQ(At(img, 2, 2), c.expect) << c.index << " " << c.cellW;
    }
}

TEST(DrawEffects, HardAndSoftShadows) {
    CDrawEffects fx;
    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(Qt::black);
    // Hard shadow at +2,+2 in 0x808080: the uncovered shadow pixels are halved.
    QImage img = Canvas(10, 10);
    QPainter p(&img);
    fx.DrawBitmap(p, 0, 0, 4, 4, square, false, 0, DE_HARDSHADOW, true, 2, 2, 0, 0, MakeRgb(128, 128, 128));
    p.end();
    EXPECT_EQ(At(img, 1, 1), 0);
    EXPECT_NEAR(GetRValue(At(img, 5, 5)), 128, 1);
    EXPECT_EQ(At(img, 7, 7), 0xFFFFFF);

    // Without a shadow flag the picture itself moves to the shadow position.
    QImage moved = Canvas(10, 10);
    QPainter pm(&moved);
    fx.DrawBitmap(pm, 0, 0, 4, 4, square, false, 0, 0, true, 3, 3, 0, 0, 0);
    pm.end();
    EXPECT_EQ(At(moved, 0, 0), 0xFFFFFF);
    EXPECT_EQ(At(moved, 4, 4), 0);

    // Soft: darkest inside, fading towards the border, white far away.
    QImage big(20, 20, QImage::Format_RGB32);
    big.fill(Qt::black);
    QImage soft = Canvas(40, 40);
    QPainter ps(&soft);
    fx.DrawBitmap(ps, 0, 0, 20, 20, big, false, 0, DE_SOFTSHADOW, true, 10, 10, 6, 6, 0);
    ps.end();
    const int centre = GetRValue(At(soft, 25, 25)), rim = GetRValue(At(soft, 27, 27)),
              outside = GetRValue(At(soft, 35, 35));
    EXPECT_LT(centre, rim);
    EXPECT_LT(rim, outside);
    EXPECT_EQ(outside, 255);
}

TEST(DrawEffects, IconIsResizedWhenTheSizeDiffers) {
    CDrawEffects fx;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            icon.setPixel(x, y, 0xFF0000FF);
    EXPECT_EQ(CDrawEffects::GetIconSize(icon), QSize(32, 32));
    EXPECT_EQ(CDrawEffects::ResizeIcon(icon, 16, 16).size(), QSize(16, 16));
    EXPECT_TRUE(CDrawEffects::ResizeIcon(icon, 0, 16).isNull());
    QImage img = Canvas(32, 32);
    QPainter p(&img);
    fx.DrawIcon(p, 0, 0, 16, 16, icon, 0, false, 0, 0, 0, 0, 0);
    fx.DrawIcon(p, 16, 16, 16, 16, icon, DE_FLATCOLOR, false, 0, 0, 0, 0, MakeRgb(0, 255, 0));
    p.end();
    EXPECT_EQ(At(img, 8, 8), MakeRgb(0, 0, 255)); // middle of the shrunken square
    EXPECT_EQ(At(img, 1, 1), 0xFFFFFF);           // transparent corner
    EXPECT_EQ(At(img, 24, 24), MakeRgb(0, 255, 0));
    EXPECT_EQ(At(img, 17, 17), 0xFFFFFF);
}

// ---- borders, lines, tiles ----

TEST(DrawEffects, BordersPaintTopLeftAndBottomRightSides) {
    CDrawEffects fx;
    const ColorRef tl = MakeRgb(255, 0, 0), br = MakeRgb(0, 0, 255);
    QImage img = Canvas(12, 12);
    QPainter p(&img);
    fx.DrawBorder(p, QRect(0, 0, 12, 12), tl, br, BORDER_DOUBLE, 1);
    p.end();
    EXPECT_EQ(At(img, 0, 5), tl);
    EXPECT_EQ(At(img, 5, 0), tl);
    EXPECT_EQ(At(img, 11, 5), br);
    EXPECT_EQ(At(img, 5, 11), br);
    EXPECT_EQ(At(img, 1, 5), 0xFFFFFF);
    EXPECT_EQ(At(img, 2, 5), tl); // the second outline, 2 x width further in
    EXPECT_EQ(At(img, 9, 5), br);
    EXPECT_EQ(At(img, 5, 5), 0xFFFFFF);

    QImage wide = Canvas(12, 12);
    QPainter pw(&wide);
    fx.DrawBorder(pw, QRect(0, 0, 12, 12), tl, br, BORDER_SOLID, 3);
    fx.DrawBorder(pw, QRect(0, 0, 12, 12), 0, 0, BORDER_NONE, 3);
    fx.DrawBorder(pw, QRect(0, 0, 12, 12), 0, 0, BORDER_SOLID, 0);
    pw.end();
    EXPECT_EQ(At(wide, 2, 6), tl);
    EXPECT_EQ(At(wide, 3, 6), 0xFFFFFF);
    EXPECT_EQ(At(wide, 9, 6), br);
}

TEST(DrawEffects, OnePixelBorderCornersGoToTheEdgeThatReachesThemFirst) {
    // Up the left edge and along the top in the first colour, then down the right edge and
    // back along the bottom in the second; a one-pixel line stops short of its end, so the
    // bottom-left corner keeps the first colour and the top-right one takes the second.
    CDrawEffects fx;
    const ColorRef tl = MakeRgb(255, 0, 0), br = MakeRgb(0, 0, 255);
    for (const int type : {BORDER_SOLID, BORDER_DOUBLE}) {
        SCOPED_TRACE(type);
        QImage img = Canvas(12, 10);
        QPainter p(&img);
        fx.DrawBorder(p, QRect(0, 0, 12, 10), tl, br, type, 1);
        p.end();
        EXPECT_EQ(At(img, 0, 0), tl);
        EXPECT_EQ(At(img, 11, 0), br);
        EXPECT_EQ(At(img, 11, 9), br);
        EXPECT_EQ(At(img, 0, 9), tl);
        if (type == BORDER_DOUBLE) { // the inner outline, 2 pixels further in, alike
            EXPECT_EQ(At(img, 2, 2), tl);
            EXPECT_EQ(At(img, 9, 2), br);
            EXPECT_EQ(At(img, 9, 7), br);
            EXPECT_EQ(At(img, 2, 7), tl);
        }
    }
}

TEST(DrawEffects, LinesAndDoubleLines) {
    CDrawEffects fx;
    const ColorRef c = MakeRgb(0, 0, 0);
    QImage img = Canvas(12, 12);
    QPainter p(&img);
    fx.DrawLine(p, 1, 2, 9, 2, c, BORDER_DOUBLE, 1);   // horizontal: second line 2 below
    fx.DrawLine(p, 10, 5, 10, 9, c, BORDER_DOUBLE, 1); // vertical: second line 2 to the right
    fx.DrawLine(p, 0, 11, 11, 11, c, BORDER_NONE, 1);
    p.end();
    EXPECT_EQ(At(img, 1, 2), c);
    EXPECT_EQ(At(img, 9, 2), 0xFFFFFF); // the end point is not drawn
    EXPECT_EQ(At(img, 5, 4), c);
    EXPECT_EQ(At(img, 5, 3), 0xFFFFFF);
    EXPECT_EQ(At(img, 10, 6), c);
    EXPECT_EQ(At(img, 11, 6), 0xFFFFFF);
    EXPECT_EQ(At(img, 5, 11), 0xFFFFFF);

    QImage dashed = Canvas(40, 3);
    QPainter pd(&dashed);
    fx.DrawLine(pd, 0, 1, 40, 1, c, BORDER_DASHED, 1);
    pd.end();
    int dark = 0;
    for (int x = 0; x < 40; ++x)
        dark += At(dashed, x, 1) == c;
    EXPECT_GT(dark, 10);
    EXPECT_LT(dark, 38); // gaps
}

TEST(DrawEffects, TilingCutsAtTheAreaEdges) {
    CDrawEffects fx;
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(Qt::white);
    src.setPixel(1, 1, 0xFFFF0000);
    src.setPixel(2, 1, 0xFF00FF00);
    src.setPixel(1, 2, 0xFF0000FF);
    src.setPixel(2, 2, 0xFF000000);
    QImage img = Canvas(10, 10, Qt::gray);
    QPainter p(&img);
    fx.TileBitmap(p, 1, 1, 5, 3, src, 1, 1, 2, 2);
    p.end();
    EXPECT_EQ(At(img, 1, 1), MakeRgb(255, 0, 0));
    EXPECT_EQ(At(img, 2, 1), MakeRgb(0, 255, 0));
    EXPECT_EQ(At(img, 3, 1), MakeRgb(255, 0, 0)); // next tile
    EXPECT_EQ(At(img, 5, 3), MakeRgb(255, 0, 0)); // last, cut tile
    EXPECT_EQ(At(img, 6, 1), FromQColor(QColor(Qt::gray)));
    EXPECT_EQ(At(img, 1, 4), FromQColor(QColor(Qt::gray)));
}
