/*
 * Lays out and paints HTML-like markup in two passes over the same text, and answers mouse queries
 * about its links. Layout measures, recording one entry per line and per table; Paint walks the
 * stored text again in the same order and finds alignment, baselines and columns in those records
 * by running index. Layout therefore has to come before Paint, and both passes must open, end and
 * skip the same things. Tags change one current state, whose earlier values wait on a stack.
 * Painting also collects the link rectangles that OnSetCursor and OnClick search.
 */
#include "ui/htmltextrenderer.h"

#include "ui/htmltable.h"

#include "platform/messages.h"
#include "platform/openexternal.h"
#include "platform/picturefile.h"
#include "platform/resources.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <algorithm>

// The pen of one stretch of text between tables. LayoutFlow creates it, StartLine and EndLine move
// it from line to line, and the Place methods advance x by what they put down.
struct CHtmlTextRenderer::Flow {
    int left = 0;
    int top = 0;
    // Width offered to the flow: 0 while measuring, the real width while drawing. Centred and
    // right-aligned lines and percentage rules are resolved against it.
    int available = 0;
    int x = 0;
    // Where the current line begins after alignment. While drawing, x minus this is the part of
    // the recorded line width already used.
    int lineStartX = 0;
    // Whether the line holds anything, judged by the measured sizes so that both
    // passes end the same lines (drawing may trim spaces or stretch rules).
    bool hasItems = false;
};

namespace {
// Guards both the handle table and the counter, so that images can be registered and looked up
// from different threads.
QMutex g_handleLock;
// The table is built on first use, so registering an image does not depend on the order in which
// static objects are constructed.
QHash<quintptr, QImage>& HandleTable() {
    static QHash<quintptr, QImage> table;
    return table;
}
// Counting starts above 0, which leaves 0 free to mean "no handle given" in PlaceImage.
quintptr g_nextHandle = 0x1000;

// An absent attribute and an empty one both give an empty string; callers that must tell them
// apart pass `present`.
QString AttrValue(const HtmlAttributes& attrs, const char* name, bool* present = nullptr) {
    // The last occurrence wins, as with repeated settings of a state.
    QString value;
    bool found = false;
    for (const auto& [n, v] : attrs)
        if (n == QLatin1String(name)) {
            value = v;
            found = true;
        }
    if (present) *present = found;
    return value;
}
} // namespace

CHtmlTextRenderer::CHtmlTextRenderer() {
    SetShadow(4, 4, 50, true, 7, 7);
    m_sheet.LoadDefault();
}

CHtmlTextRenderer::~CHtmlTextRenderer() = default;

// An empty text brings back the default sheet that the constructor loads. Sizes from an earlier
// Layout are not updated here, so a new sheet calls for a new Layout before painting.
void CHtmlTextRenderer::SetStyleSheet(const QString& text) {
    if (text.isEmpty())
        m_sheet.LoadDefault();
    else
        m_sheet.Parse(text);
}

void CHtmlTextRenderer::SetShadow(int offsetX, int offsetY, int darknessPercent, bool soft, int blurWidth,
                                  int blurHeight) {
    m_shadowDx = offsetX;
    m_shadowDy = offsetY;
    // Only the low byte counts and it is capped at 100, so 300 becomes 44 and -1 becomes 255 and
    // then 100.
    m_shadowDarkness = std::min(darknessPercent & 0xFF, 100);
    m_shadowSoft = soft;
    m_blurWidth = blurWidth;
    m_blurHeight = blurHeight;
    // The darker the shadow, the lower the grey: 0 percent gives 255 (white), 100 percent gives 0
    // (black), and 50 percent lands about halfway.
    const int grey = MulDiv(255, 100 - m_shadowDarkness, 100);
    m_shadowColor = MakeRgb(grey, grey, grey);
}

// Without a target the message and its parameter are cleared as well, so OnSetCursor sends
// nothing.
void CHtmlTextRenderer::SetNotify(QObject* target, int message, intptr_t parameter) {
    m_notifyTarget = target;
    m_notifyMessage = target ? message : 0;
    m_notifyParam = target ? parameter : 0;
}

// The number returned is what markup names in an image tag's `handle` attribute. Numbers are
// handed out under the lock, so two callers cannot receive the same one.
quintptr CHtmlTextRenderer::RegisterImageHandle(const QImage& image) {
    QMutexLocker lock(&g_handleLock);
    const quintptr handle = g_nextHandle++;
    HandleTable().insert(handle, image);
    return handle;
}

// An unknown handle yields a null image, which PlaceImage treats as nothing to place. The image is
// returned by value, so it stays valid after the lock is released.
QImage CHtmlTextRenderer::RegisteredImage(quintptr handle) {
    QMutexLocker lock(&g_handleLock);
    return HandleTable().value(handle);
}

// ---- passes -------------------------------------------------------------

QSize CHtmlTextRenderer::Layout(HtmlCanvas& canvas, const QString& text) {
    // Paint reads this prepared copy, not the caller's string. The positions in the table records
    // point into it, so the text and the records must be replaced together.
    m_text = PrepareHtmlText(text, m_newlineAsBreak);
    // Pictures are kept from one Layout to the next call of it, across all the paints between
    // them; a file changed on disk is picked up by a new Layout.
    m_imageCache.clear();
    m_lines.clear();
    m_tables.clear();
    m_links.clear();
    if (m_text.isEmpty()) return QSize(0, 0);
    // The empty rectangle puts the origin at 0,0 with no available width, so the result is the
    // natural size of the markup.
    const QSize size = RunPass(canvas, QRect(), true);
    // Markup that yields no extent, such as tags without content, drops its text so that Paint
    // returns at once. The caller still gets a 1 by 1 size, unlike the 0 by 0 for empty text.
    if (size.width() <= 0 && size.height() <= 0) {
        m_text.clear();
        return QSize(1, 1);
    }
    return QSize(size.width() + 1, size.height() + 1);
}

// Measures through a canvas that has no painter behind it, for callers that need the size before
// they have anything to draw on.
QSize CHtmlTextRenderer::Layout(const QString& text) {
    CPainterHtmlCanvas canvas(nullptr, m_effects);
    return Layout(canvas, text);
}

void CHtmlTextRenderer::Paint(HtmlCanvas& canvas, const QRect& rect) {
    if (m_text.isEmpty()) return;
    RunPass(canvas, rect, false);
}

// The canvas changes the painter's settings while drawing; saving and restoring hands it back to
// the caller as it was.
void CHtmlTextRenderer::Paint(QPainter& painter, const QRect& rect) {
    CPainterHtmlCanvas canvas(&painter, m_effects);
    painter.save();
    Paint(canvas, rect);
    painter.restore();
}

