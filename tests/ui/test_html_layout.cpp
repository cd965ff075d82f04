// Flow layout and drawing of the markup renderer on the fixed-metrics canvas:
// default font 13 px cell, 6 px per character, ascent 10, descent 3.
#include "platform/messages.h"
#include "platform/openexternal.h"
#include "ui/htmlcanvas.h"
#include "ui/htmltextrenderer.h"

#include <QObject>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Runs markup through CHtmlTextRenderer and compares what it measured and drew with positions
// worked out by hand from the fixed font metrics. The usual path is that Layout measures the text,
// Paint records its calls on a CFixedMetricsCanvas, and the test picks one kind of call with
// OpsOf. The renderer keeps layout, link areas and hover state between calls, so OnSetCursor
// changes what the next Paint draws. The handler that opens links lives outside the renderer, and
// the test that sets it clears it again.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
// GoogleTest finds this overload through the global namespace QString lives in, so failures show
// readable text. Both test files define it, and inline lets them be linked into one program.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

using Op = CFixedMetricsCanvas::Op;

struct Drawn {
    QSize size;
    CFixedMetricsCanvas canvas;
    std::vector<Op> texts() const { return canvas.OpsOf(CFixedMetricsCanvas::Text); }
};

// Layout goes first because Paint draws what it prepared. Calls recorded while measuring are
// cleared, so canvas.ops holds the painting only. The width reaches Paint alone, which resolves
// alignment and percentages against it.
Drawn Draw(CHtmlTextRenderer& r, const QString& text, int width = 300) {
    Drawn d;
    d.size = r.Layout(d.canvas, text);
    d.canvas.ops.clear();
    r.Paint(d.canvas, QRect(0, 0, width, 400));
    return d;
}

Drawn Draw(const QString& text, int width = 300) {
    CHtmlTextRenderer r;
    return Draw(r, text, width);
}

// Keeps both parameters of each link notice in order of arrival; other messages are answered with
// 1 but not recorded.
class Receiver : public QObject, public AppMessageTarget {
public:
    std::vector<std::pair<intptr_t, intptr_t>> got;
    intptr_t OnAppMessage(int msg, intptr_t w, intptr_t l) override {
        if (msg == WM_HTMLBOX_LINK) got.emplace_back(w, l);
        return 1;
    }
};

// QImage::save picks the format from the suffix of name. The file is deleted with dir, so dir must
// outlive the drawing.
QString MakeImage(const QTemporaryDir& dir, const char* name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(QString::fromLatin1(name));
    img.save(path);
    return path;
}

} // namespace

// A text measures one pixel more each way than its cells: abc is 3 * 6 + 1 = 19 by 13 + 1 = 14.
// Markup that shows nothing still gives 1 x 1, an empty string 0 x 0. Lines holds the cell sizes
// without the extra pixel.
TEST(HtmlLayout, SizesOfEmptyInvisibleAndPlainTexts) {
    CHtmlTextRenderer r;
    CFixedMetricsCanvas c;
    EXPECT_EQ(r.Layout(c, QString()), QSize(0, 0));
    EXPECT_EQ(r.Layout(c, QStringLiteral("<b></b><font color=red></font>")), QSize(1, 1));
    EXPECT_TRUE(r.PreparedText().isEmpty()); // nothing left to paint
    EXPECT_EQ(r.Layout(c, QStringLiteral("abc")), QSize(19, 14));
    EXPECT_EQ(r.Layout(c, QStringLiteral("abc\nde")), QSize(19, 27));
    ASSERT_EQ(r.Lines().size(), 2u);
    EXPECT_EQ(r.Lines()[0].width, 18);
    EXPECT_EQ(r.Lines()[0].height, 13);
    EXPECT_EQ(r.Lines()[0].descent, 3);
    EXPECT_EQ(r.Lines()[1].width, 12);
}

