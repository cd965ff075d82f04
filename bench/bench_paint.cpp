// Part painting and loading on a 12-megapixel photograph whose largest part covers
// about a third of it. Each fast operation is measured beside (a) the plain
// reference painter, which walks the whole picture as the painting rules are
// written, and (b) memcpy of the part's bytes; loading is measured beside
// decoding the same JPEG and TIFF with libjpeg and libtiff alone. The ratios are
// printed at the end.
#include "app/core/maskio.h"
#include "app/core/paintcore.h"
#include "bench/ratioreporter.h"
#include "platform/jpeg.h"
#include "tests/appcore/test_paint_reference.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// In a key the lowest byte is red and the highest blue, so kRoof is green and kDoor is blue.
constexpr int32_t kWall = 0x0000FF; // red
constexpr int32_t kRoof = 0x00FF00;
constexpr int32_t kDoor = 0xFF0000;

// Everything the benchmarks share: the two files on disk, the painter under test and the reference
// painter. State left in core or ref by one benchmark is still there for the next, so each
// painting benchmark sets its own inputs before its loop.
struct Scene {
    // Declared first and so destroyed last. The files in it must outlive the constructor, because
    // the loading and decoding benchmarks open them again in each iteration.
    QTemporaryDir dir;
    QString photoPath, maskPath;
    Dib photo, mask;
    CPaintCore core;
    ReferencePainter ref;
    int64_t partPixels = 0;

    Scene() {
        photo.Create(kWidth, kHeight);
        mask.Create(kWidth, kHeight);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = photo.TopRow(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same picture
                // in each run, so timings stay comparable. The noise is taken from the top byte
                // because the low bits of such a generator repeat after short periods.
                noise = noise * 1664525u + 1013904223u;
                // A slope to the right and downwards plus noise of 0 to 15. At x = 2000, y = 1500
                // it gives 60 + 60 + 30 = 150, plus the noise.
                const int shade = 60 + (x * 120) / kWidth + (y * 60) / kHeight + int((noise >> 24) % 16);
                p[0] = uint8_t(shade);
                p[1] = uint8_t(shade + 10);
                p[2] = uint8_t(shade + 20);
            }
        }
        // A wall of about a third, a roof above it, a door inside the wall, white elsewhere.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int32_t key = 0xFFFFFF;
                // The wall's right edge waves around 1000 + 1520 = 2520 by up to 80 pixels, so the
                // length of its runs varies from row to row.
                const int edge = kWidth / 4 + kWidth * 38 / 100 + int(80 * std::sin(y / 60.0));
                if (y > kHeight / 8 && x > kWidth / 4 && x < edge) key = kWall;
                if (y <= kHeight / 8 && x > kWidth / 4 && x < kWidth * 3 / 4) key = kRoof;
                // Tested last, so the door overrides the wall. It spans x 2001 to 2299, left of
                // the edge's minimum of 2440, and therefore splits the wall's lower rows into two
                // runs each.
                if (y > kHeight * 2 / 3 && x > kWidth / 2 && x < kWidth / 2 + 300) key = kDoor;
                mask.SetPixelAt(x, y, key);
            }
        photoPath = dir.filePath(QStringLiteral("house.jpg"));
        maskPath = dir.filePath(QStringLiteral("house.ms2"));
        QByteArray jpeg;
        EncodeJpeg(photo, 90, jpeg);
        QFile f(photoPath);
        if (f.open(QIODevice::WriteOnly)) f.write(jpeg);
        // Closing flushes the bytes to disk, which must happen before LoadImage opens the file
        // below.
        f.close();
        // The mask must also be on disk before LoadImage: the core is given only the photograph's
        // path, yet its mask is read from it further down.
        WriteTiffMask(mask, maskPath);

        core.LoadImage(photoPath, true);
        // Pins the shift key as not pressed, so the keyboard cannot change what is painted. The
        // reference gets the same setting through shiftDown.
        core.SetShiftKeyProbe([] { return false; });
        // The first byte of each texture pixel varies between 80 and 249: at x = 10, y = 10 it is
        // 80 + (70 + 130) % 170 = 110.
        Dib texture(kTextureSize, kTextureSize);
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x)
                texture.Row(y)[3 * x] = uint8_t(80 + (x * 7 + y * 13) % 170);
        core.SetTexture(texture);
        core.patternIndex = 99;

        // The reference starts from what the core loaded, not from the generated photo. JPEG is
        // lossy, so the decoded pixels differ from those in photo, and both painters must work on
        // the same ones.
        ref.image = core.Image();
        ref.unpainted = core.Unpainted();
        ref.mask = core.Mask();
        ref.texture = texture;
        partPixels = core.Index().RunsOfKey(kWall).pixels;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_PaintPartColor(benchmark::State& state) {
    Scene& s = TheScene();
    s.core.partKey = kWall;
    s.core.paintColor = 0x3366CC;
    // The brightness is derived from the paint colour in the same way for the reference. Change
    // the colour or the offset in both benchmarks or the ratio compares different work.
    s.core.brightness = BrightnessOffset(0x3366CC);
    for (auto _ : state) {
        s.core.PaintPartColor();
        // Makes the compiler treat the picture as used, so that it cannot drop the painting as
        // dead work.
        benchmark::DoNotOptimize(s.core.Image().Bits());
    }
}

