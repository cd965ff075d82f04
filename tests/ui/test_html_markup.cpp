// The markup language: entities, cutting into runs and tags, value forms,
// colour names, the style sheet and how tags change the text state.
#include "platform/syscolors.h"
#include "ui/htmlcanvas.h"
#include "ui/htmlmarkup.h"
#include "ui/htmltextrenderer.h"

#include <gtest/gtest.h>
#include <ostream>

// Checks the markup language at two levels. The functions that decode, escape, cut and parse are
// called directly, while whole texts go through Draw, which lays them out and paints them so that
// the recorded text calls show the font and colour each tag led to. Style sheet tests apply one
// selector to a fresh HtmlTextRun, whose own defaults stay visible where a rule sets nothing.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Lays out and draws a text on the fixed-metrics canvas; default font: 13 px
// cell (10pt at 96 dpi), 6 px per character, ascent 10, descent 3.
struct Drawn {
    QSize size;
    CFixedMetricsCanvas canvas;
};

// Clearing ops after Layout leaves only the painting calls in the canvas.
Drawn Draw(CHtmlTextRenderer& r, const QString& text, int width = 300) {
    Drawn d;
    d.size = r.Layout(d.canvas, text);
    d.canvas.ops.clear();
    r.Paint(d.canvas, QRect(0, 0, width, 400));
    return d;
}

// Uses a renderer with default settings that is gone on return; a test that needs its own style
// sheet passes a renderer in.
Drawn Draw(const QString& text, int width = 300) {
    CHtmlTextRenderer r;
    return Draw(r, text, width);
}

std::vector<CFixedMetricsCanvas::Op> Texts(const Drawn& d) {
    return d.canvas.OpsOf(CFixedMetricsCanvas::Text);
}

} // namespace

