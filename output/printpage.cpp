#include "output/printpage.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {
int Trunc(double v) {
    return int(std::trunc(v));
}

QFont PageFont(int height) {
    QFont f = MakeFont(QStringLiteral("Arial"), std::max(1, height));
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// Text with its cell's top-left corner at (x, y), as the page's positions are given.
void DrawTextTop(QPainter& p, int x, int y, const QString& text) {
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

QString HelpPicture(const char* name, const QString& language) {
    return ProgramPath(QStringLiteral("Help/%1_%2.jpg").arg(QString::fromLatin1(name), language));
}

Dib LoadJpeg(const QString& path) {
    Dib d;
    if (!DecodeJpegFile(path, d).ok) d.Clear();
    return d;
}

const char* const kWashKeys[] = {"IDS_COLOR_WASH",  "IDS_COLOR_WASH1", "IDS_COLOR_WASH2",
                                 "IDS_COLOR_WASH3", "IDS_COLOR_WASH4", "IDS_COLOR_WASH5"};
} // namespace

// --- units and layout -------------------------------------------------------------------------------

PrintUnits PrintUnits::Screen(int pageWidth) {
    return {pageWidth / 4935.0, {0, 870, 1280, 2000, 2350}, 2000, false};
}

PrintUnits PrintUnits::Printer(int dotsPerInchY) {
    return {dotsPerInchY / 600.0, {0, 1100, 1600, 2500, 2900}, 2500, true};
}

int PrintPageLayout::FooterTextX(int textWidth) const {
    return Trunc(((W - 12.0 * m) - textWidth) / 2 + 6.0 * m);
}

QRect PrintLogoBaseRect(int W) {
    const int m = Trunc(0.03 * W);
    return QRect(QPoint(2 * m, 2 * m), QPoint(8 * m - 1, 2 * m - 1));
}

int PrintTitleFontHeight(int W) {
    const int m = Trunc(0.03 * W);
    return Trunc((W - 8 * m) / 30.0);
}

int PrintTableFontHeight(int W) {
    const int m = Trunc(0.03 * W);
    return Trunc(0.02 * (W - 8 * m));
}

PrintPageLayout ComputePrintPageLayout(int W, int H, QSize photo, QSize before, int layout, int logoHeight,
                                       int tH, const PrintUnits& units) {
    PrintPageLayout L;
    L.W = W;
    L.H = H;
    L.m = Trunc(0.03 * W);
    const int m = L.m;
    L.cw = W - 8 * m;
    L.titleFontHeight = PrintTitleFontHeight(W);
    L.logoRect = PrintLogoBaseRect(W);
    L.logoHeight = logoHeight;
    if (logoHeight > 0) L.logoRect.setHeight(logoHeight);
    L.tableFontHeight = PrintTableFontHeight(W);
    L.tH = tH;
    L.U = units.unit;
    L.R = Trunc(tH + 18 * L.U);
    for (size_t i = 0; i < L.tabs.size(); ++i)
        L.tabs[i] = Trunc(units.tabs[i] * L.U);
    L.swatchLeft = Trunc(units.swatchColumn * L.U);
    L.swatchWidth = Trunc(230 * L.U);

    // Fit box: a wide photograph takes the page's width, a tall one (also a square one, and one
    // exactly on the limit) the content width as its height. No photograph: no box.
    const int iw = photo.width(), ih = photo.height();
    L.hasPhoto = iw > 0 && ih > 0;
    const int top = logoHeight + 3 * m;
    int paintedH = 0;
    if (L.hasPhoto) {
        const double sx = double(W) / iw, sy = double(L.cw) / ih;
        L.wide = sy > sx;
        if (L.wide) {
            L.boxW = W;
            L.boxH = Trunc(ih * sx);
            L.x0 = 2 * m;
        } else {
            L.boxH = L.cw;
            L.boxW = Trunc(iw * sy);
            L.x0 = (W - L.boxW) / 2.0 + 2 * m;
        }
        if (layout == 1) {
            const double hw = L.boxW / 2.0 - 2.5 * m;
            paintedH = Trunc(hw * ih / iw);
            L.photoRect = QRect(Trunc((L.boxW + m) / 2.0), top, Trunc(hw), paintedH);
            // The printer stretches both pictures to the painted photograph's shape.
            const bool sameShape = units.stretchPhotographs;
            const int bw = sameShape ? iw : before.width(), bh = sameShape ? ih : before.height();
            if (bw > 0 && bh > 0) L.beforeRect = QRect(2 * m, top, Trunc(hw), Trunc(hw * bh / bw));
        } else {
            const int pw = L.boxW - 4 * m;
            paintedH = Trunc(double(pw) * ih / iw);
            L.photoRect = QRect(Trunc(L.x0), top, pw, paintedH);
        }
    }
    L.Y0 = layout == 1 ? top + paintedH + 2 * tH : logoHeight + Trunc(2.0 * tH + L.boxH);

    L.linkPos = QPoint(Trunc(1.5 * m), H - Trunc(tH + 1.5 * m + 18 * L.U) - Trunc(tH + 18 * L.U));
    L.footerBaseline = Trunc(H - 1.5 * m);
    L.print3Rect = QRect(QPoint(W - Trunc(6.0 * m), L.footerBaseline - 1),
                         QPoint(W - Trunc(1.5 * m) - 1, L.footerBaseline - 1));
    L.greyBox = QRect(QPoint(6 * m, H - Trunc(5.5 * m)), QPoint(W - 6 * m - 1, H - 4 * m - 1));
    L.footerFontHeight = Trunc(H / 120.0);
    L.colorsRealY = H - Trunc(5.3 * m);
    L.checkColorsY = H - Trunc(4.7 * m);
    L.creditFontHeight = Trunc(H / 140.0);
    L.creditPos = QPoint(W - Trunc(1.5 * m), H - Trunc(5.5 * m));
    return L;
}

// --- table rows ---------------------------------------------------------------------------------------

QString PrintSubstitutes(const CPlanColorItem& rec, const std::function<int(const QString&)>& cardNumber) {
    const int card = cardNumber ? cardNumber(rec.mapName) : 0;
    return rec.SubstitutesFor(card);
}

std::vector<PrintTableRow> PrintTableRows(const std::vector<CPlanColorItem>& parts,
                                          const std::function<int(const QString&)>& cardNumber) {
    std::vector<PrintTableRow> rows;
    const QString fmt = QStringLiteral("%1\t%2\t%3\t\t%4");
    for (const CPlanColorItem& rec : parts) {
        if (rec.selColor == -1) continue;
        const QString subst = PrintSubstitutes(rec, cardNumber);
        if (rec.baseColor == -1 || rec.topColor == -1) {
            rows.push_back({fmt.arg(rec.partName, rec.colorName, rec.mapName, subst), rec.selColor});
            continue;
        }
        const int k = rec.kuvioIndex;
        const QString wash = k >= 0 && k < 6 ? LookupString(kWashKeys[k]) : QString();
        rows.push_back({fmt.arg(wash, rec.baseColorName, rec.baseMapName, subst), rec.baseColor});
        rows.push_back({fmt.arg(rec.partName, rec.topColorName, rec.topMapName, subst), rec.topColor});
    }
    return rows;
}

// --- pictures -----------------------------------------------------------------------------------------

const QImage& PrintPageCache::Ready(const Dib& source, int w, int h) {
    const auto key =
        std::make_tuple(static_cast<const void*>(source.Bits()), source.Width(), source.Height(), w, h);
    auto it = m_ready.find(key);
    if (it == m_ready.end()) {
        // Each size the view was shown in would add copies: only the recent ones are kept.
        if (m_ready.size() >= kMaxReady) m_ready.clear();
        QImage img;
        if (w >= source.Width() || h >= source.Height())
            img = source.ToQImage().scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else
            img = source.Resized(w, h).ToQImage(); // area averaging keeps fine detail
        it = m_ready.emplace(key, img.convertToFormat(QImage::Format_RGB32)).first;
    }
    return it->second;
}

const Dib& PrintPageCache::File(const QString& path) {
    auto it = m_files.find(path);
    if (it == m_files.end()) it = m_files.emplace(path, LoadJpeg(path)).first;
    return it->second;
}

const Dib& PrintPageCache::Picture(const QImage& image) {
    auto it = m_pictures.find(image.cacheKey());
    if (it == m_pictures.end()) it = m_pictures.emplace(image.cacheKey(), Dib::FromQImage(image)).first;
    return it->second;
}

const PrintTableLayout& PrintPageCache::Table(const QString& header, const QStringList& rows,
                                              const PrintTableSpec& spec, QPaintDevice* device) {
    const QStringList texts = QStringList{header} + rows;
    const std::array<int, 3> kind{device->devType(), device->logicalDpiX(), device->logicalDpiY()};
    if (!m_table || m_table->texts != texts || !(m_table->spec == spec) || m_table->device != kind)
        m_table = TableEntry{texts, spec, kind, LayoutPrintTable(header, rows, spec, device)};
    return m_table->table;
}

void PrintPageCache::Clear() {
    m_ready.clear();
    m_files.clear();
    m_pictures.clear();
    m_table.reset();
}

int DrawDibInRect(QPainter& p, const QRect& rect, const Dib& image) {
    if (image.IsEmpty()) return 0;
    image.Draw(p, QRectF(rect.left(), rect.top(), rect.width(), rect.height()));
    return rect.height();
}

QRect FitWidthRect(const QRect& rect, const Dib& image, int anchor) {
    QRect r = rect;
    if (image.IsEmpty()) return r;
    const int h = Trunc(double(rect.width()) * image.Height() / image.Width());
    if (anchor == 1)
        r.setTop(r.bottom() + 1 - h);
    else
        r.setBottom(r.top() + h - 1);
    return r;
}

int DrawDibFitWidth(QPainter& p, QRect& rect, const Dib& image, int anchor) {
    if (image.IsEmpty()) return 0;
    rect = FitWidthRect(rect, image, anchor);
    return DrawDibInRect(p, rect, image);
}

QRect ScaledRect(int pageWidth, int baseline, const Dib& image, int mode, double scale) {
    if (image.IsEmpty()) return QRect();
    const double w = image.Width(), h = image.Height();
    const int top = baseline - Trunc(h * scale);
    int left, right;
    if (mode == 1) {
        left = Trunc(0.06 * pageWidth);
        right = left + Trunc(w * scale);
    } else {
        left = Trunc(pageWidth / 2.0 - w * scale / 2);
        right = Trunc(pageWidth / 2.0 + w * scale / 2);
    }
    return QRect(left, top, right - left, baseline - top);
}

int DrawDibScaled(QPainter& p, int pageWidth, int baseline, const Dib& image, int mode, double scale) {
    if (image.IsEmpty()) return 0;
    const QRect r = ScaledRect(pageWidth, baseline, image, mode, scale);
    image.Draw(p, QRectF(r));
    return r.width();
}

PrintTableColumns TableColumns(int x, const std::array<int, 5>& stops, int right, int blank) {
    PrintTableColumns c;
    for (size_t i = 0; i < stops.size(); ++i) {
        c.left[i] = i == 0 ? x : stops[i];
        const int end = i + 1 < stops.size() ? stops[i + 1] - blank : right;
        c.width[i] = std::max(1, end - c.left[i]);
    }
    return c;
}

namespace {
// Tabs and line breaks in a name break like a blank; a no-break space stays as it is.
QString Blanked(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if ((c.isSpace() && c.category() == QChar::Other_Control) || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    return t;
}

bool IsHyphen(char32_t c) {
    return c == U'-' || c == U'\u2010' || c == U'\u2013';
}

// Scripts written without blanks between words: their lines break between characters.
bool IsUnspaced(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        // CJK punctuation and the full-width forms go with them.
        return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
    }
}

char32_t CodePointBefore(const QString& t, int pos) {
    if (pos >= 2 && t[pos - 1].isLowSurrogate() && t[pos - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(t[pos - 2], t[pos - 1]);
    return t[pos - 1].unicode();
}

char32_t CodePointAt(const QString& t, int pos) {
    if (pos + 1 < t.size() && t[pos].isHighSurrogate() && t[pos + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(t[pos], t[pos + 1]);
    return t[pos].unicode();
}

// A cell cut into the pieces a line may end with (a word and the blanks after it, a word up
// to a hyphen in it, a Chinese character), each measured once. Every measure is of a piece or
// of a line, so a long name costs in proportion to its length.
class MeasuredCell {
public:
    MeasuredCell(const QString& text, const QFont& font, QPaintDevice* device)
        : m_text(Blanked(text)), m_fm(font, device) {
        if (m_text.isEmpty()) return;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_text);
        for (qsizetype at = 0; at >= 0; at = graphemes.toNextBoundary())
            m_graphemes.push_back(int(at));
        // The places Unicode's line breaking allows, kept where this table breaks: after a
        // blank, after a hyphen inside a word, and beside a character of an unspaced script.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, m_text);
        int start = 0;
        auto addPiece = [&](int end) {
            m_starts.push_back(start);
            m_ends.push_back(end);
            m_full.push_back(Measure(start, end));
            m_trimmed.push_back(Measure(start, TrimmedEnd(start, end)));
            start = end;
        };
        for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < m_text.size();
             at = breaks.toNextBoundary()) {
            const int pos = int(at);
            const char32_t before = CodePointBefore(m_text, pos), after = CodePointAt(m_text, pos);
            const bool blank = before == U' ';
            const bool hyphen = IsHyphen(before) && pos >= 2 && !m_text[pos - 2].isSpace() && after != U' ';
            if (blank || hyphen || IsUnspaced(before) || IsUnspaced(after)) addPiece(pos);
        }
        addPiece(int(m_text.size()));
    }

    int Size() const { return int(m_text.size()); }
    size_t Pieces() const { return m_ends.size(); }
    int PieceStart(size_t k) const { return m_starts[k]; }
    int PieceEnd(size_t k) const { return m_ends[k]; }
    // A piece's width with the blanks after it, and without them (as a line's last piece).
    qreal FullWidth(size_t k) const { return m_full[k]; }
    qreal TrimmedWidth(size_t k) const { return m_trimmed[k]; }
    qreal Measure(int from, int to) const { return m_fm.horizontalAdvance(m_text.mid(from, to - from)); }
    int TrimmedEnd(int from, int to) const {
        while (to > from && m_text[to - 1] == QLatin1Char(' '))
            --to;
        return to;
    }
    QString Line(int from, int to) const { return m_text.mid(from, TrimmedEnd(from, to) - from); }
    // The width of a line as it is drawn on its own (blanks at its end left out).
    qreal LineWidth(int from, int to) const { return Measure(from, TrimmedEnd(from, to)); }
    qreal NaturalWidth() const { return m_text.isEmpty() ? 0 : LineWidth(0, Size()); }

    // The end of the longest run of whole characters from `from`, up to `limit`, that fits
    // `width`; at least one character. Lengths are tried doubling, then halved, so a long word
    // costs about the length of the line it gives.
    int FitCharacters(int from, int limit, int width) const {
        const auto first = std::upper_bound(m_graphemes.begin(), m_graphemes.end(), from);
        const auto last = std::upper_bound(first, m_graphemes.end(), limit);
        const size_t n = size_t(last - first);
        if (n == 0) return limit;
        auto fits = [&](size_t i) { return Measure(from, first[ptrdiff_t(i)]) <= width; };
        size_t lo = 0, hi = n, step = 1; // those before lo fit, those from hi on do not
        while (lo < hi) {
            const size_t probe = std::min(lo + step, hi) - 1;
            if (!fits(probe)) {
                hi = probe;
                break;
            }
            lo = probe + 1;
            step *= 2;
        }
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (fits(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        return first[ptrdiff_t(lo == 0 ? 0 : lo - 1)];
    }

private:
    QString m_text;
    QFontMetricsF m_fm;
    std::vector<int> m_starts, m_ends; // the pieces, in order, covering the text
    std::vector<qreal> m_full, m_trimmed;
    std::vector<int> m_graphemes; // every character boundary, 0 and the end included
};

QStringList WrapMeasured(const MeasuredCell& cell, int width) {
    QStringList lines;
    int from = 0;
    size_t p = 0; // the piece `from` lies in
    while (from < cell.Size()) {
        while (cell.PieceEnd(p) <= from)
            ++p;
        const int pieceEnd = cell.TrimmedEnd(from, cell.PieceEnd(p));
        int to = -1;
        std::optional<qreal> head; // the line up to the end of piece p with its blanks, when it fits
        if (from == cell.PieceStart(p)) {
            if (cell.TrimmedWidth(p) <= width) head = cell.FullWidth(p);
        } else {
            // The rest of a word broken before: as much as fits, and when all of it fits, the
            // pieces after it too.
            const int fit = cell.FitCharacters(from, pieceEnd, width);
            if (fit < pieceEnd || cell.Measure(from, pieceEnd) > width)
                to = fit;
            else
                head = cell.Measure(from, cell.PieceEnd(p));
        }
        if (to < 0 && head) {
            // Whole pieces, as many as fit; the line as drawn has the last word.
            size_t last = p;
            qreal sum = *head;
            while (last + 1 < cell.Pieces() && sum + cell.TrimmedWidth(last + 1) <= width)
                sum += cell.FullWidth(++last);
            to = cell.PieceEnd(last);
            // Kerning across pieces may make the drawn line a little wider than the sum.
            while (last > p && cell.LineWidth(from, to) > width)
                to = cell.PieceEnd(--last);
            if (cell.LineWidth(from, to) > width) to = -1;
        }
        // A word wider than the column by itself: as many characters as fit.
        if (to < 0) to = cell.FitCharacters(from, pieceEnd, width);
        if (to <= from) to = cell.PieceEnd(p); // a piece of blanks alone
        const QString line = cell.Line(from, to);
        if (!line.isEmpty() || lines.isEmpty()) lines << line;
        from = to;
    }
    return lines;
}
} // namespace

QStringList WrapTableCell(const QString& text, const QFont& font, QPaintDevice* device, int width) {
    if (text.isEmpty()) return {};
    return WrapMeasured(MeasuredCell(text, font, device), width);
}

PrintTableColumns FitTableColumns(const PrintTableColumns& columns, const std::array<int, 5>& need,
                                  int blank) {
    std::array<int, 5> width = columns.width;
    int spare = 0;
    for (size_t i = 0; i < width.size(); ++i)
        spare += std::max(0, width[i] - std::max(1, need[i]));
    // The colour column first: its names are the ones a reader looks for.
    std::array<int, 5> given{};
    int taken = 0;
    for (size_t i : {kTableColourColumn, kTablePartColumn, kTableCardColumn, kTableSwatchColumn,
                     kTableSubstitutesColumn}) {
        given[i] = std::min(spare - taken, std::max(0, need[i] - width[i]));
        taken += given[i];
    }
    // The room comes from the columns that have more than they need, the rightmost first.
    for (size_t i = width.size(); i-- > 0 && taken > 0;) {
        const int surplus = std::max(0, width[i] - std::max(1, need[i]));
        const int take = std::min(surplus, taken);
        width[i] -= take;
        taken -= take;
    }
    PrintTableColumns fitted;
    int x = columns.left[0];
    for (size_t i = 0; i < width.size(); ++i) {
        fitted.left[i] = x;
        fitted.width[i] = width[i] + given[i];
        x += fitted.width[i] + blank;
    }
    return fitted;
}

PrintTableRowLines LayoutTableRow(const QString& tabbedText, const QFont& font, QPaintDevice* device,
                                  const PrintTableColumns& columns) {
    PrintTableRowLines row;
    const QStringList cells = tabbedText.split(QLatin1Char('\t'));
    for (int i = 0; i < cells.size() && i < int(row.cells.size()); ++i) {
        row.cells[size_t(i)] = WrapTableCell(cells[i], font, device, columns.width[size_t(i)]);
        row.lines = std::max(row.lines, int(row.cells[size_t(i)].size()));
    }
    return row;
}

void DrawTableRow(QPainter& p, int y, const PrintTableRowLines& row, const PrintTableColumns& columns,
                  int lineHeight) {
    for (size_t i = 0; i < row.cells.size(); ++i)
        for (int k = 0; k < row.cells[i].size(); ++k)
            DrawTextTop(p, columns.left[i], y + k * lineHeight, row.cells[i][k]);
}

namespace {
// The table in one type and gap, every row shown.
struct TableTry {
    PrintTableLayout table;
    bool fits = false;
};

TableTry TryTable(const std::vector<std::array<QString, 5>>& cells, const PrintTableSpec& spec,
                  int fontHeight, int gap, QPaintDevice* device) {
    TableTry t;
    PrintTableLayout& L = t.table;
    const QFont font = PageFont(fontHeight);
    const QFontMetrics fm(font, device);
    L.fontHeight = fontHeight;
    L.tH = fm.height();
    L.gap = gap;
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    // Every cell measured once: its width on one line decides the columns, then it is broken
    // into the lines of its column.
    std::vector<std::array<std::optional<MeasuredCell>, 5>> measured(cells.size());
    std::array<int, 5> need{};
    need[kTableSwatchColumn] = spec.swatchWidth;
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t i = 0; i < 5; ++i) {
            if (cells[r][i].isEmpty()) continue;
            const MeasuredCell& c = measured[r][i].emplace(cells[r][i], font, device);
            need[i] = std::max(need[i], int(std::ceil(c.NaturalWidth())));
        }
    // A column given just its text's width would run into the next one's text with a single
    // blank between them: each asks for a blank more where there is room.
    for (int& n : need)
        if (n > 0) n += blank;
    L.columns = FitTableColumns(TableColumns(spec.left, spec.stops, spec.right, blank), need, blank);
    std::vector<PrintTableRowLines> laid(cells.size());
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t i = 0; i < 5; ++i) {
            if (!measured[r][i]) continue;
            laid[r].cells[i] = WrapMeasured(*measured[r][i], L.columns.width[i]);
            laid[r].lines = std::max(laid[r].lines, int(laid[r].cells[i].size()));
        }
    L.header = laid.empty() ? PrintTableRowLines() : laid[0];
    L.ruleY = spec.top + L.RowHeight(L.header.lines);
    L.bottom = L.ruleY;
    int y = L.ruleY + L.tH + gap;
    for (size_t r = 1; r < laid.size(); ++r) {
        L.rows.push_back(laid[r]);
        L.rowY.push_back(y);
        L.bottom = y + laid[r].lines * L.tH;
        y += L.RowHeight(laid[r].lines);
    }
    t.fits = L.bottom <= spec.bottom;
    return t;
}
} // namespace

PrintTableLayout LayoutPrintTable(const QString& header, const QStringList& rows, const PrintTableSpec& spec,
                                  QPaintDevice* device) {
    std::vector<std::array<QString, 5>> cells;
    cells.reserve(size_t(rows.size()) + 1);
    for (const QString& text : QStringList{header} + rows) {
        const QStringList parts = text.split(QLatin1Char('\t'));
        std::array<QString, 5> row;
        for (int i = 0; i < parts.size() && i < 5; ++i)
            row[size_t(i)] = parts[i];
        cells.push_back(row);
    }
    const int normalGap = Trunc(18 * spec.U), tightGap = Trunc(9 * spec.U);
    const int h0 = std::max(1, spec.fontHeight);
    // Room enough: the table as it is meant to be.
    TableTry t = TryTable(cells, spec, h0, normalGap, device);
    if (t.fits) return t.table;
    // Rows closer together, then smaller type: the largest type that fits.
    TableTry tight = TryTable(cells, spec, h0, tightGap, device);
    if (tight.fits) return tight.table;
    const int floor = std::max(1, int(std::ceil(h0 * kMinTableTypeShare)));
    int lo = floor, hi = h0 - 1;
    std::optional<PrintTableLayout> best;
    while (lo <= hi) {
        const int h = lo + (hi - lo) / 2;
        TableTry at = TryTable(cells, spec, h, tightGap, device);
        if (at.fits) {
            best = std::move(at.table);
            lo = h + 1;
        } else {
            hi = h - 1;
        }
    }
    if (best) return *best;
    // Not even the smallest type holds every row: the rows that fit, and an ellipsis below
    // them on a line of its own.
    PrintTableLayout L = TryTable(cells, spec, floor, tightGap, device).table;
    size_t shown = L.rows.size();
    auto ellipsisFits = [&](size_t k) {
        const int top = k == 0 ? L.ruleY + L.tH + L.gap : L.rowY[k - 1] + L.RowHeight(L.rows[k - 1].lines);
        return top + L.tH <= spec.bottom;
    };
    while (shown > 0 && !ellipsisFits(shown))
        --shown;
    L.rows.resize(shown);
    L.rowY.resize(shown);
    L.cut = true;
    L.ellipsisY =
        shown == 0 ? L.ruleY + L.tH + L.gap : L.rowY[shown - 1] + L.RowHeight(L.rows[shown - 1].lines);
    L.bottom = L.ellipsisY + L.tH;
    return L;
}

PrintTableLayout LayoutPageImageTable(const QString& header, const QStringList& rows) {
    // The page image's device, fonts and columns, as RenderPrintPage draws them.
    QImage device(1, 1, QImage::Format_RGB32);
    return LayoutPrintTable(header, rows,
                            RoomyTableSpec(kPageImageWidth, PrintUnits::Screen(kPageImageWidth)), &device);
}

PrintTableSpec RoomyTableSpec(int W, const PrintUnits& units) {
    const int m = Trunc(0.03 * W);
    PrintTableSpec spec;
    spec.left = 2 * m;
    spec.right = W - 2 * m;
    for (size_t i = 0; i < spec.stops.size(); ++i)
        spec.stops[i] = Trunc(units.tabs[i] * units.unit);
    spec.top = 0;
    spec.bottom = std::numeric_limits<int>::max();
    spec.fontHeight = PrintTableFontHeight(W);
    spec.U = units.unit;
    spec.swatchWidth = Trunc(230 * units.unit);
    return spec;
}

QString PrintTableHeader() {
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(LookupString("IDS_PART"), LookupString("IDS_COLOR_CODE"), LookupString("IDS_COLOR_GROUP"),
             LookupString("IDS_COLOR"), LookupString("IDS_SUBSTITUTES"));
}

void DrawPrintTable(QPainter& p, const PrintTableLayout& table, const std::vector<int32_t>& swatches,
                    int swatchWidth) {
    p.save();
    p.setFont(PageFont(table.fontHeight));
    const PrintTableColumns& c = table.columns;
    DrawTableRow(p, table.ruleY - table.RowHeight(table.header.lines), table.header, c, table.tH);
    p.drawLine(QPoint(c.left[0], table.ruleY), QPoint(c.left[4] + c.width[4], table.ruleY));
    for (size_t r = 0; r < table.rows.size(); ++r) {
        DrawTableRow(p, table.rowY[r], table.rows[r], c, table.tH);
        if (r < swatches.size())
            p.fillRect(QRect(c.left[kTableSwatchColumn], table.rowY[r], swatchWidth, table.tH),
                       ToQColor(swatches[r]));
    }
    if (table.cut) DrawTextTop(p, c.left[0], table.ellipsisY, QString(QChar(0x2026)));
    p.restore();
}

int PrintFooterTop(const PrintPageLayout& L, const QRect& print2, const QRect& print3) {
    int top = std::min(L.linkPos.y(), L.greyBox.top());
    for (const QRect& r : {print2, print3})
        if (!r.isEmpty()) top = std::min(top, r.top());
    return top;
}

// --- the page -----------------------------------------------------------------------------------------

PrintPageLayout DrawPrintPage(QPainter& p, int W, int H, const PrintPageData& data, const PrintUnits& units,
                              PrintPageCache* cache) {
    PrintPageCache local;
    PrintPageCache& pics = cache ? *cache : local;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(QColor(0, 0, 0));

    const int m = Trunc(0.03 * W);
    // Frame.
    p.save();
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
    p.setBrush(Qt::NoBrush);
    // A stroked QRect covers its width plus one pixel: this outline runs from m to W - m - 1.
    p.drawRect(QRect(m, m, W - 2 * m - 1, H - 2 * m - 1));
    p.restore();

    // Title, right-aligned.
    p.setFont(PageFont(PrintTitleFontHeight(W)));
    const int titleWidth = p.fontMetrics().horizontalAdvance(data.title);
    DrawTextTop(p, W - titleWidth - Trunc(2.5 * m), Trunc(2.5 * m), data.title);

    // Logo: the maker's own print logo for its firm name, else logo 3 or logo 1.
    const Dib* logo = nullptr;
    if (data.firmName == QLatin1String("Kestora"))
        logo = &pics.File(HelpPicture("print4", data.languageCode));
    else if (!data.logo3.isNull())
        logo = &pics.Picture(data.logo3);
    else if (!data.logo1.isNull())
        logo = &pics.Picture(data.logo1);
    // On screen the pictures are drawn from copies made to their size and kept between
    // draws; the printer gets them stretched from their sources.
    auto blit = [&](const Dib& src, const QRect& r) {
        if (src.IsEmpty() || r.isEmpty()) return;
        if (units.stretchPhotographs)
            DrawDibInRect(p, r, src);
        else
            p.drawImage(r.topLeft(), pics.Ready(src, r.width(), r.height()));
    };
    int O = 0;
    if (logo && !logo->IsEmpty()) {
        const QRect r = FitWidthRect(PrintLogoBaseRect(W), *logo, 0);
        blit(*logo, r);
        O = r.height();
    }

    // The table font decides the rows' pitch.
    const QFont tableFont = PageFont(PrintTableFontHeight(W));
    const int tH = QFontMetrics(tableFont, p.device()).height();
    const Dib* painted = data.painted && !data.painted->IsEmpty() ? data.painted : nullptr;
    const Dib* before = data.before && !data.before->IsEmpty() ? data.before : nullptr;
    const QSize photoSize = painted ? QSize(painted->Width(), painted->Height()) : QSize();
    const QSize beforeSize = before ? QSize(before->Width(), before->Height()) : QSize();
    PrintPageLayout L = ComputePrintPageLayout(W, H, photoSize, beforeSize, data.layout, O, tH, units);

    // Photographs: resized copies drawn unscaled, or stretched from their sources.
    if (painted) {
        if (data.layout == 1 && before) blit(*before, L.beforeRect);
        blit(*painted, L.photoRect);
    }

    // The footer's pictures: the table ends above the topmost footer item.
    const Dib& print2 = pics.File(HelpPicture("print2", data.languageCode));
    const QRect print2Rect = ScaledRect(W, L.footerBaseline, print2, 0, 4 * L.U);
    const Dib& print3 = pics.File(HelpPicture("print3", data.languageCode));
    const QRect print3Rect = print3.IsEmpty() ? QRect() : FitWidthRect(L.print3Rect, print3, 1);
    L.footerTop = PrintFooterTop(L, print2Rect, print3Rect);

    // Parts table. A text too long for its column goes on to more lines of its row; rows
    // that would run into the footer are drawn closer, then in smaller type.
    if ((data.layout == 0 || data.layout == 1) && data.parts) {
        PrintTableSpec spec = RoomyTableSpec(W, units);
        spec.top = L.Y0;
        spec.bottom = L.footerTop - (L.R - L.tH);
        QStringList texts;
        std::vector<int32_t> swatches;
        for (const PrintTableRow& row : PrintTableRows(*data.parts, data.cardNumber)) {
            texts << row.text;
            swatches.push_back(row.swatch);
        }
        L.table = pics.Table(PrintTableHeader(), texts, spec, p.device());
        L.swatchLeft = L.table.columns.left[kTableSwatchColumn];
        DrawPrintTable(p, L.table, swatches, L.swatchWidth);
    }

    // Footer, the link in the table's own type.
    p.setFont(tableFont);
    DrawTextTop(p, L.linkPos.x(), L.linkPos.y(), LookupString("IDS_LOGO_LINK"));
    blit(print2, print2Rect);
    blit(print3, print3Rect);
    p.fillRect(L.greyBox, QColor(0xDC, 0xDC, 0xDC));
    p.setFont(PageFont(L.footerFontHeight));
    for (auto [key, y] :
         {std::pair{"IDS_COLORS_REAL", L.colorsRealY}, std::pair{"IDS_CHECK_COLORS", L.checkColorsY}}) {
        const QString t = LookupString(key);
        DrawTextTop(p, L.FooterTextX(p.fontMetrics().horizontalAdvance(t)), y, t);
    }
    p.setFont(PageFont(L.creditFontHeight));
    p.save();
    p.translate(L.creditPos);
    p.rotate(-90);
    DrawTextTop(p, 0, 0, QString::fromUtf8(kMakerCredit));
    p.restore();

    p.restore();
    return L;
}

QImage RenderPrintPage(int W, int H, const PrintPageData& data, PrintPageCache* cache) {
    QImage page(W, H, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    DrawPrintPage(p, W, H, data, PrintUnits::Screen(W), cache);
    p.end();
    return page;
}