void BM_PaintPartColorReference(benchmark::State& state) {
    Scene& s = TheScene();
    s.ref.partKey = kWall;
    s.ref.paintColor = 0x3366CC;
    s.ref.brightness = BrightnessOffset(0x3366CC);
    for (auto _ : state) {
        s.ref.PaintPartColor();
        benchmark::DoNotOptimize(s.ref.image.Bits());
    }
}

void BM_PaintPartPattern(benchmark::State& state) {
    Scene& s = TheScene();
    // The pattern is assigned outside the loop, so only PaintPartPattern is timed. The colours
    // must match those given to the reference below.
    s.core.SetPartPattern(kWall, 0x3366CC, 0xCCEEFF, 99);
    for (auto _ : state) {
        s.core.PaintPartPattern();
        benchmark::DoNotOptimize(s.core.Image().Bits());
    }
}

void BM_PaintPartPatternReference(benchmark::State& state) {
    Scene& s = TheScene();
    s.ref.shiftDown = false;
    s.ref.SetPartPattern(kWall, 0x3366CC, 0xCCEEFF);
    for (auto _ : state) {
        s.ref.PaintPartPattern();
        benchmark::DoNotOptimize(s.ref.image.Bits());
    }
}

void BM_SliderStep(benchmark::State& state) {
    Scene& s = TheScene();
    s.core.partKey = kWall;
    s.core.paintColor = 0x3366CC;
    int offset = 0;
    for (auto _ : state) {
        s.core.SetBrightness(offset, true, 1);
        // Runs through 0 to 128 and starts again at 0, so no two successive steps ask for the same
        // brightness.
        offset = (offset + 1) % 129;
        benchmark::DoNotOptimize(s.core.Image().Bits());
    }
}

void BM_SliderStepReference(benchmark::State& state) {
    Scene& s = TheScene();
    s.ref.partKey = kWall;
    s.ref.paintColor = 0x3366CC;
    int offset = 0;
    for (auto _ : state) {
        // The reference has no separate slider path here: a step is a new brightness followed by a
        // full repaint of the part.
        s.ref.brightness = offset;
        s.ref.PaintPartColor();
        offset = (offset + 1) % 129;
        benchmark::DoNotOptimize(s.ref.image.Bits());
    }
}

// memcpy of the part's bytes where they lie: run by run from the unpainted copy
// into the shown picture, the same bytes painting reads and writes.
void BM_MemcpyOfPart(benchmark::State& state) {
    Scene& s = TheScene();
    const CPartIndex::Span span = s.core.Index().RunsOfKey(kWall);
    Dib& image = s.core.Image();
    const Dib& unpainted = s.core.Unpainted();
    for (auto _ : state) {
        // A run covers x0 up to but not including x1, at three bytes a pixel. With x0 = 1001 and
        // x1 = 2500, 4497 bytes are copied from byte 3003 of the row.
        for (const CPartIndex::Run* run = span.begin; run != span.end; ++run)
            std::memcpy(image.Row(run->row) + 3 * run->x0, unpainted.Row(run->row) + 3 * run->x0,
                        size_t(3) * (run->x1 - run->x0));
        benchmark::DoNotOptimize(image.Bits());
        // Counts all memory as read at this point, so the copied bytes must really be written in
        // each iteration.
        benchmark::ClobberMemory();
    }
}

