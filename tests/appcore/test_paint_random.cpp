// The fast painter against the plain reference, byte for byte, over random
// pictures, masks, colours, brightness, textures and sequences of operations.
#include "app/core/paintcore.h"
#include "test_paint_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
// One random test case. Photo and mask have the same size, as the painter requires, while the
// texture has the fixed tile size.
struct Scene {
    Dib photo, mask, texture;
    std::vector<int32_t> keys; // keys used in the mask, white included
};

// All randomness comes from the caller's generator, so the order and number of draws are part of
// the case: adding one changes every scene after it.
Scene RandomScene(std::mt19937& rng) {
    // Small sizes make single rows and columns frequent and cover each amount of row padding.
    std::uniform_int_distribution<int> size(1, 45);
    std::uniform_int_distribution<int> byte(0, 255);
    Scene s;
    const int w = size(rng), h = size(rng);
    s.photo.Create(w, h);
    s.mask.Create(w, h);
    // Photographs: smooth, flat, dark or noisy, so that the means fall everywhere.
    const int style = rng() % 4;
    const int base = byte(rng);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s.photo.TopRow(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                // Style 2 stays dark, from 0 to 31, and style 1 gives one flat grey. The last is a
                // gradient that wraps at 256 and so has sharp jumps.
                int v = style == 0   ? byte(rng)
                        : style == 1 ? base
                        : style == 2 ? byte(rng) / 8
                                     : (x * 7 + y * 5 + c * 40) % 256;
                p[c] = uint8_t(v);
            }
        }
    const int keyCount = 1 + int(rng() % 4);
    s.keys = {0xFFFFFF};
    for (int k = 0; k < keyCount; ++k)
        s.keys.push_back(int32_t(rng() & 0xFFFFFF));
    // Blocks with some stray pixels, like the edges of a real mask.
    const int block = 1 + int(rng() % 9);
    // One extra cell each way covers the remainder: width 10 with blocks of 4 needs columns 0 to
    // 2, as 9 / 4 = 2.
    std::vector<int32_t> cells(size_t((w / block + 1) * (h / block + 1)));
    for (auto& c : cells)
        c = s.keys[rng() % s.keys.size()];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int32_t key = cells[size_t((y / block) * (w / block + 1) + x / block)];
            if (rng() % 13 == 0) key = s.keys[rng() % s.keys.size()];
            s.mask.SetPixelAt(x, y, key);
        }
    s.texture.Create(kTextureSize, kTextureSize);
    const int levels = 2 + int(rng() % 40);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            uint8_t* p = s.texture.Row(y) + 3 * x;
            // Between 2 and 41 levels spread over 30 to 249. With two levels the values are 30 and
            // 30 + 225 / 2 = 142.
            p[0] = uint8_t(30 + (rng() % levels) * 225 / levels);
            p[1] = p[2] = uint8_t(rng()); // only the first byte counts
        }
    return s;
}

// Favours the edge values: -1, black and white each get one case in six, and the other half are
// arbitrary 24-bit colours.
int32_t RandomColor(std::mt19937& rng) {
    switch (rng() % 6) {
    case 0:
        return -1;
    case 1:
        return 0;
    case 2:
        return 0xFFFFFF;
    default:
        return int32_t(rng() & 0xFFFFFF);
    }
}
} // namespace

TEST(PaintRandom, FastPainterMatchesTheReferenceByteForByte) {
    // A fixed seed repeats the same rounds on each run, so the round and step in a failure message
    // can be found again.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 300; ++round) {
        Scene s = RandomScene(rng);
        CPaintCore core;
        ASSERT_TRUE(core.SetPictures(s.photo, s.mask));
        ASSERT_TRUE(core.SetTexture(s.texture));
        core.patternIndex = 99; // keeps the installed texture
        bool shift = false;
        // The probe holds a reference to shift, so assigning it before a call is enough to
        // simulate the key.
        core.SetShiftKeyProbe([&shift] { return shift; });

        ReferencePainter ref;
        ref.image = s.photo;
        ref.unpainted = s.photo;
        ref.mask = s.mask;
        ref.texture = s.texture;

        // The steps build on one another: each starts from the picture, part and brightness left
        // by the last, and this is where stale state would show.
        for (int step = 0; step < 6; ++step) {
            // Mostly keys of the mask, sometimes one that occurs nowhere.
            const int32_t key = rng() % 8 == 0 ? int32_t(rng() & 0xFFFFFF) : s.keys[rng() % s.keys.size()];
            const int op = int(rng() % 4);
            SCOPED_TRACE(testing::Message()
                         << "round " << round << " step " << step << " op " << op << " key " << key);
            if (op == 0) {
                const int32_t color = RandomColor(rng);
                core.SetPartColor(key, color);
                ref.SetPartColor(key, color);
            } else if (op == 1) {
                // The masking turns -1 into 0xFFFFFF, so patterns get real colours and white
                // becomes more frequent.
                const int32_t base = RandomColor(rng) & 0xFFFFFF, top = RandomColor(rng) & 0xFFFFFF;
                shift = rng() % 3 == 0;
                ref.shiftDown = shift;
                const int32_t a = core.SetPartPattern(key, base, top, 99);
                const int32_t b = ref.SetPartPattern(key, base, top);
                ASSERT_EQ(a, b);
            } else {
                // A slider step on the current part, as colour or as pattern.
                const int32_t offset = int32_t(rng() % 400) - 150;
                const int mode = op == 2 ? 1 : 2;
                shift = rng() % 3 == 0;
                ref.shiftDown = shift;
                // This call stores the offset and repaints at once, while the reference needs the
                // two actions done separately.
                core.SetBrightness(offset, true, mode);
                ref.brightness = offset;
                if (mode == 2)
                    ref.PaintPartPattern();
                else
                    ref.PaintPartColor();
            }
            ASSERT_EQ(core.paintColor, ref.paintColor);
            ASSERT_EQ(core.brightness, ref.brightness);
            ASSERT_TRUE(core.Image() == ref.image);
        }
        // No operation may touch the untouched copy, however many steps were painted.
        ASSERT_TRUE(core.Unpainted() == s.photo);
    }
}

