// Tables of the markup renderer on the fixed-metrics canvas (13 px cells,
// 6 px per character; 20 px fonts give 10 px per character).
#include "ui/htmlcanvas.h"
#include "ui/htmltextrenderer.h"

#include <gtest/gtest.h>
#include <ostream>

// gtest prints a QString through these overloads, found in the global namespace where QString
// itself lives. They are inline so that another test source in the same program can hold the same
// definitions.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

using Op = CFixedMetricsCanvas::Op;

struct Drawn {
    QSize size;
    CFixedMetricsCanvas canvas;
    std::vector<Op> of(CFixedMetricsCanvas::OpKind k) const { return canvas.OpsOf(k); }
    // Returns the first text op whose whole string equals t. A miss records a failure without
    // ending the test and gives back a default Op, so the caller's next check may fail as well.
    Op text(const char* t) const {
        for (const Op& op : canvas.ops)
            if (op.kind == CFixedMetricsCanvas::Text && op.text == QLatin1String(t)) return op;
        ADD_FAILURE() << "no text " << t;
        return Op();
    }
};

// Layout gets no width, so size is the natural one; width reaches only Paint, which may spread the
// columns over it. Tables() read after Draw therefore gives the widths as painted, not as
// measured.
Drawn Draw(CHtmlTextRenderer& r, const QString& text, int width) {
    Drawn d;
    d.size = r.Layout(d.canvas, text);
    // Layout works on the same canvas, so its ops are dropped here; otherwise the counts and
    // indices the tests use would cover both passes.
    d.canvas.ops.clear();
    r.Paint(d.canvas, QRect(0, 0, width, 600));
    return d;
}

} // namespace

TEST(HtmlTables, BorderedTableMeasuredAndDrawnExactly) {
    CHtmlTextRenderer r;
    const QString markup = QStringLiteral("<table border=1><tr><td>ab</td><td>c</td></tr></table>");
    const Drawn d = Draw(r, markup, 33);
    // Cells: content + 2 x (border 1 + padding 2); table: 1 + cells + 2.
    ASSERT_EQ(r.Tables().size(), 1u);
    const HtmlTableLayout& t = r.Tables()[0];
    // 12 + 6 for two characters, 6 + 6 for one; the row is 13 + 6. The outline is then 1 + 18 + 1
    // + 12 + 1 = 33 by 1 + 19 + 1 = 21, so a paint width of 33 leaves nothing to share out. The
    // measured size is one pixel more each way.
    EXPECT_EQ(t.columnWidths, (std::vector<int>{18, 12}));
    EXPECT_EQ(t.rowHeights, (std::vector<int>{19}));
    EXPECT_EQ(d.size, QSize(34, 22));

    const auto borders = d.of(CFixedMetricsCanvas::Border);
    ASSERT_EQ(borders.size(), 3u);
    EXPECT_EQ(borders[0].rect, QRect(0, 0, 33, 21));
    EXPECT_EQ(borders[0].width, 1);
    EXPECT_EQ(borders[0].type, 1);
    EXPECT_EQ(borders[1].rect, QRect(1, 1, 18, 19));
    EXPECT_EQ(borders[2].rect, QRect(20, 1, 12, 19));
    EXPECT_EQ(d.text("ab").rect.topLeft(), QPoint(4, 4));
    EXPECT_EQ(d.text("c").rect.topLeft(), QPoint(23, 4));

    // Without a border no outline at all.
    CHtmlTextRenderer plain;
    const Drawn p = Draw(plain, QStringLiteral("<table border=0><tr><td>ab</td></tr></table>"), 100);
    EXPECT_TRUE(p.of(CFixedMetricsCanvas::Border).empty());
}

