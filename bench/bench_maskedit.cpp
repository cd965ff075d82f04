// The mask editor on a 12-megapixel mask: saving the edited mask as TIFF beside
// libtiff writing the same rows with the same tags alone, and filling a 500 x 500
// rectangle beside a plain loop over the rectangle's pixels (and the same fill on
// a small mask, to show that the cost does not grow with the mask). Ratios at the end.
#include "app/core/maskedit.h"
#include "app/core/maskio.h"
#include "bench/ratioreporter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int32_t kWall = 0x0000FF;

// A wall over the middle third, a roof above, white elsewhere; the 500 x 500
// rectangle lies inside the wall.
Dib MakeMask(int width, int height) {
    Dib mask(width, height, 0xFF);
    for (int y = height / 3; y < height; ++y)
        for (int x = width / 6; x < width * 5 / 6; ++x)
            mask.SetPixelAt(x, y, kWall);
    for (int y = 0; y < height / 3; ++y)
        for (int x = 0; x < width; ++x)
            mask.SetPixelAt(x, y, 0x00FF00);
    return mask;
}

struct Scene {
    QTemporaryDir dir;
    Dib mask = MakeMask(kWidth, kHeight);
    Dib small = MakeMask(900, 900);
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SaveMaskTiff(benchmark::State& state) {
    Scene& s = TheScene();
    const QString path = s.Path("Img_1.ms2");
    for (auto _ : state)
        if (!WriteTiffMask(s.mask, path)) state.SkipWithError("write failed");
}
BENCHMARK(BM_SaveMaskTiff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// libtiff alone: the same tags and rows to the final name, no checks, no rename.
void BM_LibtiffAlone(benchmark::State& state) {
    Scene& s = TheScene();
    const QByteArray path = QFile::encodeName(s.Path("ref.ms2"));
    std::array<uint16_t, 256> transfer{};
    for (int i = 0; i < 256; ++i)
        transfer[size_t(i)] = MaskTransferEntry(i);
    const float reference[6] = {0.f, 255.f, 0.f, 255.f, 0.f, 255.f};
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
        TIFFSetField(t, TIFFTAG_REFERENCEBLACKWHITE, reference);
        TIFFSetField(t, TIFFTAG_TRANSFERFUNCTION, transfer.data(), transfer.data(), transfer.data());
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), s.mask.TopRow(y), row.size());
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
    }
}
BENCHMARK(BM_LibtiffAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each run cuts the rectangle into the other of two new-part colours, so every run
// writes all its 250,000 pixels.
std::vector<PolyPoint> Rectangle(const Dib& mask) {
    const int x0 = mask.Width() / 2 - 250, y0 = mask.Height() * 2 / 3 - 250;
    // The crossing test holds columns x0+1 .. x0+500 and rows y0 .. y0+499.
    return {{x0, y0}, {x0 + 500, y0}, {x0 + 500, y0 + 500}, {x0, y0 + 500}};
}

void FillBench(benchmark::State& state, Dib& mask) {
    const std::vector<PolyPoint> r = Rectangle(mask);
    FillOutline(mask, r.data(), 4, kWall, 0);
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillOutline(mask, r.data(), 4, EditorPartKey(1 - n), n));
        n = 1 - n;
    }
}
void BM_FillOutline(benchmark::State& state) {
    FillBench(state, TheScene().mask);
}
BENCHMARK(BM_FillOutline)->Unit(benchmark::kMicrosecond);
void BM_FillOutlineSmallMask(benchmark::State& state) {
    FillBench(state, TheScene().small);
}
BENCHMARK(BM_FillOutlineSmallMask)->Unit(benchmark::kMicrosecond);

// The plain loop: every pixel of the rectangle, compare and write.
void BM_PlainLoop(benchmark::State& state) {
    Dib mask = TheScene().mask;
    const std::vector<PolyPoint> r = Rectangle(mask);
    FillOutline(mask, r.data(), 4, kWall, 0);
    int n = 1;
    for (auto _ : state) {
        const int32_t key = EditorPartKey(1 - n);
        int64_t changed = 0;
        for (int y = r[0].y; y < r[2].y; ++y)
            for (int x = r[0].x + 1; x <= r[2].x; ++x) {
                uint8_t* p = mask.TopRow(y) + 3 * x;
                if (((p[0] << 16) | (p[1] << 8) | p[2]) == key) {
                    p[0] = uint8_t(n);
                    p[1] = 1;
                    p[2] = 1;
                    ++changed;
                }
            }
        benchmark::DoNotOptimize(changed);
        n = 1 - n;
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TheScene();
    std::printf("Mask %d x %d\n", kWidth, kHeight);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    std::printf("\n");
    if (t("BM_SaveMaskTiff") > 0 && t("BM_LibtiffAlone") > 0)
        std::printf("SaveMaskTiff: %.2fx libtiff alone\n", t("BM_SaveMaskTiff") / t("BM_LibtiffAlone"));
    if (t("BM_FillOutline") > 0 && t("BM_PlainLoop") > 0)
        std::printf("FillOutline 500 x 500: %.2fx the plain loop\n", t("BM_FillOutline") / t("BM_PlainLoop"));
    if (t("BM_FillOutline") > 0 && t("BM_FillOutlineSmallMask") > 0)
        std::printf("FillOutline on 12 MP vs a 900 x 900 mask: %.2fx\n",
                    t("BM_FillOutline") / t("BM_FillOutlineSmallMask"));
    benchmark::Shutdown();
    return 0;
}
