// The structure of markup tables: finding rows and cells at a table's own level, the number
// of columns, and the widths and heights of columns and rows with spans.
#include "ui/htmltable.h"

#include <algorithm>

namespace {

// Tells whether a tag name ends at `i`, so that "<tr" matches "<tr>" and "<tr width=5>" but not
// "<track>". The end of the text also counts as an end of the name.
bool IsTagDelimiter(const QString& s, int i) {
    if (i >= s.size()) return true;
    const QChar c = s[i];
    return !(c.isLetterOrNumber() || c == u'_' || c == u'-');
}

// The tag must lie wholly before `to`. The comparison is case-sensitive, so only lower-case tags
// are found.
bool TagAt(const QString& s, int i, int to, QStringView tag) {
    return i + tag.size() <= to && QStringView(s).mid(i, tag.size()) == tag &&
           IsTagDelimiter(s, i + int(tag.size()));
}

// The next `tag` ("<tr", "</td", ...) in [from, to) at this table's own level:
// nested tables are skipped whole. -1 when there is none.
int FindAtLevel(const QString& s, int from, int to, QStringView tag) {
    for (int i = from; i < to; ++i) {
        if (s[i] != u'<') continue;
        // "<<" is the escape for a literal "<", so both characters are passed over. In "<<tr>" no
        // row starts, while in "<<<tr>" the third "<" opens one.
        if (i + 1 < to && s[i + 1] == u'<') {
            ++i;
            continue;
        }
        if (TagAt(s, i, to, tag)) return i;
        if (TagAt(s, i, to, u"<table")) {
            const int close = HtmlFindTableEnd(s, i, to);
            // A nested table without its end takes up everything to `to`, so nothing after it can
            // belong to the outer level.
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
    // A tag with no ">" before `to` is read as if it ended there, and the content after it is then
    // empty. For "<td width=5>" at 0 the attributes are " width=5" and `after` is 12.
    if (close < 0 || close >= to) close = to;
    *after = std::min(close + 1, to);
    QStringView inside = QStringView(s).mid(at + nameLength, std::max(0, close - at - nameLength));
    return ParseHtmlAttributes(inside);
}

// Gives 1 when the attribute is absent, and the last value when it is repeated. Clamping turns
// zero and negative spans into 1 and keeps huge ones from inflating the grid.
int SpanOf(const HtmlAttributes& attrs, const char* name) {
    long long v = 1;
    for (const auto& [n, value] : attrs)
        if (n == QLatin1String(name)) v = ParseCInteger(value);
    return int(std::clamp<long long>(v, 1, kHtmlMaxTableSpan));
}

} // namespace

int HtmlFindTableStart(const QString& s, int from, int to) {
    for (int i = from; i < to; ++i) {
        if (s[i] != u'<') continue;
        if (i + 1 < to && s[i + 1] == u'<') {
            ++i;
            continue;
        }
        if (QStringView(s).mid(i, 6) == u"<table" && IsTagDelimiter(s, i + 6)) return i;
    }
    return -1;
}

// `open` must be at the "<table" itself, which raises the depth to 1. In
// "<table><table></table></table>" the depth runs 1, 2, 1, 0, and the result is 22, the "<" of the
// second closing tag. Without a match the result is `to`.
int HtmlFindTableEnd(const QString& s, int open, int to) {
    int depth = 0;
    for (int i = open; i < to; ++i) {
        if (s[i] != u'<') continue;
        if (i + 1 < to && s[i + 1] == u'<') {
            ++i;
            continue;
        }
        const QStringView at = QStringView(s).mid(i, std::min(7, to - i));
        if (at.startsWith(u"<table") && IsTagDelimiter(s, i + 6))
            ++depth;
        else if (at == u"</table" && IsTagDelimiter(s, i + 7)) {
            if (--depth == 0) return i;
        }
    }
    return to;
}

// Cuts the table into rows and cells without copying their content: a cell holds positions in
// `text`, so that text must stay unchanged while they are used. `begin` is the "<" of "<table";
// the numbers 6 and 3 passed below are the lengths of "<table", "<tr" and "<td".
HtmlTableLayout ParseHtmlTable(const QString& text, int begin, int end) {
    HtmlTableLayout parsed;
    int bodyStart = 0;
    parsed.tableAttrs = TagAttributes(text, begin, 6, end, &bodyStart);
    for (int pos = bodyStart; pos < end;) {
        const int rowAt = FindAtLevel(text, pos, end, u"<tr");
        if (rowAt < 0) break;
        HtmlTableLayout::RowSource row;
        int contentStart = 0;
        row.attrs = TagAttributes(text, rowAt, 3, end, &contentStart);
        int rowEnd = FindAtLevel(text, contentStart, end, u"</tr");
        // A row without its end tag runs to the end of the table.
        if (rowEnd < 0) rowEnd = end;
        for (int cpos = contentStart; cpos < rowEnd;) {
            const int cellAt = FindAtLevel(text, cpos, rowEnd, u"<td");
            if (cellAt < 0) break;
            HtmlTableLayout::CellSource cell;
            cell.attrs = TagAttributes(text, cellAt, 3, rowEnd, &cell.begin);
            // Only "</td" or the row's end closes a cell; a following "<td" does not. In
            // "<td>a<td>b</tr>" the first cell therefore holds all of the rest.
            cell.end = FindAtLevel(text, cell.begin, rowEnd, u"</td");
            if (cell.end < 0) cell.end = rowEnd;
            row.cells.push_back(std::move(cell));
            // The cell has been moved into the row, so its end is read from there. The maximum
            // keeps the loop advancing by at least one character.
            cpos = std::max(row.cells.back().end, cellAt + 1);
        }
        parsed.rowSources.push_back(std::move(row));
        pos = std::max(rowEnd, rowAt + 1);
    }
    return parsed;
}

int HtmlTableColumnCount(const HtmlTableLayout& parsed) {
    int columnCount = 0;
    for (const auto& row : parsed.rowSources) {
        int sum = 0;
        // The sum is capped after each cell, so a row with very many wide cells cannot overflow
        // it. Rows with colspans 2 + 1 and 1 give 3 columns.
        for (const auto& cell : row.cells)
            sum = std::min(sum + SpanOf(cell.attrs, "colspan"), kHtmlMaxTableSpan * 4);
        columnCount = std::max(columnCount, sum);
    }
    return columnCount;
}

// Adds the sizes, one spacing before, between and after them, one unit between neighbours, and the
// edges. Spacing 2 with sizes 10 and 20 and no edges gives 2 + 1 + 12 + 22 = 37. The count is made
// signed before 1 is taken off, so an empty list does not wrap round.
int HtmlTableExtent(int spacing, const std::vector<int>& sizes, int64_t edges) {
    int64_t total = int64_t(spacing) + (int64_t(sizes.size()) - 1) + edges;
    for (int size : sizes)
        total += int64_t(size) + spacing;
    return ClampHtmlExtent(total);
}

// Each grid row needs at least `columnCount` entries, and spans must be at least 1 and stay inside
// the grid, because they are used as indexes unchecked. Slots with a colspan of 0 start no cell
// and are skipped. The three output vectors are reset first.
void HtmlTableTracks(const std::vector<std::vector<HtmlTableCell>>& grid, int columnCount,
                     std::vector<int>& widths, std::vector<int>& heights, std::vector<int>& fixed) {
    const int rowCount = int(grid.size());
    widths.assign(size_t(columnCount), 0);
    heights.assign(size_t(rowCount), 0);
    fixed.assign(size_t(columnCount), 0);
    struct Placed {
        int r, c;
    };
    std::vector<Placed> cells;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            if (grid[size_t(r)][size_t(c)].colspan > 0) cells.push_back({r, c});

    std::vector<Placed> byColspan = cells;
    // Narrow spans come first, so a wide cell only adds what the single columns have not already
    // provided. The stable sort keeps reading order among equal spans, which makes the result
    // repeatable.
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
            // A given width on a spanning cell marks all the columns it covers as fixed.
            if (cell.widthGiven) fixed[size_t(c)] = 1;
            sum += widths[size_t(c)];
        }
        if (sum < cell.contentWidth) {
            const int64_t extra = cell.requiredWidth - sum;
            // The extra width is shared evenly and the last column takes the remainder: 7 over
            // three columns adds 2, 2 and 3.
            for (int c = p.c; c < p.c + s; ++c)
                widths[size_t(c)] = ClampHtmlExtent(widths[size_t(c)] + extra / s);
            widths[size_t(p.c + s - 1)] = ClampHtmlExtent(widths[size_t(p.c + s - 1)] + extra % s);
        }
    }

    std::vector<Placed> byRowspan = cells;
    // Rows follow the same scheme, with single-row heights settled before any spanning cell is
    // compared with their sum.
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
            // Here the remainder goes to the first row of the span, unlike the columns: 10 over
            // three rows adds 4, 3 and 3.
            heights[size_t(p.r)] = ClampHtmlExtent(heights[size_t(p.r)] + extra % s);
        }
    }
}
