#include "ui/draweffects.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 0x00RRGGBB of a ColorRef.
uint32_t ToRgbWord(ColorRef c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
}

bool TooLarge(int64_t w, int64_t h) {
    return w * h > CDibBuffer::kMaxPixels;
}

// The part of `r` (logical coordinates) that can reach the painter's device.
QRect VisibleRect(const QPainter& painter, const QRect& r) {
    QRect vis = r;
    if (const QPaintDevice* device = painter.device()) {
        const QTransform t = painter.combinedTransform();
        if (t.type() <= QTransform::TxScale) {
            bool invertible = false;
            const QTransform inv = t.inverted(&invertible);
            if (invertible)
                vis &= inv.mapRect(QRect(0, 0, device->width(), device->height())).adjusted(-1, -1, 1, 1);
        }
    }
    if (painter.hasClipping()) vis &= painter.clipBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    return vis;
}

// The cubic profile of the bump effects: (u^3 / 128) / 128, truncating.
int Cubic(int u) {
    return (u * u * u / 128) / 128;
}

Qt::PenStyle PenFor(int borderType) {
    switch (borderType) {
    case BORDER_DASHED:
        return Qt::DashLine;
    case BORDER_DOTTED:
        return Qt::DotLine;
    case BORDER_DASHDOT:
        return Qt::DashDotLine;
    case BORDER_DASHDOTDOT:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// One segment of a border or line, `width` thick and centred on it, end point excluded.
void Stroke(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour, int borderType,
            int width) {
    if (x1 == x2 && y1 == y2) return;
    const Qt::PenStyle style = PenFor(borderType);
    const int before = width / 2;
    if (style == Qt::SolidLine && (x1 == x2 || y1 == y2)) {
        // Axis-aligned solid segments as exact bands of pixels.
        if (y1 == y2) {
            const int a = x1 < x2 ? x1 : x2 + 1;
            const int b = x1 < x2 ? x2 : x1 + 1;
            painter.fillRect(QRect(a, y1 - before, b - a, width), colour);
        } else {
            const int a = y1 < y2 ? y1 : y2 + 1;
            const int b = y1 < y2 ? y2 : y1 + 1;
            painter.fillRect(QRect(x1 - before, a, width, b - a), colour);
        }
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    const double off = (width % 2) ? 0.5 : 0.0;
    painter.drawLine(QPointF(x1 + off, y1 + off), QPointF(x2 + off, y2 + off));
    painter.restore();
}

} // namespace

CDrawEffects::CDrawEffects() = default;
CDrawEffects::~CDrawEffects() = default;

void CDrawEffects::SeedNoise(uint32_t seed) {
    m_seed = seed;
}

void CDrawEffects::SetRandomSource(RandomSource source) {
    m_random = std::move(source);
}

int CDrawEffects::Rand() {
    if (m_random) return std::clamp(m_random(), 0, 32767);
    // The classic rand() recurrence: 0 to 32767, repeatable from a seed.
    m_seed = m_seed * 1103515245u + 12345u;
    return int((m_seed >> 16) & 0x7FFF);
}

// ---- pixel helpers ----

uint32_t CDrawEffects::Grey(uint32_t p) {
    const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    const uint32_t y = uint32_t(0.587 * g + 0.299 * r + 0.114 * b) & 0xFF;
    return (p & 0xFF000000u) | (y << 16) | (y << 8) | y;
}

uint32_t CDrawEffects::Invert(uint32_t p) {
    return p ^ 0x00FFFFFFu;
}

uint32_t CDrawEffects::Darken(uint32_t p, double factor) {
    if (!(factor >= 0.0 && factor < 1.0)) return p;
    const uint32_t r = uint32_t(((p >> 16) & 0xFF) * factor);
    const uint32_t g = uint32_t(((p >> 8) & 0xFF) * factor);
    const uint32_t b = uint32_t((p & 0xFF) * factor);
    return (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

uint32_t CDrawEffects::Lighten(uint32_t p, double factor) {
    if (!(factor > 0.0 && factor <= 1.0)) return p;
    auto ch = [factor](uint32_t c) { return std::min<uint32_t>(255, uint32_t(c * (1.0 + factor))); };
    return (p & 0xFF000000u) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

uint32_t CDrawEffects::Mix(uint32_t a, double fa, uint32_t b, double fb) {
    auto ch = [&](int shift) {
        const double v = ((a >> shift) & 0xFF) * fa + ((b >> shift) & 0xFF) * fb;
        return uint32_t(std::clamp(v, 0.0, 255.0)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// ---- gradients and effects ----

void CDrawEffects::FillGradient(QPainter& painter, const QRect& rect, ColorRef from, ColorRef to,
                                bool horizontal) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const int64_t start = horizontal ? rect.x() : rect.y();
    const int64_t extent = horizontal ? rect.width() : rect.height();
    const int fr = GetRValue(from), fg = GetGValue(from), fb = GetBValue(from);
    const int tr = GetRValue(to), tg = GetGValue(to), tb = GetBValue(to);
    for (int i = 0; i < 64; ++i) {
        const int64_t a = start + (i * extent) / 64;
        const int64_t b = start + ((i + 1) * extent) / 64;
        if (b - a <= 0) continue;
        const QColor c((fr * 64 + i * (tr - fr)) / 64, (fg * 64 + i * (tg - fg)) / 64,
                       (fb * 64 + i * (tb - fb)) / 64);
        if (horizontal)
            painter.fillRect(QRect(int(a), rect.y(), int(b - a), rect.height()), c);
        else
            painter.fillRect(QRect(rect.x(), int(a), rect.width(), int(b - a)), c);
    }
}

void CDrawEffects::FillEffect(QPainter& painter, int effect, const QRect& rect, ColorRef colour,
                              ColorRef middle, ColorRef end, int noise, int blendPercent) {
    if (effect == EFFECT_TRANSPARENT) return;
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const int w = rect.width(), h = rect.height();
    const int midX = rect.x() + w / 2, midY = rect.y() + h / 2;
    switch (effect) {
    case EFFECT_HGRADIENT:
        FillGradient(painter, rect, colour, end, true);
        return;
    case EFFECT_VGRADIENT:
        FillGradient(painter, rect, colour, end, false);
        return;
    case EFFECT_HCGRADIENT:
        FillGradient(painter, QRect(rect.x(), rect.y(), w / 2, h), colour, end, true);
        FillGradient(painter, QRect(midX, rect.y(), w - w / 2, h), end, colour, true);
        return;
    case EFFECT_VCGRADIENT:
        FillGradient(painter, QRect(rect.x(), rect.y(), w, h / 2), colour, end, false);
        FillGradient(painter, QRect(rect.x(), midY, w, h - h / 2), end, colour, false);
        return;
    case EFFECT_3HGRADIENT:
        FillGradient(painter, QRect(rect.x(), rect.y(), w / 2, h), colour, middle, true);
        FillGradient(painter, QRect(midX, rect.y(), w - w / 2, h), middle, end, true);
        return;
    case EFFECT_3VGRADIENT:
        FillGradient(painter, QRect(rect.x(), rect.y(), w, h / 2), colour, middle, false);
        FillGradient(painter, QRect(rect.x(), midY, w, h - h / 2), middle, end, false);
        return;
    default:
        break;
    }
    if (effect >= EFFECT_NOISE && effect <= EFFECT_METAL) {
        FillTextured(painter, effect, rect, colour, middle, end, noise, blendPercent);
        return;
    }
    painter.fillRect(rect, ToQColor(colour & 0xFFFFFF));
}

void CDrawEffects::FillTextured(QPainter& painter, int effect, const QRect& rect, ColorRef colour,
                                ColorRef middle, ColorRef end, int noise, int blendPercent) {
    // Only the part that can show is computed, with the whole rectangle's geometry,
    // so a huge rectangle costs what the window shows.
    const QRect vis = VisibleRect(painter, rect);
    if (vis.width() <= 0 || vis.height() <= 0) return;
    if (TooLarge(vis.width(), vis.height())) return;
    if (!m_buffer.Create(vis.width(), vis.height(), 8)) return;

    const int er = GetRValue(end), eg = GetGValue(end), eb = GetBValue(end);
    const int mr = GetRValue(middle), mg = GetGValue(middle), mb = GetBValue(middle);
    const int cr = GetRValue(colour), cg = GetGValue(colour), cb = GetBValue(colour);
    for (int i = 0; i <= 128; ++i)
        m_buffer.SetPaletteEntry(i, (er * (128 - i) + mr * i) / 128, (eg * (128 - i) + mg * i) / 128,
                                 (eb * (128 - i) + mb * i) / 128);
    for (int j = 1; j <= 128; ++j)
        m_buffer.SetPaletteEntry(127 + j, (mr * (128 - j) + cr * j) / 128, (mg * (128 - j) + cg * j) / 128,
                                 (mb * (128 - j) + cb * j) / 128);
    m_buffer.BlendPalette(colour, unsigned(blendPercent & 0xFF));

    // All divisors are at least 1, whatever the size.
    const int64_t W = rect.width(), H = rect.height();
    const int F = noise & 0xFF;
    const int D = std::max(1, 32767 / std::max(2 * F, 1));
    const int ox = vis.x() - rect.x(), oy = vis.y() - rect.y();
    const int vw = vis.width(), vh = vis.height();
    auto n = [&]() { return Rand() / D - F; };
    // Visits every visible pixel: X from the rectangle's left, R its stored row (0 = bottom).
    auto each = [&](auto&& fn) {
        for (int y = 0; y < vh; ++y) {
            uint8_t* row = m_buffer.Row(vh - 1 - y);
            const int64_t R = H - 1 - (oy + y);
            for (int x = 0; x < vw; ++x)
                fn(row[x], int64_t(ox) + x, R);
        }
    };
    auto bumpU = [&](int64_t R) { return int(255 * R / H - 127); };
    auto bumpV = [&](int64_t X) { return int(255 * (W - X) / W - 127); };

    switch (effect) {
    case EFFECT_NOISE:
        each([&](uint8_t& p, int64_t, int64_t) { p = uint8_t(128 + n()); });
        break;
    case EFFECT_DIAGSHADE: {
        const int64_t S = (255 - 2 * F) / 2;
        each([&](uint8_t& p, int64_t X, int64_t R) { p = uint8_t(S * (W - X) / W + S * R / H + F + n()); });
        break;
    }
    case EFFECT_HSHADE:
        each([&](uint8_t& p, int64_t, int64_t R) { p = uint8_t((255 - 2 * F) * R / H + F + n()); });
        break;
    case EFFECT_VSHADE:
        each([&](uint8_t& p, int64_t X, int64_t) { p = uint8_t((255 - 2 * F) * (W - X) / W + F + n()); });
        break;
    case EFFECT_HBUMP:
        each([&](uint8_t& p, int64_t, int64_t R) {
            p = uint8_t(Cubic(bumpU(R)) * (128 - F) / 128 + 128 + n());
        });
        break;
    case EFFECT_VBUMP:
        each([&](uint8_t& p, int64_t X, int64_t) {
            p = uint8_t(Cubic(bumpV(X)) * (128 - F) / 128 + 128 + n());
        });
        break;
    case EFFECT_SOFTBUMP:
        each([&](uint8_t& p, int64_t X, int64_t R) {
            int v = (Cubic(bumpU(R)) + Cubic(bumpV(X))) * (128 - F) / 128 + 128;
            v = std::max(v, F);
            v = std::min(v, 255 - F);
            p = uint8_t(v + n());
        });
        break;
    case EFFECT_HARDBUMP: {
        each([&](uint8_t& p, int64_t, int64_t R) {
            p = uint8_t((2 * Cubic(bumpU(R)) * (64 - F)) / 128 + 128 + n());
        });
        const int64_t K = std::min<int64_t>(W / 6, 16);
        const int64_t Kd = std::max<int64_t>(K, 1);
        const int64_t Q = std::max<int64_t>(H * H / 4, 1);
        for (int y = 0; y < vh; ++y) {
            uint8_t* row = m_buffer.Row(vh - 1 - y);
            const int64_t R = H - 1 - (oy + y);
            const int64_t L = R - H / 2;
            // L * L reaches 2^60 for the tallest rectangles; times K needs more than 64 bits.
            const int64_t N = int64_t((__int128(L) * K * L) / Q);
            const int64_t edge = N + W / 2 - K;
            for (int x = 0; x < vw; ++x) {
                const int64_t X = int64_t(ox) + x;
                const int64_t s = X - W / 2;
                if (s > edge)
                    row[x] = uint8_t(128 * (W - X) / Kd + F);
                else if (s + edge < 0)
                    row[x] = uint8_t((255 - F) - 128 * X / Kd);
                row[x] = uint8_t(row[x] + n());
            }
        }
        break;
    }
    case EFFECT_METAL: {
        m_buffer.Fill(0);
        const int64_t dx = std::max<int64_t>(1, 32767 / W), dy = std::max<int64_t>(1, 32767 / H);
        const int64_t dl = std::max<int64_t>(1, 32767 / std::min(W, H));
        for (int s = 0; s < 200; ++s) {
            const int64_t X = Rand() / dx;
            const int64_t Y = Rand() / dy;
            const int64_t len = (Rand() / dl) / 2;
            const uint8_t V = uint8_t(Rand() / 819);
            for (int64_t k = 0; k < len; ++k) {
                if (X - k > 0 && Y + k < H) m_buffer.SetPixel(int(X - k - ox), int(Y + k - oy), V);
                if (X + k < W && Y - k > 0) m_buffer.SetPixel(int(W - X + k - ox), int(Y - k - oy), V);
            }
        }
        const int64_t S = (215 - 2 * F) / 2;
        each([&](uint8_t& p, int64_t X, int64_t R) {
            p = uint8_t(p + S * (W - X) / W + S * R / H + Rand() / D);
        });
        break;
    }
    default:
        break;
    }
    m_buffer.Draw(painter, vis.x(), vis.y());
}

// ---- borders, lines, tiles ----

void CDrawEffects::DrawBorder(QPainter& painter, const QRect& rect, ColorRef topLeft, ColorRef bottomRight,
                              int borderType, int width) {
    if (borderType == BORDER_NONE || width <= 0) return;
    const QColor tl = ToQColor(topLeft & 0xFFFFFF), br = ToQColor(bottomRight & 0xFFFFFF);
    const int passes = borderType == BORDER_DOUBLE ? 2 : 1;
    const Qt::PenStyle style = PenFor(borderType);
    for (int pass = 0; pass < passes; ++pass) {
        const int inset = pass * 2 * width;
        const int ox = rect.x() + inset, oy = rect.y() + inset;
        const int ow = rect.width() - 2 * inset, oh = rect.height() - 2 * inset;
        if (ow <= 0 || oh <= 0) return;
        if (style == Qt::SolidLine) {
            // Solid edges as exact bands, the outline centred width / 2 inside the rectangle.
            // A one-pixel line ends short of its end point, so the bottom edge, drawn last
            // towards the corner where the left edge began, leaves that pixel to the left edge.
            const int endGap = width == 1 && ow > 1 ? 1 : 0;
            painter.fillRect(QRect(ox, oy, std::min(width, ow), oh), tl);
            painter.fillRect(QRect(ox, oy, ow, std::min(width, oh)), tl);
            painter.fillRect(QRect(ox + ow - std::min(width, ow), oy, std::min(width, ow), oh), br);
            painter.fillRect(
                QRect(ox + endGap, oy + oh - std::min(width, oh), ow - endGap, std::min(width, oh)), br);
            continue;
        }
        // Up the left edge and along the top, then down the right and back along the bottom.
        const double off = (width % 2) ? 0.5 : 0.0;
        const double l = ox + width / 2 + off, t = oy + width / 2 + off;
        const double r = ox + ow - width + width / 2 + off, b = oy + oh - width + width / 2 + off;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tl, width, style, Qt::FlatCap, Qt::MiterJoin));
        const QPointF first[3] = {{l, b}, {l, t}, {r, t}};
        painter.drawPolyline(first, 3);
        painter.setPen(QPen(br, width, style, Qt::FlatCap, Qt::MiterJoin));
        const QPointF second[3] = {{r, t}, {r, b}, {l, b}};
        painter.drawPolyline(second, 3);
        painter.restore();
    }
}

void CDrawEffects::DrawLine(QPainter& painter, int x1, int y1, int x2, int y2, ColorRef colour,
                            int borderType, int width) {
    if (borderType == BORDER_NONE || width <= 0) return;
    const QColor c = ToQColor(colour & 0xFFFFFF);
    Stroke(painter, x1, y1, x2, y2, c, borderType, width);
    if (borderType == BORDER_DOUBLE) {
        const int d = 2 * width;
        if (y1 == y2)
            Stroke(painter, x1, y1 + d, x2, y2 + d, c, borderType, width);
        else if (x1 == x2)
            Stroke(painter, x1 + d, y1, x2 + d, y2, c, borderType, width);
        else
            Stroke(painter, x1 + d, y1 + d, x2 + d, y2 + d, c, borderType, width);
    }
}

void CDrawEffects::TileBitmap(QPainter& painter, int x, int y, int width, int height, const QImage& source,
                              int sourceX, int sourceY, int tileWidth, int tileHeight) {
    if (source.isNull() || width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0) return;
    const QRect tileRect = QRect(sourceX, sourceY, tileWidth, tileHeight) & source.rect();
    if (tileRect.isEmpty()) return;
    // The tile keeps its nominal size; a part beyond the source stays black, as a
    // copy from outside a bitmap would.
    QImage tile(tileWidth, tileHeight, QImage::Format_RGB32);
    if (tile.isNull()) return;
    tile.fill(Qt::black);
    {
        QPainter tp(&tile);
        tp.drawImage(tileRect.topLeft() - QPoint(sourceX, sourceY), source, tileRect);
    }
    painter.save();
    painter.setBrushOrigin(x, y);
    painter.fillRect(QRect(x, y, width, height), QBrush(tile));
    painter.restore();
}

// ---- bitmaps, icons, shadows ----

QSize CDrawEffects::GetBitmapSize(const QImage& bitmap) {
    return bitmap.isNull() ? QSize(0, 0) : bitmap.size();
}

QSize CDrawEffects::GetIconSize(const QImage& icon) {
    return icon.isNull() ? QSize(0, 0) : icon.size();
}

QImage CDrawEffects::ResizeIcon(const QImage& icon, int width, int height) {
    if (icon.isNull() || width <= 0 || height <= 0 || TooLarge(width, height)) return QImage();
    return icon.convertToFormat(QImage::Format_ARGB32)
        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {
// True when the picture has a pixel that is not fully opaque.
bool HasVaryingAlpha(const QImage& argb, bool hasAlphaChannel) {
    if (!hasAlphaChannel) return false;
    const int iw = argb.width(), ih = argb.height();
    for (int y = 0; y < ih; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        for (int x = 0; x < iw; ++x)
            if ((line[x] >> 24) != 0xFF) return true;
    }
    return false;
}

// One pixel of the effect image: flags applied, mask-coloured or fully
// transparent pixels 0.
uint32_t EffectPixel(uint32_t px, bool alpha, bool useMaskColor, uint32_t mask, int flags, uint32_t flat) {
    const uint32_t a = alpha ? (px >> 24) : 0xFF;
    uint32_t p = px & 0x00FFFFFFu;
    // A mask colour stands only for pixels without alpha of their own.
    if (useMaskColor && !alpha && p == mask) return 0;
    if (alpha && a == 0) return 0;
    if (flags & DE_GREY) p = CDrawEffects::Grey(p);
    if (flags & DE_DARKEN) p = CDrawEffects::Darken(p, 0.75);
    if (flags & DE_LIGHTEN) p = CDrawEffects::Lighten(p, 0.25);
    if (flags & DE_FLATCOLOR) p = flat;
    if (flags & DE_INVERT) p = CDrawEffects::Invert(p);
    return (a << 24) | (p & 0x00FFFFFFu);
}

// A picture stretched to width x height by nearest pixels, read only where it is
// needed: a picture stretched far beyond the window costs what the window shows.
struct Stretched {
    const QImage& source; // ARGB32
    int width;
    int height;
    uint32_t At(int u, int v) const {
        const int sx = int(int64_t(u) * source.width() / width);
        const int sy = int(int64_t(v) * source.height() / height);
        return reinterpret_cast<const uint32_t*>(source.constScanLine(sy))[sx];
    }
};

// How a picture is turned into its effect pixels.
struct EffectParams {
    bool alpha;
    bool useMaskColor;
    uint32_t mask;
    uint32_t flat;
};
} // namespace

QImage CDrawEffects::MakeEffectImage(const QImage& source, bool useMaskColor, ColorRef maskColor, int flags,
                                     ColorRef colour) {
    if (source.isNull()) return QImage();
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) return img;
    // Per-pixel alpha counts only when some pixel is not fully opaque.
    const bool alpha = HasVaryingAlpha(img, source.hasAlphaChannel());
    if (alpha) m_alphaSeen = 1;
    const uint32_t mask = ToRgbWord(maskColor);
    const uint32_t flat = ToRgbWord(colour);
    const int iw = img.width(), ih = img.height();
    for (int y = 0; y < ih; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < iw; ++x)
            line[x] = EffectPixel(line[x], alpha, useMaskColor, mask, flags, flat);
    }
    return img;
}

namespace {
// Darkness of a shadow pixel from the shadow colour's blue byte, weighted by coverage.
int ShadeOf(uint32_t alpha, uint32_t colourWord) {
    const int a = int(alpha), b = int(colourWord & 0xFF);
    return 255 - (255 - b) * a / 255;
}
} // namespace

// The shadow of a width x height picture drawn at `origin`, computed for the
// part `visible` (in the shadow's own coordinates) only: a hard shadow takes the
// shape's coverage, a soft one the shape shrunk by the blur box and blurred by
// it, outside the picture counting white. The result multiplies the destination.
static void DrawShadowPart(QPainter& painter, const QPoint& origin, const QRect& visible,
                           const Stretched& picture, const EffectParams& ep, bool soft, int blurWidth,
                           int blurHeight, ColorRef colour) {
    const int w = picture.width, h = picture.height;
    if (visible.isEmpty()) return;
    const uint32_t c = ToRgbWord(colour);
    auto coverage = [&](int u, int v) {
        return EffectPixel(picture.At(u, v), ep.alpha, ep.useMaskColor, ep.mask, 0, ep.flat) >> 24;
    };
    QImage shade(visible.size(), QImage::Format_RGB32);
    if (shade.isNull()) return;
    auto put = [&shade](int px, int py, int level) {
        const uint32_t v = uint32_t(level);
        reinterpret_cast<uint32_t*>(shade.scanLine(py))[px] = 0xFF000000u | (v << 16) | (v << 8) | v;
    };
    if (!soft) {
        for (int py = 0; py < visible.height(); ++py)
            for (int px = 0; px < visible.width(); ++px)
                put(px, py, ShadeOf(coverage(visible.x() + px, visible.y() + py), c));
    } else {
        int bw = std::max(1, blurWidth), bh = std::max(1, blurHeight);
        if (bw % 2 == 0) ++bw;
        if (bh % 2 == 0) ++bh;
        bw = std::min(bw, 2 * w + 1);
        bh = std::min(bh, 2 * h + 1);
        const int iw = w - bw, ih = h - bh;
        const int hw = bw / 2, hh = bh / 2;
        // The levels around the visible part, as far as the blur box reaches.
        const QRect around = visible.adjusted(-hw, -hh, hw, hh);
        const int aw = around.width(), ah = around.height();
        auto levelAt = [&](int X, int Y) {
            if (iw <= 0 || ih <= 0) return 255;
            const int ix = X - hw, iy = Y - hh;
            if (X < 0 || Y < 0 || X >= w || Y >= h || ix < 0 || iy < 0 || ix >= iw || iy >= ih) return 255;
            // The shape shrunk into the picture's inner part by nearest pixels.
            return ShadeOf(coverage(int(int64_t(ix) * w / iw), int(int64_t(iy) * h / ih)), c);
        };
        // Summed-area table of the levels: box sums in constant time per pixel.
        std::vector<int64_t> sums(size_t(aw + 1) * size_t(ah + 1), 0);
        auto S = [&sums, aw](int x, int y) -> int64_t& {
            return sums[size_t(y) * size_t(aw + 1) + size_t(x)];
        };
        for (int y = 0; y < ah; ++y) {
            int64_t row = 0;
            for (int x = 0; x < aw; ++x) {
                row += levelAt(around.x() + x, around.y() + y);
                S(x + 1, y + 1) = S(x + 1, y) + row;
            }
        }
        const int64_t area = int64_t(bw) * bh;
        for (int py = 0; py < visible.height(); ++py)
            for (int px = 0; px < visible.width(); ++px) {
                // The box of (visible.x() + px, visible.y() + py) in `around` starts at (px, py).
                const int x0 = px, y0 = py, x1 = px + bw, y1 = py + bh;
                const int64_t sum = S(x1, y1) - S(x0, y1) - S(x1, y0) + S(x0, y0);
                put(px, py, int(sum / area));
            }
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(origin + visible.topLeft(), shade);
    painter.restore();
}

static void DrawPicture(QPainter& painter, int x, int y, const Stretched& picture, const EffectParams& ep,
                        int flags, bool shadow, int dx, int dy, int blurWidth, int blurHeight,
                        ColorRef colour) {
    const int shadowBits = DE_HARDSHADOW | DE_SOFTSHADOW;
    const bool shaped = shadow && (flags & shadowBits);
    // With the shadow asked for but no shadow flag, the picture itself goes to the shadow position.
    if (shadow && !shaped) {
        x += dx;
        y += dy;
    }
    const QSize size(picture.width, picture.height);
    const QRect imageRect(QPoint(x, y), size);
    const QRect shadowRect = shaped ? QRect(QPoint(x + dx, y + dy), size) : QRect();
    const QRect vis = VisibleRect(painter, imageRect | shadowRect);
    if (shaped) {
        const QRect part = (vis & shadowRect).translated(-shadowRect.topLeft());
        DrawShadowPart(painter, shadowRect.topLeft(), part, picture, ep, (flags & DE_SOFTSHADOW) != 0,
                       blurWidth, blurHeight, colour);
    }
    const QRect part = vis & imageRect;
    if (part.isEmpty()) return;
    QImage image(part.size(), QImage::Format_ARGB32);
    if (image.isNull()) return;
    const int effectFlags = flags & ~shadowBits;
    for (int py = 0; py < part.height(); ++py) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(py));
        for (int px = 0; px < part.width(); ++px)
            line[px] = EffectPixel(picture.At(part.x() - x + px, part.y() - y + py), ep.alpha,
                                   ep.useMaskColor, ep.mask, effectFlags, ep.flat);
    }
    painter.drawImage(part.topLeft(), image);
}

void CDrawEffects::DrawBitmap(QPainter& painter, int x, int y, int width, int height, const QImage& bitmap,
                              bool useMaskColor, ColorRef maskColor, int flags, bool shadow, int shadowDx,
                              int shadowDy, int blurWidth, int blurHeight, ColorRef colour) {
    if (bitmap.isNull()) return;
    m_alphaSeen = 0;
    if (width <= 0 || height <= 0 || TooLarge(width, height)) return;
    const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) return;
    const bool alpha = HasVaryingAlpha(source, bitmap.hasAlphaChannel());
    if (alpha) m_alphaSeen = 1;
    const EffectParams ep{alpha, useMaskColor, ToRgbWord(maskColor), ToRgbWord(colour)};
    DrawPicture(painter, x, y, Stretched{source, width, height}, ep, flags, shadow, shadowDx, shadowDy,
                blurWidth, blurHeight, colour);
}

void CDrawEffects::DrawIcon(QPainter& painter, int x, int y, int width, int height, const QImage& icon,
                            int flags, bool shadow, int shadowDx, int shadowDy, int blurWidth, int blurHeight,
                            ColorRef colour) {
    if (icon.isNull()) return;
    m_alphaSeen = 0;
    if (width <= 0 || height <= 0 || TooLarge(width, height)) return;
    const QImage sized = icon.size() == QSize(width, height) ? icon.convertToFormat(QImage::Format_ARGB32)
                                                             : ResizeIcon(icon, width, height);
    if (sized.isNull()) return;
    // An icon's alpha is its mask; only alpha that varies is trusted, so an opaque
    // icon without transparent pixels is still drawn whole.
    const bool alpha = HasVaryingAlpha(sized, sized.hasAlphaChannel());
    if (alpha) m_alphaSeen = 1;
    const EffectParams ep{alpha, false, 0, ToRgbWord(colour)};
    DrawPicture(painter, x, y, Stretched{sized, width, height}, ep, flags, shadow, shadowDx, shadowDy,
                blurWidth, blurHeight, colour);
}

void CDrawEffects::DrawStripCell(QPainter& painter, int x, int y, int width, int height, const QImage& strip,
                                 int index, int cellWidth, int cellHeight, bool useMaskColor,
                                 ColorRef maskColor, int flags, bool shadow, int shadowDx, int shadowDy,
                                 int blurWidth, int blurHeight, ColorRef colour) {
    if (strip.isNull() || index < 0 || cellWidth <= 0 || cellHeight <= 0) return;
    const int64_t perRow = strip.width() / cellWidth;
    const int64_t rows = strip.height() / cellHeight;
    if (perRow == 0 || rows == 0 || int64_t(index) >= perRow * rows) return;
    const int col = int(index % perRow), row = int(index / perRow);
    const QImage cell = strip.copy(col * cellWidth, row * cellHeight, cellWidth, cellHeight);
    DrawBitmap(painter, x, y, width, height, cell, useMaskColor, maskColor, flags, shadow, shadowDx, shadowDy,
               blurWidth, blurHeight, colour);
}
