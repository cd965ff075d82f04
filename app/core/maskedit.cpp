#include "app/core/maskedit.h"

#include "app/core/unicodefile.h"
#include "platform/writefailure.h"
#include "platform/xmlutil.h"

#include <algorithm>
#include <limits>

namespace {
// The outline the editor draws: point 1 shares point 2's x and point 0's y, point 3
// shares point 0's x and point 2's y.
bool IsAxisRectangle(const PolyPoint* p, int count) {
    return count == 4 && p[1].x == p[2].x && p[1].y == p[0].y && p[3].x == p[0].x && p[3].y == p[2].y;
}

inline void FillPixel(uint8_t* px, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t n, int64_t& changed) {
    if (px[0] == b0 && px[1] == b1 && px[2] == b2) {
        px[0] = n;
        px[1] = 1;
        px[2] = 1;
        ++changed;
    }
}
} // namespace

int64_t FillOutline(Dib& mask, const PolyPoint* points, int count, int32_t partKey, int n) {
    if (mask.IsEmpty() || !points || count < 3) return 0;
    // Bytes of the selected part's pixels (blue, green, red in memory).
    const uint8_t b0 = uint8_t(partKey >> 16), b1 = uint8_t(partKey >> 8), b2 = uint8_t(partKey);
    const uint8_t blue = uint8_t(n);
    int64_t changed = 0;

    int64_t x0, x1, y0, y1; // inclusive pixel range to visit
    const bool rectangle = IsAxisRectangle(points, count);
    if (rectangle) {
        // The crossing test on this rectangle holds exactly the columns left < x <= right
        // and the rows top <= y < bottom: the vertical edges never cross the test line, a
        // horizontal edge counts for the columns it spans when the point lies above it.
        const int64_t left = std::min(points[0].x, points[2].x), right = std::max(points[0].x, points[2].x);
        const int64_t top = std::min(points[0].y, points[2].y), bottom = std::max(points[0].y, points[2].y);
        x0 = left + 1;
        x1 = right;
        y0 = top;
        y1 = bottom - 1;
    } else {
        int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
        int64_t minY = minX, maxY = maxX;
        for (int i = 0; i < count; ++i) {
            minX = std::min<int64_t>(minX, points[i].x);
            maxX = std::max<int64_t>(maxX, points[i].x);
            minY = std::min<int64_t>(minY, points[i].y);
            maxY = std::max<int64_t>(maxY, points[i].y);
        }
        x0 = minX;
        x1 = maxX;
        y0 = minY;
        y1 = maxY;
    }
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, mask.Width() - 1);
    y1 = std::min<int64_t>(y1, mask.Height() - 1);
    if (x0 > x1 || y0 > y1) return 0;

    for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* row = mask.TopRow(int(y));
        if (rectangle) {
            uint8_t* px = row + 3 * x0;
            for (int64_t x = x0; x <= x1; ++x, px += 3)
                FillPixel(px, b0, b1, b2, blue, changed);
        } else {
            for (int64_t x = x0; x <= x1; ++x)
                if (PointInPolygon(int32_t(x), int32_t(y), count, points))
                    FillPixel(row + 3 * x, b0, b1, b2, blue, changed);
        }
    }
    return changed;
}

QString ElementsPathFor(const QString& maskPath) {
    const int at = maskPath.lastIndexOf(QLatin1String(".ms2"), -1, Qt::CaseInsensitive);
    if (at < 0) return maskPath + QStringLiteral(".xml");
    QString path = maskPath;
    return path.replace(at, 4, QStringLiteral(".xml"));
}

QString ElementsFileText(const std::vector<CPlanColorItem>& records, int32_t parentColor) {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<elems>\r\n");
    int k = 0;
    for (const CPlanColorItem& rec : records) {
        if (rec.newElement != 1) continue;
        ++k;
        const int32_t parent = rec.parentMaskColor != -1 ? rec.parentMaskColor : parentColor;
        text += QStringLiteral("\t<p%1>\r\n").arg(k);
        text += QStringLiteral("\t\t<name>%1</name>\r\n").arg(XmlEscape(rec.partName));
        text += QStringLiteral("\t\t<maskColor>%1</maskColor>\r\n").arg(rec.maskColor);
        text += QStringLiteral("\t\t<parentMaskColor>%1</parentMaskColor>\r\n").arg(parent);
        text += QStringLiteral("\t</p%1>\r\n").arg(k);
    }
    text += QStringLiteral("</elems>");
    return text;
}

bool WriteElementsFile(const QString& path, const std::vector<CPlanColorItem>& records, int32_t parentColor) {
    CUnicodeStdioFile file;
    file.SetCodePage(CP_UTF8);
    QString error;
    if (file.Open(path, &error)) {
        file.WriteBom();
        file.WriteString(ElementsFileText(records, parentColor));
        if (file.Close(&error)) return true;
    }
    ReportFileNotWritten(path, error);
    return false;
}