TEST(HtmlTables, RaisedTableSunkenCellsAndInheritedBackgrounds) {
    CHtmlTextRenderer r;
    const Drawn d = Draw(
        r,
        QStringLiteral(
            "<table border=2 bordercolorlight=white bordercolordark=gray bgcolor=red>"
            "<tr><td>a</td></tr></table>"
            "<table bgeffect=vgradient bgcolor=blue bgendcolor=white><tr><td>a</td><td>b</td></tr></table>"),
        200);
    const auto borders = d.of(CFixedMetricsCanvas::Border);
    ASSERT_EQ(borders.size(), 2u);
    EXPECT_EQ(borders[0].color, 0xFFFFFF); // top-left of the table: light
    EXPECT_EQ(borders[0].color2, 0x808080);
    EXPECT_EQ(borders[0].width, 2);
    // The cell swaps the two colours of its table, which makes it look sunken, and its own line is
    // 1 px under a table border of 2.
    EXPECT_EQ(borders[1].color, 0x808080); // the cell's top-left: dark
    EXPECT_EQ(borders[1].color2, 0xFFFFFF);
    EXPECT_EQ(borders[1].width, 1);

    const auto fills = d.of(CFixedMetricsCanvas::Fill);
    // Each table is filled before its cells, and a cell without its own bgcolor is filled again
    // with the table's colour and effect. Colours are 0xBBGGRR, so red reads 0x0000FF and blue
    // 0xFF0000.
    ASSERT_EQ(fills.size(), 5u); // table and cell, then table and two cells
    for (int i : {0, 1}) {
        EXPECT_EQ(fills[size_t(i)].type, 0);
        EXPECT_EQ(fills[size_t(i)].color, 0x0000FF);
    }
    EXPECT_EQ(fills[0].rect.width(), 200);
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(fills[size_t(i)].type, 2);
        EXPECT_EQ(fills[size_t(i)].color, 0xFF0000);
        EXPECT_EQ(fills[size_t(i)].color3, 0xFFFFFF);
    }
    EXPECT_EQ(fills[3].rect.top(), fills[2].rect.top());
}

TEST(HtmlTables, SpareWidthGoesToColumnsWithoutWidths) {
    CHtmlTextRenderer r;
    // Three automatic columns of 6 + 4 px (32 with the gaps) share the 10 px left of 42.
    Drawn d = Draw(r, QStringLiteral("<table><tr><td>a</td><td>b</td><td>c</td></tr></table>"), 42);
    // 10 spare pixels divided by 3 give 3 to each column, and the last one also takes the
    // remainder of 1.
    EXPECT_EQ(r.Tables()[0].columnWidths, (std::vector<int>{13, 13, 14}));
    EXPECT_EQ(d.text("c").rect.left(), 13 + 1 + 13 + 1 + 2);

    // Fixed widths everywhere: the table keeps its size and is placed by align.
    for (const auto& [align, left] :
         std::vector<std::pair<const char*, int>>{{"left", 0}, {"center", 45}, {"right", 90}}) {
        // The width attribute marks the column as fixed, so the 100 px are not filled. The table
        // is 6 + 2 x 2 = 10 wide, which leaves 90: half of it for center and all of it for right.
        CHtmlTextRenderer f;
        const Drawn a =
            Draw(f,
                 QStringLiteral("<table align=%1 bgcolor=white><tr><td width=6>a</td></tr></table>")
                     .arg(QLatin1String(align)),
                 100);
        const auto fills = a.of(CFixedMetricsCanvas::Fill);
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills[0].rect, QRect(left, 0, 10, 17)) << align;
    }
}

TEST(HtmlTables, ColumnSpans) {
    struct Case {
        int chars;
        std::vector<int> widths;
    };
    // Two 40 px columns under a spanning cell: 10 characters (100 px) widen both; 7 do not.
    const Case cases[] = {{10, {50, 50}}, {7, {40, 40}}};
    for (const Case& c : cases) {
        CHtmlTextRenderer r;
        Draw(r,
             QStringLiteral("<table cellpadding=0><tr><td colspan=2><font size=20px>%1</font></td></tr>"
                            "<tr><td width=40></td><td width=40></td></tr></table>")
                 .arg(QString(c.chars, u'x')),
             50);
        // 100 - 80 = 20 missing pixels become 10 for each column, while 70 already fit in 80. The
        // 50 px paint width is below both results, so no spare width is added on top, and widened
        // columns still count as fixed.
        EXPECT_EQ(r.Tables()[0].columnWidths, c.widths) << c.chars;
        EXPECT_EQ(r.Tables()[0].fixedColumns, (std::vector<int>{1, 1}));
    }
}