// Runs one complete walk in either mode. The counters for lines, tables and links restart here in
// both modes, which is what makes the n-th line drawn find the n-th line measured.
QSize CHtmlTextRenderer::RunPass(HtmlCanvas& canvas, const QRect& rect, bool measuring) {
    // The canvas is borrowed for the length of the pass only. MakeFont, Units and the Place
    // methods use it without a check, so they may run only between here and the reset at the end.
    m_canvas = &canvas;
    m_measuring = measuring;
    // Link rectangles are dropped in both modes but added only while drawing, so after a Layout
    // there are no links to hit until the next Paint.
    m_links.clear();
    if (measuring) {
        m_lines.clear();
        m_tables.clear();
    }
    m_lineIndex = 0;
    m_tableIndex = 0;
    // Each opening link tag counts up before using the number, so the first link is number 0.
    m_linkCounter = -1;
    m_abort = false;
    ResetState();
    const QSize size = LayoutBlocks(0, int(m_text.size()), ClampHtmlExtent(rect.left()),
                                    ClampHtmlExtent(rect.top()), ClampHtmlExtent(rect.width()), 0);
    m_stack.clear();
    m_canvas = nullptr;
    return size;
}

void CHtmlTextRenderer::ResetState() {
    m_stack.clear();
    m_state = HtmlTextRun();
    // A font has to be set before the rule is applied, because lengths in the rule are converted
    // with the metrics of the current font. The second call then selects the font that the rule
    // asks for.
    MakeFont();
    ApplyRule(QStringLiteral("body"));
    MakeFont();
}

// Turns the current state into the canvas font and refreshes the cached metrics. It must follow
// each change or restoration of the state, otherwise text would be measured and converted with the
// previous font.
void CHtmlTextRenderer::MakeFont() {
    HtmlFontSpec spec;
    spec.face = m_state.fontFace;
    // No message needs type above this; a huge font would only cost time in the font engine.
    spec.height = std::clamp(m_state.fontSize, -kMaxFontSize, kMaxFontSize);
    spec.weight = m_state.fontWeight;
    spec.italic = m_state.italic != 0;
    spec.underline = m_state.underline != 0;
    spec.strikeout = m_state.strikeout != 0;
    m_canvas->SetFont(spec);
    m_metrics = m_canvas->Metrics();
}

// Relative lengths depend on the metrics left by the last MakeFont. Within one tag that is still
// the font from before the tag, whatever its attributes have changed so far.
HtmlUnitContext CHtmlTextRenderer::Units() {
    HtmlUnitContext ctx;
    ctx.fontHeight = m_metrics.height;
    // The extent of "x" is as high as the font's cell: no need to measure it.
    ctx.xHeight = m_metrics.height;
    ctx.logPixelsY = m_canvas->LogPixelsY();
    return ctx;
}

void CHtmlTextRenderer::ApplyRule(const QString& selector) {
    m_sheet.Apply(selector, m_state, Units());
}

// Saves the state on the C++ stack and also pushes a named entry for the table part. While that
// entry is on top, a closing tag such as "</b>" inside a cell cannot match a "<b>" opened outside
// the table. Each call needs a matching PopStructural.
CHtmlTextRenderer::Saved CHtmlTextRenderer::PushStructural(const QString& name) {
    Saved saved{m_state, m_stack.size()};
    m_state.name = name;
    m_stack.push_back(m_state);
    m_state.name.clear();
    return saved;
}

void CHtmlTextRenderer::PopStructural(const Saved& saved) {
    // Tags left open inside a table part end with it.
    m_stack.resize(std::min(m_stack.size(), saved.depth));
    // The state comes from the saved copy and not from the stack, so it is right even if tags
    // inside the part have changed the entries. The canvas still holds the inner font, hence the
    // MakeFont.
    m_state = saved.state;
    MakeFont();
}

// ---- blocks: flow text and tables ---------------------------------------

QSize CHtmlTextRenderer::LayoutBlocks(int begin, int end, int left, int top, int available, int depth) {
    // Splits the range into alternating text and tables stacked from top to bottom. It calls
    // itself through MeasureTable and DrawTable for cell contents, with `depth` counting the
    // levels. The width returned covers tables only while measuring, as Paint has no use for it.
    int pos = begin;
    int y = top;
    int width = 0;
    while (pos < end && !m_abort) {
        const int tableAt = HtmlFindTableStart(m_text, pos, end);
        const int flowEnd = tableAt < 0 ? end : tableAt;
        if (flowEnd > pos) {
            int w = 0;
            const int h = LayoutFlow(pos, flowEnd, left, y, available, &w);
            m_abort = false; // a missing line record ends only its own segment
            // Sums are formed in 64 bits and clamped afterwards, so huge sizes in the markup
            // cannot overflow an int. The same pattern is used wherever positions are added up.
            y = ClampHtmlExtent(int64_t(y) + h);
            width = std::max(width, w);
        }
        if (tableAt < 0) break;
        const int tableEnd = HtmlFindTableEnd(m_text, tableAt, end);
        // A table nested too deeply is passed over in both passes and takes no room. The passes
        // have to agree here, or the table and line indexes would shift.
        if (depth < kMaxTableDepth) {
            if (m_measuring) {
                const QSize s = MeasureTable(tableAt, tableEnd, depth);
                width = std::max(width, s.width());
                y = ClampHtmlExtent(int64_t(y) + s.height());
            } else {
                y = ClampHtmlExtent(int64_t(y) + DrawTable(left, y, available, depth));
            }
        }
        // The flow that follows starts at "</table>", which it skips as an unknown tag.
        pos = tableEnd;
        // Ends the loop if the end found does not lie beyond the table's start, since the same
        // table would be found again without end.
        if (pos <= tableAt) break;
    }
    return QSize(width, ClampHtmlExtent(int64_t(y) - top));
}

int CHtmlTextRenderer::LayoutFlow(int begin, int end, int left, int top, int available, int* width) {
    // The segment is read as if it stood between <body> and </body>.
    const QString text = m_text.mid(begin, end - begin);
    // HTAG_STYLE applies the rule named by the token and closes by the canonical name, so the same
    // text serves for both. The "body" rule thus takes effect anew for each segment, including
    // those in table cells.
    static const HtmlTagInfo body{HTAG_STYLE, QStringLiteral("body")};
    HtmlToken bodyTag;
    bodyTag.hasTag = true;
    bodyTag.tagName = body.canonical;
    Flow f;
    f.left = left;
    f.top = top;
    f.available = available;
    // Remembered so that the width below is taken from this segment's own lines and not from those
    // of earlier segments.
    const size_t firstLine = m_lineIndex;
    ApplyStateTag(body, bodyTag);
    StartLine(f);
    int pos = 0;
    // Found once for the whole segment and handed to each NextHtmlToken call, so it need not be
    // searched for at every token.
    const int lastClose = int(text.lastIndexOf(u'>'));
    HtmlToken token;
    while (!m_abort && NextHtmlToken(text, pos, token, lastClose)) {
        // A token carries the text in front of its tag. The text is placed first, while the state
        // from before the tag still holds.
        if (!token.text.isEmpty()) PlaceText(f, ApplyTextTransform(token.text, m_state.textTransform), true);
        if (m_abort) break;
        if (token.hasTag) HandleTag(f, token);
    }
    bodyTag.closing = true;
    // Closing works only if "body" is the innermost open entry. A "<b>" left open before a table
    // therefore stays in force in the text after it, until the enclosing cell or the pass ends.
    ApplyStateTag(body, bodyTag);
    // A line without items is not ended: it adds no height and the index stays put, so the next
    // segment's StartLine uses the same record. Both passes must judge this alike.
    if (!m_abort && f.hasItems) EndLine(f, 1, false);
    if (width) {
        int largest = 0;
        // A percentage rule has no width of its own yet, so it is counted against the widest line
        // above it. After a line of 200, a 100 percent rule with its 1 recorded pixel gives 1 +
        // 200 = 201.
        for (size_t i = firstLine; i < m_lineIndex && i < m_lines.size(); ++i) {
            const HtmlLineInfo& line = m_lines[i];
            int w = line.width;
            if (line.rulePercent) w = ClampHtmlExtent(int64_t(w) + int64_t(line.rulePercent) * largest / 100);
            largest = std::max({largest, line.width, w});
        }
        *width = largest;
    }
    return ClampHtmlExtent(int64_t(f.top) - top);
}

