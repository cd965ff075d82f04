// Part painting: the offsets, the painting formulas with numbers worked out by
// hand, restoring, patterns, smoothing and the colour model.
#include "app/core/paintcore.h"
#include "platform/colors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kWall = MakeRgb(255, 0, 0);
constexpr int32_t kDoor = MakeRgb(0, 0, 255);

// Sets pixel (x, y from the top) of a picture to grey `v`.
void SetGrey(Dib& d, int x, int y, int v) {
    d.SetPixelAt(x, y, MakeRgb(v, v, v));
}

// A photograph of `w` x `h` grey pixels with a mask whose key per pixel comes from `keys` (row-major, top
// first).
CPaintCore MakeCore(int w, int h, const std::vector<int>& greys, const std::vector<int32_t>& keys) {
    Dib photo(w, h), mask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SetGrey(photo, x, y, greys[size_t(y * w + x)]);
            mask.SetPixelAt(x, y, keys[size_t(y * w + x)]);
        }
    CPaintCore core;
    EXPECT_TRUE(core.SetPictures(photo, mask));
    return core;
}

std::vector<int32_t> Channels(const Dib& d, int x, int y) {
    const int32_t c = d.PixelAt(x, y);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}
} // namespace

TEST(BrightnessOffset, HandNumbers) {
    EXPECT_EQ(BrightnessOffset(MakeRgb(0, 0, 0)), 70);
    EXPECT_EQ(BrightnessOffset(MakeRgb(255, 0, 0)), 60);
    EXPECT_EQ(BrightnessOffset(MakeRgb(0, 255, 0)), 60);
    EXPECT_EQ(BrightnessOffset(MakeRgb(255, 255, 255)), 40);
    EXPECT_EQ(BrightnessOffset(MakeRgb(10, 10, 6)), 68); // R+G+B = 26
    EXPECT_EQ(BrightnessOffset(MakeRgb(200, 100, 50)), 56);
}

