#pragma once
// Drawing operations shared by the markup renderer and the message box: the
// named background effects (solid, gradients and textured fills), image effects
// (grey, darken, lighten, flat colour, invert), masked and alpha drawing of
// bitmaps and icons, hard and soft drop shadows, image strip cells, tiling,
// 3-D borders and lines.
//
// Everything draws through the QPainter given, so the same calls work on a
// widget, a QImage or a Dib's image. Colours are ColorRef (R | G << 8 | B << 16).
// A "bitmap" is a QImage: when it has an alpha channel with any pixel not fully
// opaque it is blended by its alpha, otherwise pixels of the mask colour (when
// used) are left out. An "icon" is a QImage whose alpha channel is its mask.
#include "platform/colors.h"
#include "ui/dibbuffer.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

class QPainter;

// Image effect flags.
enum : int {
    DE_GREY = 0x0001,
    DE_DARKEN = 0x0002,
    DE_LIGHTEN = 0x0004,
    DE_FLATCOLOR = 0x0008,
    DE_HARDSHADOW = 0x0100,
    DE_SOFTSHADOW = 0x0200,
    DE_INVERT = 0x8000,
};

// Background effects; the names are those of the markup.
enum DrawEffect : int {
    EFFECT_TRANSPARENT = -1,
    EFFECT_SOLID = 0,
    EFFECT_HGRADIENT = 1,
    EFFECT_VGRADIENT = 2,
    EFFECT_HCGRADIENT = 3,
    EFFECT_VCGRADIENT = 4,
    EFFECT_3HGRADIENT = 5,
    EFFECT_3VGRADIENT = 6,
    EFFECT_NOISE = 7,
    EFFECT_DIAGSHADE = 8,
    EFFECT_HSHADE = 9,
    EFFECT_VSHADE = 10,
    EFFECT_HBUMP = 11,
    EFFECT_VBUMP = 12,
    EFFECT_SOFTBUMP = 13,
    EFFECT_HARDBUMP = 14,
    EFFECT_METAL = 15,
};

// Border and line types.
enum BorderType : int {
    BORDER_NONE = 0,
    BORDER_SOLID = 1,
    BORDER_DASHED = 2,
    BORDER_DOTTED = 3,
    BORDER_DASHDOT = 4,
    BORDER_DASHDOTDOT = 5,
    BORDER_DOUBLE = 6,
};

class CDrawEffects {
public:
    // Random numbers 0..32767 for the grain of the textured fills.
    using RandomSource = std::function<int()>;

    CDrawEffects();
    virtual ~CDrawEffects();
    CDrawEffects(const CDrawEffects&) = delete;
    CDrawEffects& operator=(const CDrawEffects&) = delete;

    // Restarts the built-in generator from a seed, so a test sees the same grain.
    void SeedNoise(uint32_t seed);
    // Replaces the generator (empty: back to the built-in one).
    void SetRandomSource(RandomSource source);

    // Fills `rect` with effect number `effect` (any unknown number fills solid;
    // -1 draws nothing). `colour`, `middle` and `end` as the effect table says;
    // `noise` (low byte) is the grain amount of the textured fills, `blendPercent`
    // (low byte, above 100 counts as 100) moves their whole palette to `colour`.
    // Textured fills are computed only for the part of `rect` that can show.
    void FillEffect(QPainter& painter, int effect, const QRect& rect, ColorRef colour, ColorRef middle,
                    ColorRef end, int noise, int blendPercent);
    // 64 bands from `from` towards `to` (the last band holds 63/64 of the way).
    void FillGradient(QPainter& painter, const QRect& rect, ColorRef from, ColorRef to, bool horizontal);

    // Outline on `rect` inset by width / 2: left and top edges in `topLeft`,
    // right and bottom in `bottomRight`. Type 6 adds a second outline 2 x width further in.
    void DrawBorder(QPainter& painter, const QRect& rect, ColorRef topLeft, ColorRef bottomRight,
                    int borderType, int width);
    // One line (the end point excluded); type 6 adds a second one 2 x width below / right.
    void DrawLine(QPainter& painter, int x1, int y1, int x2, int y2, ColorRef colour, int borderType,
                  int width);

    // Repeats the tile at (sourceX, sourceY) of `source` over the area, cutting
    // the last column and row.
    void TileBitmap(QPainter& painter, int x, int y, int width, int height, const QImage& source, int sourceX,
                    int sourceY, int tileWidth, int tileHeight);

    // Draws `bitmap` stretched to width x height at (x, y) with the image effect
    // flags and, when `shadow` is on, a shadow at (x + dx, y + dy): hard (0x100)
    // or blurred (0x200) in `colour`'s darkness; with neither flag the picture
    // itself goes to the shadow position. The picture is stretched by nearest
    // pixels, and only the part the painter can show is computed.
    void DrawBitmap(QPainter& painter, int x, int y, int width, int height, const QImage& bitmap,
                    bool useMaskColor, ColorRef maskColor, int flags, bool shadow, int shadowDx, int shadowDy,
                    int blurWidth, int blurHeight, ColorRef colour);
    // The same for an icon; one of a different size is resized first.
    void DrawIcon(QPainter& painter, int x, int y, int width, int height, const QImage& icon, int flags,
                  bool shadow, int shadowDx, int shadowDy, int blurWidth, int blurHeight, ColorRef colour);
    // Cell `index` of a strip of cellWidth x cellHeight cells, counted row by row;
    // nothing for a negative index or one beyond the cells.
    void DrawStripCell(QPainter& painter, int x, int y, int width, int height, const QImage& strip, int index,
                       int cellWidth, int cellHeight, bool useMaskColor, ColorRef maskColor, int flags,
                       bool shadow, int shadowDx, int shadowDy, int blurWidth, int blurHeight,
                       ColorRef colour);

    // (0, 0) for a null picture.
    static QSize GetBitmapSize(const QImage& bitmap);
    static QSize GetIconSize(const QImage& icon);
    // A smoothly stretched copy; null when the size is not positive or the icon is null.
    static QImage ResizeIcon(const QImage& icon, int width, int height);

    // Pixel helpers on 0x00RRGGBB values.
    static uint32_t Grey(uint32_t pixel);
    static uint32_t Invert(uint32_t pixel);
    static uint32_t Darken(uint32_t pixel, double factor);
    static uint32_t Lighten(uint32_t pixel, double factor);
    static uint32_t Mix(uint32_t a, double factorA, uint32_t b, double factorB);

    // The effect bitmap: `source` as 0xAARRGGBB words with the flags applied,
    // mask-coloured pixels 0 (then inverted with 0x8000). Sets the alpha-seen
    // flag when the source has a pixel that is not fully opaque.
    QImage MakeEffectImage(const QImage& source, bool useMaskColor, ColorRef maskColor, int flags,
                           ColorRef colour);
    bool AlphaSeen() const { return m_alphaSeen != 0; }

    // The effect buffer of the last textured fill (for tests and the markup's own use).
    CDibBuffer& EffectBuffer() { return m_buffer; }

private:
    int Rand();
    void FillTextured(QPainter& painter, int effect, const QRect& rect, ColorRef colour, ColorRef middle,
                      ColorRef end, int noise, int blendPercent);

    CDibBuffer m_buffer;
    int m_alphaSeen = 0;
    RandomSource m_random;
    uint32_t m_seed = 1;
};
