// Markup with numbers far beyond any sensible value, and pictures far larger
// than what shows: layouts stay positive and bounded, drawing costs what the
// window shows. Fixed-metrics canvas: 13 px cells, 6 px per character.
#include "platform/resources.h"
#include "ui/draweffects.h"
#include "ui/htmlcanvas.h"
#include "ui/htmltextrenderer.h"

#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

namespace {
QString Repeat(const char* piece, int times) {
    return QString::fromLatin1(piece).repeated(times);
}
} // namespace

TEST(HtmlHostile, NumbersAreHeldWhereTheyAreParsed) {
    const HtmlUnitContext ctx;
    struct Case {
        const char* value;
        int current;
        int expect;
    } cases[] = {
        {"9199999991", 0, kMaxHtmlNumber},
        {"0x7fffffffl", 0, kMaxHtmlNumber},
        {"-2147483648", 0, kMaxHtmlNumber}, // the sign is dropped: a size, not INT_MAX
        {"99999999999999999999px", 0, kMaxHtmlNumber},
        {"999999999999999999999999999999999999999999in", 0, kMaxHtmlNumber},
        {"99999999%", 50000, kMaxHtmlNumber},
        {"-99999999%", 50000, -kMaxHtmlNumber},
        {"250", 0, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHtmlLength(QString::fromLatin1(c.value), c.current, ctx), c.expect) << c.value;
}

TEST(HtmlHostile, HugeTableAttributesGiveBoundedPositiveSizes) {
    CFixedMetricsCanvas canvas;
    CHtmlTextRenderer r;
    // A cell width beyond int: the column takes the largest number plus padding.
    QSize s = r.Layout(
        canvas, QStringLiteral("<table><tr><td width=9199999991 height=9199999991>a</td></tr></table>"));
    ASSERT_EQ(r.Tables().size(), 1u);
    EXPECT_EQ(r.Tables()[0].columnWidths, std::vector<int>{kMaxHtmlNumber + 4});
    EXPECT_EQ(r.Tables()[0].rowHeights, std::vector<int>{kMaxHtmlNumber + 4});
    EXPECT_EQ(s, QSize(kMaxHtmlNumber + 5, kMaxHtmlNumber + 5));

    // A border beyond int: 2 x border around a cell inset by border and padding.
    s = r.Layout(canvas, QStringLiteral("<table border=0x7fffffffl><tr><td>a</td></tr></table>"));
    const int cell = 6 + 2 * (kMaxHtmlNumber + 2);
    EXPECT_EQ(s, QSize(cell + 2 * kMaxHtmlNumber + 1, 13 - 6 + cell + 2 * kMaxHtmlNumber + 1));

    // Column and row sums past int are held at the largest extent.
    s = r.Layout(canvas, QStringLiteral("<table><tr>") + Repeat("<td width=100000>a</td>", 200) +
                             QStringLiteral("</tr></table>"));
    EXPECT_EQ(s.width(), kMaxHtmlExtent + 1);
    s = r.Layout(canvas, QStringLiteral("<table>") + Repeat("<tr><td height=100000>a</td></tr>", 200) +
                             QStringLiteral("</table>"));
    EXPECT_EQ(s.height(), kMaxHtmlExtent + 1);
    // Drawn in the largest window, the bounded record draws cells at bounded places
    // (the last ones a cell's padding past the largest extent).
    canvas.ops.clear();
    r.Paint(canvas, QRect(0, 0, INT_MAX, INT_MAX));
    ASSERT_EQ(canvas.OpsOf(CFixedMetricsCanvas::Text).size(), 200u);
    for (const auto& op : canvas.ops) {
        EXPECT_GE(op.rect.top(), 0);
        EXPECT_LE(op.rect.bottom(), kMaxHtmlExtent + 100);
    }
}

TEST(HtmlHostile, LineSumsStayPositive) {
    CFixedMetricsCanvas canvas;
    CHtmlTextRenderer r;
    // size=-2147483648 is a size of 2,147,483,648: held to the largest number, the font to the largest type.
    QSize s = r.Layout(canvas, QStringLiteral("<font size=-2147483648>a") + Repeat("<br=100>", 2200));
    EXPECT_EQ(s.height(), kMaxHtmlExtent + 1);
    canvas.ops.clear();
    r.Paint(canvas, QRect(0, 0, 100, 100));
    ASSERT_FALSE(canvas.ops.empty());
    EXPECT_EQ(canvas.ops[0].font.height, CHtmlTextRenderer::kMaxFontSize);

    // Text widths of many runs in a huge font: 300 runs of 10 characters of 500 px.
    s = r.Layout(canvas, QStringLiteral("<font size=99999999>") + Repeat("abcdefghij<i></i>", 300));
    EXPECT_EQ(s.width(), 300 * 10 * 500 + 1);
    // Enough runs to pass the largest extent end there.
    s = r.Layout(canvas, QStringLiteral("<font size=99999999>") + Repeat("abcdefghij<i></i>", 4000));
    EXPECT_EQ(s.width(), kMaxHtmlExtent + 1);
    // Rules of a huge percentage on one line.
    s = r.Layout(canvas, QStringLiteral("x") + Repeat("<hr width=1000%>", 3000));
    EXPECT_GT(s.width(), 0);
    EXPECT_LE(s.width(), kMaxHtmlExtent + 1);
}

TEST(HtmlHostile, HugeMarkupImageIsCappedAndDrawsOnlyWhatShows) {
    CHtmlTextRenderer r;
    const QString markup = QStringLiteral("<bmp idres=204 width=8192 height=8192 style=s>");
    const QSize s = r.Layout(markup);
    // The picture is capped; its shadow adds the offset to its box.
    EXPECT_EQ(s.width(), CHtmlTextRenderer::kMaxImageSide + 4 + 1);
    QImage window(320, 200, QImage::Format_RGB32);
    window.fill(Qt::white);
    QPainter p(&window);
    r.Paint(p, QRect(0, 0, 320, 200));
    p.end();
    // The top-left corner of resource 204, stretched 8 times, fills the window.
    const QImage reference(ResourcePath("bmp", 204));
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(window.pixel(0, 0) & 0xFFFFFF, reference.pixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(window.pixel(319, 199) & 0xFFFFFF, reference.pixel(319 / 8, 199 / 8) & 0xFFFFFF);
}

TEST(HtmlHostile, PartlyVisiblePictureDrawsAsTheVisiblePartOfTheWhole) {
    // A 40 x 30 picture with a pattern and transparent corners, stretched 3 times with a
    // soft shadow, drawn once whole and once mostly off the canvas.
    QImage pic(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pic.setPixel(x, y, (x < 4 && y < 4) ? 0 : qRgba(7 * x, 8 * y, (x * y) % 256, 255));
    for (int flags : {int(DE_SOFTSHADOW), DE_HARDSHADOW | DE_GREY, int(DE_DARKEN)}) {
        SCOPED_TRACE(flags);
        CDrawEffects fx;
        QImage whole(200, 160, QImage::Format_RGB32);
        whole.fill(Qt::white);
        QPainter pw(&whole);
        fx.DrawBitmap(pw, 0, 0, 120, 90, pic, false, 0, flags, true, 5, 6, 7, 7, 0x404040);
        pw.end();
        QImage part(64, 48, QImage::Format_RGB32);
        part.fill(Qt::white);
        QPainter pp(&part);
        fx.DrawBitmap(pp, -70, -50, 120, 90, pic, false, 0, flags, true, 5, 6, 7, 7, 0x404040);
        pp.end();
        int differing = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (part.pixel(x, y) != whole.pixel(x + 70, y + 50)) ++differing;
        EXPECT_EQ(differing, 0);
        // The shadow shows where the picture does not cover it.
        if (flags & (DE_SOFTSHADOW | DE_HARDSHADOW)) {
            EXPECT_NE(part.pixel(52, 40), qRgb(255, 255, 255));
        }
    }
}

TEST(HtmlHostile, HardbumpOfTheTallestRectangleKeepsItsShape) {
    // Rows near the top of any tall hardbump look alike; past 2^31 / 2 rows the
    // edge term needs more than 64 bits.
    auto topRow = [](int height) {
        CDrawEffects fx;
        QImage img(200, 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        fx.FillEffect(p, EFFECT_HARDBUMP, QRect(0, 0, 200, height), 0xFFFFFF, 0x808080, 0, 0, 0);
        p.end();
        std::vector<QRgb> row;
        for (int x = 0; x < 200; ++x)
            row.push_back(img.pixel(x, 0));
        return row;
    };
    EXPECT_EQ(topRow(INT_MAX), topRow(1 << 20));
}