// ---- lines ---------------------------------------------------------------

void CHtmlTextRenderer::StartLine(Flow& f) {
    // Measuring writes a fresh record for the line; drawing reads that record to find where the
    // line begins. Drawing can centre a line before placing its first item because the whole width
    // is already known.
    f.hasItems = false;
    if (m_measuring) {
        // The record may already exist when the previous segment ended without finishing its last
        // line; it is then overwritten, not appended.
        if (m_lines.size() <= m_lineIndex) m_lines.resize(m_lineIndex + 1);
        m_lines[m_lineIndex] = HtmlLineInfo{0, 0, 0, 0, m_state.textAlign};
        f.x = f.lineStartX = f.left;
        return;
    }
    if (m_lineIndex >= m_lines.size()) {
        m_abort = true; // laid out with another text: stop this segment
        return;
    }
    const HtmlLineInfo& line = m_lines[m_lineIndex];
    const int width = ClampHtmlExtent(int64_t(line.width) + int64_t(f.available) * line.rulePercent / 100);
    int x = f.left;
    // Only 1 (centre) and 2 (right) move the start. Left is 0, and justified text, 3, is drawn
    // from the left edge too. A line of 60 in an available 100 starts 20 further in when centred.
    if (line.alignment == 1)
        x = f.left + (f.available - width) / 2;
    else if (line.alignment == 2)
        x = f.left + f.available - width;
    f.x = f.lineStartX = x;
}

void CHtmlTextRenderer::EndLine(Flow& f, int breaks, bool startNext) {
    if (m_lineIndex >= m_lines.size()) {
        m_abort = true;
        return;
    }
    HtmlLineInfo& line = m_lines[m_lineIndex];
    if (m_measuring) {
        // A line that holds nothing gets the height of the current font, so a break on an empty
        // line still leaves a gap.
        if (line.height == 0) line.height = m_metrics.height;
        line.width = ClampHtmlExtent(int64_t(f.x) - f.left);
        // Until now `height` held the tallest part above the baseline and `descent` the deepest
        // below it. From here on `height` is the full line height, which TextTop and ObjectTop
        // rely on while drawing.
        line.height = ClampHtmlExtent(int64_t(line.height) + line.descent);
    }
    const int height = line.height;
    ++m_lineIndex;
    f.top = ClampHtmlExtent(int64_t(f.top) + int64_t(std::max(1, breaks)) * height);
    if (startNext) StartLine(f);
}

int CHtmlTextRenderer::TextTop(const Flow& f, int) {
    const HtmlLineInfo& line = m_lines[m_lineIndex];
    // Alignment 0 is top, 1 centre, 2 bottom, and anything else the baseline. With 12 above and 4
    // below, the line is 16 high; a smaller run with an ascent of 8 starts at 16 - 8 - 4 = 4, so
    // its baseline also lies at 12.
    switch (m_state.vAlign) {
    case 0:
        return f.top;
    case 1:
        return f.top + (line.height - m_metrics.height) / 2;
    case 2:
        return f.top + line.height - m_metrics.ascent;
    default:
        return f.top + line.height - m_metrics.ascent - line.descent;
    }
}

// The counterpart of TextTop for pictures, using their height instead of the font's ascent. In the
// default case the lower edge rests on the baseline.
int CHtmlTextRenderer::ObjectTop(const Flow& f, int h) {
    const HtmlLineInfo& line = m_lines[m_lineIndex];
    switch (m_state.vAlign) {
    case 0:
        return f.top;
    case 1:
        return f.top + (line.height - h) / 2;
    case 2:
        return f.top + line.height - h;
    default:
        return f.top + line.height - line.descent - h;
    }
}

// ---- items ---------------------------------------------------------------

void CHtmlTextRenderer::PlaceText(Flow& f, QString run, bool trimLast) {
    // Puts one run on the current line without wrapping: lines end at break tags or at the end of
    // the segment. Measuring widens the line and records its ascent and descent; drawing paints
    // the run and registers its link area.
    if (m_lineIndex >= m_lines.size()) {
        m_abort = true;
        return;
    }
    QSize ext = m_canvas->TextExtent(run);
    // Judged before trailing spaces are trimmed below, so that drawing counts the line as filled
    // exactly when measuring did.
    if (ext.width() != 0) f.hasItems = true;
    HtmlLineInfo& line = m_lines[m_lineIndex];
    if (m_measuring) {
        // The last item placed on a line decides the alignment of the whole line.
        line.alignment = m_state.textAlign;
        line.height = std::max(line.height, m_metrics.ascent);
        line.descent = std::max(line.descent, ext.height() - m_metrics.ascent);
        f.x = ClampHtmlExtent(int64_t(f.x) + ext.width());
        return;
    }
    if (ext.width() == 0) return;
    // The run is the last one if it fills exactly what remains of the recorded width: in a line of
    // 100 with 60 used, a run 40 wide. Trimming also keeps underlines and link areas from reaching
    // past the visible text.
    if (trimLast && line.width - (f.x - f.lineStartX) == ext.width() && run.endsWith(u' ')) {
        // The last run of a line: its trailing spaces count for the alignment but are not drawn.
        while (!run.isEmpty() && run.back().isSpace())
            run.chop(1);
        ext = m_canvas->TextExtent(run);
    }
    const int y = TextTop(f, ext.height());
    if (m_state.linkKind != 0) AddLinkArea(QRect(f.x, y, ext.width(), ext.height()));
    m_canvas->DrawText(f.x, y, run, m_state.textColor, m_state.bgMode == 2, m_state.bgColor);
    if (m_state.overline)
        m_canvas->DrawLine(f.x, y, f.x + ext.width(), y, m_state.textColor, 1,
                           m_state.fontWeight >= 700 ? 2 : 1);
    f.x = ClampHtmlExtent(int64_t(f.x) + ext.width());
}

