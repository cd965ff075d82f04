/*
 * Reads a small HTML-like markup and turns it into tokens, attribute pairs and changes to an
 * HtmlTextRun, the drawing state of a piece of text. Text decoded by PrepareHtmlText is in the
 * form NextHtmlToken cuts into literal text and tags; a tag's tagAttrs then go to
 * ParseHtmlAttributes or HtmlRepeatCount. Style sheet bodies are kept as text and read again on
 * each Apply, so relative sizes build on the state at that moment. Tag, unit, colour and property
 * names are compared exactly, in lower case; only CHtmlStyleSheet::Parse folds case. The tag and
 * colour tables are built once, on first use.
 */
#include "ui/htmlmarkup.h"

#include "platform/syscolors.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
// The scanners for attributes, selectors and style properties skip forward to such a character.
// The dot is accepted so that a class selector like ".cpp-comment" keeps its dot; a leading "#" or
// "-" is skipped.
bool IsNameStart(QChar c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'.';
}

// Built on the first call and not changed afterwards, which is what lets FindHtmlTag hand out
// pointers into it. Several names may share one kind and canonical name, as "i" and "em" do.
const QHash<QString, HtmlTagInfo>& TagTable() {
    static const QHash<QString, HtmlTagInfo> table = [] {
        QHash<QString, HtmlTagInfo> t;
        auto add = [&t](const char* name, HtmlTagKind kind, const char* canonical) {
            t.insert(QString::fromLatin1(name), HtmlTagInfo{kind, QString::fromLatin1(canonical)});
        };
        add("b", HTAG_BOLD, "bold");
        add("i", HTAG_ITALIC, "italic");
        add("em", HTAG_ITALIC, "italic");
        add("u", HTAG_UNDERLINE, "underline");
        add("s", HTAG_STRIKEOUT, "strikeout");
        add("strike", HTAG_STRIKEOUT, "strikeout");
        add("font", HTAG_FONT, "font");
        add("hr", HTAG_HR, "");
        add("br", HTAG_BR, "");
        add("t", HTAG_TAB, "");
        add("left", HTAG_LEFT, "left");
        add("center", HTAG_CENTER, "center");
        add("right", HTAG_RIGHT, "right");
        add("justify", HTAG_JUSTIFY, "justify");
        add("baseline", HTAG_BASELINE, "baseline");
        add("top", HTAG_TOP, "top");
        add("vcenter", HTAG_VCENTER, "vcenter");
        add("middle", HTAG_VCENTER, "vcenter");
        add("bottom", HTAG_BOTTOM, "vcenter");
        add("bmp", HTAG_BMP, "");
        add("icon", HTAG_ICON, "");
        add("ilst", HTAG_ILST, "");
        add("string", HTAG_STRING, "");
        // These tags have no kind of their own: each one carries its own name as the canonical
        // name, and the default sheet has a selector for each.
        for (const char* n :
             {"body", "h1", "h2", "h3", "h4", "h5", "h6", "code", "pre", "big", "small", "sub", "sup"})
            add(n, HTAG_STYLE, n);
        add("span", HTAG_SPAN, "span");
        add("a", HTAG_LINK, "link");
        return t;
    }();
    return table;
}

struct Entity {
    const char16_t* name; // without "&" and ";"
    const char16_t* replacement;
};
// "&lt;" gives the "<<" escape, which the tag cutter reads as one literal "<".
constexpr Entity kEntities[] = {
    {u"amp", u"&"},        {u"bull", u"\u2022"},   {u"copy", u"\u00A9"}, {u"euro", u"\u20AC"},
    {u"gt", u">"},         {u"iquest", u"\u00BF"}, {u"lt", u"<<"},       {u"nbsp", u" "},
    {u"para", u"\u00B6"},  {u"pound", u"\u00A3"},  {u"quot", u"\""},     {u"reg", u"\u00AE"},
    {u"trade", u"\u2122"},
};

// The entity starting at text[i] ("&name;"): its index and length, or -1.
int MatchEntity(QStringView text, qsizetype i, qsizetype* length) {
    for (size_t e = 0; e < std::size(kEntities); ++e) {
        const QStringView name(kEntities[e].name);
        // The two extra characters are "&" and ";", so "amp" gives 5 for "&amp;".
        const qsizetype len = name.size() + 2;
        // The length test comes first because it keeps the index of the ";" inside the text. The
        // "&" itself is not tested here: callers must have found it at i.
        if (i + len <= text.size() && text.mid(i + 1, name.size()) == name && text[i + len - 1] == u';') {
            *length = len;
            return int(e);
        }
    }
    return -1;
}

// Reading stops at the first character that does not fit, so "1.5pt" gives 1 + 5 * 0.1 = 1.5, and
// text without a leading number gives 0. Exponents are not read. A very long run of digits can
// reach infinity, which ClampToInt deals with.
double LeadingDecimal(QStringView s) {
    // strtod-like on the leading "digits[.digits]" (C locale, whatever the user's locale).
    qsizetype i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
    double v = 0;
    while (i < s.size() && IsAsciiDigit(s[i]))
        v = v * 10 + (s[i++].unicode() - u'0');
    if (i < s.size() && s[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && IsAsciiDigit(s[i])) {
            v += (s[i++].unicode() - u'0') * scale;
            scale /= 10;
        }
    }
    return neg ? -v : v;
}