TEST(HtmlLayout, BreaksWithCountsAndClosingForm) {
    struct Case {
        const char* markup;
        int bTop;
    };
    // bTop is the number of breaks times 13. In "br 13" the first digit is dropped, which leaves 3
    // breaks and 39 px. A count of 0 still breaks once, and a carriage return with its line feed
    // is one break.
    const Case cases[] = {{"a<br>b", 13}, {"a<br=2>b", 26}, {"a<br 13>b", 39}, {"a</br>b", 13},
                          {"a\nb", 13},   {"a\r\nb", 13},   {"a<br=0>b", 13}};
    for (const Case& c : cases) {
        const auto t = Draw(QString::fromLatin1(c.markup)).texts();
        ASSERT_EQ(t.size(), 2u) << c.markup;
        EXPECT_EQ(t[0].rect.top(), 0) << c.markup;
        EXPECT_EQ(t[1].rect.top(), c.bTop) << c.markup;
        EXPECT_EQ(t[1].rect.left(), 0) << c.markup;
    }
    // A huge count is capped rather than moving the text out of reach.
    CHtmlTextRenderer r;
    CFixedMetricsCanvas c;
    // After kMaxHtmlRepeat breaks b stands on line kMaxHtmlRepeat + 1; the final 1 is the extra
    // pixel of the total size.
    EXPECT_EQ(r.Layout(c, QStringLiteral("a<br=99999999>b")).height(), 13 * (kMaxHtmlRepeat + 1) + 1);
}

TEST(HtmlLayout, TabStops) {
    // 20 px font: 10 px per character.
    const auto t = Draw(QStringLiteral("<font size=20px>a<t>b<t=2>c\td</font>")).texts();
    ASSERT_EQ(t.size(), 4u);
    // Stops lie 32 px apart. b ends at 42, so a count of 2 leads over 64 to 96; c ends at 106 and
    // goes on to 128.
    EXPECT_EQ(t[1].rect.left(), 32);  // from 10 to the next stop
    EXPECT_EQ(t[2].rect.left(), 96);  // 42: next stop 64, then one more
    EXPECT_EQ(t[3].rect.left(), 128); // a tab character is a tab stop
}

TEST(HtmlLayout, AlignmentAndTrailingSpaces) {
    const auto t = Draw(QStringLiteral("<center>ab  </center>\n<right>xyz</right>\nleft"), 100).texts();
    ASSERT_EQ(t.size(), 3u);
    // Centred on its measured width of four characters; the spaces are not drawn.
    EXPECT_EQ(t[0].text, QStringLiteral("ab"));
    // Gives 38. Without the two spaces in the measure it would be (100 - 12) / 2 = 44.
    EXPECT_EQ(t[0].rect.left(), (100 - 24) / 2);
    EXPECT_EQ(t[1].rect.left(), 100 - 18);
    EXPECT_EQ(t[2].rect.left(), 0);
}

TEST(HtmlLayout, VerticalPlaceWithinALine) {
    // A 26 px run makes the line 20 + 6 high; small runs sit by their alignment.
    const auto t =
        Draw(QStringLiteral("<font size=26px>A</font>b<top>c</top><vcenter>d</vcenter><bottom>e</bottom>"))
            .texts();
    ASSERT_EQ(t.size(), 5u);
    // The big font's ascent of 20 and descent of 6 set the line height. The baseline is then at
    // 20, so A starts at 0 and b, with ascent 10, at 10.
    const int lh = 20 + 6, ld = 6;
    EXPECT_EQ(t[0].rect.top(), lh - 20 - ld); // baseline
    EXPECT_EQ(t[1].rect.top(), lh - 10 - ld); // baseline of the small font: same baseline
    EXPECT_EQ(t[2].rect.top(), 0);
    EXPECT_EQ(t[3].rect.top(), (lh - 13) / 2);
    EXPECT_EQ(t[4].rect.top(), lh - 10);
}

TEST(HtmlLayout, HorizontalRules) {
    CHtmlTextRenderer r;
    const Drawn d = Draw(r, QStringLiteral("<hr width=50%>\n<hr width=40px size=3 color=red>"), 300);
    const auto lines = d.canvas.OpsOf(CFixedMetricsCanvas::Line);
    ASSERT_EQ(lines.size(), 2u);
    // A line of its own: 1 + 8 high, the rule at half of that.
    EXPECT_EQ(lines[0].rect, QRect(QPoint(0, 4), QPoint(150, 4)));
    EXPECT_EQ(lines[0].width, 1);
    EXPECT_EQ(lines[0].color, 0);
    // The second line starts at 9 and is 3 + 8 = 11 high; half of that, rounded down, is 5.
    EXPECT_EQ(lines[1].rect, QRect(QPoint(0, 9 + 5), QPoint(40, 9 + 5)));
    EXPECT_EQ(lines[1].width, 3);
    EXPECT_EQ(lines[1].color, 0x0000FF);
    // Layout is not told a width, so it stores the percentage, and Paint makes 150 px of it from
    // the 300 px rectangle.
    EXPECT_EQ(r.Lines()[0].rulePercent, 50);
}