// One link can add several areas, one for each run or picture in it. All carry the link's number,
// so hovering over one of them highlights the whole link.
void CHtmlTextRenderer::AddLinkArea(const QRect& box) {
    m_links.push_back(HtmlLinkArea{box, m_state.linkKind, m_linkCounter, m_state.linkText});
}

void CHtmlTextRenderer::HandleTag(Flow& f, const HtmlToken& token) {
    if (token.tagName.isEmpty()) return;
    const HtmlTagInfo* info = FindHtmlTag(token.tagName);
    if (!info) return;
    // Tags with a canonical name open and close a state and go through the stack. The others place
    // something on the line and leave the state alone.
    if (!info->canonical.isEmpty()) {
        ApplyStateTag(*info, token);
        return;
    }
    // Tags that act at once, closing forms included.
    switch (info->kind) {
    case HTAG_BR:
        EndLine(f, HtmlRepeatCount(token.tagAttrs), true);
        break;
    case HTAG_TAB:
        PlaceTab(f, HtmlRepeatCount(token.tagAttrs));
        break;
    case HTAG_HR:
        PlaceRule(f, ParseHtmlAttributes(token.tagAttrs));
        break;
    case HTAG_STRING:
        PlaceString(f, ParseHtmlAttributes(token.tagAttrs));
        break;
    case HTAG_BMP:
        PlaceImage(f, ImageBmp, ParseHtmlAttributes(token.tagAttrs));
        break;
    case HTAG_ICON:
        PlaceImage(f, ImageIcon, ParseHtmlAttributes(token.tagAttrs));
        break;
    case HTAG_ILST:
        PlaceImage(f, ImageStrip, ParseHtmlAttributes(token.tagAttrs));
        break;
    default:
        break;
    }
}

// An opening tag pushes the state as it was, labelled with the tag's canonical name, and then
// changes the current one; the closing tag brings that copy back. The name is cleared afterwards
// because it belongs to the stack entry and not to the current state.
void CHtmlTextRenderer::ApplyStateTag(const HtmlTagInfo& info, const HtmlToken& token) {
    if (token.closing) {
        // Only the innermost open tag can be closed; anything else is ignored.
        if (!m_stack.empty() && m_stack.back().name == info.canonical) {
            m_state = m_stack.back();
            m_stack.pop_back();
            m_state.name.clear();
            MakeFont();
        }
        return;
    }
    // Beyond this depth opening tags are ignored, which bounds the memory that deeply nested
    // markup can take.
    if (m_stack.size() >= size_t(kMaxStateDepth)) return;
    m_state.name = info.canonical;
    m_stack.push_back(m_state);
    m_state.name.clear();
    const HtmlAttributes attrs = ParseHtmlAttributes(token.tagAttrs);
    switch (info.kind) {
    case HTAG_BOLD: {
        // Bold doubles the weight and stops at 900: 400 becomes 800, and a second bold inside it
        // would give 1600 and ends at 900.
        const int w = m_state.fontWeight * 2;
        m_state.fontWeight = w >= 899 ? 900 : w;
        break;
    }
    case HTAG_ITALIC:
        // Toggles instead of setting, so italic inside italic turns upright again. Underline and
        // strikeout work the same way.
        m_state.italic = !m_state.italic;
        break;
    case HTAG_UNDERLINE:
        m_state.underline = !m_state.underline;
        break;
    case HTAG_STRIKEOUT:
        m_state.strikeout = !m_state.strikeout;
        break;
    case HTAG_FONT:
        // Attributes act in the order written, so a later one overrides an earlier one that sets
        // the same property.
        for (const auto& [name, value] : attrs) {
            if (name == u"face") {
                if (!value.isEmpty()) m_state.fontFace = value;
            } else if (name == u"size") {
                m_state.fontSize = ParseHtmlLength(value, m_state.fontSize, Units(), true);
            } else if (name == u"color") {
                m_state.textColor = ParseHtmlColor(value, m_state.textColor);
            } else if (name == u"style") {
                ApplyFontStyleLetters(value, m_state);
            } else if (name == u"weight") {
                ApplyHtmlStyleProperty(QStringLiteral("font-weight"), value, m_state, Units());
            } else if (name == u"bkgnd") {
                if (value.isEmpty() || value == u"transparent") {
                    m_state.bgMode = 1;
                } else {
                    m_state.bgMode = 2;
                    m_state.bgColor = ParseHtmlColor(value, m_state.bgColor);
                }
            }
        }
        break;
    case HTAG_LEFT:
        m_state.textAlign = 0;
        break;
    case HTAG_CENTER:
        m_state.textAlign = 1;
        break;
    case HTAG_RIGHT:
        m_state.textAlign = 2;
        break;
    case HTAG_JUSTIFY:
        m_state.textAlign = 3;
        break;
    case HTAG_BASELINE:
        m_state.vAlign = 3;
        break;
    case HTAG_TOP:
        m_state.vAlign = 0;
        break;
    case HTAG_VCENTER:
        m_state.vAlign = 1;
        break;
    case HTAG_BOTTOM:
        m_state.vAlign = 2;
        break;
    case HTAG_STYLE:
        ApplyRule(token.tagName);
        break;
    case HTAG_SPAN:
        // Class selectors are looked up in lower case with a leading dot: class "Note" becomes
        // ".note".
        ApplyRule(QLatin1Char('.') + AttrValue(attrs, "class").toLower());
        break;
    case HTAG_LINK: {
        // A link with neither attribute has kind 2 and no text. If both `href` and `msg` are
        // given, the last one decides the kind and the target.
        m_state.linkKind = 2;
        m_state.linkText.clear();
        for (const auto& [name, value] : attrs) {
            if (name == u"href") {
                m_state.linkKind = 1;
                m_state.linkText = value;
            } else if (name == u"msg") {
                m_state.linkKind = 2;
                m_state.linkText = value;
            }
        }
        // Counted in document order in each pass, so a number stored by OnSetCursor still means
        // the same link at the next paint, which then picks the hover rule for it.
        ++m_linkCounter;
        ApplyRule(m_linkCounter == m_hoverLink ? QStringLiteral("a:hover") : QStringLiteral("a:link"));
        break;
    }
    default:
        break;
    }
    MakeFont();
}

void CHtmlTextRenderer::PlaceTab(Flow& f, int count) {
    const int t = m_tabWidth;
    int n = std::max(1, count);
    f.hasItems = true;
    // The first tab only fills up to the next stop. With stops every 40 and the pen 50 from the
    // left edge, d is 10 and the pen moves 30 to 80; a second tab goes on to 120. A pen already on
    // a stop moves a full width.
    const int d = (f.x - f.left) % t;
    if (d != 0) {
        f.x = ClampHtmlExtent(int64_t(f.x) + t - d);
        --n;
    }
    f.x = ClampHtmlExtent(int64_t(f.x) + int64_t(n) * t);
}

