#pragma once
// The one surface the markup renderer measures and draws on. The painter
// canvas draws with QPainter and the drawing effects; the fixed-metrics canvas
// measures every text by a simple rule and records what would be drawn, so
// layouts can be checked to the pixel whatever fonts the machine has.
#include "platform/colors.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;
class CDrawEffects;

struct HtmlFontSpec {
    QString face = QStringLiteral("Verdana");
    int height = 16; // cell height in pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const HtmlFontSpec&) const = default;
};

struct HtmlFontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
};

// Shadow and effect settings of one image drawing.
struct HtmlImageEffects {
    bool useMask = false;
    ColorRef maskColor = 0xFF00FF;
    int flags = 0;
    bool shadow = false;
    int shadowDx = 0;
    int shadowDy = 0;
    int blurWidth = 0;
    int blurHeight = 0;
    ColorRef shadowColor = 0x808080;
};

class HtmlCanvas {
public:
    virtual ~HtmlCanvas() = default;

    virtual void SetFont(const HtmlFontSpec& font) = 0;
    virtual HtmlFontMetrics Metrics() = 0;
    // Advance width and cell height of the text in the current font.
    virtual QSize TextExtent(const QString& text) = 0;
    virtual int LogPixelsY() = 0;

    // Text with its cell's top-left corner at (x, y); opaque draws the background first.
    virtual void DrawText(int x, int y, const QString& text, ColorRef color, bool opaque,
                          ColorRef background) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, ColorRef color, int borderType, int width) = 0;
    virtual void FillEffect(const QRect& rect, int effect, ColorRef color, ColorRef middle, ColorRef end,
                            int noise, int blendPercent) = 0;
    virtual void DrawBorder(const QRect& rect, ColorRef topLeft, ColorRef bottomRight, int borderType,
                            int width) = 0;
    virtual void TileImage(const QRect& rect, const QImage& tile) = 0;
    virtual void DrawBitmap(const QRect& rect, const QImage& bitmap, const HtmlImageEffects& fx) = 0;
    virtual void DrawIcon(const QRect& rect, const QImage& icon, const HtmlImageEffects& fx) = 0;
    virtual void DrawStripCell(const QRect& rect, const QImage& strip, int index, int cellWidth,
                               int cellHeight, const HtmlImageEffects& fx) = 0;
};

// Draws on a QPainter (or, without one, only measures) with the real fonts.
class CPainterHtmlCanvas : public HtmlCanvas {
public:
    CPainterHtmlCanvas(QPainter* painter, CDrawEffects& effects, int logPixelsY = 96);

    void SetFont(const HtmlFontSpec& font) override;
    HtmlFontMetrics Metrics() override { return m_metrics; }
    QSize TextExtent(const QString& text) override;
    int LogPixelsY() override { return m_logPixelsY; }
    void DrawText(int x, int y, const QString& text, ColorRef color, bool opaque,
                  ColorRef background) override;
    void DrawLine(int x1, int y1, int x2, int y2, ColorRef color, int borderType, int width) override;
    void FillEffect(const QRect& rect, int effect, ColorRef color, ColorRef middle, ColorRef end, int noise,
                    int blendPercent) override;
    void DrawBorder(const QRect& rect, ColorRef topLeft, ColorRef bottomRight, int borderType,
                    int width) override;
    void TileImage(const QRect& rect, const QImage& tile) override;
    void DrawBitmap(const QRect& rect, const QImage& bitmap, const HtmlImageEffects& fx) override;
    void DrawIcon(const QRect& rect, const QImage& icon, const HtmlImageEffects& fx) override;
    void DrawStripCell(const QRect& rect, const QImage& strip, int index, int cellWidth, int cellHeight,
                       const HtmlImageEffects& fx) override;

private:
    QPainter* m_painter;
    CDrawEffects& m_effects;
    int m_logPixelsY;
    HtmlFontSpec m_spec;
    QFont m_font;
    bool m_haveFont = false;
    HtmlFontMetrics m_metrics;
};

// Fixed metrics: every character is height / 2 pixels wide (one more when the
// weight is 700 or above); the cell is `height` high with an ascent of
// height - height / 4. Every drawing call is recorded.
class CFixedMetricsCanvas : public HtmlCanvas {
public:
    enum OpKind { Text, Line, Fill, Border, Tile, Bitmap, Icon, StripCell };
    struct Op {
        OpKind kind = Text;
        QRect rect; // text: its box; line: (x1, y1) to (x2, y2) as corners
        QString text;
        ColorRef color = 0;
        ColorRef color2 = 0; // background, bottom-right or middle colour
        ColorRef color3 = 0; // end colour
        int type = 0;        // effect, border type or strip index
        int width = 0;       // line or border width
        bool opaque = false;
        HtmlFontSpec font;
        HtmlImageEffects fx;
    };

    explicit CFixedMetricsCanvas(int logPixelsY = 96) : m_logPixelsY(logPixelsY) {}

    static int CharWidth(const HtmlFontSpec& font) { return font.height / 2 + (font.weight >= 700 ? 1 : 0); }

    void SetFont(const HtmlFontSpec& font) override { m_font = font; }
    HtmlFontMetrics Metrics() override;
    QSize TextExtent(const QString& text) override;
    int LogPixelsY() override { return m_logPixelsY; }
    void DrawText(int x, int y, const QString& text, ColorRef color, bool opaque,
                  ColorRef background) override;
    void DrawLine(int x1, int y1, int x2, int y2, ColorRef color, int borderType, int width) override;
    void FillEffect(const QRect& rect, int effect, ColorRef color, ColorRef middle, ColorRef end, int noise,
                    int blendPercent) override;
    void DrawBorder(const QRect& rect, ColorRef topLeft, ColorRef bottomRight, int borderType,
                    int width) override;
    void TileImage(const QRect& rect, const QImage& tile) override;
    void DrawBitmap(const QRect& rect, const QImage& bitmap, const HtmlImageEffects& fx) override;
    void DrawIcon(const QRect& rect, const QImage& icon, const HtmlImageEffects& fx) override;
    void DrawStripCell(const QRect& rect, const QImage& strip, int index, int cellWidth, int cellHeight,
                       const HtmlImageEffects& fx) override;

    std::vector<Op> ops;
    // The recorded operations of one kind, in order.
    std::vector<Op> OpsOf(OpKind kind) const;
    // Text drawn, pieces joined in drawing order.
    QString AllText() const;

private:
    Op MakeOp(OpKind kind, const QRect& rect, ColorRef color = 0, ColorRef color2 = 0);
    int m_logPixelsY;
    HtmlFontSpec m_font;
};
