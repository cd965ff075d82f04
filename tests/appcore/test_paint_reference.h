/*
 * Repaints one part of a picture: only pixels whose mask colour equals partKey are written.
 * SetPartColor and SetPartPattern are the entry points; they store the key and colours, derive the
 * brightness offset and then paint. The shade comes from unpainted, so a part's new paint does not
 * build on its old one. The caller first fills image, unpainted and mask at one size, and texture
 * as 100 x 100 pixels for a pattern.
 */
#pragma once
// A plain implementation of part painting, written step by step from the
// painting rules without tables or indexes: every pass walks the whole picture
// bytewise, rows from the bottom, skipping the row padding. The fast painter
// must give the same bytes. Also used by bench/bench_paint.cpp as its reference.
#include "app/core/paintcore.h"
#include "platform/dib.h"

#include <cstdint>
#include <cstdlib>

struct ReferencePainter {
    Dib image, unpainted, mask, texture;
    int32_t paintColor = 0xFFFFFF;
    // KeyAt gives 0 to 0xFFFFFF, so -1 matches no pixel until a key is set.
    int32_t partKey = -1;
    int32_t baseColor = 0xFFFFFF;
    int32_t topColor = 0xFFFFFF;
    int32_t brightness = 0;
    // Taken from 255 minus the texture byte, so textureHigh, from the lightest texel, is the
    // smaller number.
    uint8_t textureHigh = 0, textureLow = 0;
    bool shiftDown = false;

    int width() const { return image.Width(); }
    int height() const { return image.Height(); }
    // Fills a row of 3-byte pixels up to a multiple of four: width 641 has 1923 bytes and 1 of
    // padding.
    int rowPadding() const { return image.Width() % 4; }

    // Blue, the first byte, goes highest: bytes 0, 0, 255 give 0x0000FF, red.
    static int32_t KeyAt(const uint8_t* p) { return (p[0] << 16) | (p[1] << 8) | p[2]; }

