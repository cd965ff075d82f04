// The markup renderer on a typical message (bold heading, a bordered table with
// a colspan, a link) and on a long one (50 such blocks). Layout and drawing
// are measured beside Qt's own rich-text engine (QTextDocument) laying out and
// drawing the same content into the same kind of picture. The ratios are
// printed at the end: below 1 means faster than Qt's engine.
#include "bench/ratioreporter.h"
#include "ui/htmltextrenderer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The same markup means the same in both engines.
const char* kBlock =
    "<b>Your order was sent.</b><br>"
    "<table border=1 cellpadding=4 bgcolor=#f4f4f4><tr><td><b>Job</b></td><td>10452</td></tr>"
    "<tr><td colspan=2>Delivery in 3 days</td></tr></table>"
    "See <a href=\"https://www.example.com/orders\">your orders</a> for details.<br>";

QString Repeat(const char* block, int times) {
    QString s;
    for (int i = 0; i < times; ++i)
        s += QString::fromLatin1(block);
    return s;
}

void Ours(benchmark::State& state, int blocks) {
    const QString text = Repeat(kBlock, blocks);
    CHtmlTextRenderer r;
    QSize size = r.Layout(text);
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    for (auto _ : state) {
        size = r.Layout(text);
        img.fill(Qt::white);
        QPainter p(&img);
        r.Paint(p, QRect(QPoint(0, 0), size));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void QtEngine(benchmark::State& state, int blocks) {
    const QString text = Repeat(kBlock, blocks);
    QTextDocument doc;
    doc.setHtml(text);
    QImage img(doc.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    for (auto _ : state) {
        QTextDocument d;
        d.setHtml(text);
        const QSizeF size = d.size();
        img.fill(Qt::white);
        QPainter p(&img);
        d.drawContents(&p, QRectF(QPointF(0, 0), size));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_OursMessage(benchmark::State& s) {
    Ours(s, 1);
}
void BM_QtMessage(benchmark::State& s) {
    QtEngine(s, 1);
}
void BM_OursLong(benchmark::State& s) {
    Ours(s, 50);
}
void BM_QtLong(benchmark::State& s) {
    QtEngine(s, 50);
}
BENCHMARK(BM_OursMessage);
BENCHMARK(BM_QtMessage);
BENCHMARK(BM_OursLong);
BENCHMARK(BM_QtLong);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* what : {"Message", "Long"}) {
        const double ours = reporter.Seconds(std::string("BM_Ours") + what);
        const double qt = reporter.Seconds(std::string("BM_Qt") + what);
        if (ours > 0 && qt > 0) std::printf("ratio layout+draw %s / QTextDocument: %.2f\n", what, ours / qt);
    }
    return 0;
}
