/*
 * Implements the two canvases behind the markup renderer's drawing interface. The painter canvas
 * measures with the real font and passes shapes and pictures on to CDrawEffects, while text goes
 * straight to the QPainter; without a painter its drawing calls do nothing but measuring still
 * works. The fixed-metrics canvas computes sizes from the font spec alone and appends one Op per
 * drawing call to ops, which OpsOf and AllText then filter. On both, SetFont has to come before
 * measuring or drawing text, because the current font is kept between calls.
 */
#include "ui/htmlcanvas.h"

#include "platform/fonts.h"
#include "ui/draweffects.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>

// The painter and effects are held, not copied, so both must outlive the canvas. A zero or
// negative resolution becomes 96.
CPainterHtmlCanvas::CPainterHtmlCanvas(QPainter* painter, CDrawEffects& effects, int logPixelsY)
    : m_painter(painter), m_effects(effects), m_logPixelsY(logPixelsY > 0 ? logPixelsY : 96) {}

void CPainterHtmlCanvas::SetFont(const HtmlFontSpec& spec) {
    // Repeating the current spec costs nothing, but it also does not set the painter's font again
    // if other code changed it. m_haveFont lets the first call through even when the spec equals
    // the defaults.
    if (m_haveFont && spec == m_spec) return;
    m_spec = spec;
    m_haveFont = true;
    m_font = MakeFont(spec.face, spec.height, spec.weight, spec.italic, spec.underline, spec.strikeout);
    const QFontMetrics fm(m_font);
    m_metrics.ascent = fm.ascent();
    m_metrics.descent = fm.descent();
    // Leading is left out, so the cell is exactly ascent plus descent; TextExtent and the opaque
    // background use this same height.
    m_metrics.height = fm.ascent() + fm.descent();
    if (m_painter) m_painter->setFont(m_font);
}

QSize CPainterHtmlCanvas::TextExtent(const QString& text) {
    return QSize(QFontMetrics(m_font).horizontalAdvance(text), m_metrics.height);
}

void CPainterHtmlCanvas::DrawText(int x, int y, const QString& text, ColorRef color, bool opaque,
                                  ColorRef background) {
    if (!m_painter) return;
    // The background has to go down before the text or it would cover it.
    if (opaque) m_painter->fillRect(QRect(QPoint(x, y), TextExtent(text)), ToQColor(background));
    m_painter->setPen(ToQColor(color));
    // QPainter places text by its baseline, while y is the cell's top: with y = 10 and an ascent
    // of 12 the baseline is at 22.
    m_painter->drawText(x, y + m_metrics.ascent, text);
}

void CPainterHtmlCanvas::DrawLine(int x1, int y1, int x2, int y2, ColorRef color, int borderType, int width) {
    if (m_painter) m_effects.DrawLine(*m_painter, x1, y1, x2, y2, color, borderType, width);
}

void CPainterHtmlCanvas::FillEffect(const QRect& rect, int effect, ColorRef color, ColorRef middle,
                                    ColorRef end, int noise, int blendPercent) {
    // CDrawEffects takes the effect number before the rectangle, the reverse of this interface.
    if (m_painter) m_effects.FillEffect(*m_painter, effect, rect, color, middle, end, noise, blendPercent);
}

void CPainterHtmlCanvas::DrawBorder(const QRect& rect, ColorRef topLeft, ColorRef bottomRight, int borderType,
                                    int width) {
    if (m_painter) m_effects.DrawBorder(*m_painter, rect, topLeft, bottomRight, borderType, width);
}

void CPainterHtmlCanvas::TileImage(const QRect& rect, const QImage& tile) {
    // The whole image serves as one tile, starting at its top-left corner; a null image draws
    // nothing.
    if (m_painter && !tile.isNull())
        m_effects.TileBitmap(*m_painter, rect.x(), rect.y(), rect.width(), rect.height(), tile, 0, 0,
                             tile.width(), tile.height());
}

void CPainterHtmlCanvas::DrawBitmap(const QRect& r, const QImage& bitmap, const HtmlImageEffects& fx) {
    // shadowColor goes in as the one colour argument the call has.
    if (m_painter)
        m_effects.DrawBitmap(*m_painter, r.x(), r.y(), r.width(), r.height(), bitmap, fx.useMask,
                             fx.maskColor, fx.flags, fx.shadow, fx.shadowDx, fx.shadowDy, fx.blurWidth,
                             fx.blurHeight, fx.shadowColor);
}

void CPainterHtmlCanvas::DrawIcon(const QRect& r, const QImage& icon, const HtmlImageEffects& fx) {
    // The mask settings in fx are not passed on, since an icon's alpha channel is its mask.
    if (m_painter)
        m_effects.DrawIcon(*m_painter, r.x(), r.y(), r.width(), r.height(), icon, fx.flags, fx.shadow,
                           fx.shadowDx, fx.shadowDy, fx.blurWidth, fx.blurHeight, fx.shadowColor);
}