// A length computed from a decimal number, truncated and held within +-kMaxHtmlNumber.
int ClampToInt(double v) {
    // Only NaN differs from itself; it can arise here from 0 multiplied by infinity. All the tests
    // must come before the cast, because converting NaN or an out-of-range double to int is
    // undefined.
    if (!(v == v)) return 0;
    if (v > kMaxHtmlNumber) return kMaxHtmlNumber;
    if (v < -kMaxHtmlNumber) return -kMaxHtmlNumber;
    return int(v);
}

// An empty value resets to left, while an unknown word keeps the current alignment. ParseVAlign
// and ParseBorderStyle follow the same pattern with baseline and none as their resets.
int ParseTextAlign(QStringView v, int current) {
    if (v == u"left" || v.isEmpty()) return 0;
    if (v == u"center") return 1;
    if (v == u"right") return 2;
    return current;
}

int ParseVAlign(QStringView v, int current) {
    if (v == u"baseline" || v.isEmpty()) return 3;
    if (v == u"middle" || v == u"vcenter") return 1;
    if (v == u"top") return 0;
    if (v == u"bottom") return 2;
    return current;
}

// Callers in this file pass -1 as current, so a negative result tells them that the word was not
// recognised.
int ParseBorderStyle(QStringView v, int current) {
    if (v == u"none" || v.isEmpty()) return 0;
    if (v == u"solid") return 1;
    if (v == u"dashed") return 2;
    if (v == u"dotted") return 3;
    if (v == u"double") return 6;
    return current;
}

// Keeps width and style in step: width 0 also removes the style, and any other width turns a
// missing style into solid (1). A style that is already set is kept.
void SetBorderWidth(HtmlTextRun& s, int width) {
    s.borderWidth = width;
    if (width == 0)
        s.borderStyle = 0;
    else if (s.borderStyle == 0)
        s.borderStyle = 1;
}

// A visible style needs a width, so 0 becomes 1. Style 0 leaves the width alone, which means a
// later SetBorderWidth with a nonzero width makes the border solid again.
void SetBorderStyle(HtmlTextRun& s, int style) {
    s.borderStyle = style;
    if (style != 0 && s.borderWidth == 0) s.borderWidth = 1;
}

} // namespace

// The result points into the static tag table, so it stays valid and must not be freed. Unknown
// names, including ones in upper case, give nullptr.
const HtmlTagInfo* FindHtmlTag(QStringView name) {
    const auto& t = TagTable();
    auto it = t.constFind(name.toString());
    return it == t.constEnd() ? nullptr : &*it;
}

