// The transfer animation (GIF 255, 227 x 50, 8 frames). One animation step is
// measured beside memcpy of the off-screen picture's bytes; loading (cutting the
// GIF into frames and decoding each once) beside Qt's own reader decoding all
// frames of the same file. The ratios are printed at the end.
#include "bench/ratioreporter.h"
#include "platform/resources.h"
#include "ui/animatedpicture.h"
#include "ui/gifdecoder.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Compares the cost of an animated GIF player with plainer work on the same data. The GIF's bytes
// are read from disk on the first call and shared by later ones; a file that cannot be opened
// gives an empty array, which makes BM_Tick stop with an error. After the run, main looks the
// times up by the benchmark functions' names, so a function renamed here must be renamed in those
// strings too.
QByteArray TransferGif() {
    static const QByteArray bytes = [] {
        QFile f(ResourcePath("gif", 255));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

void BM_Tick(benchmark::State& state) {
    CAnimatedPicture pic;
    // The callback schedules nothing, so the steps timed are those the loop asks for itself.
    pic.SetTickScheduler([](int) {});
    if (!pic.Load(TransferGif())) {
        state.SkipWithError("no GIF 255");
        return;
    }
    pic.StartDisplay();
    for (auto _ : state) {
        pic.Tick();
        benchmark::DoNotOptimize(pic.Animator().Canvas().constBits());
    }
}

void BM_MemcpyOfCanvas(benchmark::State& state) {
    // 227 x 50 pixels of four bytes make 45,400 bytes. The size is written out here, not asked of
    // the picture, so it must follow a change of the GIF.
    std::vector<uint8_t> from(227 * 50 * 4, 7), to(227 * 50 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // The pointer escapes here and the next line makes the compiler assume the memory is read;
        // without the pair the copy could be dropped as unused.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void BM_Load(benchmark::State& state) {
    const QByteArray gif = TransferGif();
    CAnimatedPicture pic;
    for (auto _ : state)
        benchmark::DoNotOptimize(pic.Load(gif));
}

void BM_QtReaderAllFrames(benchmark::State& state) {
    const QByteArray gif = TransferGif();
    for (auto _ : state) {
        // Reading runs the device to its end, so each pass needs a fresh buffer and reader. The
        // loop stops when read returns false after the last frame.
        QBuffer buffer;
        buffer.setData(gif);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QImage frame;
        while (reader.read(&frame))
            benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_WalkOnly(benchmark::State& state) {
    const QByteArray gif = TransferGif();
    for (auto _ : state) {
        CGifWalker walker(gif);
        benchmark::DoNotOptimize(walker.CutFrames());
    }
}

BENCHMARK(BM_Tick);
BENCHMARK(BM_MemcpyOfCanvas);
BENCHMARK(BM_Load);
BENCHMARK(BM_QtReaderAllFrames);
BENCHMARK(BM_WalkOnly);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    std::printf("\n");
    // Both times must be positive, which also keeps zero out of the division.
    if (t("BM_Tick") > 0 && t("BM_MemcpyOfCanvas") > 0)
        std::printf("Animation step: %.1fx memcpy of the off-screen picture\n",
                    t("BM_Tick") / t("BM_MemcpyOfCanvas"));
    if (t("BM_Load") > 0 && t("BM_QtReaderAllFrames") > 0)
        std::printf("Load (cut and decode every frame): %.2fx Qt's reader decoding all frames\n",
                    t("BM_Load") / t("BM_QtReaderAllFrames"));
    if (t("BM_WalkOnly") > 0 && t("BM_Load") > 0)
        std::printf("Block walk and cutting: %.1f %% of the load\n", 100.0 * t("BM_WalkOnly") / t("BM_Load"));
    benchmark::Shutdown();
    return 0;
}
