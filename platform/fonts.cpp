/*
 * Turns a face name and a Windows-style height into a Qt font by substituting the face and
 * converting cell height to em height. Both public functions resolve the face first, so the size
 * is measured on the font that is actually drawn.
 */
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
QString ResolveFace(const QString& face) {
    const QString f = face.trimmed();
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0) return QStringLiteral("DejaVu Sans");
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.isEmpty() || f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
        f.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    // An unlisted face passes through trimmed, with its case kept.
    return f;
}

// em height / cell height of a face, measured once.
double EmPerCell(const QString& resolved) {
    // Keyed by the resolved name, so "Arial" and "Tahoma" share one measurement.
    static QHash<QString, double> cache;
    auto it = cache.find(resolved);
    if (it != cache.end()) return *it;
    QFont f(resolved);
    // A large size keeps rounding in the metrics small: a cell of 1150 gives 1000 / 1150, about
    // 0.87.
    f.setPixelSize(1000);
    QFontMetricsF m(f);
    double cell = m.ascent() + m.descent();
    double ratio = cell > 0 ? 1000.0 / cell : 0.9;
    cache.insert(resolved, ratio);
    return ratio;
}
} // namespace

int FontPixelSize(const QString& face, int height) {
    if (height == 0) return 12;
    if (height < 0) return -height;
    // With a ratio of 0.87, height 16 gives 13.92, so 14 pixels.
    int px = int(std::lround(height * EmPerCell(ResolveFace(face))));
    // Qt rejects a pixel size of zero.
    return px < 1 ? 1 : px;
}

QFont MakeFont(const QString& face, int height, int weight, bool italic, bool underline, bool strikeOut) {
    const QString resolved = ResolveFace(face);
    QFont f(resolved);
    f.setPixelSize(FontPixelSize(face, height));
    // Weight 0 or below means normal; 1000 becomes 900.
    f.setWeight(QFont::Weight(std::clamp(weight <= 0 ? FW_NORMAL : weight, 100, 900)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}