void CHtmlTextRenderer::PlaceRule(Flow& f, const HtmlAttributes& attrs) {
    if (m_lineIndex >= m_lines.size()) {
        m_abort = true;
        return;
    }
    // The "hr" rule is applied to a copy, so its colour and other settings do not leak into the
    // text that follows.
    HtmlTextRun rule = m_state;
    m_sheet.Apply(QStringLiteral("hr"), rule, Units());
    bool hasWidth = false;
    const QString widthValue = AttrValue(attrs, "width", &hasWidth);
    // Without a `width` attribute the rule spans the full available width. Percentages are limited
    // to 0 to 1000.
    int percent = 100;
    int pixels = 0;
    bool isPercent = true;
    if (hasWidth && !widthValue.endsWith(u'%')) {
        isPercent = false;
        pixels = std::max(0, ParseHtmlLength(widthValue, 0, Units()));
    } else if (hasWidth) {
        percent = int(std::clamp<long long>(ParseCInteger(widthValue.chopped(1)), 0, 1000));
    }
    bool hasSize = false;
    const QString sizeValue = AttrValue(attrs, "size", &hasSize);
    const int thickness = hasSize ? std::clamp(ParseHtmlLength(sizeValue, 1, Units()), 0, 1000) : 1;
    bool hasColor = false;
    const QString colorValue = AttrValue(attrs, "color", &hasColor);
    const ColorRef color = hasColor ? ParseHtmlColor(colorValue, rule.textColor) : rule.textColor;

    if (isPercent || pixels != 0) f.hasItems = true;
    HtmlLineInfo& line = m_lines[m_lineIndex];
    if (m_measuring) {
        line.alignment = m_state.textAlign;
        if (isPercent) {
            // The final length is unknown until drawing, so the percentage goes into the record.
            // The single pixel added to x gives the line some width of its own. Several rules on
            // one line add up their percentages.
            line.rulePercent = ClampHtmlExtent(int64_t(line.rulePercent) + percent);
            f.x = ClampHtmlExtent(int64_t(f.x) + 1);
        } else {
            f.x = ClampHtmlExtent(int64_t(f.x) + pixels);
        }
        // The extra 8 leaves room around the stroke, which drawing puts at half the line height.
        line.height = std::max(line.height, thickness + 8);
        return;
    }
    const int width = isPercent ? MulDiv(f.available, percent, 100) : pixels;
    const int y = f.top + line.height / 2;
    const int end = ClampHtmlExtent(int64_t(f.x) + width);
    m_canvas->DrawLine(f.x, y, end, y, color, 1, thickness);
    f.x = end;
}

void CHtmlTextRenderer::PlaceString(Flow& f, const HtmlAttributes& attrs) {
    // `iddll` is tried when `idres` is missing or 0; both numbers go to the same string provider.
    int id = ParseHtmlLength(AttrValue(attrs, "idres"), 0, Units());
    if (id == 0) id = ParseHtmlLength(AttrValue(attrs, "iddll"), 0, Units());
    if (id == 0 || !m_stringProvider) return;
    const QString text = m_stringProvider(id);
    if (text.isEmpty()) return;
    // The string goes straight to the line: tags in it are not interpreted and no text transform
    // is applied. Its trailing spaces are kept.
    PlaceText(f, text, false);
}

// Letters combine, so "gs" gives grey with a shadow, and unknown letters are ignored. The shadow
// letter has no effect while both shadow offsets are 0.
int CHtmlTextRenderer::StyleFlags(QStringView letters) const {
    int flags = 0;
    for (QChar c : letters) {
        if (c == u'g')
            flags |= DE_GREY;
        else if (c == u'd')
            flags |= DE_DARKEN;
        else if (c == u'l')
            flags |= DE_LIGHTEN;
        else if (c == u's' && (m_shadowDx != 0 || m_shadowDy != 0))
            flags |= m_shadowSoft ? DE_SOFTSHADOW : DE_HARDSHADOW;
    }
    return flags;
}

QImage CHtmlTextRenderer::LoadImage(const QString& kind, int resourceId, const QString& file) {
    // Kind, number and file together identify a picture; bitmap resource 12 has the key "bmp:12:".
    // The kind belongs in the key because it decides which folder is tried first.
    const QString key = kind + QLatin1Char(':') + QString::number(resourceId) + QLatin1Char(':') + file;
    auto it = m_imageCache.constFind(key);
    if (it != m_imageCache.constEnd()) return *it;
    QImage image;
    QString path;
    if (resourceId != 0) {
        // The first folder that has the resource wins: "ico" or "bmp" depending on the kind, then
        // "png", then "gif".
        for (const char* folder : {kind == u"icon" ? "ico" : "bmp", "png", "gif"}) {
            path = ResourcePath(folder, resourceId);
            if (!path.isEmpty()) break;
        }
    } else {
        path = file;
    }
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (resourceId != 0) {
            // Compiled in: any kind Qt reads (icons too).
            QImageReader reader(path);
            reader.setAutoTransform(false);
            image = reader.read();
        } else {
            // A help page's picture, from outside: a corrupt header must not make us allocate
            // a giant picture, nor a JPEG-like file reach a decoder without limits.
            PictureOptions options;
            options.maxPixels = kMaxLoadedImagePixels;
            image = ReadPictureFile(path, options);
        }
    }
    // Failures are stored too, as null images, so a missing or unreadable file is not tried again
    // at each paint.
    m_imageCache.insert(key, image);
    return image;
}