TEST(PaintPartColor, HandNumbers) {
    struct Case {
        const char* what;
        std::vector<int> greys; // part pixels (2 x 1 picture, both in the part)
        int32_t color;
        int offset;                 // brightness to paint with; kOwn = the colour's own offset
        std::vector<int32_t> first; // expected R, G, B of the first pixel
        std::vector<int32_t> second;
    };
    constexpr int kOwn = -1000;
    const Case cases[] = {
        // m = 150, t = 0, V = 150, W = trunc(150 + 40 - 0.588) = 189.
        {"grey 150 with white", {150, 150}, kWhite, kOwn, {189, 189, 189}, {189, 189, 189}},
        // m = 255, V = 255, W = trunc(255 - 1) = 254.
        {"white on white, offset 0", {255, 255}, kWhite, 0, {254, 254, 254}, {254, 254, 254}},
        // m = 100, t = 50: V = 150, W = 219, every channel max(0, 0 + 219 - 255) = 0.
        {"black on mean 100", {100, 100}, MakeRgb(0, 0, 0), kOwn, {0, 0, 0}, {0, 0, 0}},
        // Offset 56, W = trunc(150 + 56 - 0.588) = 205: (200, 100, 50) + 205 - 255.
        {"a colour on grey 150", {150, 150}, MakeRgb(200, 100, 50), kOwn, {150, 50, 0}, {150, 50, 0}},
        // Mean 150 is not lifted; shading stays: V = 100 -> W = trunc(140 - 0.392) = 139, V = 200 -> 239.
        {"shading kept", {100, 200}, kWhite, kOwn, {139, 139, 139}, {239, 239, 239}},
        // Mean 50: t = 100 lifts both, V = 130 and 170: W = trunc(170 - 0.509) = 169, trunc(210 - 0.667) =
        // 209.
        {"dark part lifted", {30, 70}, kWhite, kOwn, {169, 169, 169}, {209, 209, 209}},
        // Offset 130 pushes W past 255: clamped, the colour itself shows.
        {"clamped at 255", {200, 200}, MakeRgb(10, 20, 30), 130, {10, 20, 30}, {10, 20, 30}},
        // W = trunc(200 - 300 - 0.784) = -100, clamped to 0: nothing of the colour is left.
        {"clamped at 0", {200, 200}, MakeRgb(250, 250, 250), -300, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPaintCore core = MakeCore(3, 1, {c.greys[0], c.greys[1], 77}, {kWall, kWall, kDoor});
        if (c.offset != kOwn) {
            core.partKey = kWall;
            core.paintColor = c.color;
            core.SetBrightness(c.offset, true, 1);
        } else {
            core.SetPartColor(kWall, c.color);
            EXPECT_EQ(core.brightness, BrightnessOffset(c.color));
        }
        EXPECT_EQ(Channels(core.Image(), 0, 0), c.first);
        EXPECT_EQ(Channels(core.Image(), 1, 0), c.second);
        EXPECT_EQ(Channels(core.Image(), 2, 0), (std::vector<int32_t>{77, 77, 77})) << "other part untouched";
    }
}

TEST(PaintPartColor, RestoreIsExactAndRepaintDoesNotAccumulate) {
    CPaintCore core = MakeCore(5, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150},
                               {kWall, kWall, kDoor, kWall, kWhite, kDoor, kWall, kWall, kWall, kWhite, kWall,
                                kWall, kDoor, kDoor, kWall});
    const Dib original = core.Image();
    core.SetPartColor(kWall, MakeRgb(40, 160, 90));
    const Dib once = core.Image();
    EXPECT_FALSE(once == original);
    core.SetPartColor(kWall, MakeRgb(40, 160, 90));
    EXPECT_TRUE(core.Image() == once) << "painting the same colour twice gives the same bytes";
    core.SetPartColor(kDoor, MakeRgb(200, 10, 10));
    core.SetPartColor(kWall, -1);
    core.SetPartColor(kDoor, -1);
    EXPECT_TRUE(core.Image() == original);
    EXPECT_TRUE(core.Unpainted() == original) << "the unpainted copy is never written";
}

TEST(PaintPartColor, KeysThatPaintNothing) {
    CPaintCore core = MakeCore(2, 2, {10, 20, 30, 40}, {kWall, kWall, kDoor, kWhite});
    const Dib original = core.Image();
    core.SetPartColor(MakeRgb(1, 2, 3), MakeRgb(0, 0, 0)); // occurs nowhere
    EXPECT_TRUE(core.Image() == original);
    core.SetPartColor(kWhite, MakeRgb(0, 0, 0)); // "no part": nothing, brightness left alone
    EXPECT_TRUE(core.Image() == original);
    EXPECT_EQ(core.partKey, kWhite);
    EXPECT_EQ(core.paintColor, 0);
}

TEST(PaintPartColor, EmptyAndRefusedPicturesPaintNothing) {
    CPaintCore empty;
    empty.SetPartColor(kWall, MakeRgb(1, 2, 3));
    empty.SetBrightness(50, true, 2);
    EXPECT_TRUE(empty.Image().IsEmpty());

    CPaintCore core;
    Dib photo(4, 3, 100), mask(4, 2, 0);
    EXPECT_FALSE(core.SetPictures(photo, mask)) << "a mask of another size is refused";
    EXPECT_TRUE(core.Mask().IsEmpty());
    EXPECT_EQ(core.GetMaskKeyAt(1, 1), 0);
    core.SetPartColor(0, MakeRgb(0, 0, 0));
    EXPECT_TRUE(core.Image() == photo);
}

