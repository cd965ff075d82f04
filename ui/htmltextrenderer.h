#pragma once
// Lays out and draws short rich texts in the program's markup: text runs in
// fonts and colours, line breaks, tabs, rules, images, links that react to the
// mouse, and tables nested in table cells. Layout measures the text once;
// Paint draws it as often as the window needs. Lines never wrap by themselves.
#include "ui/draweffects.h"
#include "ui/htmlcanvas.h"
#include "ui/htmlmarkup.h"
#include "ui/htmltable.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;
class QPainter;

struct HtmlLineInfo {
    int width = 0;
    int height = 0; // ascent + descent once the line has ended
    int descent = 0;
    int rulePercent = 0;
    int alignment = 0;
};

struct HtmlLinkArea {
    QRect rect; // edges included in the hit test
    int kind = 0;
    int number = -1;
    QString text;
};

class CHtmlTextRenderer {
public:
    static constexpr int kMaxTableDepth = 16;
    static constexpr int kMaxStateDepth = 200;
    static constexpr int kMaxSpan = kHtmlMaxTableSpan;
    // Largest side of a picture placed by markup: far beyond any message, and
    // small enough that drawing one (effects and shadow included) stays cheap.
    static constexpr int kMaxImageSide = 2048;
    static constexpr int kMaxFontSize = 1000;
    // Image files named by markup larger than this are not read at all.
    static constexpr qint64 kMaxLoadedImagePixels = qint64(8192) * 8192;

    CHtmlTextRenderer();
    virtual ~CHtmlTextRenderer();
    CHtmlTextRenderer(const CHtmlTextRenderer&) = delete;
    CHtmlTextRenderer& operator=(const CHtmlTextRenderer&) = delete;

    // Replaces the style sheet; an empty text loads the default one.
    void SetStyleSheet(const QString& text);
    void SetNewlineAsBreak(bool on) { m_newlineAsBreak = on; }

    // Prepares and measures the text: (0, 0) for an empty text, (1, 1) for one
    // that shows nothing, else the size plus one pixel each way.
    QSize Layout(HtmlCanvas& canvas, const QString& text);
    // Measures with the real fonts at 96 pixels per inch.
    QSize Layout(const QString& text);
    // Draws the laid-out text; the rectangle's width is the line width for alignment and tables.
    void Paint(HtmlCanvas& canvas, const QRect& rect);
    void Paint(QPainter& painter, const QRect& rect);

    // Hover: true when the point is over a link with an address or message (show a hand cursor).
    // A change of the link under the point is sent to the notify target.
    bool OnSetCursor(const QPoint& point);
    // Opens the address of the link under the point (http, https and mailto only).
    bool OnClick(const QPoint& point);
    // SendAppMessage(target, message, link number or -2, parameter) when the hovered link changes.
    void SetNotify(QObject* target, int message, intptr_t parameter);

    void SetShadow(int offsetX, int offsetY, int darknessPercent, bool soft, int blurWidth, int blurHeight);
    CDrawEffects& GetDrawEffects() { return m_effects; }

    // The program's numbered strings, which the string tag places. The program has none
    // (its texts are the named keys of the language files) and installs no provider, so
    // the tag places nothing, as for a missing string; tests hand strings in here.
    using StringProvider = std::function<QString(int id)>;
    void SetStringProvider(StringProvider provider) { m_stringProvider = std::move(provider); }

    // Images the program itself hands to markup as "handle=N" (the message-box icons).
    // Any other handle number draws nothing.
    static quintptr RegisterImageHandle(const QImage& image);
    static QImage RegisteredImage(quintptr handle);

    // Read access for the window and for tests.
    const QString& PreparedText() const { return m_text; }
    const std::vector<HtmlLineInfo>& Lines() const { return m_lines; }
    const std::vector<HtmlTableLayout>& Tables() const { return m_tables; }
    const std::vector<HtmlLinkArea>& LinkAreas() const { return m_links; }
    int HoverLink() const { return m_hoverLink; }
    ColorRef ShadowColor() const { return m_shadowColor; }

private:
    struct Flow;
    struct Saved {
        HtmlTextRun state;
        size_t depth;
    };
    enum ImageKind { ImageBmp, ImageIcon, ImageStrip };

    QSize RunPass(HtmlCanvas& canvas, const QRect& rect, bool measuring);
    void ResetState();
    void MakeFont();
    HtmlUnitContext Units();
    void ApplyRule(const QString& selector);
    Saved PushStructural(const QString& name);
    void PopStructural(const Saved& saved);

    // Lays out [begin, end) as flow text and tables; measuring returns the size, drawing the height.
    QSize LayoutBlocks(int begin, int end, int left, int top, int available, int depth);
    int LayoutFlow(int begin, int end, int left, int top, int available, int* width);
    QSize MeasureTable(int begin, int end, int depth);
    int DrawTable(int left, int top, int available, int depth);

    void StartLine(Flow& f);
    void EndLine(Flow& f, int breaks, bool startNext);
    int TextTop(const Flow& f, int height);
    int ObjectTop(const Flow& f, int height);
    void PlaceText(Flow& f, QString run, bool trimLast);
    void HandleTag(Flow& f, const HtmlToken& token);
    void ApplyStateTag(const HtmlTagInfo& info, const HtmlToken& token);
    void PlaceTab(Flow& f, int count);
    void PlaceRule(Flow& f, const HtmlAttributes& attrs);
    void PlaceString(Flow& f, const HtmlAttributes& attrs);
    void PlaceImage(Flow& f, ImageKind kind, const HtmlAttributes& attrs);
    void AddLinkArea(const QRect& box);
    int StyleFlags(QStringView letters) const;
    QImage LoadImage(const QString& kind, int resourceId, const QString& file);
    void DrawTableBackground(const QRect& rect);

    // Text and passes.
    QString m_text;
    bool m_newlineAsBreak = true;
    bool m_measuring = true;
    bool m_abort = false;
    HtmlCanvas* m_canvas = nullptr;
    HtmlFontMetrics m_metrics;
    HtmlTextRun m_state;
    std::vector<HtmlTextRun> m_stack;
    CHtmlStyleSheet m_sheet;

    std::vector<HtmlLineInfo> m_lines;
    size_t m_lineIndex = 0;
    std::vector<HtmlTableLayout> m_tables;
    size_t m_tableIndex = 0;

    std::vector<HtmlLinkArea> m_links;
    int m_linkCounter = -1;
    int m_hoverLink = -2;
    QPointer<QObject> m_notifyTarget;
    int m_notifyMessage = 0;
    intptr_t m_notifyParam = 0;

    int m_shadowDx = 4;
    int m_shadowDy = 4;
    int m_shadowDarkness = 50;
    bool m_shadowSoft = true;
    int m_blurWidth = 7;
    int m_blurHeight = 7;
    ColorRef m_shadowColor = 0x808080;
    int m_tabWidth = 32;

    StringProvider m_stringProvider;
    QHash<QString, QImage> m_imageCache;
    CDrawEffects m_effects;
};
