#include "output/printpage.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <cstring>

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

int PrintPageLayout::TitleX(int textWidth) const {
    return W - textWidth - Trunc(2.5 * m);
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

void PrintPageCache::Clear() {
    m_ready.clear();
    m_files.clear();
    m_pictures.clear();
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
QStringList WrapCell(const QString& text, const QFont& font, QPaintDevice* device, int width) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = text.mid(line.textStart(), line.textLength());
        // The blank a line breaks at stays behind it, unseen.
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return lines;
}
} // namespace

PrintTableRowLines LayoutTableRow(const QString& tabbedText, const QFont& font, QPaintDevice* device,
                                  const PrintTableColumns& columns) {
    PrintTableRowLines row;
    const QStringList cells = tabbedText.split(QLatin1Char('\t'));
    for (int i = 0; i < cells.size() && i < int(row.cells.size()); ++i) {
        row.cells[size_t(i)] = WrapCell(cells[i], font, device, columns.width[size_t(i)]);
        row.lines = std::max(row.lines, int(row.cells[size_t(i)].size()));
    }
    return row;
}

PrintTableRowLines LayoutPageImageTableRow(const QString& tabbedText) {
    // The page image's device, fonts and columns, as RenderPrintPage draws them.
    const QImage device(1, 1, QImage::Format_RGB32);
    const int W = kPageImageWidth;
    const int m = Trunc(0.03 * W);
    const QFont font = PageFont(PrintTableFontHeight(W));
    const PrintUnits units = PrintUnits::Screen(W);
    std::array<int, 5> stops{};
    for (size_t i = 0; i < stops.size(); ++i)
        stops[i] = Trunc(units.tabs[i] * units.unit);
    const int blank = QFontMetrics(font, &device).horizontalAdvance(QLatin1Char(' '));
    return LayoutTableRow(tabbedText, font, const_cast<QImage*>(&device),
                          TableColumns(2 * m, stops, W - 2 * m, blank));
}

void DrawTableRow(QPainter& p, int y, const PrintTableRowLines& row, const PrintTableColumns& columns,
                  int lineHeight) {
    for (size_t i = 0; i < row.cells.size(); ++i)
        for (int k = 0; k < row.cells[i].size(); ++k)
            DrawTextTop(p, columns.left[i], y + k * lineHeight, row.cells[i][k]);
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
    // 1. Frame.
    p.save();
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
    p.setBrush(Qt::NoBrush);
    // A stroked QRect covers its width plus one pixel: this outline runs from m to W - m - 1.
    p.drawRect(QRect(m, m, W - 2 * m - 1, H - 2 * m - 1));
    p.restore();

    // 3. Title, right-aligned.
    p.setFont(PageFont(PrintTitleFontHeight(W)));
    const int titleWidth = p.fontMetrics().horizontalAdvance(data.title);
    DrawTextTop(p, W - titleWidth - Trunc(2.5 * m), Trunc(2.5 * m), data.title);

    // 4. Logo: the maker's own print logo for its firm name, else logo 3 or logo 1.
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

    // 6. The table font decides the rows' pitch.
    const QFont tableFont = PageFont(PrintTableFontHeight(W));
    const int tH = QFontMetrics(tableFont, p.device()).height();
    const Dib* painted = data.painted && !data.painted->IsEmpty() ? data.painted : nullptr;
    const Dib* before = data.before && !data.before->IsEmpty() ? data.before : nullptr;
    const QSize photoSize = painted ? QSize(painted->Width(), painted->Height()) : QSize();
    const QSize beforeSize = before ? QSize(before->Width(), before->Height()) : QSize();
    const PrintPageLayout L = ComputePrintPageLayout(W, H, photoSize, beforeSize, data.layout, O, tH, units);

    // 5. Photographs: resized copies drawn unscaled, or stretched from their sources.
    if (painted) {
        if (data.layout == 1 && before) blit(*before, L.beforeRect);
        blit(*painted, L.photoRect);
    }

    // 8. Parts table. A text too long for its column goes on to more lines of its row; the
    // row, and with it the rule under the header, moves down by those lines.
    p.setFont(tableFont);
    if ((data.layout == 0 || data.layout == 1) && data.parts) {
        const PrintTableColumns columns =
            TableColumns(2 * m, L.tabs, W - 2 * m, QFontMetrics(tableFont, p.device()).horizontalAdvance(QLatin1Char(' ')));
        const PrintTableRowLines header = LayoutTableRow(
            QStringLiteral("%1\t%2\t%3\t%4\t%5")
                .arg(LookupString("IDS_PART"), LookupString("IDS_COLOR_CODE"), LookupString("IDS_COLOR_GROUP"),
                     LookupString("IDS_COLOR"), LookupString("IDS_SUBSTITUTES")),
            tableFont, p.device(), columns);
        DrawTableRow(p, L.Y0, header, columns, L.tH);
        const int rule = L.Y0 + L.RowHeight(header.lines);
        p.drawLine(QPoint(2 * m, rule), QPoint(W - 2 * m, rule));
        int y = rule + L.R;
        for (const PrintTableRow& row : PrintTableRows(*data.parts, data.cardNumber)) {
            const PrintTableRowLines lines = LayoutTableRow(row.text, tableFont, p.device(), columns);
            DrawTableRow(p, y, lines, columns, L.tH);
            p.fillRect(QRect(L.swatchLeft, y, L.swatchWidth, L.tH), ToQColor(row.swatch));
            y += L.RowHeight(lines.lines);
        }
    }

    // 9. Footer.
    DrawTextTop(p, L.linkPos.x(), L.linkPos.y(), LookupString("IDS_LOGO_LINK"));
    const Dib& print2 = pics.File(HelpPicture("print2", data.languageCode));
    blit(print2, ScaledRect(W, L.footerBaseline, print2, 0, 4 * L.U));
    const Dib& print3 = pics.File(HelpPicture("print3", data.languageCode));
    blit(print3, FitWidthRect(L.print3Rect, print3, 1));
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
