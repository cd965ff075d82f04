// The print page, each beside a reference measured in the same run: a preview repaint
// 1280 pixels wide beside drawing a ready page image of the same size; the whole PDF
// export of a 12-megapixel painted photograph beside rendering the page image alone.
#include "bench/ratioreporter.h"
#include "output/pdfexport.h"
#include "output/previewview.h"
#include "platform/settings.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Times four pieces of print page work and sets them against each other in two pairs. A picture
// with its list of parts is built on first use, and one preview view is loaded from it, both
// before any timed loop starts. Three benchmarks share that view, and two of them load its data
// again in each pass. main creates the application and sets the program folder before the
// benchmarks run, then looks their times up by name.
constexpr int kViewWidth = 1280;

struct Fixture {
    Dib painted, before;
    std::vector<CPlanColorItem> parts;
    PrintPageData data;
    Fixture() {
        // 4000 x 3000 with a gradient, so the resizing has real work to do.
        painted.Create(4000, 3000);
        for (int y = 0; y < painted.Height(); ++y) {
            uint8_t* row = painted.Row(y);
            // Counts bytes, three to a pixel, and the value wraps at 256: x = 300, y = 10 gives
            // 310 & 255 = 54.
            for (int x = 0; x < painted.Width() * 3; ++x)
                row[x] = uint8_t((x + y) & 0xFF);
        }
        before = painted;
        for (int i = 0; i < 12; ++i) {
            CPlanColorItem r;
            r.partName = QStringLiteral("Part %1").arg(i);
            r.colorName = QStringLiteral("KSR %1 Colour").arg(1000 + i);
            r.mapName = QStringLiteral("Facade");
            // The product is taken before the mask. The twelfth part gets 0x102030 * 12 =
            // 0xC18240; sixteen parts would be needed to pass 24 bits.
            r.selColor = 0x102030 * (i + 1) & 0xFFFFFF;
            parts.push_back(r);
        }
        // The data points at this fixture's own members, so the fixture must not move; the static
        // in F() keeps it in place.
        data.painted = &painted;
        data.parts = &parts;
        data.firmName = QStringLiteral("Kestora");
        data.title = QStringLiteral("Pintavo");
        data.languageCode = QStringLiteral("eng");
        data.layout = 1;
        data.cardNumber = [](const QString&) { return 0; };
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

CMyPreviewView& View() {
    static CMyPreviewView v;
    // A benchmark function can be called several times while its iteration count is settled, so
    // the flag limits the loading to the first call.
    static bool ready = false;
    if (!ready) {
        v.SetData(F().data);
        v.SetBeforeImage(F().before);
        v.SetLayout(1);
        ready = true;
    }
    return v;
}

int PageHeight() {
    return int(kViewWidth * kPageRatio);
}

void BM_PreviewRepaint(benchmark::State& state) {
    QImage target(kViewWidth, PageHeight(), QImage::Format_RGB32);
    CMyPreviewView& v = View();
    {
        // Drawn once untimed, so first-use work stays out of the loop. The braces end this painter
        // first, as an image takes one painter at a time.
        QPainter warm(&target);
        v.DrawPage(warm, kViewWidth, PageHeight());
    }
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter p(&target);
        v.DrawPage(p, kViewWidth, PageHeight());
        p.end();
        benchmark::ClobberMemory();
    }
}

void BM_ReadyPageImage(benchmark::State& state) {
    QImage target(kViewWidth, PageHeight(), QImage::Format_RGB32);
    const QImage ready = RenderPrintPage(kViewWidth, PageHeight(), F().data, nullptr);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter p(&target);
        p.drawImage(0, 0, ready);
        p.end();
        benchmark::ClobberMemory();
    }
}

void BM_PdfExport(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    CMyPreviewView& v = View();
    for (auto _ : state) {
        v.SetData(F().data); // as every export does: the photographs are resized anew
        ExportPagePdf(v, path, 9);
    }
}

void BM_RenderPageAlone(benchmark::State& state) {
    CMyPreviewView& v = View();
    for (auto _ : state) {
        // Loading the data again, as the export does, keeps the resizing on both sides of the
        // ratio.
        v.SetData(F().data);
        benchmark::DoNotOptimize(v.RenderPage());
    }
}

BENCHMARK(BM_PreviewRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadyPageImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPageAlone)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    // Set before the application is created, because Qt reads both variables while starting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    // The maker's pictures of the staged program folder when it is there.
    QTemporaryDir folder;
    SetProgramFolder(QDir(QStringLiteral(PINTAVO_DATA_DIR)).exists() ? QStringLiteral(PINTAVO_DATA_DIR)
                                                                     : folder.path());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    auto ratio = [&](const char* label, const char* a, const char* b) {
        // A benchmark filtered out on the command line has no time, so its ratio is skipped. 30 ms
        // against 20 ms prints 1.50x.
        if (t(a) > 0 && t(b) > 0) std::printf("%s: %.2fx\n", label, t(a) / t(b));
    };
    std::printf("\n");
    ratio("Preview repaint 1280 wide / drawing a ready page image", "BM_PreviewRepaint", "BM_ReadyPageImage");
    ratio("Whole PDF export of 12 megapixels / rendering the page alone", "BM_PdfExport",
          "BM_RenderPageAlone");
    benchmark::Shutdown();
    return 0;
}