TEST(SmoothPart, TwoByOneInPlace) {
    // A = (b0, b1, b2) = (0, 16, 255), B = (160, 0, 1). A' = (14 A + 2 B) / 16; B' uses A' already:
    // B' = (14 B + 2 A') / 16. Byte 0: A' = 20, B' = 2280 / 16 = 142 (140 if A were not yet updated).
    CPaintCore core = MakeCore(2, 1, {0, 0}, {kWall, kWall});
    Dib target(2, 1);
    target.Row(0)[0] = 0;
    target.Row(0)[1] = 16;
    target.Row(0)[2] = 255;
    target.Row(0)[3] = 160;
    target.Row(0)[4] = 0;
    target.Row(0)[5] = 1;
    core.partKey = kWall;
    core.SmoothPart(target);
    const uint8_t* p = target.Row(0);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{20, 14, 223}));
    EXPECT_EQ((std::vector<int>{p[3], p[4], p[5]}), (std::vector<int>{142, 1, 28}));
}

TEST(SmoothPart, NeighboursOfOtherPartsCountButStay) {
    // 3 x 3, only the centre is in the part: the centre becomes the weighted mean of all nine.
    std::vector<int> greys = {0, 16, 0, 32, 64, 32, 0, 16, 0};
    std::vector<int32_t> keys(9, kDoor);
    keys[4] = kWall;
    CPaintCore core = MakeCore(3, 3, greys, keys);
    Dib target = core.Image();
    core.partKey = kWall;
    core.SmoothPart(target);
    // (16*2*2 + 32*2*2 + 64*4) / 16 = (64 + 128 + 256) / 16 = 28
    EXPECT_EQ(Channels(target, 1, 1), (std::vector<int32_t>{28, 28, 28}));
    EXPECT_EQ(Channels(target, 0, 1), (std::vector<int32_t>{32, 32, 32}));
}

