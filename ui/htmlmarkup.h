#pragma once
// The markup language of the rich texts in message boxes and notices: text
// preparation (entities, line ends), cutting text into runs and tags, the tag,
// entity and colour tables, value forms (lengths, sizes, colours) and the style
// sheet. Nothing here draws; the renderer applies what these functions read.
#include "platform/colors.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// The attributes with which the current run, line, image or table part is laid
// out and drawn. Opening tags push a copy; closing tags restore it.
struct HtmlTextRun {
    QString name;
    int fontSize = 16;
    int fontWeight = 400;
    int italic = 0;
    int underline = 0;
    int strikeout = 0;
    int overline = 0;
    QString fontFace = QStringLiteral("Verdana");
    ColorRef textColor = 0;
    ColorRef bgColor = 0xFFFFFF;
    ColorRef borderLight = 0;
    ColorRef borderDark = 0;
    ColorRef bgMidColor = 0xFFFFFF;
    ColorRef bgEndColor = 0xFFFFFF;
    int bgMode = 1; // 1 transparent, 2 opaque
    int bgEffect = -1;
    QString bgImage;
    int textAlign = 0; // 0 left, 1 centre, 2 right, 3 justify
    int vAlign = 3;    // 0 top, 1 middle, 2 bottom, 3 baseline
    int borderStyle = 0;
    int borderWidth = 0;
    int width = 0;
    int height = 0;
    int textTransform = 0; // 0 none, 1 upper, 2 lower, 3 capitalise
    int cellPadding = 2;
    int cellSpacing = 0;
    int linkKind = 0; // 0 none, 1 address, 2 message
    QString linkText;
};

enum HtmlTagKind : int {
    HTAG_NONE = 0,
    HTAG_BOLD = 1,
    HTAG_ITALIC = 2,
    HTAG_UNDERLINE = 3,
    HTAG_STRIKEOUT = 4,
    HTAG_FONT = 5,
    HTAG_HR = 6,
    HTAG_BR = 7,
    HTAG_TAB = 8,
    HTAG_LEFT = 9,
    HTAG_CENTER = 10,
    HTAG_RIGHT = 11,
    HTAG_JUSTIFY = 12,
    HTAG_BASELINE = 13,
    HTAG_TOP = 14,
    HTAG_VCENTER = 15,
    HTAG_BOTTOM = 16,
    HTAG_BMP = 17,
    HTAG_ICON = 18,
    HTAG_ILST = 19,
    HTAG_STRING = 20,
    HTAG_STYLE = 21, // body, h1..h6, code, pre, big, small, sub, sup
    HTAG_SPAN = 22,
    HTAG_LINK = 23,
};

struct HtmlTagInfo {
    HtmlTagKind kind;
    QString canonical; // empty: the tag acts at once and keeps no state
};

// The tag of that exact (lower-case) name, or null.
const HtmlTagInfo* FindHtmlTag(QStringView name);

// Decodes the entities in one left-to-right pass ("&amp;lt;" stays "&lt;").
// "&lt;" becomes the "<<" escape that the tag cutter reads as a literal "<".
QString DecodeHtmlEntities(QStringView text);
// Entities decoded, carriage returns removed, line feeds and tabs turned into
// br and t tags (or removed when newlineAsBreak is off).
QString PrepareHtmlText(QStringView text, bool newlineAsBreak);
// Plain text made safe to put into markup: it then shows exactly as written.
QString HtmlEscape(QStringView plain);
// True when the text holds a tag of the markup or one of its entities; plain
// texts (paths, error messages) are escaped before they are shown.
bool IsHtmlMarkup(QStringView text);

// One piece of prepared text: the run before the next tag, and that tag.
struct HtmlToken {
    QString text;
    bool hasTag = false;
    bool closing = false;
    QString tagName;
    QString tagAttrs; // from the first space or "=" after the name, leading spaces removed
};
// Reads the next run and tag from `pos`; false when the text is used up.
// `lastClose` is the position of the text's last ">" when the caller knows it
// (-1: none), so long texts with many stray "<" stay linear.
bool NextHtmlToken(const QString& text, int& pos, HtmlToken& token, int lastClose = -2);

using HtmlAttributes = std::vector<std::pair<QString, QString>>;
HtmlAttributes ParseHtmlAttributes(QStringView attrs);
// The count of a br or t tag: the attribute text without its first character; at least 1, capped.
int HtmlRepeatCount(QStringView attrs);
constexpr int kMaxHtmlRepeat = 100;

// What the length units need from the current font and device.
struct HtmlUnitContext {
    int fontHeight = 16;
    int xHeight = 16;
    int logPixelsY = 96;
};
// Length, size and percentage values; `fontSizeForm` maps 1..7 to the classic font sizes.
int ParseHtmlLength(QStringView value, int current, const HtmlUnitContext& ctx, bool fontSizeForm = false);
// Numbers read from markup are held within +-kMaxHtmlNumber where they are
// parsed (far beyond any sensible length, size or count), and layout positions
// and sums within +-kMaxHtmlExtent, computed in 64 bits: no markup can overflow
// the layout's arithmetic.
constexpr int kMaxHtmlNumber = 100000;
constexpr int kMaxHtmlExtent = 1 << 24;
int ClampHtmlNumber(long long value);
int ClampHtmlExtent(long long value);
// A C integer literal (decimal, 0x hexadecimal, leading-zero octal) at the start of the text.
long long ParseCInteger(QStringView text, bool* ok = nullptr);
int MulDiv(int a, int b, int c);

// The 168 colour names (28 of them follow the system colours).
const QHash<QString, ColorRef>& HtmlColorNames();
ColorRef ParseHtmlColor(QStringView value, ColorRef current);
// Background effect names of the markup ("solid" 0 .. "metal" 15), else a number.
int ParseHtmlEffect(QStringView value, int current);

// Selector -> rule body.
class CHtmlStyleSheet {
public:
    // Replaces every rule by those read from the text.
    void Parse(QStringView text);
    void LoadDefault();
    bool Has(const QString& selector) const { return m_rules.contains(selector); }
    // Applies the rule of the selector to the state; nothing when there is none.
    void Apply(const QString& selector, HtmlTextRun& state, const HtmlUnitContext& ctx) const;
    static const QString& DefaultText();

private:
    QHash<QString, QString> m_rules;
};

// Applies one "property: value" of a rule body (already lower-cased).
void ApplyHtmlStyleProperty(const QString& property, const QString& value, HtmlTextRun& state,
                            const HtmlUnitContext& ctx);
// Upper, lower or capitalised, as the state's text transform says.
QString ApplyTextTransform(const QString& run, int transform);
// Effects of the font tag's "style" letters and of the image style letters.
void ApplyFontStyleLetters(QStringView letters, HtmlTextRun& state);
// Table, row and cell attributes shared by the three tags.
enum HtmlTablePartKind : int { HTML_TABLE = 0, HTML_ROW = 1, HTML_CELL = 2 };
// `colspan` and `rowspan` are read for cells only (1 when absent).
void ApplyTableAttributes(const HtmlAttributes& attrs, HtmlTextRun& state, const HtmlUnitContext& ctx,
                          HtmlTablePartKind part, int* colspan = nullptr, int* rowspan = nullptr);