TEST(PaintRandom, SmoothingMatchesTheReferenceOnAnyPicture) {
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        Scene s = RandomScene(rng);
        CPaintCore core;
        ASSERT_TRUE(core.SetPictures(s.photo, s.mask));
        ReferencePainter ref;
        ref.image = s.photo;
        ref.mask = s.mask;
        // The part is set directly, without painting, so smoothing is tested alone. White is among
        // the keys and may be chosen as well.
        core.partKey = ref.partKey = s.keys[rng() % s.keys.size()];
        Dib a = s.photo, b = s.photo;
        core.SmoothPart(a);
        ref.SmoothPart(b);
        ASSERT_TRUE(a == b) << "round " << round;
    }
}

TEST(PaintRandom, LargePartsWithManyRunsGiveTheSameBytes) {
    // A large picture whose wall is broken into many runs per row by stray pixels.
    std::mt19937 rng(4242);
    // A row takes 3609 bytes and 3 of padding, so errors in the row length would add up over 777
    // rows.
    const int w = 1203, h = 777;
    Dib photo(w, h), mask(w, h), texture(kTextureSize, kTextureSize);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = photo.TopRow(y) + 3 * x;
            p[0] = uint8_t(rng());
            p[1] = uint8_t((x + y) & 0xFF);
            p[2] = uint8_t(x * 3);
            // The wall takes 300 of each 400 columns, its edges swaying by up to 30 pixels. One
            // pixel in 50 drops out and splits the runs.
            const bool wall = (x + int(30 * std::sin(y / 20.0))) % 400 < 300 && rng() % 50 != 0;
            mask.SetPixelAt(x, y, wall ? 0x0000FF : (y < h / 3 ? 0x00FF00 : 0xFFFFFF));
        }
    // Running through the buffer in steps of 3 works because a row of 100 pixels is 300 bytes and
    // has no padding.
    for (int i = 0; i < kTextureSize * kTextureSize; ++i)
        texture.Bits()[3 * i] = uint8_t(40 + rng() % 200);
    CPaintCore core;
    ASSERT_TRUE(core.SetPictures(photo, mask));
    ASSERT_TRUE(core.SetTexture(texture));
    core.patternIndex = 99;
    // Confirms that the scene is as large as intended: about three quarters of 934731 pixels, less
    // 2 percent, is some 687000.
    ASSERT_GT(core.Index().RunsOfKey(0x0000FF).pixels, 600000);
    ReferencePainter ref;
    ref.image = ref.unpainted = photo;
    ref.mask = mask;
    ref.texture = texture;

    // The four operations run on the same picture, and comparing after each one shows which of
    // them first departs from the reference.
    core.SetPartColor(0x0000FF, 0x4080C0);
    ref.SetPartColor(0x0000FF, 0x4080C0);
    ASSERT_TRUE(core.Image() == ref.image);
    core.SetBrightness(90, true, 1);
    ref.brightness = 90;
    ref.PaintPartColor();
    ASSERT_TRUE(core.Image() == ref.image);
    ASSERT_EQ(core.SetPartPattern(0x0000FF, 0x204060, 0xE0F0FF, 99),
              ref.SetPartPattern(0x0000FF, 0x204060, 0xE0F0FF));
    ASSERT_TRUE(core.Image() == ref.image);
    core.SetPartColor(0x0000FF, -1);
    ref.SetPartColor(0x0000FF, -1);
    ASSERT_TRUE(core.Image() == ref.image);
}
