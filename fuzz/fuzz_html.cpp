// Markup of message boxes and notices: layout and drawing on the fixed-metrics
// canvas, then with the real fonts and a painter (shadow on, so the drawing
// effects run too), then hovering over every link the layout made.
#include "fuzz/fuzzsupport.h"
#include "ui/htmlcanvas.h"
#include "ui/htmltextrenderer.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto strings = [](int id) { return QStringLiteral("<b>string %1</b>").arg(id); };

    CHtmlTextRenderer fixed;
    fixed.SetStringProvider(strings);
    fixed.SetNewlineAsBreak(size % 2 == 1);
    CFixedMetricsCanvas canvas;
    const QSize measured = fixed.Layout(canvas, text);
    fixed.Paint(canvas, QRect(QPoint(0, 0), measured));

    CHtmlTextRenderer real;
    real.SetStringProvider(strings);
    real.SetShadow(2, 2, 50, true, 3, 3);
    const QSize size2 = real.Layout(text);
    // The picture is kept small; drawing outside it is clipped but still laid out.
    QImage image(std::clamp(size2.width(), 1, 320), std::clamp(size2.height(), 1, 240), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        real.Paint(painter, QRect(QPoint(0, 0), size2));
    }
    for (const HtmlLinkArea& link : real.LinkAreas())
        real.OnSetCursor(link.rect.center());
    real.OnSetCursor(QPoint(-1, -1));
    return 0;
}