void BM_LoadPhotographAndMask(benchmark::State& state) {
    Scene& s = TheScene();
    // One core serves all iterations, so its construction is not timed and each pass loads over
    // the previous picture.
    CPaintCore core;
    for (auto _ : state) {
        core.LoadImage(s.photoPath, true);
        benchmark::DoNotOptimize(core.Mask().Bits());
    }
}

// The decoders alone: libjpeg into one buffer, libtiff's scanlines into another.
void BM_DecodersAlone(benchmark::State& state) {
    Scene& s = TheScene();
    // Kept outside the loop, so only the first iteration has to allocate them; later resizes to
    // the same size reuse the memory.
    std::vector<uint8_t> pixels, maskPixels;
    for (auto _ : state) {
        QFile f(s.photoPath);
        f.open(QIODevice::ReadOnly);
        // Reading the file is part of the timed work, as LoadImage also starts from a path.
        const QByteArray data = f.readAll();
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        // libjpeg keeps this pointer and does not copy the bytes, so data must live until decoding
        // has finished.
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                     (unsigned long)data.size());
        jpeg_read_header(&cinfo, TRUE);
        // Has to follow jpeg_read_header, which sets the default output colour space, and precede
        // jpeg_start_decompress, which fixes it. The result is three bytes a pixel, blue first.
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * 3;
        pixels.resize(stride * cinfo.output_height);
        // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out
        // afresh before each call.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);

        TIFF* tif = TIFFOpen(QFile::encodeName(s.maskPath).constData(), "r");
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        // Three bytes a pixel without row padding: 4000 * 3 * 3000 = 36,000,000 bytes for this
        // mask.
        maskPixels.resize(size_t(w) * 3 * h);
        for (uint32_t y = 0; y < h; ++y)
            TIFFReadScanline(tif, maskPixels.data() + size_t(w) * 3 * y, y, 0);
        TIFFClose(tif);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(maskPixels.data());
    }
}

BENCHMARK(BM_PaintPartColor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPartColorReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPartPattern)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPartPatternReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SliderStepReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MemcpyOfPart)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadPhotographAndMask)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodersAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // The loaders use Qt's file classes and image readers; no window is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable above must be
    // set first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the scene now, so that its construction is not timed inside whichever benchmark would
    // otherwise call it first.
    TheScene();
    std::printf("Photograph %d x %d, wall part %lld pixels (%.1f %%)\n", kWidth, kHeight,
                (long long)TheScene().partPixels,
                100.0 * double(TheScene().partPixels) / (double(kWidth) * kHeight));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    const double copy = t("BM_MemcpyOfPart");
    auto line = [&](const char* label, const char* fast, const char* reference) {
        // Prints nothing unless all three times are positive, which also keeps the divisions below
        // defined.
        if (t(fast) <= 0 || t(reference) <= 0 || copy <= 0) return;
        // With 5 ms for the fast version, 50 ms for the reference and 4 ms for memcpy, this prints
        // 10.0x faster and 1.25x memcpy.
        std::printf("%s: %.1fx faster than reference, %.2fx memcpy\n", label, t(reference) / t(fast),
                    t(fast) / copy);
    };
    std::printf("\n");
    line("PaintPartColor", "BM_PaintPartColor", "BM_PaintPartColorReference");
    line("PaintPartPattern", "BM_PaintPartPattern", "BM_PaintPartPatternReference");
    line("Slider step", "BM_SliderStep", "BM_SliderStepReference");
    // Loading is compared with the decoders, not memcpy; what exceeds 1.00x is time spent beyond
    // plain decoding.
    if (t("BM_DecodersAlone") > 0)
        std::printf("Loading photograph and mask: %.2fx the decoders alone\n",
                    t("BM_LoadPhotographAndMask") / t("BM_DecodersAlone"));
    benchmark::Shutdown();
    return 0;
}
