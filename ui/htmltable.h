#pragma once
// The structure of markup tables apart from their drawing: where a table starts and ends, its
// rows and cells, and the sizes of its columns and rows. The text renderer lays out the
// cells' contents and draws the table; this part knows nothing of fonts or canvases.
#include "ui/htmlmarkup.h"

#include <QString>
#include <cstdint>
#include <vector>

// The largest row or column span a cell may claim.
constexpr int kHtmlMaxTableSpan = 256;

struct HtmlTableCell {
    int colspan = 0; // -1: covered by another cell's span
    int rowspan = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int requiredWidth = 0;
    int requiredHeight = 0;
    int widthGiven = 0;
};

struct HtmlTableLayout {
    std::vector<std::vector<HtmlTableCell>> rows;
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<int> fixedColumns;

    // Where the parts were found in the text, so drawing visits exactly the cells measured.
    struct CellSource {
        int row = 0;
        int column = 0;
        HtmlAttributes attrs;
        int begin = 0;
        int end = 0;
    };
    struct RowSource {
        HtmlAttributes attrs;
        std::vector<CellSource> cells;
    };
    HtmlAttributes tableAttrs;
    std::vector<RowSource> rowSources;
};

// The next "<table" in [from, to) that is not escaped by "<<", or -1.
int HtmlFindTableStart(const QString& text, int from, int to);
// Start of the "</table" that closes the table opening at `open` (nested tables
// counted), or `to` when it is never closed.
int HtmlFindTableEnd(const QString& text, int open, int to);
// The table's attributes, and its rows with their cells' attributes and text ranges, for the
// table whose "<table" is at `begin`; nested tables are skipped whole. Cells are not placed yet.
HtmlTableLayout ParseHtmlTable(const QString& text, int begin, int end);
// The widest row's sum of column spans.
int HtmlTableColumnCount(const HtmlTableLayout& parsed);
// Width or height of a table: spacing + (n - 1) + sum of (size + spacing) + edges,
// summed in 64 bits.
int HtmlTableExtent(int spacing, const std::vector<int>& sizes, int64_t edges);
// Column widths and row heights of the placed cells of `grid` (narrow spans first), and the
// columns whose width a cell fixed.
void HtmlTableTracks(const std::vector<std::vector<HtmlTableCell>>& grid, int columnCount,
                     std::vector<int>& widths, std::vector<int>& heights, std::vector<int>& fixed);