TEST(HtmlLayout, OverlineIsDrawnAsALine) {
    const Drawn d = Draw(QStringLiteral("<font style=o>ab</font><font style=ob>c</font>"));
    const auto lines = d.canvas.OpsOf(CFixedMetricsCanvas::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rect, QRect(QPoint(0, 0), QPoint(12, 0)));
    EXPECT_EQ(lines[0].width, 1);
    EXPECT_EQ(lines[1].width, 2);
}

TEST(HtmlLayout, LinksAreasHoverAndClick) {
    CHtmlTextRenderer r;
    Receiver receiver;
    // The last argument comes back as the second parameter of each notice. The first parameter is
    // the link number, or -2 when the cursor has left the links.
    r.SetNotify(&receiver, WM_HTMLBOX_LINK, 77);
    Drawn d =
        Draw(r, QStringLiteral("x<a href=\"https://example.com/a?b=1\">one\ntwo</a> <a msg=hello>m</a>"));
    const auto& areas = r.LinkAreas();
    ASSERT_EQ(areas.size(), 3u);
    // A line break inside a link: both pieces belong to link 0.
    EXPECT_EQ(areas[0].rect, QRect(6, 0, 18, 13));
    EXPECT_EQ(areas[1].rect, QRect(0, 13, 18, 13));
    EXPECT_EQ(areas[0].number, 0);
    EXPECT_EQ(areas[1].number, 0);
    EXPECT_EQ(areas[0].kind, 1);
    EXPECT_EQ(areas[0].text, QStringLiteral("https://example.com/a?b=1"));
    EXPECT_EQ(areas[2].number, 1);
    EXPECT_EQ(areas[2].kind, 2);
    const auto t = d.texts();
    EXPECT_EQ(t[1].color, 0xFF0000);
    EXPECT_FALSE(t[1].font.underline);

    EXPECT_TRUE(r.OnSetCursor(QPoint(10, 5)));
    EXPECT_TRUE(r.OnSetCursor(QPoint(24, 13))); // edges count; same link: no second notice
    EXPECT_TRUE(r.OnSetCursor(QPoint(30, 20))); // link 1
    EXPECT_FALSE(r.OnSetCursor(QPoint(200, 200)));
    EXPECT_FALSE(r.OnSetCursor(QPoint(201, 200)));
    // Five moves make three notices: onto link 0, onto link 1 and off the links.
    ASSERT_EQ(receiver.got.size(), 3u);
    EXPECT_EQ(receiver.got[0], std::make_pair(intptr_t(0), intptr_t(77)));
    EXPECT_EQ(receiver.got[1].first, 1);
    EXPECT_EQ(receiver.got[2].first, -2);

    // The hovered link is drawn by the hover rule on the next pass.
    r.OnSetCursor(QPoint(10, 5));
    CFixedMetricsCanvas c2;
    r.Paint(c2, QRect(0, 0, 300, 400));
    const auto t2 = c2.OpsOf(CFixedMetricsCanvas::Text);
    EXPECT_TRUE(t2[1].font.underline);
    EXPECT_TRUE(t2[2].font.underline);
    EXPECT_FALSE(t2[4].font.underline);

    std::vector<QUrl> opened;
    SetOpenExternalHandler([&opened](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    // This point lies in "two" on the second line and opens the address of link 0.
    EXPECT_TRUE(r.OnClick(QPoint(2, 14)));
    EXPECT_FALSE(r.OnClick(QPoint(27, 14))); // a message link has no receiver
    EXPECT_FALSE(r.OnClick(QPoint(0, 0)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].host(), QStringLiteral("example.com"));

    // Only web and mail addresses open; never a file or a command.
    for (const char* href : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "calc.exe"}) {
        CHtmlTextRenderer bad;
        // The text covers 12 x 13 px, so (3, 3) hits the link, and the false below comes from the
        // address rather than from a miss.
        Draw(bad, QStringLiteral("<a href=\"%1\">go</a>").arg(QLatin1String(href)));
        EXPECT_FALSE(bad.OnClick(QPoint(3, 3))) << href;
    }
    EXPECT_EQ(opened.size(), 1u);
    // The handler refers to the local vector and is cleared while that still exists.
    SetOpenExternalHandler(nullptr);
}

TEST(HtmlLayout, ImagesFromFilesAndRegisteredHandlesOnly) {
    QTemporaryDir dir;
    const QString bmp = MakeImage(dir, "pic.png", 20, 10);
    // Cells are as wide as the strip is high: 64 / 16 gives 4 cells, numbered 0 to 3.
    const QString strip = MakeImage(dir, "strip.png", 64, 16);
    const quintptr handle = CHtmlTextRenderer::RegisterImageHandle(QImage(32, 32, QImage::Format_ARGB32));

    // Four of the eight image tags draw: both file bitmaps, the registered icon and cell 3. The
    // others take no width either, as the strip cell follows the icon directly.
    const Drawn d = Draw(QStringLiteral("<bmp file=\"%1\">a<bmp file=\"%1\" width=50% height=20px>"
                                        "<icon handle=0x%2><icon handle=0x7FFFFFFF><icon handle=12345>"
                                        "<bmp iddll=5 srcdll=\"evil.so\"><ilst file=\"%3\" index=3>"
                                        "<ilst file=\"%3\" index=4>")
                             .arg(bmp)
                             .arg(handle, 0, 16)
                             .arg(strip));
    const auto bitmaps = d.canvas.OpsOf(CFixedMetricsCanvas::Bitmap);
    const auto icons = d.canvas.OpsOf(CFixedMetricsCanvas::Icon);
    const auto cells = d.canvas.OpsOf(CFixedMetricsCanvas::StripCell);
    ASSERT_EQ(bitmaps.size(), 2u);
    ASSERT_EQ(icons.size(), 1u); // unregistered handles draw nothing
    ASSERT_EQ(cells.size(), 1u); // index 4 of 4 cells draws nothing
    const int lh = 32 + 3;       // the icon sets the ascent; text adds its descent
    // Images stand on the baseline at 32, so a height of 10 gives top 22. The left edges add up
    // from 20 for the picture, 6 for the letter, 10 for the narrowed picture and 32 for the icon:
    // 26, 36, 68.
    EXPECT_EQ(bitmaps[0].rect, QRect(0, lh - 3 - 10, 20, 10));
    EXPECT_EQ(bitmaps[1].rect, QRect(26, lh - 3 - 20, 10, 20)); // half as wide: advances 10
    EXPECT_EQ(icons[0].rect, QRect(36, lh - 3 - 32, 32, 32));
    EXPECT_EQ(cells[0].rect, QRect(68, lh - 3 - 16, 16, 16));
    EXPECT_EQ(cells[0].type, 3);
    EXPECT_EQ(cells[0].width, 16);
}

TEST(HtmlLayout, ImageShadowAndHotStyleInsideALink) {
    QTemporaryDir dir;
    const QString bmp = MakeImage(dir, "pic.png", 20, 10);
    CHtmlTextRenderer r;
    const QString markup =
        QStringLiteral("<a href=https://x.org><bmp file=\"%1\" style=s hotstyle=g></a>").arg(bmp);
    Drawn d = Draw(r, markup);
    auto b = d.canvas.OpsOf(CFixedMetricsCanvas::Bitmap);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].fx.flags, DE_SOFTSHADOW);
    EXPECT_TRUE(b[0].fx.shadow);
    EXPECT_EQ(b[0].fx.shadowColor, 0x808080);
    ASSERT_EQ(r.LinkAreas().size(), 1u);
    EXPECT_EQ(r.LinkAreas()[0].rect.size(), QSize(24, 14)); // the box holds the shadow

    r.OnSetCursor(QPoint(5, 5));
    CFixedMetricsCanvas c;
    r.Paint(c, QRect(0, 0, 300, 100));
    b = c.OpsOf(CFixedMetricsCanvas::Bitmap);
    ASSERT_EQ(b.size(), 1u);
    // The hot look replaces the normal one instead of adding to it, so DE_SOFTSHADOW is gone.
    EXPECT_EQ(b[0].fx.flags, DE_GREY); // drawn grey, and (no shadow flag) at the shadow offset
    EXPECT_TRUE(b[0].fx.shadow);

    // Hard shadows and no shadow at all when the offsets are zero.
    CHtmlTextRenderer hard;
    // The false makes the shadow hard and its colour 0, where the default was soft and 0x808080.
    hard.SetShadow(2, 3, 150, false, 5, 5);
    EXPECT_EQ(hard.ShadowColor(), 0);
    b = Draw(hard, markup).canvas.OpsOf(CFixedMetricsCanvas::Bitmap);
    EXPECT_EQ(b[0].fx.flags, DE_HARDSHADOW);
    CHtmlTextRenderer none;
    none.SetShadow(0, 0, 50, true, 5, 5);
    b = Draw(none, markup).canvas.OpsOf(CFixedMetricsCanvas::Bitmap);
    EXPECT_EQ(b[0].fx.flags, 0);
    EXPECT_FALSE(b[0].fx.shadow);
}