// Reads the attributes, finds the picture, works out its size and then either widens the line or
// draws. All of it up to the size runs in both passes, so both reach the same box and the same
// early returns.
void CHtmlTextRenderer::PlaceImage(Flow& f, ImageKind kind, const HtmlAttributes& attrs) {
    if (m_lineIndex >= m_lines.size()) {
        m_abort = true;
        return;
    }
    const HtmlUnitContext units = Units();
    int index = 0, idres = 0, iddll = 0, cx = 0, cy = 0;
    quintptr handle = 0;
    QString file, widthValue = QStringLiteral("100%"), heightValue = QStringLiteral("100%");
    HtmlImageEffects fx;
    int styleFlags = 0, hotFlags = 0;
    for (const auto& [name, value] : attrs) {
        if (name == u"index")
            index = ParseHtmlLength(value, 0, units);
        else if (name == u"idres")
            idres = ParseHtmlLength(value, 0, units);
        else if (name == u"iddll")
            iddll = ParseHtmlLength(value, 0, units);
        else if (name == u"handle")
            handle = quintptr(std::max<long long>(0, ParseCInteger(value)));
        else if (name == u"file")
            file = value;
        else if (name == u"mask") {
            fx.useMask = true;
            fx.maskColor = ParseHtmlColor(value, fx.maskColor);
        } else if (name == u"style")
            // For both looks: a hot style given before it is replaced too.
            styleFlags = hotFlags = StyleFlags(value);
        else if (name == u"hotstyle")
            hotFlags = StyleFlags(value);
        else if (name == u"cx")
            cx = ParseHtmlLength(value, 0, units);
        else if (name == u"cy")
            cy = ParseHtmlLength(value, 0, units);
        else if (name == u"width")
            widthValue = value;
        else if (name == u"height")
            heightValue = value;
    }
    (void)iddll; // modules are never loaded: such images place nothing

    // Source: a program resource, an image file, or an image the program registered itself.
    const QString kindName = kind == ImageIcon ? QStringLiteral("icon") : QStringLiteral("bmp");
    QImage image;
    bool fromHandle = false;
    // If several sources are given, the resource comes before the file and the file before the
    // handle.
    if (idres != 0)
        image = LoadImage(kindName, idres, QString());
    else if (!file.isEmpty())
        image = LoadImage(kindName, 0, file);
    else if (handle != 0) {
        image = RegisteredImage(handle);
        fromHandle = true;
    }
    if (image.isNull()) return;

    // Percentages are taken relative to the natural size, other values as lengths. The default of
    // "100%" therefore keeps the natural size, and the clamp bounds what the markup can ask for.
    auto sizeOf = [&units](const QString& value, int natural) {
        const int v =
            value.endsWith(u'%') ? ParseHtmlLength(value, natural, units) : ParseHtmlLength(value, 0, units);
        return std::clamp(v, 0, kMaxImageSide);
    };
    int drawW = 0, drawH = 0;
    int cells = 0;
    if (kind == ImageBmp) {
        drawW = sizeOf(widthValue, image.width());
        drawH = sizeOf(heightValue, image.height());
    } else if (kind == ImageIcon) {
        // Registered icons keep their own size and ignore `width` and `height`. Icons from
        // resources or files are fitted to 32 by 32 unless told otherwise.
        if (fromHandle) {
            drawW = image.width();
            drawH = image.height();
        } else {
            drawW = sizeOf(widthValue, 32);
            drawH = sizeOf(heightValue, 32);
            if (drawW > 0 && drawH > 0 && image.size() != QSize(drawW, drawH)) {
                // The scaled copy is cached per size, so the smooth scaling is not repeated at
                // each paint. Resource 5 at 16 by 16 has the key "icon:5::16x16".
                const QString key =
                    QStringLiteral("icon:%1:%2:%3x%4").arg(idres).arg(file).arg(drawW).arg(drawH);
                auto it = m_imageCache.constFind(key);
                if (it == m_imageCache.constEnd())
                    it = m_imageCache.insert(
                        key, image.scaled(drawW, drawH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                image = *it;
            }
        }
    } else {
        // Without a cell size the cells are squares of the picture's shorter side: a 128 by 16
        // strip gives 16 by 16 cells, 8 across and 1 down, with indexes 0 to 7. If one side is
        // given, it serves for both.
        if (cx == 0 && cy == 0)
            cx = cy = std::min(image.width(), image.height());
        else if (cx == 0)
            cx = cy;
        else if (cy == 0)
            cy = cx;
        if (cx <= 0 || cy <= 0) return;
        // Whole cells only: a remainder at the right or lower edge is not counted. An index
        // outside the strip places nothing.
        const int across = image.width() / cx;
        const int down = image.height() / cy;
        cells = across * down;
        if (across == 0 || down == 0 || index < 0 || index >= cells) return;
        drawW = sizeOf(widthValue, cx);
        drawH = sizeOf(heightValue, cy);
    }

    // The link kind is checked as well because the counter keeps the last link's number after that
    // link is closed; otherwise pictures behind a hovered link would light up with it.
    const bool hovered = m_state.linkKind != 0 && m_linkCounter == m_hoverLink;
    const int shadowBits = DE_HARDSHADOW | DE_SOFTSHADOW;
    // Room for a shadow is reserved if either look has one, so that the text around the picture
    // does not shift when the mouse enters or leaves the link.
    const bool hasShadow = ((styleFlags | hotFlags) & shadowBits) != 0;
    fx.flags = hovered ? hotFlags : styleFlags;
    fx.shadow = hasShadow;
    fx.shadowDx = m_shadowDx;
    fx.shadowDy = m_shadowDy;
    fx.blurWidth = m_blurWidth;
    fx.blurHeight = m_blurHeight;
    fx.shadowColor = m_shadowColor;
    const int boxW = drawW + (hasShadow ? m_shadowDx : 0);
    const int boxH = drawH + (hasShadow ? m_shadowDy : 0);
    // In strips the shadow counts towards the line height. For bitmaps and icons it hangs below
    // the picture without making the line taller, though the link area includes it.
    const int placeH = kind == ImageStrip && hasShadow ? drawH + m_shadowDy : drawH;
    if (boxW != 0) f.hasItems = true;

    HtmlLineInfo& line = m_lines[m_lineIndex];
    if (m_measuring) {
        line.alignment = m_state.textAlign;
        line.height = std::max(line.height, placeH);
        f.x = ClampHtmlExtent(int64_t(f.x) + boxW);
        return;
    }
    const int y = ObjectTop(f, placeH);
    if (m_state.linkKind != 0) AddLinkArea(QRect(f.x, y, boxW, boxH));
    const QRect target(f.x, y, drawW, drawH);
    if (drawW > 0 && drawH > 0) {
        if (kind == ImageBmp)
            m_canvas->DrawBitmap(target, image, fx);
        else if (kind == ImageIcon)
            m_canvas->DrawIcon(target, image, fx);
        else
            m_canvas->DrawStripCell(target, image, index, cx, cy, fx);
    }
    f.x = ClampHtmlExtent(int64_t(f.x) + boxW);
}

// ---- mouse ---------------------------------------------------------------

namespace {
// Returns the first area that contains the point, in painting order, so where two areas touch the
// earlier one wins. A box at 5 with width 10 is hit from 5 to 15 inclusive.
const HtmlLinkArea* HitTest(const std::vector<HtmlLinkArea>& areas, const QPoint& p) {
    for (const HtmlLinkArea& a : areas) {
        const QRect& r = a.rect;
        // Edges included on all four sides (right = left + width).
        if (p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() &&
            p.y() <= r.top() + r.height())
            return &a;
    }
    return nullptr;
}
} // namespace

// Tracks the link under the mouse by number and notifies the target only when it changes, not at
// each move. Points are in the coordinates of the last Paint. The result is true only over a link
// that has a target text.
bool CHtmlTextRenderer::OnSetCursor(const QPoint& point) {
    const HtmlLinkArea* hit = HitTest(m_links, point);
    if (hit) {
        if (hit->number != m_hoverLink) {
            // Stored before the message is sent, so a receiver that repaints at once already gets
            // the hover look.
            m_hoverLink = hit->number;
            if (m_notifyTarget && m_notifyMessage)
                SendAppMessage(m_notifyTarget, m_notifyMessage, m_hoverLink, m_notifyParam);
        }
        return !hit->text.isEmpty();
    }
    // -2 means that no link is hovered. It cannot match a link or the counter's starting value of
    // -1.
    if (m_hoverLink != -2) {
        m_hoverLink = -2;
        if (m_notifyTarget && m_notifyMessage)
            SendAppMessage(m_notifyTarget, m_notifyMessage, -2, m_notifyParam);
    }
    return false;
}

bool CHtmlTextRenderer::OnClick(const QPoint& point) {
    const HtmlLinkArea* hit = HitTest(m_links, point);
    if (!hit || hit->text.isEmpty()) return false;
    // Message links have no receiver here; addresses open only as http, https or mailto.
    if (hit->kind != 1) return false;
    return OpenExternal(hit->text);
}

// ---- tables ---------------------------------------------------------------
QSize CHtmlTextRenderer::MeasureTable(int begin, int end, int depth) {
    // The slot is reserved before the cells are measured, so an outer table comes before its
    // nested ones, the order in which DrawTable counts. An index is kept and not a reference,
    // since nested tables can make the vector move its elements.
    const size_t index = m_tables.size();
    m_tables.emplace_back();
    ++m_tableIndex;

    HtmlTableLayout parsed = ParseHtmlTable(m_text, begin, end);

    const int rowCount = int(parsed.rowSources.size());
    const int columnCount = HtmlTableColumnCount(parsed);

    // Starts with free cells; a column span of -1 marks a place that is taken.
    std::vector<std::vector<HtmlTableCell>> grid(
        size_t(rowCount), std::vector<HtmlTableCell>(size_t(columnCount), HtmlTableCell{}));
    // Collects only the cells that get a place. Drawing works from this list, so a dropped cell,
    // whose lines and nested tables were not measured, is skipped there too.
    std::vector<HtmlTableLayout::RowSource> placedRows;

    // Rules and attributes are applied in the order table, row, cell, the sheet's rule before the
    // tag's attributes so that the attributes win. DrawTable repeats the same sequence; a
    // difference would give the contents another font than the one measured.
    const Saved tableSaved = PushStructural(QStringLiteral("table"));
    ApplyRule(QStringLiteral("table"));
    ApplyTableAttributes(parsed.tableAttrs, m_state, Units(), HTML_TABLE);
    MakeFont();
    const int spacing = m_state.cellSpacing;
    const int border = m_state.borderWidth;
    const int style = m_state.borderStyle;

    for (int r = 0; r < rowCount; ++r) {
        const auto& rowSource = parsed.rowSources[size_t(r)];
        HtmlTableLayout::RowSource placedRow;
        placedRow.attrs = rowSource.attrs;
        const Saved rowSaved = PushStructural(QStringLiteral("tr"));
        ApplyRule(QStringLiteral("tr"));
        ApplyTableAttributes(rowSource.attrs, m_state, Units(), HTML_ROW);
        MakeFont();
        int cursor = 0;
        for (const auto& cellSource : rowSource.cells) {
            int col = cursor;
            // Steps over places covered from above. If the first cell of row 0 spans two rows, the
            // first cell of row 1 finds column 0 taken and lands in column 1.
            while (col < columnCount && grid[size_t(r)][size_t(col)].colspan == -1)
                ++col;
            if (col >= columnCount) break; // pushed past the table by spans from above: dropped

            const Saved cellSaved = PushStructural(QStringLiteral("td"));
            // Width and height belong to a single element; without the reset a cell would take
            // over those of its table or row.
            m_state.width = m_state.height = 0;
            ApplyRule(QStringLiteral("td"));
            int colspan = 1, rowspan = 1;
            ApplyTableAttributes(cellSource.attrs, m_state, Units(), HTML_CELL, &colspan, &rowspan);
            MakeFont();
            // Spans are cut at the edges of the grid, so the marking below stays in range. Both
            // upper limits are at least 1 because col and r lie inside the grid.
            colspan = std::clamp(colspan, 1, columnCount - col);
            rowspan = std::clamp(rowspan, 1, rowCount - r);
            const int widthAttr = std::max(0, m_state.width);
            const int heightAttr = std::max(0, m_state.height);
            // Border and padding on both sides: a border of 1 with a padding of 4 adds 2 * 5 = 10
            // to each dimension.
            const int inset = ClampHtmlExtent(2 * (int64_t(m_state.borderWidth) + m_state.cellPadding));

            // Cells are measured with no available width, so each reports its natural size. Their
            // line records follow in reading order, as drawing expects.
            const QSize content = LayoutBlocks(cellSource.begin, cellSource.end, 0, 0, 0, depth + 1);

            HtmlTableCell cell;
            cell.colspan = colspan;
            cell.rowspan = rowspan;
            cell.contentWidth = std::max(content.width(), widthAttr);
            // Unlike the width, this is the height of the contents alone, without the `height`
            // attribute. DrawTable needs it to centre the contents or move them to the bottom of a
            // taller cell.
            cell.contentHeight = content.height();
            cell.requiredWidth = ClampHtmlExtent(int64_t(std::max(cell.contentWidth, widthAttr)) + inset);
            cell.requiredHeight = ClampHtmlExtent(int64_t(std::max(cell.contentHeight, heightAttr)) + inset);
            cell.widthGiven = widthAttr > 0 ? 1 : 0;
            // The whole area is marked as covered first, and then the cell itself goes into the
            // top left place.
            for (int rr = r; rr < r + rowspan; ++rr)
                for (int cc = col; cc < col + colspan; ++cc)
                    grid[size_t(rr)][size_t(cc)] = HtmlTableCell{-1, -1};
            grid[size_t(r)][size_t(col)] = cell;

            HtmlTableLayout::CellSource placed = cellSource;
            placed.row = r;
            placed.column = col;
            placedRow.cells.push_back(std::move(placed));
            cursor = col + colspan;
            PopStructural(cellSaved);
        }
        PopStructural(rowSaved);
        placedRows.push_back(std::move(placedRow));
    }

    // Column widths and row heights, narrow spans first.
    std::vector<int> widths, heights, fixed;
    HtmlTableTracks(grid, columnCount, widths, heights, fixed);

    const int64_t edges = int64_t(style == 6 ? 6 : 2) * border;
    const int width = HtmlTableExtent(spacing, widths, edges);
    const int height = HtmlTableExtent(spacing, heights, edges);
    PopStructural(tableSaved);

    // Looked up only now, when the cells and the tables nested in them are finished and the vector
    // no longer grows.
    HtmlTableLayout& record = m_tables[index];
    record.rows = std::move(grid);
    record.columnWidths = std::move(widths);
    record.rowHeights = std::move(heights);
    record.fixedColumns = std::move(fixed);
    record.tableAttrs = std::move(parsed.tableAttrs);
    record.rowSources = std::move(placedRows);
    return QSize(std::max(0, width), std::max(0, height));
}

void CHtmlTextRenderer::DrawTableBackground(const QRect& rect) {
    // A colour effect takes precedence; the background picture is considered only when none is
    // set.
    if (m_state.bgEffect >= 0) {
        m_canvas->FillEffect(rect, m_state.bgEffect, m_state.bgColor, m_state.bgMidColor, m_state.bgEndColor,
                             5, 0);
        return;
    }
    // "idres:N" or "file:path".
    const QString& spec = m_state.bgImage;
    // Only the first colon separates, so "file:c:/a.bmp" gives the name "file" and the value
    // "c:/a.bmp". Unknown names draw nothing.
    const int colon = int(spec.indexOf(u':'));
    if (spec.size() < 6 || colon <= 0) return;
    const QString name = spec.left(colon);
    const QString value = spec.mid(colon + 1);
    QImage tile;
    if (name == u"idres")
        tile = LoadImage(QStringLiteral("bmp"), ParseHtmlLength(value, 0, Units()), QString());
    else if (name == u"file")
        tile = LoadImage(QStringLiteral("bmp"), 0, value);
    if (!tile.isNull()) m_canvas->TileImage(rect, tile);
}

// Places a measured table: it widens the columns, aligns the table, paints background and border,
// and then draws each cell through LayoutBlocks. The height returned moves the text below it down.
int CHtmlTextRenderer::DrawTable(int left, int top, int available, int depth) {
    const size_t index = m_tableIndex++;
    if (index >= m_tables.size()) {
        m_abort = true; // laid out with another text: nothing to draw from
        return 0;
    }
    // The reference stays valid across nested tables, because drawing reads the records and does
    // not add any.
    HtmlTableLayout& t = m_tables[index];
    const Saved tableSaved = PushStructural(QStringLiteral("table"));
    ApplyRule(QStringLiteral("table"));
    ApplyTableAttributes(t.tableAttrs, m_state, Units(), HTML_TABLE);
    MakeFont();
    const int spacing = m_state.cellSpacing;
    const int border = m_state.borderWidth;
    const int style = m_state.borderStyle;
    const int64_t extra = style == 6 ? 6 : 2 * int64_t(border);
    const int columnCount = int(t.columnWidths.size());
    const int rowCount = int(t.rowHeights.size());

    auto tableWidth = [&] { return HtmlTableExtent(spacing, t.columnWidths, extra); };
    int width = tableWidth();
    if (width < available) {
        // Columns without a width attribute share what is left of the area.
        int spare = available - width;
        // A 0 marks a column whose width no cell has fixed; only these grow.
        int open = int(std::count(t.fixedColumns.begin(), t.fixedColumns.end(), 0));
        for (int c = 0; c < columnCount && open > 0; ++c) {
            if (t.fixedColumns[size_t(c)]) continue;
            // Dividing anew for each column uses up the remainder: 10 spare pixels over three open
            // columns are given out as 3, 3 and 4.
            const int give = spare / open;
            t.columnWidths[size_t(c)] += give;
            spare -= give;
            --open;
        }
        width = tableWidth();
    }
    int x = left;
    // With columns still narrower than the area, which means that all of them are fixed or there
    // are none, the whole table moves according to the alignment.
    if (width < available) {
        if (m_state.textAlign == 1)
            x += (available - width) / 2;
        else if (m_state.textAlign == 2)
            x += available - width;
    }
    int height = HtmlTableExtent(spacing, t.rowHeights, extra);
    width = std::max(0, width);
    height = std::max(0, height);

    const QRect rect(x, top, width, height);
    DrawTableBackground(rect);
    if (border > 0) m_canvas->DrawBorder(rect, m_state.borderLight, m_state.borderDark, style, border);

    const int inset = style == 6 ? 3 : border;
    std::vector<int> colLeft(size_t(columnCount) + 1), rowTop(size_t(rowCount) + 1);
    // Columns are separated by the spacing plus one pixel. With border 1, spacing 2 and widths 30
    // and 50, the columns start at 3 and 36 from the table's edge, and 86 + 2 + 1 = 89 is also
    // what 2 + 1 + 32 + 52 + 2 gives for the extent.
    colLeft[0] = ClampHtmlExtent(int64_t(x) + inset + spacing);
    for (int c = 0; c < columnCount; ++c)
        colLeft[size_t(c) + 1] =
            ClampHtmlExtent(int64_t(colLeft[size_t(c)]) + t.columnWidths[size_t(c)] + spacing + 1);
    rowTop[0] = ClampHtmlExtent(int64_t(top) + inset + spacing);
    for (int r = 0; r < rowCount; ++r)
        rowTop[size_t(r) + 1] =
            ClampHtmlExtent(int64_t(rowTop[size_t(r)]) + t.rowHeights[size_t(r)] + spacing + 1);

    for (const auto& row : t.rowSources) {
        const Saved rowSaved = PushStructural(QStringLiteral("tr"));
        ApplyRule(QStringLiteral("tr"));
        ApplyTableAttributes(row.attrs, m_state, Units(), HTML_ROW);
        MakeFont();
        for (const auto& source : row.cells) {
            if (m_abort) break;
            const HtmlTableCell cell = t.rows[size_t(source.row)][size_t(source.column)];
            // A spanning cell also covers the gaps between its tracks: widths 30 and 50 with
            // spacing 2 give 3 + 80 = 83.
            int64_t cw = (int64_t(spacing) + 1) * (cell.colspan - 1);
            for (int c = source.column; c < source.column + cell.colspan; ++c)
                cw += t.columnWidths[size_t(c)];
            int64_t ch = (int64_t(spacing) + 1) * (cell.rowspan - 1);
            for (int r = source.row; r < source.row + cell.rowspan; ++r)
                ch += t.rowHeights[size_t(r)];
            const QRect cellRect(colLeft[size_t(source.column)], rowTop[size_t(source.row)],
                                 ClampHtmlExtent(cw), ClampHtmlExtent(ch));

            const Saved cellSaved = PushStructural(QStringLiteral("td"));
            m_state.width = m_state.height = 0;
            ApplyRule(QStringLiteral("td"));
            ApplyTableAttributes(source.attrs, m_state, Units(), HTML_CELL);
            MakeFont();
            if (m_state.bgEffect >= 0)
                m_canvas->FillEffect(cellRect, m_state.bgEffect, m_state.bgColor, m_state.bgMidColor,
                                     m_state.bgEndColor, 5, 0);
            // Sunken cells in a raised table: the colours swap sides.
            if (m_state.borderStyle != 0)
                m_canvas->DrawBorder(cellRect, m_state.borderDark, m_state.borderLight, m_state.borderStyle,
                                     1);
            // Half of the inset that MeasureTable added to the cell, so the area left inside has
            // room for the measured contents.
            const int pad = ClampHtmlExtent(int64_t(m_state.cellPadding) + m_state.borderWidth);
            const QRect area = cellRect.adjusted(pad, pad, -pad, -pad);
            // The contents start at the top unless the cell asks otherwise. In an area 40 high,
            // contents of 16 begin 12 lower when centred and 24 lower when at the bottom.
            int contentTop = area.top();
            if (m_state.vAlign == 1)
                contentTop = ClampHtmlExtent(area.top() + (int64_t(area.height()) - cell.contentHeight) / 2);
            else if (m_state.vAlign == 2)
                contentTop = ClampHtmlExtent(int64_t(area.top()) + area.height() - cell.contentHeight);
            LayoutBlocks(source.begin, source.end, area.left(), contentTop, area.width(), depth + 1);
            // A missing record in one cell ends only that cell; the remaining cells are still
            // drawn.
            m_abort = false;
            PopStructural(cellSaved);
        }
        PopStructural(rowSaved);
    }
    PopStructural(tableSaved);
    return height;
}
