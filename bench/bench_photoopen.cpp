// Opening a 108-megapixel (12000 x 9000) camera photograph for an order: the
// crop viewer reads the file and decodes it at half size, under the picture
// limit. Beside it libjpeg alone decodes the same bytes, already in memory, at
// the same scale into a buffer allocated for them. Then the peak memory of each.
#include "bench/peakmemory.h"
#include "bench/ratioreporter.h"
#include "platform/jpeg.h"
#include "service/cropviewer.h"
#include "tests/common/jpegfixtures.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

QTemporaryDir* g_dir = nullptr;
QByteArray g_jpeg;
QString g_path;

// The reference: libjpeg decodes the bytes at half size into a fresh buffer.
size_t LibjpegAtHalf(const QByteArray& jpeg) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 2;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (size_t(cinfo.output_width) * 3 + 3) & ~size_t(3);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = pixels.get() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
    return stride * cinfo.output_height;
}

bool OpenForOrder() {
    CCropViewer viewer;
    const bool ok = viewer.LoadImage(g_path);
    benchmark::DoNotOptimize(viewer.Image().Bits());
    return ok && viewer.Image().Width() == kWidth / 2;
}

void BM_OpenForOrder(benchmark::State& state) {
    for (auto _ : state)
        if (!OpenForOrder()) state.SkipWithError("the photograph did not open at half size");
}
BENCHMARK(BM_OpenForOrder)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_LibjpegAtHalf(benchmark::State& state) {
    for (auto _ : state)
        LibjpegAtHalf(g_jpeg);
}
BENCHMARK(BM_LibjpegAtHalf)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

template <class F> long PeakGrowthMiB(F run) {
    ResetPeakMemory();
    const long before = PeakMemoryKiB();
    run();
    return (PeakMemoryKiB() - before) / 1024;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_jpeg = CameraLikeJpeg(kWidth, kHeight);
    g_path = dir.filePath(QStringLiteral("camera.jpg"));
    {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly) || f.write(g_jpeg) != g_jpeg.size()) return 1;
    }
    std::printf("Photograph %d x %d, %.1f MB\n", kWidth, kHeight, g_jpeg.size() / 1e6);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of five runs: the machine is shared, single runs scatter.
    auto t = [&](const std::string& name) { return reporter.Seconds(name + "_median"); };
    std::printf("\n");
    if (t("BM_OpenForOrder") > 0 && t("BM_LibjpegAtHalf") > 0)
        std::printf(
            "Opening for an order (file read, decoded at 1/2 into the viewer): %.2fx libjpeg decoding "
            "the bytes at 1/2 alone\n",
            t("BM_OpenForOrder") / t("BM_LibjpegAtHalf"));
    // Warm-up first, so that code and libraries touched once do not count.
    OpenForOrder();
    const long ours = PeakGrowthMiB([] { OpenForOrder(); });
    const long reference = PeakGrowthMiB([] { LibjpegAtHalf(g_jpeg); });
    std::printf(
        "Peak memory: opening for an order %ld MiB (the file's %.0f MB and the %d x %d picture's %.0f MB "
        "included), libjpeg alone %ld MiB\n",
        ours, g_jpeg.size() / 1e6, kWidth / 2, kHeight / 2, kWidth / 2.0 * kHeight / 2.0 * 3 / 1e6,
        reference);
    benchmark::Shutdown();
    return 0;
}