TEST(HtmlLayout, StyleSetsBothLooksAndHotStyleOnlyTheHoveredOne) {
    // Read in order: "style" gives the normal and the hovered look, "hotstyle" the hovered
    // one, so a style after a hot style replaces it.
    QTemporaryDir dir;
    const QString bmp = MakeImage(dir, "pic.png", 20, 10);
    // With "hotstyle=g style=l" the grey hovered look is set first and then overwritten, so both
    // looks end as DE_LIGHTEN. A hotstyle alone leaves the normal look at 0.
    struct Case {
        const char* attributes;
        int normal, hovered;
    } cases[] = {
        {"style=l hotstyle=g", DE_LIGHTEN, DE_GREY},
        {"hotstyle=g style=l", DE_LIGHTEN, DE_LIGHTEN},
        {"style=d", DE_DARKEN, DE_DARKEN},
        {"hotstyle=g", 0, DE_GREY},
        {"style=l hotstyle=g style=d", DE_DARKEN, DE_DARKEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A new renderer for each case keeps the hover of the last one out of the first paint.
        CHtmlTextRenderer r;
        // The two-argument arg fills both places in one pass, so a percent sign in the path is not
        // taken for a place marker.
        const QString markup = QStringLiteral("<a href=https://x.org><bmp file=\"%1\" %2></a>")
                                   .arg(bmp, QLatin1String(c.attributes));
        auto b = Draw(r, markup).canvas.OpsOf(CFixedMetricsCanvas::Bitmap);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].fx.flags, c.normal);
        r.OnSetCursor(QPoint(5, 5));
        CFixedMetricsCanvas hovered;
        r.Paint(hovered, QRect(0, 0, 300, 100));
        b = hovered.OpsOf(CFixedMetricsCanvas::Bitmap);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].fx.flags, c.hovered);
    }
}