namespace {
// A texture whose columns alternate white (even x) and black (odd x).
Dib StripedTexture() {
    Dib t(kTextureSize, kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            SetGrey(t, x, y, x % 2 ? 0 : 255);
    return t;
}
} // namespace

TEST(PaintPartPattern, EqualColoursDarkenByTheTexture) {
    // White with white: representative colour white, offset 40, e = 10, grey 150 -> W = 189;
    // X = trunc(189 - 0.1 * (255 - T)): 189 where the texture is white, 163 where it is black.
    CPaintCore core = MakeCore(4, 2, std::vector<int>(8, 150), std::vector<int32_t>(8, kWall));
    ASSERT_TRUE(core.SetTexture(StripedTexture()));
    core.patternIndex = 9; // a number outside 0..5: nothing is read from disk
    core.SetShiftKeyProbe([] { return true; });
    EXPECT_EQ(core.SetPartPattern(kWall, kWhite, kWhite, 9), kWhite);
    EXPECT_EQ(core.brightness, 40);
    EXPECT_EQ(core.textureHigh, 0);
    EXPECT_EQ(core.textureLow, 255);
    for (int x = 0; x < 4; ++x) {
        const int v = x % 2 ? 163 : 189;
        EXPECT_EQ(Channels(core.Image(), x, 0), (std::vector<int32_t>{v, v, v})) << x;
    }
}

TEST(PaintPartPattern, TwoColoursSplitAtTheTextureMiddle) {
    // o = 255 - T; threshold (0 + 255) / 2 = 127: white texture (o = 0) takes the base
    // colour, black (o = 255) the top colour, darkened by e/100 * 255.
    CPaintCore core = MakeCore(2, 1, {150, 150}, {kWall, kWall});
    ASSERT_TRUE(core.SetTexture(StripedTexture()));
    core.patternIndex = 9;
    core.SetShiftKeyProbe([] { return true; });
    const int32_t base = MakeRgb(255, 255, 255), top = MakeRgb(255, 0, 0);
    const int32_t rep = core.SetPartPattern(kWall, base, top, 9);
    ASSERT_NE(rep, -1);
    const int w = int(150 + BrightnessOffset(rep) - 150 * 0.00392156862745098);
    // e = (0 + 1 + 1) * 100 / 3 + 10 = 76.67; black texel: X = trunc(w - 0.7667 * 255).
    const double e = (0 / 255.0 + 255 / 255.0 + 255 / 255.0) * 100 * (1.0 / 3) + 10;
    const int dark = int(w - e * 0.01 * 255);
    EXPECT_EQ(Channels(core.Image(), 0, 0), (std::vector<int32_t>{w, w, w}));
    EXPECT_EQ(Channels(core.Image(), 1, 0), (std::vector<int32_t>{std::max(0, dark), 0, 0}));
}

TEST(PaintPartPattern, ShiftLeavesThePatternUnsmoothed) {
    CPaintCore held = MakeCore(4, 2, std::vector<int>(8, 150), std::vector<int32_t>(8, kWall));
    CPaintCore free = MakeCore(4, 2, std::vector<int>(8, 150), std::vector<int32_t>(8, kWall));
    for (CPaintCore* c : {&held, &free}) {
        ASSERT_TRUE(c->SetTexture(StripedTexture()));
        c->patternIndex = 9;
    }
    held.SetShiftKeyProbe([] { return true; });
    free.SetShiftKeyProbe([] { return false; });
    held.SetPartPattern(kWall, kWhite, kWhite, 9);
    free.SetPartPattern(kWall, kWhite, kWhite, 9);
    Dib smoothed = held.Image();
    held.SmoothPart(smoothed);
    EXPECT_FALSE(held.Image() == free.Image());
    EXPECT_TRUE(smoothed == free.Image()) << "without Shift the pattern is the held one, smoothed";
}

TEST(PaintPartPattern, NoTextureGivesMinusOneAndPaintsNothing) {
    CPaintCore core = MakeCore(2, 1, {150, 150}, {kWall, kWall});
    const Dib original = core.Image();
    EXPECT_EQ(core.SetPartPattern(kWall, kWhite, MakeRgb(1, 2, 3), 9), -1);
    EXPECT_TRUE(core.Image() == original);
    core.SetBrightness(10, true, 2);
    EXPECT_TRUE(core.Image() == original);
}

TEST(ColourModel, RepresentativeColours) {
    struct Case {
        const char* what;
        int32_t a, b, expected;
    };
    const Case cases[] = {
        {"white with white", kWhite, kWhite, kWhite},
        // Red and yellow are cube corners (1,0,0) and (0,1,0); their middle (0.5,0.5,0) is
        // R = 1, G = 1 - 0.75 / 2 = 0.625, B = 0.5 / 2 = 0.25: (255, 159, 63).
        {"red with yellow", MakeRgb(255, 0, 0), MakeRgb(255, 255, 0), MakeRgb(255, 159, 63)},
        // Pure blue lies in no tetrahedron; its nearest corner is the cube's blue (0,0,1). The middle
        // (0.5,0,0.5): R = (0.5815 + 0.75) / 2 = 0.66575, G = 0.6865 / 2 = 0.34325, B = (0.8 + 0.25) / 2 =
        // 0.525.
        {"red with blue", MakeRgb(255, 0, 0), MakeRgb(0, 0, 255), MakeRgb(169, 87, 133)},
        // Both black: nearest corner black (1,1,1) twice. In single precision 1 + (0.2f - 1) x 1 is
        // 0.19999999 (0.2f - 1 rounds to -0.80000001), so red is trunc(50.999997) = 50, not 51.
        {"black with black", 0, 0, MakeRgb(50, 23, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PatternRepresentativeColor(c.a, c.b), c.expected);
        EXPECT_EQ(PatternRepresentativeColor(c.b, c.a), c.expected);
    }
}

TEST(ColourModel, CornersGoThereAndBack) {
    const float rgb[8][3] = {{1, 1, 1}, {1, 0, 0},    {0.5f, 0, 0.5f},  {0.163f, 0.373f, 0.6f},
                             {1, 1, 0}, {1, 0.5f, 0}, {0, 0.66f, 0.2f}, {0.2f, 0.094f, 0}};
    const float ryb[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                             {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        float r, g, b;
        ASSERT_EQ(RybToRgb(ryb[k][0], ryb[k][1], ryb[k][2], r, g, b), 1);
        EXPECT_FLOAT_EQ(r, rgb[k][0]);
        EXPECT_FLOAT_EQ(g, rgb[k][1]);
        EXPECT_FLOAT_EQ(b, rgb[k][2]);
        float x, y, z;
        ASSERT_EQ(RgbToRyb(rgb[k][0], rgb[k][1], rgb[k][2], x, y, z), 1);
        EXPECT_NEAR(x, ryb[k][0], 1e-5);
        EXPECT_NEAR(y, ryb[k][1], 1e-5);
        EXPECT_NEAR(z, ryb[k][2], 1e-5);
    }
}

TEST(ColourModel, InputsOutsideTheUnitCubeAreRefused) {
    float a = 7, b = 7, c = 7;
    EXPECT_EQ(RgbToRyb(1.01f, 0, 0, a, b, c), 0);
    EXPECT_EQ(RgbToRyb(0, -0.01f, 0, a, b, c), 0);
    EXPECT_EQ(RybToRgb(0, 0, 1.5f, a, b, c), 0);
    EXPECT_EQ(RybToRgb(-1, 0, 0, a, b, c), 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 7);
}

TEST(PartIndex, RunsAndFirstOccurrenceOrder) {
    // Stored rows: row 0 is the bottom row. Keys in memory order: door, wall, white, then 0x030101.
    Dib mask(5, 2);
    const int32_t editor = 0x030101;
    const int32_t top[5] = {kWall, kWall, editor, kWall, kWall};
    const int32_t bottom[5] = {kDoor, kWall, kWall, kWhite, kDoor};
    for (int x = 0; x < 5; ++x) {
        mask.SetPixelAt(x, 0, top[x]);
        mask.SetPixelAt(x, 1, bottom[x]);
    }
    CPartIndex index;
    index.Build(mask);
    EXPECT_EQ(index.Keys(), (std::vector<int32_t>{kDoor, kWall, kWhite, editor}));
    const CPartIndex::Span wall = index.RunsOfKey(kWall);
    EXPECT_EQ(wall.pixels, 6);
    ASSERT_EQ(wall.end - wall.begin, 3);
    EXPECT_EQ(wall.begin[0].row, 0);
    EXPECT_EQ(wall.begin[0].x0, 1);
    EXPECT_EQ(wall.begin[0].x1, 3);
    EXPECT_EQ(wall.begin[1].row, 1);
    EXPECT_EQ(wall.begin[1].x1, 2);
    EXPECT_EQ(wall.begin[2].x0, 3);
    EXPECT_EQ(wall.begin[2].x1, 5);
    EXPECT_EQ(index.RunsOfKey(kDoor).pixels, 2);
    EXPECT_TRUE(index.RunsOfKey(MakeRgb(9, 9, 9)).empty());

    CPaintCore core;
    core.SetPictures(Dib(5, 2, 128), mask);
    EXPECT_EQ(core.ScanMaskKeys(), (std::vector<int32_t>{kDoor, kWall}))
        << "white and editor colours skipped";
    EXPECT_EQ(core.GetMaskKeyAt(2, 0), editor);
    EXPECT_EQ(core.GetMaskKeyAt(4, 1), kDoor);
    EXPECT_EQ(core.GetMaskKeyAt(5, 1), -1);
}

TEST(PartIndex, RowPaddingOfOddWidths) {
    for (int w : {1, 2, 3, 4, 641}) {
        CPaintCore core;
        core.SetPictures(Dib(w, 2, 9), Dib(w, 2, 0));
        EXPECT_EQ(core.RowPadding(), Dib::StrideFor(w) - 3 * w) << w;
    }
}
