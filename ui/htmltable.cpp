// Tables of the markup renderer: finding rows and cells, measuring column
// widths and row heights with spans, and drawing backgrounds, borders and cells.
#include "ui/htmltextrenderer.h"

#include <algorithm>
#include <numeric>

namespace {

bool IsTagDelimiter(const QString& s, int i) {
    if (i >= s.size()) return true;
    const QChar c = s[i];
    return !(c.isLetterOrNumber() || c == u'_' || c == u'-');
}

bool TagAt(const QString& s, int i, int to, QStringView tag) {
    return i + tag.size() <= to && QStringView(s).mid(i, tag.size()) == tag &&
           IsTagDelimiter(s, i + int(tag.size()));
}

// The next `tag` ("<tr", "</td", ...) in [from, to) at this table's own level:
// nested tables are skipped whole. -1 when there is none.
int FindAtLevel(const QString& s, int from, int to, QStringView tag) {
    for (int i = from; i < to; ++i) {
        if (s[i] != u'<') continue;
        if (i + 1 < to && s[i + 1] == u'<') {
            ++i;
            continue;
        }
        if (TagAt(s, i, to, tag)) return i;
        if (TagAt(s, i, to, u"<table")) {
            const int close = HtmlFindTableEnd(s, i, to);
            if (close >= to) return -1;
            i = close; // the loop steps past the "<" of "</table"
        }
    }
    return -1;
}

// Attributes of the tag starting at `at` whose name is `nameLength` characters
// (with its "<"), and the position after its ">".
HtmlAttributes TagAttributes(const QString& s, int at, int nameLength, int to, int* after) {
    int close = int(s.indexOf(u'>', at));
    if (close < 0 || close >= to) close = to;
    *after = std::min(close + 1, to);
    QStringView inside = QStringView(s).mid(at + nameLength, std::max(0, close - at - nameLength));
    return ParseHtmlAttributes(inside);
}

// Width or height of a table: spacing + (n - 1) + sum of (size + spacing) + edges,
// summed in 64 bits.
int TableExtent(int spacing, const std::vector<int>& sizes, int64_t edges) {
    int64_t total = int64_t(spacing) + (int64_t(sizes.size()) - 1) + edges;
    for (int size : sizes)
        total += int64_t(size) + spacing;
    return ClampHtmlExtent(total);
}

int SpanOf(const HtmlAttributes& attrs, const char* name) {
    long long v = 1;
    for (const auto& [n, value] : attrs)
        if (n == QLatin1String(name)) v = ParseCInteger(value);
    return int(std::clamp<long long>(v, 1, CHtmlTextRenderer::kMaxSpan));
}

} // namespace