    // Copies the part's pixels from the unpainted picture.
    void Restore() {
        uint8_t* img = image.Bits();
        const uint8_t* un = unpainted.Bits();
        const uint8_t* mk = mask.Bits();
        size_t i = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x, i += 3)
                if (KeyAt(mk + i) == partKey)
                    for (int c = 0; c < 3; ++c)
                        img[i + c] = un[i + c];
            i += rowPadding();
        }
    }

    // Mean grey of the part; false when it has no pixels.
    bool Mean(double& m) const {
        const uint8_t* un = unpainted.Bits();
        const uint8_t* mk = mask.Bits();
        double sb = 0, sg = 0, sr = 0;
        int64_t n = 0;
        size_t i = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x, i += 3)
                if (KeyAt(mk + i) == partKey) {
                    sb += un[i];
                    sg += un[i + 1];
                    sr += un[i + 2];
                    ++n;
                }
            i += rowPadding();
        }
        // m stays unset here, so callers must stop on false.
        if (n == 0) return false;
        const double inv = 1.0 / n;
        // Keep the order of these operations: a different rounding can change a byte once Level
        // truncates.
        m = (sb * inv + sg * inv + sr * inv) * (1.0 / 3);
        return true;
    }

    // L, V and W of one pixel.
    int Level(const uint8_t* px, double m) const {
        const int l = (px[0] + px[1] + px[2]) / 3;
        // Lifts a dark part towards a mean of 150 and leaves a brighter one alone: at m = 100,
        // grey 90 becomes 140.
        double t = 150 - m;
        if (t < 0) t = 0;
        if (t > 255) t = 255;
        double sum = l + t;
        if (sum > 255) sum = 255;
        const int v = int(sum);
        // With v = 140 and brightness 10 this is 149.45, cut to 149.
        int w = int(v + brightness - v * 0.00392156862745098);
        if (w < 0) w = 0;
        if (w > 255) w = 255;
        return w;
    }

    // Level 255 gives the colour itself and each level below takes one from every channel,
    // stopping at 0: channel 200 at level 155 becomes 100.
    static void Put(uint8_t* px, int32_t color, int level) {
        const int cb = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cr = color & 0xFF;
        px[0] = uint8_t(cb + level - 255 > 0 ? cb + level - 255 : 0);
        px[1] = uint8_t(cg + level - 255 > 0 ? cg + level - 255 : 0);
        px[2] = uint8_t(cr + level - 255 > 0 ? cr + level - 255 : 0);
    }

    void PaintPartColor() {
        // -1 means no paint, so the part gets its photograph pixels back.
        if (paintColor == -1) {
            Restore();
            return;
        }
        double m;
        if (!Mean(m)) return;
        uint8_t* img = image.Bits();
        const uint8_t* un = unpainted.Bits();
        const uint8_t* mk = mask.Bits();
        size_t i = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x, i += 3)
                if (KeyAt(mk + i) == partKey) Put(img + i, paintColor, Level(un + i, m));
            i += rowPadding();
        }
    }

    void PaintPartPattern() {
        const int b1 = (baseColor >> 16) & 0xFF, g1 = (baseColor >> 8) & 0xFF, r1 = baseColor & 0xFF;
        const int b2 = (topColor >> 16) & 0xFF, g2 = (topColor >> 8) & 0xFF, r2 = topColor & 0xFF;
        // Texture strength grows with the contrast of the two colours: 10 when they are equal, 110
        // for black against white.
        const double e = (std::abs(b1 - b2) / 255.0 + std::abs(g1 - g2) / 255.0 + std::abs(r1 - r2) / 255.0) *
                             100 * (1.0 / 3) +
                         10;
        if (paintColor == -1) {
            Restore();
        } else {
            double m;
            if (!Mean(m)) return;
            uint8_t* img = image.Bits();
            const uint8_t* un = unpainted.Bits();
            const uint8_t* mk = mask.Bits();
            const uint8_t* tex = texture.Bits();
            // The middle of the inverted texture range: bytes 60 to 250 give (5 + 195) / 2 = 100,
            // so byte 200 (o = 55) takes the base colour and byte 60 (o = 195) the top colour.
            const int h = (textureHigh + textureLow) / 2;
            size_t i = 0;
            for (int y = 0; y < height(); ++y) {
                for (int x = 0; x < width(); ++x, i += 3) {
                    if (KeyAt(mk + i) != partKey) continue;
                    // Texture rows are 300 bytes, already a multiple of four, so they have no
                    // padding to skip.
                    const int t = tex[(y % 100) * 300 + (x % 100) * 3];
                    const int o = 255 - t;
                    const int w = Level(un + i, m);
                    double xv = w - e * 0.01 * o;
                    if (xv < 0) xv = 0;
                    if (xv > 255) xv = 255;
                    Put(img + i, o < h ? baseColor : topColor, int(xv));
                }
                i += rowPadding();
            }
        }
        // Runs after a restore as well as after painting.
        if (!shiftDown) SmoothPart(image);
    }

    // Works in place, so the rows below and the pixel to the left are already smoothed when read;
    // another visiting order gives other bytes. Neighbours of other parts are read but not
    // changed.
    void SmoothPart(Dib& target) const {
        const int w = width(), hgt = height();
        const int stride = 3 * w + rowPadding();
        uint8_t* bits = target.Bits();
        const uint8_t* mk = mask.Bits();
        static const int kWeight[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * stride + size_t(x) * 3;
                if (KeyAt(mk + i) != partKey) continue;
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            // A neighbour outside the picture counts as the pixel itself, which
                            // keeps the weights' total at 16.
                            int v = bits[i + c];
                            if (nx >= 0 && nx < w && ny >= 0 && ny < hgt)
                                v = bits[size_t(ny) * stride + nx * 3 + c];
                            sum += kWeight[dy + 1][dx + 1] * v;
                        }
                    bits[i + c] = uint8_t(sum / 16);
                }
            }
    }

    // The texture range, the representative colour, the offset, then the pattern.
    int32_t SetPartPattern(int32_t key, int32_t base, int32_t top) {
        partKey = key;
        baseColor = base;
        topColor = top;
        int largest = 0, smallest = 255;
        const uint8_t* tex = texture.Bits();
        for (int i = 0; i < 100 * 100; ++i) {
            if (tex[i * 3] > largest) largest = tex[i * 3];
            if (tex[i * 3] < smallest) smallest = tex[i * 3];
        }
        textureHigh = uint8_t(255 - largest);
        textureLow = uint8_t(255 - smallest);
        // White is not painted as a part: the settings above are kept, but the earlier paintColor
        // is returned unchanged.
        if (key == 0xFFFFFF) return paintColor;
        paintColor = PatternRepresentativeColor(base, top);
        brightness = BrightnessOffset(paintColor);
        PaintPartPattern();
        return paintColor;
    }

    void SetPartColor(int32_t key, int32_t color) {
        partKey = key;
        paintColor = color;
        // Unlike in SetPartPattern, paintColor has already changed here.
        if (key == 0xFFFFFF) return;
        brightness = BrightnessOffset(color);
        PaintPartColor();
    }
};