void CPainterHtmlCanvas::DrawStripCell(const QRect& r, const QImage& strip, int index, int cellWidth,
                                       int cellHeight, const HtmlImageEffects& fx) {
    if (m_painter)
        m_effects.DrawStripCell(*m_painter, r.x(), r.y(), r.width(), r.height(), strip, index, cellWidth,
                                cellHeight, fx.useMask, fx.maskColor, fx.flags, fx.shadow, fx.shadowDx,
                                fx.shadowDy, fx.blurWidth, fx.blurHeight, fx.shadowColor);
}

CFixedMetricsCanvas::Op CFixedMetricsCanvas::MakeOp(OpKind kind, const QRect& rect, ColorRef color,
                                                    ColorRef color2) {
    Op op;
    op.kind = kind;
    op.rect = rect;
    op.color = color;
    op.color2 = color2;
    // The font is copied, so a later SetFont does not alter operations already recorded.
    op.font = m_font;
    return op;
}

HtmlFontMetrics CFixedMetricsCanvas::Metrics() {
    HtmlFontMetrics m;
    m.height = m_font.height;
    m.descent = m_font.height / 4;
    // Subtracting keeps ascent plus descent equal to the height despite the rounding: 18 gives a
    // descent of 4 and an ascent of 14.
    m.ascent = m.height - m.descent;
    return m;
}

QSize CFixedMetricsCanvas::TextExtent(const QString& text) {
    // The product is taken in 64 bits and capped, so a huge text cannot overflow int. Five
    // characters at height 16 measure 40 x 16, or 45 x 16 at weight 700. size() counts UTF-16
    // units, so a surrogate pair counts as two.
    return QSize(int(std::min<int64_t>(int64_t(text.size()) * CharWidth(m_font), INT_MAX)), m_font.height);
}

void CFixedMetricsCanvas::DrawText(int x, int y, const QString& text, ColorRef color, bool opaque,
                                   ColorRef background) {
    // The background is recorded even when opaque is false, so read color2 together with opaque.
    Op op = MakeOp(Text, QRect(QPoint(x, y), TextExtent(text)), color, background);
    op.text = text;
    op.opaque = opaque;
    ops.push_back(op);
}

void CFixedMetricsCanvas::DrawLine(int x1, int y1, int x2, int y2, ColorRef color, int borderType,
                                   int width) {
    // The corners hold the end points as given, so read them with topLeft() and bottomRight().
    // QRect counts both corners: a line from x = 10 to 20 has width() 11, and one drawn leftwards
    // is not normalised.
    Op op = MakeOp(Line, QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
    op.type = borderType;
    op.width = width;
    ops.push_back(op);
}

// The noise and blend amounts are not recorded.
void CFixedMetricsCanvas::FillEffect(const QRect& rect, int effect, ColorRef color, ColorRef middle,
                                     ColorRef end, int, int) {
    Op op = MakeOp(Fill, rect, color, middle);
    op.color3 = end;
    op.type = effect;
    ops.push_back(op);
}

void CFixedMetricsCanvas::DrawBorder(const QRect& rect, ColorRef topLeft, ColorRef bottomRight,
                                     int borderType, int width) {
    Op op = MakeOp(Border, rect, topLeft, bottomRight);
    op.type = borderType;
    op.width = width;
    ops.push_back(op);
}

void CFixedMetricsCanvas::TileImage(const QRect& rect, const QImage&) {
    ops.push_back(MakeOp(Tile, rect));
}

// The picture itself is not kept, so a null one is recorded like any other.
void CFixedMetricsCanvas::DrawBitmap(const QRect& rect, const QImage&, const HtmlImageEffects& fx) {
    Op op = MakeOp(Bitmap, rect);
    op.fx = fx;
    ops.push_back(op);
}

void CFixedMetricsCanvas::DrawIcon(const QRect& rect, const QImage&, const HtmlImageEffects& fx) {
    Op op = MakeOp(Icon, rect);
    op.fx = fx;
    ops.push_back(op);
}

void CFixedMetricsCanvas::DrawStripCell(const QRect& rect, const QImage&, int index, int cellWidth,
                                        int cellHeight, const HtmlImageEffects& fx) {
    Op op = MakeOp(StripCell, rect);
    // Op has no cell fields, so others are reused: cell 3 of a strip with 16 x 24 cells gives type
    // 3, width 16 and color 24.
    op.type = index;
    op.width = cellWidth;
    op.color = cellHeight;
    op.fx = fx;
    ops.push_back(op);
}

std::vector<CFixedMetricsCanvas::Op> CFixedMetricsCanvas::OpsOf(OpKind kind) const {
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == kind) out.push_back(op);
    // These are copies, so they stay valid when ops grows or is cleared.
    return out;
}

QString CFixedMetricsCanvas::AllText() const {
    QString out;
    for (const Op& op : ops)
        if (op.kind == Text) out += op.text;
    return out;
}