QSize CHtmlTextRenderer::MeasureTable(int begin, int end, int depth) {
    const size_t index = m_tables.size();
    m_tables.emplace_back();
    ++m_tableIndex;

    // Find the rows and their cells.
    HtmlTableLayout parsed;
    int bodyStart = 0;
    parsed.tableAttrs = TagAttributes(m_text, begin, 6, end, &bodyStart);
    for (int pos = bodyStart; pos < end;) {
        const int rowAt = FindAtLevel(m_text, pos, end, u"<tr");
        if (rowAt < 0) break;
        HtmlTableLayout::RowSource row;
        int contentStart = 0;
        row.attrs = TagAttributes(m_text, rowAt, 3, end, &contentStart);
        int rowEnd = FindAtLevel(m_text, contentStart, end, u"</tr");
        if (rowEnd < 0) rowEnd = end;
        for (int cpos = contentStart; cpos < rowEnd;) {
            const int cellAt = FindAtLevel(m_text, cpos, rowEnd, u"<td");
            if (cellAt < 0) break;
            HtmlTableLayout::CellSource cell;
            cell.attrs = TagAttributes(m_text, cellAt, 3, rowEnd, &cell.begin);
            cell.end = FindAtLevel(m_text, cell.begin, rowEnd, u"</td");
            if (cell.end < 0) cell.end = rowEnd;
            row.cells.push_back(std::move(cell));
            cpos = std::max(row.cells.back().end, cellAt + 1);
        }
        parsed.rowSources.push_back(std::move(row));
        pos = std::max(rowEnd, rowAt + 1);
    }

    const int rowCount = int(parsed.rowSources.size());
    int columnCount = 0;
    for (const auto& row : parsed.rowSources) {
        int sum = 0;
        for (const auto& cell : row.cells)
            sum = std::min(sum + SpanOf(cell.attrs, "colspan"), kMaxSpan * 4);
        columnCount = std::max(columnCount, sum);
    }

    std::vector<std::vector<HtmlTableCell>> grid(
        size_t(rowCount), std::vector<HtmlTableCell>(size_t(columnCount), HtmlTableCell{}));
    std::vector<HtmlTableLayout::RowSource> placedRows;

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
            while (col < columnCount && grid[size_t(r)][size_t(col)].colspan == -1)
                ++col;
            if (col >= columnCount) break; // pushed past the table by spans from above: dropped

            const Saved cellSaved = PushStructural(QStringLiteral("td"));
            m_state.width = m_state.height = 0;
            ApplyRule(QStringLiteral("td"));
            int colspan = 1, rowspan = 1;
            ApplyTableAttributes(cellSource.attrs, m_state, Units(), HTML_CELL, &colspan, &rowspan);
            MakeFont();
            colspan = std::clamp(colspan, 1, columnCount - col);
            rowspan = std::clamp(rowspan, 1, rowCount - r);
            const int widthAttr = std::max(0, m_state.width);
            const int heightAttr = std::max(0, m_state.height);
            const int inset = ClampHtmlExtent(2 * (int64_t(m_state.borderWidth) + m_state.cellPadding));

            const QSize content = LayoutBlocks(cellSource.begin, cellSource.end, 0, 0, 0, depth + 1);

            HtmlTableCell cell;
            cell.colspan = colspan;
            cell.rowspan = rowspan;
            cell.contentWidth = std::max(content.width(), widthAttr);
            cell.contentHeight = content.height();
            cell.requiredWidth = ClampHtmlExtent(int64_t(std::max(cell.contentWidth, widthAttr)) + inset);
            cell.requiredHeight = ClampHtmlExtent(int64_t(std::max(cell.contentHeight, heightAttr)) + inset);
            cell.widthGiven = widthAttr > 0 ? 1 : 0;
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
    std::vector<int> widths(size_t(columnCount), 0), heights(size_t(rowCount), 0),
        fixed(size_t(columnCount), 0);
    struct Placed {
        int r, c;
    };
    std::vector<Placed> cells;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            if (grid[size_t(r)][size_t(c)].colspan > 0) cells.push_back({r, c});

    std::vector<Placed> byColspan = cells;
    std::stable_sort(byColspan.begin(), byColspan.end(), [&grid](const Placed& a, const Placed& b) {
        return grid[size_t(a.r)][size_t(a.c)].colspan < grid[size_t(b.r)][size_t(b.c)].colspan;
    });
    for (const Placed& p : byColspan) {
        const HtmlTableCell& cell = grid[size_t(p.r)][size_t(p.c)];
        const int s = cell.colspan;
        if (s == 1) {
            widths[size_t(p.c)] = std::max(widths[size_t(p.c)], cell.requiredWidth);
            if (cell.widthGiven) fixed[size_t(p.c)] = 1;
            continue;
        }
        int64_t sum = 0;
        for (int c = p.c; c < p.c + s; ++c) {
            if (cell.widthGiven) fixed[size_t(c)] = 1;
            sum += widths[size_t(c)];
        }
        if (sum < cell.contentWidth) {
            const int64_t extra = cell.requiredWidth - sum;
            for (int c = p.c; c < p.c + s; ++c)
                widths[size_t(c)] = ClampHtmlExtent(widths[size_t(c)] + extra / s);
            widths[size_t(p.c + s - 1)] = ClampHtmlExtent(widths[size_t(p.c + s - 1)] + extra % s);
        }
    }

    std::vector<Placed> byRowspan = cells;
    std::stable_sort(byRowspan.begin(), byRowspan.end(), [&grid](const Placed& a, const Placed& b) {
        return grid[size_t(a.r)][size_t(a.c)].rowspan < grid[size_t(b.r)][size_t(b.c)].rowspan;
    });
    for (const Placed& p : byRowspan) {
        const HtmlTableCell& cell = grid[size_t(p.r)][size_t(p.c)];
        const int s = cell.rowspan;
        if (s == 1) {
            heights[size_t(p.r)] = std::max(heights[size_t(p.r)], cell.requiredHeight);
            continue;
        }
        int64_t sum = 0;
        for (int r = p.r; r < p.r + s; ++r)
            sum += heights[size_t(r)];
        if (sum < cell.requiredHeight) {
            const int64_t extra = cell.requiredHeight - sum;
            for (int r = p.r; r < p.r + s; ++r)
                heights[size_t(r)] = ClampHtmlExtent(heights[size_t(r)] + extra / s);
            heights[size_t(p.r)] = ClampHtmlExtent(heights[size_t(p.r)] + extra % s);
        }
    }

    const int64_t edges = int64_t(style == 6 ? 6 : 2) * border;
    const int width = TableExtent(spacing, widths, edges);
    const int height = TableExtent(spacing, heights, edges);
    PopStructural(tableSaved);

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
    if (m_state.bgEffect >= 0) {
        m_canvas->FillEffect(rect, m_state.bgEffect, m_state.bgColor, m_state.bgMidColor, m_state.bgEndColor,
                             5, 0);
        return;
    }
    // "idres:N" or "file:path".
    const QString& spec = m_state.bgImage;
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

int CHtmlTextRenderer::DrawTable(int left, int top, int available, int depth) {
    const size_t index = m_tableIndex++;
    if (index >= m_tables.size()) {
        m_abort = true; // laid out with another text: nothing to draw from
        return 0;
    }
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

    auto tableWidth = [&] { return TableExtent(spacing, t.columnWidths, extra); };
    int width = tableWidth();
    if (width < available) {
        // Columns without a width attribute share what is left of the area.
        int spare = available - width;
        int open = int(std::count(t.fixedColumns.begin(), t.fixedColumns.end(), 0));
        for (int c = 0; c < columnCount && open > 0; ++c) {
            if (t.fixedColumns[size_t(c)]) continue;
            const int give = spare / open;
            t.columnWidths[size_t(c)] += give;
            spare -= give;
            --open;
        }
        width = tableWidth();
    }
    int x = left;
    if (width < available) {
        if (m_state.textAlign == 1)
            x += (available - width) / 2;
        else if (m_state.textAlign == 2)
            x += available - width;
    }
    int height = TableExtent(spacing, t.rowHeights, extra);
    width = std::max(0, width);
    height = std::max(0, height);

    const QRect rect(x, top, width, height);
    DrawTableBackground(rect);
    if (border > 0) m_canvas->DrawBorder(rect, m_state.borderLight, m_state.borderDark, style, border);

    const int inset = style == 6 ? 3 : border;
    std::vector<int> colLeft(size_t(columnCount) + 1), rowTop(size_t(rowCount) + 1);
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
            const int pad = ClampHtmlExtent(int64_t(m_state.cellPadding) + m_state.borderWidth);
            const QRect area = cellRect.adjusted(pad, pad, -pad, -pad);
            int contentTop = area.top();
            if (m_state.vAlign == 1)
                contentTop = ClampHtmlExtent(area.top() + (int64_t(area.height()) - cell.contentHeight) / 2);
            else if (m_state.vAlign == 2)
                contentTop = ClampHtmlExtent(int64_t(area.top()) + area.height() - cell.contentHeight);
            LayoutBlocks(source.begin, source.end, area.left(), contentTop, area.width(), depth + 1);
            m_abort = false;
            PopStructural(cellSaved);
        }
        PopStructural(rowSaved);
    }
    PopStructural(tableSaved);
    return height;
}