TEST(HtmlTables, RowSpansAndCoveredPositions) {
    CHtmlTextRenderer r;
    const Drawn d =
        Draw(r,
             QStringLiteral("<table cellpadding=0><tr><td rowspan=2>X<br>X<br>X</td><td>a</td></tr>"
                            "<tr><td>b</td></tr></table>"),
             100);
    const HtmlTableLayout& t = r.Tables()[0];
    // 39 px over two 13 px rows: 13 more, 7 to the first and 6 to the second.
    EXPECT_EQ(t.rowHeights, (std::vector<int>{20, 19}));
    // A position covered by a span from above keeps an entry with colspan -1, so an index in the
    // row is also the column number.
    EXPECT_EQ(t.rows[1][0].colspan, -1);
    EXPECT_EQ(t.rows[1][1].colspan, 1);
    EXPECT_EQ(d.text("b").rect.left(), d.text("a").rect.left());
    EXPECT_EQ(d.text("b").rect.top(), 21);

    // A 2 x 2 cell keeps the position below it and the one diagonally below free.
    CHtmlTextRenderer big;
    Draw(
        big,
        QStringLiteral("<table><tr><td colspan=2 rowspan=2>A</td><td>B</td></tr><tr><td>C</td></tr></table>"),
        200);
    const HtmlTableLayout& b = big.Tables()[0];
    ASSERT_EQ(b.rows.size(), 2u);
    ASSERT_EQ(b.rows[1].size(), 3u);
    EXPECT_EQ(b.rows[1][0].colspan, -1);
    EXPECT_EQ(b.rows[1][1].colspan, -1);
    EXPECT_EQ(b.rows[1][2].colspan, 1);
}

TEST(HtmlTables, SpansAreAtLeastOneAndClippedToTheTable) {
    struct Case {
        const char* markup;
        int colspan;
        int rowspan;
    };
    // Zero and negative spans become 1. A rowspan is cut to the rows that exist (9 becomes 2), but
    // a colspan only to kMaxSpan, even where no other cell uses those columns.
    const Case cases[] = {
        {"<table><tr><td rowspan=9>a</td><td>b</td></tr><tr><td>c</td></tr></table>", 1, 2},
        {"<table><tr><td colspan=0 rowspan=0>a</td><td>b</td></tr></table>", 1, 1},
        {"<table><tr><td colspan=-3 rowspan=-1>a</td><td>b</td></tr></table>", 1, 1},
        {"<table><tr><td colspan=99999999>a</td></tr></table>", CHtmlTextRenderer::kMaxSpan, 1},
    };
    for (const Case& c : cases) {
        CHtmlTextRenderer r;
        const Drawn d = Draw(r, QString::fromLatin1(c.markup), 300);
        const HtmlTableLayout& t = r.Tables()[0];
        EXPECT_EQ(t.rows[0][0].colspan, c.colspan) << c.markup;
        EXPECT_EQ(t.rows[0][0].rowspan, c.rowspan) << c.markup;
        EXPECT_EQ(d.text("a").text, QStringLiteral("a"));
    }
    // A rowspan past the last row no longer pushes a later row's cell outside the table.
    CHtmlTextRenderer r;
    // The rowspan covers column 0 of row 2, so c moves to column 1 and the next cell would need a
    // third column that the table does not get.
    const Drawn d = Draw(r,
                         QStringLiteral("<table><tr><td rowspan=5>a</td><td>b</td></tr>"
                                        "<tr><td>c</td><td>overflow</td></tr></table>"),
                         300);
    EXPECT_EQ(d.text("c").rect.left(), d.text("b").rect.left());
    EXPECT_EQ(r.Tables()[0].columnWidths.size(), 2u);
    EXPECT_EQ(d.canvas.AllText(), QStringLiteral("abc")); // the third cell of row 2 has no column: dropped
}

TEST(HtmlTables, UnclosedPartsRunToTheEnd) {
    CHtmlTextRenderer r;
    // The open first cell swallows the next td tag, so a and b are drawn as one line in one cell.
    const Drawn d = Draw(r, QStringLiteral("top<table border=1><tr><td>a<td>b</tr><tr><td>c"), 200);
    ASSERT_EQ(r.Tables().size(), 1u);
    const HtmlTableLayout& t = r.Tables()[0];
    EXPECT_EQ(t.rowHeights.size(), 2u);
    EXPECT_EQ(t.columnWidths.size(), 1u); // a cell without its closing tag takes the rest of its row
    EXPECT_EQ(d.canvas.AllText(), QStringLiteral("topabc"));
    EXPECT_EQ(d.text("c").rect.top(), 13 + 1 + 19 + 1 + 3);
}