// One pass from left to right, and replacements are not scanned again: "&amp;lt;" becomes the text
// "&lt;", not "<<". An "&" that starts no known entity is copied as it stands.
QString DecodeHtmlEntities(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'&') {
            qsizetype len = 0;
            const int e = MatchEntity(text, i, &len);
            if (e >= 0) {
                out += QStringView(kEntities[e].replacement);
                i += len;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Carriage returns are always dropped, so "\r\n" counts as one break. With newlineAsBreak false,
// line feeds and tabs vanish without a space in their place: "a\nb" becomes "ab". A decoded "&lt;"
// is still the pair "<<" in the result, and NextHtmlToken reduces it to one "<".
QString PrepareHtmlText(QStringView text, bool newlineAsBreak) {
    const QString decoded = DecodeHtmlEntities(text);
    QString out;
    out.reserve(decoded.size() + 16);
    for (QChar c : decoded) {
        if (c == u'\r') continue;
        if (c == u'\n') {
            if (newlineAsBreak) out += QLatin1String("<br>");
            continue;
        }
        if (c == u'\t') {
            if (newlineAsBreak) out += QLatin1String("<t>");
            continue;
        }
        out += c;
    }
    return out;
}

// Undone in two steps: "<" is written as "&lt;", DecodeHtmlEntities makes "<<" of it, and
// NextHtmlToken reads that as one "<". Escaping "&" keeps plain text such as "&copy;" from being
// decoded into a symbol. Quotes and line breaks pass through unchanged.
QString HtmlEscape(QStringView plain) {
    QString out;
    out.reserve(plain.size() + 8);
    for (QChar c : plain) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// Stops at the first known entity or known tag. The tag need not be closed by ">", so "<b x"
// counts, while "a < b" and an unknown "<foo>" do not.
bool IsHtmlMarkup(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            qsizetype len = 0;
            if (MatchEntity(text, i, &len) >= 0) return true;
        } else if (text[i] == u'<') {
            qsizetype j = i + 1;
            if (j < text.size() && text[j] == u'/') ++j;
            const qsizetype start = j;
            while (j < text.size() && (IsAsciiLetter(text[j]) || IsAsciiDigit(text[j])))
                ++j;
            // Skips a "<" with no name behind it, and a name that runs to the end of the text, as
            // in "x <b".
            if (j == start || j >= text.size()) continue;
            const QChar d = text[j];
            if (d != u'>' && d != u' ' && d != u'=') continue;
            const QStringView name = text.mid(start, j - start);
            // The table tags are absent from the tag table, so they are tested by name here.
            if (FindHtmlTag(name) || name == u"table" || name == u"tr" || name == u"td") return true;
        }
    }
    return false;
}

// Each call returns the literal text up to the next tag together with that tag, and moves pos past
// both. For "a<b>c" the first call gives text "a" with tag "b" and pos 4, the second gives text
// "c" without a tag, and the third returns false. Only a pos at or past the end on entry gives
// false, so the last piece of text is not lost.
bool NextHtmlToken(const QString& text, int& pos, HtmlToken& token, int lastClose) {
    token = HtmlToken();
    const int n = int(text.size());
    if (pos >= n) return false;
    while (pos < n) {
        const int lt = int(text.indexOf(u'<', pos));
        if (lt < 0) {
            token.text += QStringView(text).mid(pos);
            pos = n;
            break;
        }
        token.text += QStringView(text).mid(pos, lt - pos);
        if (lt + 1 >= n || text[lt + 1] == u'<') {
            // "<<" (or a "<" at the very end) is a literal "<".
            token.text += u'<';
            // After a "<" that ends the text, pos becomes n + 1; the loop condition and the entry
            // test both use an ordering comparison, so this ends the scan. After "<<" the loop
            // goes on collecting: "1<<2<b>" gives the text "1<2" before the tag.
            pos = lt + 2;
            continue;
        }
        // Unless it is -2, lastClose is taken as the index of the last ">" in this same text, with
        // -1 for none. A "<" at or after it cannot be closed, so the search is skipped; otherwise
        // every unclosed "<" would cost a scan to the end of the text. The value -2 makes the
        // search happen each time.
        const int gt = lastClose != -2 && lt >= lastClose ? -1 : int(text.indexOf(u'>', lt + 1));
        if (gt < 0) {
            // No ">" further on: the "<" is dropped and the tag is empty.
            pos = lt + 1;
            token.hasTag = true;
            return true;
        }
        QStringView tag = QStringView(text).mid(lt + 1, gt - lt - 1);
        pos = gt + 1;
        token.hasTag = true;
        if (!tag.isEmpty() && tag[0] == u'/') {
            token.closing = true;
            tag = tag.mid(1);
        }
        // The name ends at a space or "=", and the "=" stays in the attributes: "<t=4>" gives the
        // name "t" and the attributes "=4", the form HtmlRepeatCount expects. In "<font
        // color=red>" the spaces after the name are skipped, leaving "color=red".
        qsizetype end = 0;
        while (end < tag.size() && tag[end] != u' ' && tag[end] != u'=')
            ++end;
        token.tagName = tag.left(end).toString();
        QStringView rest = tag.mid(end);
        qsizetype skip = 0;
        while (skip < rest.size() && rest[skip] == u' ')
            ++skip;
        token.tagAttrs = rest.mid(skip).toString();
        return true;
    }
    return true;
}

// Pairs keep their source order and duplicates are kept, so code that applies them in turn lets
// the last one win. For color=red size = "10 pt" x the result is color with "red", size with "10
// pt", and x with an empty value.
HtmlAttributes ParseHtmlAttributes(QStringView a) {
    HtmlAttributes out;
    qsizetype i = 0;
    const qsizetype n = a.size();
    while (i < n) {
        // What this stops at is neither a space nor "=", so the name scan below takes at least one
        // character and the outer loop always advances.
        while (i < n && !IsNameStart(a[i]))
            ++i;
        if (i >= n) break;
        const qsizetype ns = i;
        while (i < n && a[i] != u' ' && a[i] != u'=')
            ++i;
        QString name = a.mid(ns, i - ns).toString();
        while (i < n && a[i] == u' ')
            ++i;
        QString value;
        if (i < n && a[i] == u'=') {
            // Spaces around "=" are allowed, so an empty value has to be written with quotes: in
            // a= b=c the value of a is "b=c".
            while (i < n && (a[i] == u' ' || a[i] == u'='))
                ++i;
            if (i < n && (a[i] == u'"' || a[i] == u'\'')) {
                const QChar q = a[i++];
                qsizetype close = a.indexOf(q, i);
                // Without a closing quote the value takes the rest of the text. That leaves i at n
                // + 1, which is why each later read is guarded by i < n.
                if (close < 0) close = n;
                value = a.mid(i, close - i).toString();
                i = close + 1;
            } else {
                const qsizetype vs = i;
                while (i < n && a[i] != u' ')
                    ++i;
                value = a.mid(vs, i - vs).toString();
            }
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

// Expects the attributes as NextHtmlToken leaves them for "<t=4>", that is "=4", and skips the
// first character whatever it is. No number, zero and negative numbers all give 1, and large ones
// stop at kMaxHtmlRepeat.
int HtmlRepeatCount(QStringView attrs) {
    if (attrs.size() < 2) return 1;
    const long long n = ParseCInteger(attrs.mid(1));
    return int(std::clamp<long long>(n, 1, kMaxHtmlRepeat));
}

// Follows the C prefixes: "0x1F" is 31, "010" is 8 and "12px" is 12. Reading stops at the first
// character that is not a digit of the base, so "08" gives 0. ok reports whether at least one
// digit was read, which separates a real 0 from text without a number.
long long ParseCInteger(QStringView s, bool* ok) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
    int base = 10;
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && s[i] == u'0') {
        // The leading 0 is not skipped as the "0x" prefix is; it is read as a digit, so a plain
        // "0" sets ok to true.
        base = 8;
    }
    unsigned long long v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        if (d >= base) break;
        any = true;
        // Once v reaches 2^40 no more digits are added, though they are still consumed. The last
        // step can at most multiply by 16, so v cannot overflow, and the result below is held
        // within 2^40 either way. Callers that need an int must narrow it themselves.
        if (v < (1ULL << 40)) v = v * base + d; // saturates far beyond any sensible value
    }
    if (ok) *ok = any;
    const long long r = (long long)std::min<unsigned long long>(v, 1ULL << 40);
    return neg ? -r : r;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product is formed in 64 bits, where two ints cannot overflow.
    const long long p = (long long)a * b;
    long long q = p / c;
    const long long r = p % c;
    // Rounded half away from zero, as the system's MulDiv does.
    if (2 * std::llabs(r) >= std::llabs((long long)c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
    return int(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

// An empty value keeps current. A percentage is taken of current and rounded, while lengths with a
// unit are truncated. fontSizeForm changes only how a bare number from 1 to 7 is read.
int ParseHtmlLength(QStringView value, int current, const HtmlUnitContext& ctx, bool fontSizeForm) {
    if (value.isEmpty()) return current;
    if (value.endsWith(u'%')) {
        const double pct = LeadingDecimal(value.chopped(1));
        // With current 10, "125%" is 12.5 and gives 13, and "65%" is 6.5 and gives 7.
        return ClampToInt(std::round(current * pct / 100.0));
    }
    QStringView v = value;
    // The sign is skipped, not applied: "+2" means 2 and not an increase by 2. Percentages have
    // returned before this point and keep theirs.
    if (v[0] == u'+' || v[0] == u'-') v = v.mid(1);
    const double n = LeadingDecimal(v);
    // The unit is simply the last two characters. A bare "12" therefore looks up "12" as a unit,
    // matches nothing and falls through to the plain number below.
    if (v.size() >= 2) {
        const QStringView unit = v.right(2);
        const double dpi = ctx.logPixelsY;
        if (unit == u"px") return ClampToInt(n);
        if (unit == u"ex") return ClampToInt(n * ctx.xHeight);
        if (unit == u"em") return ClampToInt(n * ctx.fontHeight);
        if (unit == u"in") return ClampToInt(n * dpi);
        if (unit == u"cm") return ClampToInt(n * dpi * 0.39370078740157477);
        if (unit == u"mm") return ClampToInt(n * dpi * 0.03937007874015748);
        // There are 72 points to the inch: "10pt" at 96 dots per inch is 13.33 and gives 13.
        if (unit == u"pt") return ClampToInt(n * dpi / 72);
        if (unit == u"pc") return ClampToInt(n * dpi / 6);
    }
    // A bare number is read as a C integer, so "2.7" gives 2 and "0x10" gives 16.
    const long long whole = ParseCInteger(v);
    // Font sizes 1 to 7 are steps in the table, so "3" gives 12, while "8" is already outside it
    // and gives 8. Table values are returned without any conversion by the unit context.
    if (fontSizeForm && whole >= 1 && whole <= 7) {
        static const int kSizes[] = {8, 10, 12, 14, 18, 24, 36};
        return kSizes[whole - 1];
    }
    return ClampHtmlNumber(whole);
}

// Takes a long long so that the limit is applied before narrowing; ParseCInteger can return values
// far outside int.
int ClampHtmlNumber(long long value) {
    return int(std::clamp<long long>(value, -kMaxHtmlNumber, kMaxHtmlNumber));
}

int ClampHtmlExtent(long long value) {
    return int(std::clamp<long long>(value, -kMaxHtmlExtent, kMaxHtmlExtent));
}

// The system colours are read when the table is built, on the first call, and keep those values
// for the rest of the run. Keys are lower case, and no name appears in both lists.
const QHash<QString, ColorRef>& HtmlColorNames() {
    static const QHash<QString, ColorRef> names = [] {
        struct Named {
            const char* name;
            uint32_t rgb; // 0xRRGGBB
        };
        // CSS colour keywords; one spelling of each grey, and darkseagreen as the program always had it.
        static const Named kCss[] = {
            {"aliceblue", 0xF0F8FF},
            {"antiquewhite", 0xFAEBD7},
            {"aqua", 0x00FFFF},
            {"aquamarine", 0x7FFFD4},
            {"azure", 0xF0FFFF},
            {"beige", 0xF5F5DC},
            {"bisque", 0xFFE4C4},
            {"black", 0x000000},
            {"blanchedalmond", 0xFFEBCD},
            {"blue", 0x0000FF},
            {"blueviolet", 0x8A2BE2},
            {"brown", 0xA52A2A},
            {"burlywood", 0xDEB887},
            {"cadetblue", 0x5F9EA0},
            {"chartreuse", 0x7FFF00},
            {"chocolate", 0xD2691E},
            {"coral", 0xFF7F50},
            {"cornflowerblue", 0x6495ED},
            {"cornsilk", 0xFFF8DC},
            {"crimson", 0xDC143C},
            {"cyan", 0x00FFFF},
            {"darkblue", 0x00008B},
            {"darkcyan", 0x008B8B},
            {"darkgoldenrod", 0xB8860B},
            {"darkgray", 0xA9A9A9},
            {"darkgreen", 0x006400},
            {"darkkhaki", 0xBDB76B},
            {"darkmagenta", 0x8B008B},
            {"darkolivegreen", 0x556B2F},
            {"darkorange", 0xFF8C00},
            {"darkorchid", 0x9932CC},
            {"darkred", 0x8B0000},
            {"darksalmon", 0xE9967A},
            {"darkseagreen", 0x8FBC8B},
            {"darkslateblue", 0x483D8B},
            {"darkslategray", 0x2F4F4F},
            {"darkturquoise", 0x00CED1},
            {"darkviolet", 0x9400D3},
            {"deeppink", 0xFF1493},
            {"deepskyblue", 0x00BFFF},
            {"dimgray", 0x696969},
            {"dodgerblue", 0x1E90FF},
            {"firebrick", 0xB22222},
            {"floralwhite", 0xFFFAF0},
            {"forestgreen", 0x228B22},
            {"fuchsia", 0xFF00FF},
            {"gainsboro", 0xDCDCDC},
            {"ghostwhite", 0xF8F8FF},
            {"gold", 0xFFD700},
            {"goldenrod", 0xDAA520},
            {"gray", 0x808080},
            {"green", 0x008000},
            {"greenyellow", 0xADFF2F},
            {"honeydew", 0xF0FFF0},
            {"hotpink", 0xFF69B4},
            {"indianred", 0xCD5C5C},
            {"indigo", 0x4B0082},
            {"ivory", 0xFFFFF0},
            {"khaki", 0xF0E68C},
            {"lavender", 0xE6E6FA},
            {"lavenderblush", 0xFFF0F5},
            {"lawngreen", 0x7CFC00},
            {"lemonchiffon", 0xFFFACD},
            {"lightblue", 0xADD8E6},
            {"lightcoral", 0xF08080},
            {"lightcyan", 0xE0FFFF},
            {"lightgoldenrodyellow", 0xFAFAD2},
            {"lightgreen", 0x90EE90},
            {"lightgrey", 0xD3D3D3},
            {"lightpink", 0xFFB6C1},
            {"lightsalmon", 0xFFA07A},
            {"lightseagreen", 0x20B2AA},
            {"lightskyblue", 0x87CEFA},
            {"lightslategray", 0x778899},
            {"lightsteelblue", 0xB0C4DE},
            {"lightyellow", 0xFFFFE0},
            {"lime", 0x00FF00},
            {"limegreen", 0x32CD32},
            {"linen", 0xFAF0E6},
            {"magenta", 0xFF00FF},
            {"maroon", 0x800000},
            {"mediumaquamarine", 0x66CDAA},
            {"mediumblue", 0x0000CD},
            {"mediumorchid", 0xBA55D3},
            {"mediumpurple", 0x9370DB},
            {"mediumseagreen", 0x3CB371},
            {"mediumslateblue", 0x7B68EE},
            {"mediumspringgreen", 0x00FA9A},
            {"mediumturquoise", 0x48D1CC},
            {"mediumvioletred", 0xC71585},
            {"midnightblue", 0x191970},
            {"mintcream", 0xF5FFFA},
            {"mistyrose", 0xFFE4E1},
            {"moccasin", 0xFFE4B5},
            {"navajowhite", 0xFFDEAD},
            {"navy", 0x000080},
            {"oldlace", 0xFDF5E6},
            {"olive", 0x808000},
            {"olivedrab", 0x6B8E23},
            {"orange", 0xFFA500},
            {"orangered", 0xFF4500},
            {"orchid", 0xDA70D6},
            {"palegoldenrod", 0xEEE8AA},
            {"palegreen", 0x98FB98},
            {"paleturquoise", 0xAFEEEE},
            {"palevioletred", 0xDB7093},
            {"papayawhip", 0xFFEFD5},
            {"peachpuff", 0xFFDAB9},
            {"peru", 0xCD853F},
            {"pink", 0xFFC0CB},
            {"plum", 0xDDA0DD},
            {"powderblue", 0xB0E0E6},
            {"purple", 0x800080},
            {"red", 0xFF0000},
            {"rosybrown", 0xBC8F8F},
            {"royalblue", 0x4169E1},
            {"saddlebrown", 0x8B4513},
            {"salmon", 0xFA8072},
            {"sandybrown", 0xF4A460},
            {"seagreen", 0x2E8B57},
            {"seashell", 0xFFF5EE},
            {"sienna", 0xA0522D},
            {"silver", 0xC0C0C0},
            {"skyblue", 0x87CEEB},
            {"slateblue", 0x6A5ACD},
            {"slategray", 0x708090},
            {"snow", 0xFFFAFA},
            {"springgreen", 0x00FF7F},
            {"steelblue", 0x4682B4},
            {"tan", 0xD2B48C},
            {"teal", 0x008080},
            {"thistle", 0xD8BFD8},
            {"tomato", 0xFF6347},
            {"turquoise", 0x40E0D0},
            {"violet", 0xEE82EE},
            {"wheat", 0xF5DEB3},
            {"white", 0xFFFFFF},
            {"whitesmoke", 0xF5F5F5},
            {"yellow", 0xFFFF00},
            {"yellowgreen", 0x9ACD32},
        };
        struct System {
            const char* name;
            int index;
        };
        static const System kSystem[] = {
            {"activeborder", COLOR_ACTIVEBORDER},
            {"activecaption", COLOR_ACTIVECAPTION},
            {"appworkspace", COLOR_APPWORKSPACE},
            {"background", COLOR_BACKGROUND},
            {"buttonface", COLOR_BTNFACE},
            {"buttonhighlight", COLOR_BTNHIGHLIGHT},
            {"buttonshadow", COLOR_BTNSHADOW},
            {"buttontext", COLOR_BTNTEXT},
            {"captiontext", COLOR_CAPTIONTEXT},
            {"graytext", COLOR_GRAYTEXT},
            {"highlight", COLOR_HIGHLIGHT},
            {"highlighttext", COLOR_HIGHLIGHTTEXT},
            {"inactiveborder", COLOR_INACTIVEBORDER},
            {"inactivecaption", COLOR_INACTIVECAPTION},
            {"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT},
            {"infobackground", COLOR_INFOBK},
            {"infotext", COLOR_INFOTEXT},
            {"menu", COLOR_MENU},
            {"menutext", COLOR_MENUTEXT},
            {"scrollbar", COLOR_SCROLLBAR},
            {"threeddarkshadow", COLOR_3DDKSHADOW},
            {"threedface", COLOR_BTNFACE},
            {"threedhighlight", COLOR_BTNHIGHLIGHT},
            {"threedlightshadow", COLOR_3DLIGHT},
            {"threedshadow", COLOR_BTNSHADOW},
            {"window", COLOR_WINDOW},
            {"windowframe", COLOR_WINDOWFRAME},
            {"windowtext", COLOR_WINDOWTEXT},
        };
        QHash<QString, ColorRef> t;
        // The shifted values are not masked, so the component is the low byte of each argument:
        // 0xF0F8FF passes 0xF0, 0xF0F8 and 0xF0F8FF.
        for (const Named& c : kCss)
            t.insert(QString::fromLatin1(c.name), MakeRgb(int(c.rgb >> 16), int(c.rgb >> 8), int(c.rgb)));
        for (const System& c : kSystem)
            t.insert(QString::fromLatin1(c.name), GetSysColor(c.index));
        return t;
    }();
    return names;
}

// Accepts "#rrggbb", a number or a colour name, and returns current for an empty value, an unknown
// name or a "#" form of any other length.
ColorRef ParseHtmlColor(QStringView v, ColorRef current) {
    if (v.isEmpty()) return current;
    if (v[0] == u'#') {
        if (v.size() != 7) return current;
        // rrggbb read as the number bbggrr, up to the first character that is not a hex digit.
        const QString swapped = v.mid(5, 2).toString() + v.mid(3, 2).toString() + v.mid(1, 2).toString();
        // "#ff9900" has been rearranged to "0099ff", so the loop yields 0x0099FF, with red in the
        // low byte.
        uint32_t value = 0;
        for (QChar c : swapped) {
            const char16_t u = c.unicode();
            int d;
            if (u >= u'0' && u <= u'9')
                d = u - u'0';
            else if (u >= u'a' && u <= u'f')
                d = u - u'a' + 10;
            else if (u >= u'A' && u <= u'F')
                d = u - u'A' + 10;
            else
                break;
            value = value * 16 + uint32_t(d);
        }
        return ColorRef(value);
    }
    // A number is used directly as the ColorRef value, so its low byte is red, unlike in the "#"
    // form: "0x0000FF" is red and "#0000ff" is blue.
    if (IsAsciiDigit(v[0])) return ColorRef(uint32_t(ParseCInteger(v)));
    const auto& names = HtmlColorNames();
    auto it = names.constFind(v.toString());
    return it == names.constEnd() ? current : *it;
}

// The position in kNames is the effect number, from 0 for solid to 15 for metal, so new names may
// only be added at the end.
int ParseHtmlEffect(QStringView v, int current) {
    if (v.isEmpty()) return current;
    static const char16_t* const kNames[] = {u"solid",      u"hgradient",  u"vgradient",  u"hcgradient",
                                             u"vcgradient", u"3hgradient", u"3vgradient", u"noise",
                                             u"diagshade",  u"hshade",     u"vshade",     u"hbump",
                                             u"vbump",      u"softbump",   u"hardbump",   u"metal"};
    if (v == u"transparent") return -1;
    // Names must be tried before numbers, because "3hgradient" would otherwise be read as 3. An
    // unknown word has no digits and ends up as 0, the same as solid.
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (v == QStringView(kNames[i])) return i;
    return ClampHtmlNumber(ParseCInteger(v));
}

// Replaces all earlier rules. The selector ends at the first space or "{", and anything between it
// and the "{" is ignored: "h1 b {...}" is stored under "h1". A colon does not end it, so "a:link"
// is one key. A rule without its closing brace ends the parse, and the rules before it are kept.
void CHtmlStyleSheet::Parse(QStringView text) {
    m_rules.clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && !IsNameStart(text[i]))
            ++i;
        if (i >= n) break;
        const qsizetype ss = i;
        while (i < n && text[i] != u' ' && text[i] != u'{')
            ++i;
        const QString selector = text.mid(ss, i - ss).toString().toLower();
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0) break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0) break;
        // Bodies are applied lower-cased as a whole (values too): do that once here.
        if (!selector.isEmpty())
            m_rules.insert(selector, text.mid(open + 1, close - open - 1).toString().toLower());
        i = close + 1;
    }
}

// Percentages such as those of "sub" and "big" refer to the font size of the run the rule is
// applied to. The line breaks between rules are skipped by Parse when it looks for the next
// selector.
const QString& CHtmlStyleSheet::DefaultText() {
    static const QString text =
        QStringLiteral("body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
                       "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
                       "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
                       "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
                       "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
                       "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
                       "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
                       "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
                       "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
                       "code {color:#990000; font-family:Arial}\r\n"
                       "a:link {text-decoration:none; color:blue}\r\n"
                       "a:hover {text-decoration:underline; color:blue}\r\n"
                       "sub {font-size:65%; vertical-align:bottom}\r\n"
                       "sup {font-size:65%; vertical-align:top}\r\n"
                       "big {font-size:125%}\r\n"
                       "small {font-size:75%}\r\n"
                       ".cpp-comment {color:green; font-style:italic}\r\n");
    return text;
}

void CHtmlStyleSheet::LoadDefault() {
    Parse(DefaultText());
}

// The selector must already be in lower case, and one without a rule changes nothing. Properties
// take effect in the order written, so a later one overrides or builds on an earlier one. For
// "font-size: 10pt; color:black" the first pass yields "font-size" and "10pt", and the second
// "color" and "black".
void CHtmlStyleSheet::Apply(const QString& selector, HtmlTextRun& state, const HtmlUnitContext& ctx) const {
    auto it = m_rules.constFind(selector);
    if (it == m_rules.constEnd()) return;
    const QString& body = *it;
    qsizetype i = 0;
    const qsizetype n = body.size();
    while (i < n) {
        while (i < n && !IsNameStart(body[i]))
            ++i;
        if (i >= n) break;
        const qsizetype ps = i;
        while (i < n && body[i] != u' ' && body[i] != u':')
            ++i;
        const QString property = body.mid(ps, i - ps);
        while (i < n && body[i] == u' ')
            ++i;
        if (i < n && body[i] == u':') ++i;
        while (i < n && (body[i] == u' ' || body[i] == u';'))
            ++i;
        QString value;
        // Inside double quotes a ";" belongs to the value. A missing closing quote takes the rest
        // of the body, as in ParseHtmlAttributes.
        if (i < n && body[i] == u'"') {
            qsizetype close = body.indexOf(u'"', i + 1);
            if (close < 0) close = n;
            value = body.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // An unquoted value keeps its spaces up to the ";", so a font name of several words
            // needs no quotes.
            qsizetype end = body.indexOf(u';', i);
            if (end < 0) end = n;
            value = body.mid(i, end - i);
            i = end;
        }
        ApplyHtmlStyleProperty(property, value, state, ctx);
    }
}

// Expects property and value in lower case. Unknown properties are ignored. An empty value resets
// keyword properties such as font-style or text-align to their default, but keeps the current font
// size, font face and text colour.
void ApplyHtmlStyleProperty(const QString& p, const QString& v, HtmlTextRun& s, const HtmlUnitContext& ctx) {
    if (p == u"font-size") {
        s.fontSize = ParseHtmlLength(v, s.fontSize, ctx, true);
    } else if (p == u"font-family") {
        if (!v.isEmpty()) s.fontFace = v;
    } else if (p == u"font-style") {
        if (v == u"normal" || v.isEmpty())
            s.italic = 0;
        else if (v == u"italic" || v == u"oblique")
            s.italic = 1;
    } else if (p == u"font-weight") {
        // The weights are fixed numbers, so "bolder" is 900 whatever the run had before. The empty
        // case must stay first, because the digit test further down reads v[0].
        if (v == u"normal" || v.isEmpty())
            s.fontWeight = 400;
        else if (v == u"bold")
            s.fontWeight = 700;
        else if (v == u"bolder")
            s.fontWeight = 900;
        else if (v == u"lighter")
            s.fontWeight = 100;
        else if (IsAsciiDigit(v[0]))
            s.fontWeight = int(std::clamp<long long>(ParseCInteger(v), 0, 1000));
    } else if (p == u"text-align") {
        s.textAlign = ParseTextAlign(v, s.textAlign);
    } else if (p == u"text-transform") {
        // These numbers are the ones ApplyTextTransform switches on.
        if (v == u"none" || v.isEmpty())
            s.textTransform = 0;
        else if (v == u"uppercase")
            s.textTransform = 1;
        else if (v == u"lowercase")
            s.textTransform = 2;
        else if (v == u"capitalize")
            s.textTransform = 3;
    } else if (p == u"color") {
        s.textColor = ParseHtmlColor(v, s.textColor);
    } else if (p == u"background-color") {
        // Going transparent leaves bgColor as it was. Any other value switches to mode 2, even
        // when it is not a known colour, and then the previous bgColor is used.
        if (v == u"transparent" || v.isEmpty()) {
            s.bgMode = 1;
        } else {
            s.bgMode = 2;
            s.bgColor = ParseHtmlColor(v, s.bgColor);
        }
    } else if (p == u"text-decoration") {
        // Words add up: "underline line-through" sets both flags and leaves overline as it was.
        // Only "none" or an empty value clears flags, and "none" also clears those set by words
        // before it.
        const QStringList words = v.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts);
        if (words.isEmpty()) s.underline = s.strikeout = s.overline = 0;
        for (const QString& w : words) {
            if (w == u"none")
                s.underline = s.strikeout = s.overline = 0;
            else if (w == u"underline")
                s.underline = 1;
            else if (w == u"line-through")
                s.strikeout = 1;
            else if (w == u"overline")
                s.overline = 1;
        }
    } else if (p == u"vertical-align") {
        s.vAlign = ParseVAlign(v, s.vAlign);
    } else if (p == u"border-color") {
        s.borderLight = s.borderDark = ParseHtmlColor(v, s.borderLight);
    } else if (p == u"border-width" || p == u"size") {
        // Thin and thick are relative to the present width: 4 becomes 3 or 5, while 1 stays 1
        // either way after rounding. "medium" keeps the width.
        if (v == u"thin")
            SetBorderWidth(s, ParseHtmlLength(u"75%", s.borderWidth, ctx));
        else if (v == u"thick")
            SetBorderWidth(s, ParseHtmlLength(u"125%", s.borderWidth, ctx));
        else if (v != u"medium")
            SetBorderWidth(s, ParseHtmlLength(v, s.borderWidth, ctx));
    } else if (p == u"border-style") {
        const int style = ParseBorderStyle(v, -1);
        if (style >= 0) SetBorderStyle(s, style);
    } else if (p == u"margin") {
        s.cellPadding = ParseHtmlLength(v, s.cellPadding, ctx);
    } else if (p == u"padding") {
        s.cellSpacing = ParseHtmlLength(v, s.cellSpacing, ctx);
    }
}

// Codes other than 1 to 3 return the run unchanged.
QString ApplyTextTransform(const QString& run, int transform) {
    switch (transform) {
    case 1:
        return run.toUpper();
    case 2:
        return run.toLower();
    case 3: {
        // Everything is lowered first, so "hELLO wORLD-x" becomes "Hello World-x". Only a to z are
        // raised, and only at the start of the run or after a space.
        QString out = run.toLower();
        for (qsizetype i = 0; i < out.size(); ++i)
            if (out[i] >= u'a' && out[i] <= u'z' && (i == 0 || out[i - 1] == u' ')) out[i] = out[i].toUpper();
        return out;
    }
    default:
        return run;
    }
}

// A sign affects just the next character, because on returns to true after each letter; the sign
// branches use continue to get past that reset. "-bi" turns bold off and italic on. A character
// that is not a known letter changes nothing but still uses up the sign.
void ApplyFontStyleLetters(QStringView letters, HtmlTextRun& s) {
    bool on = true;
    for (QChar c : letters) {
        if (c == u'-') {
            on = false;
            continue;
        }
        if (c == u'+') {
            on = true;
            continue;
        }
        switch (c.unicode()) {
        case u'b':
            s.fontWeight = on ? 700 : 400;
            break;
        case u'i':
            s.italic = on;
            break;
        case u'o':
            s.overline = on;
            break;
        case u's':
            s.strikeout = on;
            break;
        case u'u':
            s.underline = on;
            break;
        default:
            break;
        }
        on = true;
    }
}

// Applies the pairs in order, so a later attribute can override an earlier one. Some names count
// only for the table or only for a cell, and the rest for every part. colspan and rowspan may be
// null; otherwise they start at 1 and take the clamped number as written, which can be zero or
// negative.
void ApplyTableAttributes(const HtmlAttributes& attrs, HtmlTextRun& s, const HtmlUnitContext& ctx,
                          HtmlTablePartKind part, int* colspan, int* rowspan) {
    if (colspan) *colspan = 1;
    if (rowspan) *rowspan = 1;
    for (const auto& [name, value] : attrs) {
        if (part == HTML_TABLE && name == u"cellpadding")
            s.cellPadding = ParseHtmlLength(value, s.cellPadding, ctx);
        else if (part == HTML_TABLE && name == u"cellspacing")
            s.cellSpacing = ParseHtmlLength(value, s.cellSpacing, ctx);
        else if (part == HTML_TABLE && name == u"background")
            s.bgImage = value;
        else if (part == HTML_CELL && name == u"rowspan" && rowspan)
            *rowspan = ClampHtmlNumber(ParseCInteger(value));
        else if (part == HTML_CELL && name == u"colspan" && colspan)
            *colspan = ClampHtmlNumber(ParseCInteger(value));
        else if (name == u"border")
            SetBorderWidth(s, ParseHtmlLength(value, s.borderWidth, ctx));
        else if (name == u"borderstyle") {
            const int style = ParseBorderStyle(value, -1);
            if (style >= 0) SetBorderStyle(s, style);
        } else if (name == u"bordercolor")
            s.borderLight = s.borderDark = ParseHtmlColor(value, s.borderLight);
        else if (name == u"bordercolorlight")
            s.borderLight = ParseHtmlColor(value, s.borderLight);
        else if (name == u"bordercolordark")
            s.borderDark = ParseHtmlColor(value, s.borderDark);
        else if (name == u"bgcolor") {
            s.bgColor = ParseHtmlColor(value, s.bgColor);
            // A negative effect means transparent, so giving a colour switches to solid to make it
            // show. The order matters: a bgeffect after bgcolor still wins, while bgcolor after
            // bgeffect=transparent turns it back to 0.
            if (s.bgEffect < 0) s.bgEffect = 0;
        } else if (name == u"bgmidcolor")
            s.bgMidColor = ParseHtmlColor(value, s.bgMidColor);
        else if (name == u"bgendcolor")
            s.bgEndColor = ParseHtmlColor(value, s.bgEndColor);
        else if (name == u"bgeffect")
            s.bgEffect = ParseHtmlEffect(value, s.bgEffect);
        else if (name == u"align")
            s.textAlign = ParseTextAlign(value, s.textAlign);
        else if (name == u"valign")
            s.vAlign = ParseVAlign(value, s.vAlign);
        else if (part == HTML_CELL && name == u"width")
            s.width = ParseHtmlLength(value, s.width, ctx);
        else if (part == HTML_CELL && name == u"height")
            s.height = ParseHtmlLength(value, s.height, ctx);
    }
    // Settles the border once all attributes are in, since style and width may come in either
    // order. Without a style or a positive width both become 0: border=3 followed by
    // borderstyle=none ends with no border. Styles other than solid get width 1, and outside the
    // table itself the width is at most 1, so border=3 stays 3 on a table but becomes 1 on a cell.
    // An element without attributes keeps its state untouched.
    if (!attrs.empty()) {
        if (s.borderStyle == 0 || s.borderWidth <= 0) {
            s.borderStyle = 0;
            s.borderWidth = 0;
        } else if (s.borderStyle != 1) {
            s.borderWidth = 1;
        }
        if (part != HTML_TABLE && s.borderWidth > 1) s.borderWidth = 1;
    }
}