TEST(HtmlLayout, StringTagUsesTheProgramsStrings) {
    CHtmlTextRenderer r;
    EXPECT_EQ(Draw(r, QStringLiteral("a<string idres=7>b")).canvas.AllText(), QStringLiteral("ab"));
    r.SetStringProvider([](int id) { return id == 7 ? QStringLiteral("seven ") : QString(); });
    // An empty string from the provider shows nothing. iddll is looked up through the same
    // provider, in hex too, and srcdll has no influence.
    const Drawn d =
        Draw(r, QStringLiteral("a<string idres=7>b<string idres=8><string iddll=0x7 srcdll=x.dll>"));
    EXPECT_EQ(d.canvas.AllText(), QStringLiteral("aseven bseven "));
}

// Bold stops at 900 however deep the tags go. The cap must not upset the pairing of tags, since y
// has to be back at 400 after the closing ones.
TEST(HtmlLayout, DeepTagNestingIsCapped) {
    QString markup;
    for (int i = 0; i < 5000; ++i)
        markup += QStringLiteral("<b>");
    markup += QStringLiteral("x");
    for (int i = 0; i < 5000; ++i)
        markup += QStringLiteral("</b>");
    markup += QStringLiteral("y");
    const auto t = Draw(markup).texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].font.weight, 900);
    EXPECT_EQ(t[1].font.weight, 400);
}

// A real QPainter draws here, so sizes depend on the fonts present and the test uses thresholds
// instead of exact positions.
TEST(HtmlLayout, PainterCanvasDrawsTextInItsColour) {
    CHtmlTextRenderer r;
    const QSize size = r.Layout(QStringLiteral("<font color=#ff0000 size=40px><b>WWW</b></font>"));
    ASSERT_GT(size.width(), 40);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    r.Paint(p, QRect(QPoint(0, 0), size));
    p.end();
    // The limit on green keeps out the white background, whose red is 255 as well, and the pale
    // edges of the letters.
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).green() < 60) ++red;
    EXPECT_GT(red, 100);
}