TEST(HtmlTables, NestedTablesHaveTheirOwnRecordsAndDepthIsCapped) {
    CHtmlTextRenderer r;
    const QString nested =
        QStringLiteral("<table border=1><tr><td>out<table border=1><tr><td>in</td></tr></table>"
                       "after</td></tr></table>tail");
    CFixedMetricsCanvas measure;
    r.Layout(measure, nested);
    ASSERT_EQ(r.Tables().size(), 2u);
    EXPECT_EQ(r.Tables()[1].columnWidths, (std::vector<int>{18}));
    EXPECT_EQ(r.Tables()[0].columnWidths,
              (std::vector<int>{5 * 6 + 6})); // "after", wider than the inner table
    const Drawn d = Draw(r, nested, 200);
    // Drawn in 200 px, the outer column and then the inner one fill their areas.
    EXPECT_EQ(r.Tables()[0].columnWidths, (std::vector<int>{200 - 2}));
    // The outer column's 198 less the cell's 6 leaves 192 for the inner table, whose own border
    // takes 2 more.
    EXPECT_EQ(r.Tables()[1].columnWidths, (std::vector<int>{198 - 6 - 2}));
    EXPECT_EQ(d.canvas.AllText(), QStringLiteral("outinaftertail"));
    EXPECT_GT(d.text("in").rect.top(), d.text("out").rect.top());
    EXPECT_GT(d.text("after").rect.top(), d.text("in").rect.top());
    EXPECT_GT(d.text("tail").rect.top(), d.text("after").rect.top());

    QString deep;
    // 60 has to stay above kMaxTableDepth, or the innermost text would be drawn. Tables past the
    // cap are skipped with their content, yet their closing tags are still paired off, so the last
    // word is drawn after the whole nest.
    for (int i = 0; i < 60; ++i)
        deep += QStringLiteral("<table><tr><td>");
    deep += QStringLiteral("bottom");
    for (int i = 0; i < 60; ++i)
        deep += QStringLiteral("</td></tr></table>");
    deep += QStringLiteral("end");
    CHtmlTextRenderer dr;
    const Drawn dd = Draw(dr, deep, 300);
    EXPECT_EQ(dr.Tables().size(), size_t(CHtmlTextRenderer::kMaxTableDepth));
    EXPECT_EQ(dd.canvas.AllText(), QStringLiteral("end"));
}

TEST(HtmlTables, CellContentIsPlacedByVerticalAlign) {
    CHtmlTextRenderer r;
    const Drawn d =
        Draw(r,
             QStringLiteral("<table cellpadding=0><tr><td>a<br>a<br>a</td><td valign=middle>m</td>"
                            "<td valign=bottom>b</td><td valign=top>t</td></tr></table>"),
             200);
    // Three lines make the row 39 high. A 13 px line then has 26 spare: none above it for top, 13
    // for middle, all 26 for bottom.
    EXPECT_EQ(d.text("t").rect.top(), 0);
    EXPECT_EQ(d.text("m").rect.top(), 13);
    EXPECT_EQ(d.text("b").rect.top(), 26 + 3); // the run itself is bottom-aligned too: 13 - ascent 10
}

TEST(HtmlTables, EscapedTableTagIsText) {
    CHtmlTextRenderer r;
    // A doubled opening bracket stands for one literal bracket, so the tr after it is text and
    // opens nothing.
    const Drawn d = Draw(r, QStringLiteral("&lt;table&gt; and <<tr>"), 200);
    EXPECT_TRUE(r.Tables().empty());
    EXPECT_EQ(d.canvas.AllText(), QStringLiteral("<table> and <tr>"));
}

TEST(HtmlTables, HostileMarkupStaysBounded) {
    QString strayLess;
    for (int i = 0; i < 20000; ++i)
        strayLess += QStringLiteral("a < ");
    QString unclosed;
    for (int i = 0; i < 3000; ++i)
        unclosed += QStringLiteral("<table border=3><tr><td rowspan=99 colspan=99>x");
    QString wideRow = QStringLiteral("<table><tr>");
    for (int i = 0; i < 2000; ++i)
        wideRow += QStringLiteral("<td colspan=999999>y</td>");
    wideRow += QStringLiteral("</tr></table>");
    const QString inputs[] = {strayLess,
                              unclosed,
                              wideRow,
                              QStringLiteral("<table"),
                              QStringLiteral("<table><tr"),
                              QStringLiteral("</table></tr></td><td><tr>z")};
    // The checks are only upper limits; what matters as much is that each input finishes. None of
    // them holds tables side by side, so the depth cap also limits the number of records.
    for (const QString& text : inputs) {
        CHtmlTextRenderer r;
        const Drawn d = Draw(r, text, 500);
        EXPECT_LE(r.Tables().size(), size_t(CHtmlTextRenderer::kMaxTableDepth) + 1);
        // Capping each colspan is not enough: 2000 cells at kMaxSpan would still need 2000 x
        // kMaxSpan columns, so the row as a whole has a limit too.
        for (const HtmlTableLayout& t : r.Tables())
            EXPECT_LE(t.columnWidths.size(), size_t(4 * CHtmlTextRenderer::kMaxSpan));
        EXPECT_GE(d.size.width(), 0);
    }
}