TEST(HtmlMarkup, EntitiesAreDecodedInOnePass) {
    struct Case {
        const char* markup;
        const char* shown;
    };
    // In the second case the amp entity yields an ampersand, and the "lt;" after it is not looked
    // at again. A single opening bracket is kept at the very end of the text but dropped in the
    // middle.
    const Case cases[] = {
        {"&lt;b&gt;", "<b>"}, // the "<" escape is read as a literal, not as a tag
        {"&amp;lt;", "&lt;"}, // decoded once, left to right
        {"a&amp;&amp;b", "a&&b"},
        {"&quot;x&quot;", "\"x\""},
        {"&nbsp;&nbsp;x", "  x"},
        {"&unknown; &AMP;", "&unknown; &AMP;"}, // not in the table: kept as written
        {"a<<b", "a<b"},
        {"a < b", "a  b"}, // a "<" without ">" disappears
        {"x<", "x<"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(QString::fromUtf8(c.markup)).canvas.AllText(), QString::fromUtf8(c.shown)) << c.markup;

    const struct {
        const char* entity;
        char16_t ch;
    } symbols[] = {{"&bull;", 0x2022}, {"&copy;", 0xA9},    {"&euro;", 0x20AC},
                   {"&iquest;", 0xBF}, {"&para;", 0xB6},    {"&pound;", 0xA3},
                   {"&reg;", 0xAE},    {"&trade;", 0x2122}, {"&gt;", u'>'}};
    for (const auto& s : symbols)
        EXPECT_EQ(DecodeHtmlEntities(QString::fromLatin1(s.entity)), QString(QChar(s.ch))) << s.entity;
    // The lt entity becomes two brackets, the escape that the later cutting into tags reads as one
    // literal bracket. A single one would be taken for the start of a tag.
    EXPECT_EQ(DecodeHtmlEntities(u"&lt;"), QStringLiteral("<<"));
}

TEST(HtmlMarkup, EscapedPlainTextShowsAsWritten) {
    const QString plain[] = {QStringLiteral("/home/anna/R&D/<old>/kuva.jpg"),
                             QStringLiteral("&amp;lt; stays"), QStringLiteral("a<<b & c>d"),
                             QStringLiteral("<b>not bold</b>")};
    for (const QString& p : plain) {
        // A round trip: what HtmlEscape returns must display as p. The weight check catches a b
        // tag that was acted on, and the double bracket in the third sample would shrink to one if
        // it were not escaped.
        const Drawn d = Draw(HtmlEscape(p));
        EXPECT_EQ(d.canvas.AllText(), p);
        for (const auto& op : Texts(d))
            EXPECT_EQ(op.font.weight, 400) << p;
    }
}

TEST(HtmlMarkup, RecognisesMarkupButNotPlainText) {
    // A tag name must match whole and in lower case, so "B" and "bold" do not count. An ampersand
    // alone is no sign of markup either, as "R&D" shows.
    const struct {
        const char* text;
        bool markup;
    } cases[] = {
        {"Plain text", false},
        {"/tmp/a<b/c & d", false},
        {"x < y > z", false},
        {"R&D 5 > 3", false},
        {"<b>bold</b>", true},
        {"line<br>break", true},
        {"<font color=red>x</font>", true},
        {"<table border=1><tr><td>x</td></tr></table>", true},
        {"a &amp; b", true},
        {"<B>upper</B>", false},
        {"<bold>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHtmlMarkup(QString::fromLatin1(c.text)), c.markup) << c.text;
}

TEST(HtmlMarkup, CutsRunsTagsAndAttributes) {
    const QString text = QStringLiteral("ab<font  color='dark red' size=3>c</font><br=2><br 13><a>");
    int pos = 0;
    HtmlToken t;
    // Each call returns the text up to the next tag together with that tag, and moves pos past
    // both. The sample gives five tokens, and the sixth call returns false.
    ASSERT_TRUE(NextHtmlToken(text, pos, t));
    EXPECT_EQ(t.text, QStringLiteral("ab"));
    EXPECT_EQ(t.tagName, QStringLiteral("font"));
    EXPECT_FALSE(t.closing);
    const HtmlAttributes a = ParseHtmlAttributes(t.tagAttrs);
    ASSERT_EQ(a.size(), 2u);
    // The quotes keep the space inside the value, and the doubled space before the name adds no
    // empty attribute.
    EXPECT_EQ(a[0], std::make_pair(QStringLiteral("color"), QStringLiteral("dark red")));
    EXPECT_EQ(a[1], std::make_pair(QStringLiteral("size"), QStringLiteral("3")));
    ASSERT_TRUE(NextHtmlToken(text, pos, t));
    EXPECT_EQ(t.text, QStringLiteral("c"));
    EXPECT_TRUE(t.closing);
    EXPECT_EQ(t.tagName, QStringLiteral("font"));
    ASSERT_TRUE(NextHtmlToken(text, pos, t));
    EXPECT_EQ(t.tagName, QStringLiteral("br"));
    // The count is read without the first character of the attribute text: "=2" leaves 2, but "13"
    // leaves 3.
    EXPECT_EQ(HtmlRepeatCount(t.tagAttrs), 2);
    ASSERT_TRUE(NextHtmlToken(text, pos, t));
    EXPECT_EQ(HtmlRepeatCount(t.tagAttrs), 3); // after a space the first digit is lost
    ASSERT_TRUE(NextHtmlToken(text, pos, t));
    EXPECT_EQ(t.tagName, QStringLiteral("a"));
    EXPECT_FALSE(NextHtmlToken(text, pos, t));

    // Counts are held between 1 and kMaxHtmlRepeat, so zero and negative numbers still act once.
    EXPECT_EQ(HtmlRepeatCount(u"=100000"), kMaxHtmlRepeat);
    EXPECT_EQ(HtmlRepeatCount(u"=0"), 1);
    EXPECT_EQ(HtmlRepeatCount(u"=-4"), 1);
}

TEST(HtmlMarkup, LengthAndSizeValues) {
    HtmlUnitContext ctx;
    // em and ex multiply these heights, so 2em is 26. Points go through the dpi: 10 * 96 / 72 =
    // 13.3 gives 13.
    ctx.fontHeight = 13;
    ctx.xHeight = 13;
    ctx.logPixelsY = 96;
    // current is the base for percentages and the result for an empty value: 50% of 13 is 6.5 and
    // gives 7. Numbers may be hex or octal, and a minus sign is dropped. fontForm turns a plain 3
    // into 12 and 7 into 36, but 9 stays 9. "+1" is not relative to current: it gives 8 from 16
    // here and from 13 in EachTagChangesTheState.
    const struct {
        const char* value;
        int current;
        bool fontForm;
        int expected;
    } cases[] = {
        {"", 7, false, 7},        {"10px", 0, false, 10},   {"2em", 0, false, 26},   {"3ex", 0, false, 39},
        {"1in", 0, false, 96},    {"72pt", 0, false, 96},   {"10pt", 0, false, 13},  {"1pc", 0, false, 16},
        {"2.54cm", 0, false, 96}, {"25.4mm", 0, false, 95}, {"-12px", 0, false, 12}, {"0x81", 0, false, 129},
        {"010", 0, false, 8},     {"50%", 13, false, 7},    {"150%", 13, false, 20}, {"3", 16, true, 12},
        {"+1", 16, true, 8},      {"7", 16, true, 36},      {"9", 16, true, 9},      {"3", 16, false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHtmlLength(QString::fromLatin1(c.value), c.current, ctx, c.fontForm), c.expected)
            << c.value;
}

TEST(HtmlMarkup, ColourValuesAndNames) {
    // ColorRef is 0xBBGGRR, so "#123456" is turned round to 0x563412. A decimal or 0x number is
    // taken as it stands, which makes 0xFF0000 blue. Names must match in case and spelling. What
    // is not understood, the short "#fff" included, gives the second argument, here 0x111111.
    const struct {
        const char* value;
        ColorRef expected;
    } cases[] = {
        {"#ff0000", 0x0000FF},      {"#00ff00", 0x00FF00},       {"#123456", 0x563412},
        {"#fff", 0x111111},         {"255", 0x0000FF},           {"0xFF0000", 0xFF0000},
        {"red", 0x0000FF},          {"Red", 0x111111},           {"lightgrey", 0xD3D3D3},
        {"lightgray", 0x111111},    {"grey", 0x111111},          {"gray", 0x808080},
        {"darkseagreen", 0x8BBC8F}, {"darkslategray", 0x4F4F2F}, {"darkslategrey", 0x111111},
        {"navy", 0x800000},         {"yellowgreen", 0x32CD9A},   {"nosuchcolour", 0x111111},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHtmlColor(QString::fromLatin1(c.value), 0x111111), c.expected) << c.value;

    const struct {
        const char* name;
        int index;
    } system[] = {{"buttonface", COLOR_BTNFACE},
                  {"threedface", COLOR_BTNFACE},
                  {"window", COLOR_WINDOW},
                  {"infobackground", COLOR_INFOBK},
                  {"threeddarkshadow", COLOR_3DDKSHADOW},
                  {"graytext", COLOR_GRAYTEXT},
                  {"highlighttext", COLOR_HIGHLIGHTTEXT}};
    for (const auto& s : system)
        EXPECT_EQ(ParseHtmlColor(QString::fromLatin1(s.name), -5), GetSysColor(s.index)) << s.name;
    // Fixes the size of the name table, so adding or removing a name means changing this number.
    EXPECT_EQ(HtmlColorNames().size(), 168);
}

TEST(HtmlMarkup, EffectNames) {
    // The fallback of 4 is returned for an empty value, whereas an unknown word gives 0, the same
    // as "solid".
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"transparent", -1}, {"solid", 0},  {"hgradient", 1}, {"3hgradient", 5}, {"3vgradient", 6},
                 {"noise", 7},        {"metal", 15}, {"12", 12},       {"", 4},           {"bogus", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHtmlEffect(QString::fromLatin1(c.value), 4), c.expected) << c.value;
}

TEST(HtmlMarkup, DefaultStyleSheetRules) {
    CHtmlStyleSheet sheet;
    sheet.LoadDefault();
    HtmlUnitContext ctx;
    // The size 16 of "code" and the capital V in the last two faces are defaults of HtmlTextRun,
    // not values from the sheet. "big" and "small" scale the size they find: 20 and 12 from 16
    // here, 16 and 10 from 13 in EachTagChangesTheState.
    const struct {
        const char* selector;
        int size;
        int weight;
        ColorRef color;
        const char* face;
    } cases[] = {
        {"body", 13, 400, 0, "verdana"},      {"h1", 18, 700, 0, "verdana"},
        {"h2", 17, 700, 0x0099FF, "verdana"}, {"h3", 16, 700, 0x0099FF, "arial"},
        {"h5", 12, 700, 0x0099FF, "verdana"}, {"h6", 10, 400, 0x626262, "verdana"},
        {"pre", 12, 400, 0, "courier"},       {"code", 16, 400, 0x000099, "arial"},
        {"big", 20, 400, 0, "Verdana"},       {"small", 12, 400, 0, "Verdana"},
    };
    for (const auto& c : cases) {
        HtmlTextRun s;
        sheet.Apply(QString::fromLatin1(c.selector), s, ctx);
        EXPECT_EQ(s.fontSize, c.size) << c.selector;
        EXPECT_EQ(s.fontWeight, c.weight) << c.selector;
        EXPECT_EQ(s.textColor, c.color) << c.selector;
        EXPECT_EQ(s.fontFace, QString::fromLatin1(c.face)) << c.selector;
    }
    HtmlTextRun pre;
    sheet.Apply(QStringLiteral("pre"), pre, ctx);
    EXPECT_EQ(pre.bgMode, 2);
    EXPECT_EQ(pre.bgColor, 0xBBEDFB);
    HtmlTextRun sub;
    sheet.Apply(QStringLiteral("sub"), sub, ctx);
    EXPECT_EQ(sub.vAlign, 2);
    HtmlTextRun hover;
    // Starting from 0 makes sure that the 1 below comes from the rule.
    hover.underline = 0;
    sheet.Apply(QStringLiteral("a:hover"), hover, ctx);
    EXPECT_EQ(hover.underline, 1);
    EXPECT_EQ(hover.textColor, 0xFF0000);
    EXPECT_TRUE(sheet.Has(QStringLiteral("p")));
    EXPECT_FALSE(sheet.Has(QStringLiteral("table")));
}

TEST(HtmlMarkup, StyleSheetParsingAndProperties) {
    CHtmlStyleSheet sheet;
    // Selectors are stored in lower case, so ".Note" and ".note" name the same rule.
    sheet.Parse(
        u"  .Note {COLOR: #00ff00; text-decoration: underline, overline; text-transform:uppercase}\n"
        u"td{margin: 6px; padding:3px; border-style:dashed}  .note {font-weight:bolder} broken { color:red");
    EXPECT_TRUE(sheet.Has(QStringLiteral(".note")));
    EXPECT_FALSE(sheet.Has(QStringLiteral("broken"))); // no closing brace ends the reading
    HtmlTextRun s;
    sheet.Apply(QStringLiteral(".note"), s, HtmlUnitContext());
    EXPECT_EQ(s.fontWeight, 900); // the later rule of the same selector replaced the first
    // The green of the first rule is gone too: rules of one selector are replaced whole, not
    // merged.
    EXPECT_EQ(s.textColor, 0);
    HtmlTextRun td;
    sheet.Apply(QStringLiteral("td"), td, HtmlUnitContext());
    EXPECT_EQ(td.cellPadding, 6);
    EXPECT_EQ(td.cellSpacing, 3);
    EXPECT_EQ(td.borderStyle, 2);
    EXPECT_EQ(td.borderWidth, 1); // a style with width 0 gets width 1

    // A separate sheet gives these properties in a single rule, where no later one replaces them.
    // Both names in the comma list take effect.
    CHtmlStyleSheet one;
    one.Parse(u".x {color:#00ff00; text-decoration: underline, overline; text-transform:capitalize}");
    HtmlTextRun x;
    one.Apply(QStringLiteral(".x"), x, HtmlUnitContext());
    EXPECT_EQ(x.textColor, 0x00FF00);
    EXPECT_EQ(x.underline, 1);
    EXPECT_EQ(x.overline, 1);
    EXPECT_EQ(x.textTransform, 3);
    // Transform 3 also lowers the letters after the first of each word.
    EXPECT_EQ(ApplyTextTransform(QStringLiteral("hELLO wORLD"), 3), QStringLiteral("Hello World"));
    EXPECT_EQ(ApplyTextTransform(QStringLiteral("abc"), 1), QStringLiteral("ABC"));
}

TEST(HtmlMarkup, EachTagChangesTheState) {
    struct Case {
        const char* markup;
        int weight;
        bool italic;
        bool underline;
        bool strikeout;
        ColorRef color;
        int height;
    };
    // The b tag adds 400 to the weight, up to 900, while style=b and weight=bold set 700. The i
    // tag flips italic, so two cancel out. In "b-is" the minus switches off only the i after it,
    // and s still applies. An upper-case B tag is removed without effect, and a colour that is not
    // understood leaves the current one.
    const Case cases[] = {
        {"<b>x</b>", 800, false, false, false, 0, 13},
        {"<b><b>x", 900, false, false, false, 0, 13},
        {"<i>x", 400, true, false, false, 0, 13},
        {"<em>x", 400, true, false, false, 0, 13},
        {"<i><i>x", 400, false, false, false, 0, 13},
        {"<u>x", 400, false, true, false, 0, 13},
        {"<s>x", 400, false, false, true, 0, 13},
        {"<strike>x", 400, false, false, true, 0, 13},
        {"<B>x</B>", 400, false, false, false, 0, 13},
        {"<font color=#ff0000>x", 400, false, false, false, 0x0000FF, 13},
        {"<font color=255>x", 400, false, false, false, 0x0000FF, 13},
        {"<font color=Red>x", 400, false, false, false, 0, 13},
        {"<font size=3>x", 400, false, false, false, 0, 12},
        {"<font size=+1>x", 400, false, false, false, 0, 8},
        {"<font size=150%>x", 400, false, false, false, 0, 20},
        {"<font style=biu>x", 700, true, true, false, 0, 13},
        {"<font style=b-is>x", 700, false, false, true, 0, 13},
        {"<font weight=bold>x", 700, false, false, false, 0, 13},
        {"<font weight=300>x", 300, false, false, false, 0, 13},
        {"<h1>x", 700, false, false, false, 0, 18},
        {"<big>x", 400, false, false, false, 0, 16},
        {"<small>x", 400, false, false, false, 0, 10},
        {"<span class=CPP-Comment>x", 400, true, false, false, 0x008000, 13},
        {"<code>x", 400, false, false, false, 0x000099, 13},
        {"<a>x", 400, false, false, false, 0xFF0000, 13},
    };
    for (const Case& c : cases) {
        const Drawn d = Draw(QString::fromLatin1(c.markup));
        const auto texts = Texts(d);
        // One run is expected although many cases leave their tags open; the end of the text needs
        // no closing tag.
        ASSERT_EQ(texts.size(), 1u) << c.markup;
        const auto& op = texts[0];
        EXPECT_EQ(op.text, QStringLiteral("x")) << c.markup;
        EXPECT_EQ(op.font.weight, c.weight) << c.markup;
        EXPECT_EQ(op.font.italic, c.italic) << c.markup;
        EXPECT_EQ(op.font.underline, c.underline) << c.markup;
        EXPECT_EQ(op.font.strikeout, c.strikeout) << c.markup;
        EXPECT_EQ(op.color, c.color) << c.markup;
        EXPECT_EQ(op.font.height, c.height) << c.markup;
    }
}

TEST(HtmlMarkup, StylesAreInheritedAndRestoredByClosingTags) {
    const Drawn d =
        Draw(QStringLiteral("<font color=red><b>x</b>y</font>z<b>b<i>i</b>j</i>k</em>l<i>m</em>n"));
    const auto t = Texts(d);
    ASSERT_EQ(t.size(), 10u);
    // A closing tag counts only if it fits the innermost open one, with i and em taken as the
    // same. The text has no further closing b after the ignored one, so bold lasts to the end. The
    // closing em before "l" meets that open b and is ignored as well.
    auto expect = [&t](int i, const char* text, ColorRef color, int weight, bool italic) {
        EXPECT_EQ(t[size_t(i)].text, QString::fromLatin1(text));
        EXPECT_EQ(t[size_t(i)].color, color) << text;
        EXPECT_EQ(t[size_t(i)].font.weight, weight) << text;
        EXPECT_EQ(t[size_t(i)].font.italic, italic) << text;
    };
    expect(0, "x", 0x0000FF, 800, false);
    expect(1, "y", 0x0000FF, 400, false);
    expect(2, "z", 0, 400, false);
    expect(3, "b", 0, 800, false);
    expect(4, "i", 0, 800, true);
    expect(5, "j", 0, 800, true);  // the closing b does not close the inner i: ignored
    expect(6, "k", 0, 800, false); // the closing i ends italic; bold stays
    expect(7, "l", 0, 800, false);
    expect(8, "m", 0, 800, true);
    expect(9, "n", 0, 800, false); // a closing em ends an italic run opened with i
}

TEST(HtmlMarkup, AlignmentBackgroundAndTransformTags) {
    const Drawn d = Draw(QStringLiteral("<font bkgnd=yellow>o</font><font bkgnd=transparent>t</font>"
                                        "<span class=u>x</span>"));
    const auto t = Texts(d);
    ASSERT_EQ(t.size(), 3u);
    // color2 is the background, yellow in ColorRef order. "transparent" turns the filling off.
    EXPECT_TRUE(t[0].opaque);
    EXPECT_EQ(t[0].color2, 0x00FFFF);
    EXPECT_FALSE(t[1].opaque);

    CHtmlTextRenderer r;
    // Set before Draw, which lays out and paints in one go. The transform changes the text that
    // reaches the canvas, not just its look.
    r.SetStyleSheet(QStringLiteral("body {font-size:13px} .up {text-transform: capitalize}"));
    const Drawn up = Draw(r, QStringLiteral("<span class=up>hELLO wORLD</span>"));
    EXPECT_EQ(up.canvas.AllText(), QStringLiteral("Hello World"));
}
