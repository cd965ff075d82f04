// A 35-megapixel 8-bit grey scan as the scanner source delivers it: the packed
// DIB converted to 24 bits and cropped to a frame inside it, and the converted
// picture fitted to the order size (1600 x 1200). Each beside memcpy of the
// same bytes into a buffer allocated for it, as the steps allocate theirs: the
// 24-bit picture's bytes (what the conversion writes, what the fit reads), and
// the scan's bytes for a second view of the conversion.
#include "bench/ratioreporter.h"
#include "platform/packeddib.h"
#include "service/core/cropframe.h"
#include "service/core/orderdata.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int kWidth = 7000;
constexpr int kHeight = 5000; // 35 megapixels

struct Scene {
    std::vector<uint8_t> scan; // packed DIB, 8 bits with a grey palette
    Dib picture;               // the scan in 24 bits
    Scene() {
        const size_t rowBytes = (kWidth + 3) & ~3;
        scan.assign(40 + 1024 + rowBytes * kHeight, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                scan[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        put32(0, 40);
        put32(4, kWidth);
        put32(8, kHeight);
        scan[12] = 1;
        scan[14] = 8;
        put32(32, 256);
        for (int i = 0; i < 256; ++i)
            scan[40 + 4 * size_t(i)] = scan[41 + 4 * size_t(i)] = scan[42 + 4 * size_t(i)] = uint8_t(i);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                scan[1064 + size_t(y) * rowBytes + size_t(x)] = uint8_t((x * 3 + y * 7) >> 4);
        PackedDibToDib(scan.data(), scan.size(), picture);
    }
};
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The frame a user would draw: a margin of a tenth on each side.
const CropCorners kFrame = {QPoint(700, 500), QPoint(6300, 500), QPoint(6300, 4500), QPoint(700, 4500)};

void BM_ConvertAndCrop(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        Dib picture;
        if (!PackedDibToDib(s.scan.data(), s.scan.size(), picture)) state.SkipWithError("conversion refused");
        picture.CropInPlace(CropRect(kFrame, picture.Width(), picture.Height()));
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_ConvertAndCrop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A new destination each time: its pages are first touched by the copy, as a
// new picture's are by the conversion.
void CopyToNewBuffer(benchmark::State& state, const uint8_t* from, size_t size) {
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> to(new uint8_t[size]);
        std::memcpy(to.get(), from, size);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
}

void BM_MemcpyScan(benchmark::State& state) {
    CopyToNewBuffer(state, TheScene().scan.data(), TheScene().scan.size());
}
BENCHMARK(BM_MemcpyScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FitOrderImage(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        state.PauseTiming();
        Dib picture = s.picture;
        state.ResumeTiming();
        FitOrderImage(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_FitOrderImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemcpyPicture(benchmark::State& state) {
    CopyToNewBuffer(state, TheScene().picture.Bits(), TheScene().picture.ByteSize());
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TheScene();
    std::printf("Scan %d x %d, 8 bits\n", kWidth, kHeight);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    std::printf("\n");
    if (t("BM_ConvertAndCrop") > 0 && t("BM_MemcpyScan") > 0)
        std::printf("Convert to 24 bits and crop: %.2fx memcpy of the scan's bytes, %.2fx memcpy of the "
                    "24-bit picture's\n",
                    t("BM_ConvertAndCrop") / t("BM_MemcpyScan"),
                    t("BM_ConvertAndCrop") / t("BM_MemcpyPicture"));
    if (t("BM_FitOrderImage") > 0 && t("BM_MemcpyPicture") > 0)
        std::printf("FitOrderImage to 1600 x 1200: %.2fx memcpy of the picture's bytes\n",
                    t("BM_FitOrderImage") / t("BM_MemcpyPicture"));
    benchmark::Shutdown();
    return 0;
}
