// Drawing effects on a 400 x 300 area, each beside a reference measured in the
// same run: a textured fill (8-bit palette) beside a straightforward per-pixel
// 32-bit fill of the same three-colour shade; the soft shadow with a 31-pixel
// blur beside the same shadow with a 5-pixel blur (running sums: the cost must
// not grow with the blur) and beside a naive box filter; the 64-band gradient
// beside Qt's own linear gradient. The ratios are printed at the end.
#include "bench/ratioreporter.h"
#include "ui/draweffects.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Draws the same area with the effects class and with simpler stand-alone code, so that each cost
// can be read as a ratio. Nearly all the benchmarks paint into one shared image, which works
// because they run one after another and each painter ends with its function. The area's size and
// the three colours are common to both sides, and main pairs the times by benchmark name.
constexpr int W = 400, H = 300;
const ColorRef kColour = MakeRgb(0x36, 0x9A, 0xA8), kMiddle = MakeRgb(0xF2, 0xC1, 0x4E),
               kEnd = MakeRgb(0x1F, 0x3E, 0x5C);

QImage& Target() {
    // The 40 spare pixels each way leave room for the shadow's offset of 6 plus the largest blur
    // of 31, 37 in all.
    static QImage img(W + 40, H + 40, QImage::Format_RGB32);
    return img;
}

void BM_TexturedFill(benchmark::State& state) {
    CDrawEffects fx;
    // A fixed seed repeats the same noise in every run.
    fx.SeedNoise(1);
    QPainter p(&Target());
    for (auto _ : state) {
        fx.FillEffect(p, EFFECT_DIAGSHADE, QRect(0, 0, W, H), kColour, kMiddle, kEnd, 20, 30);
        benchmark::ClobberMemory();
    }
}

// The same shade computed colour by colour for every pixel, straight into 32 bits.
void BM_PerPixelReference(benchmark::State& state) {
    uint32_t seed = 1;
    auto rnd = [&seed] {
        // The unsigned product wraps modulo 2^32 by definition, and the bits taken give 0 to
        // 32767. The seed runs on across pixels and iterations.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) & 0x7FFF);
    };
    QImage& img = Target();
    // D is 819, so rnd() / D gives 0 to 40, and taking F away leaves noise of -20 to 20. F and the
    // 30 per cent blend below repeat the last two arguments of the FillEffect call.
    const int F = 20, D = 32767 / 40;
    auto lerp = [](int a, int b, int t, int n) { return (a * (n - t) + b * t) / n; };
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            // Rows are counted from the bottom, so the top row has r = 299.
            const int r = H - 1 - y;
            for (int x = 0; x < W; ++x) {
                const int S = (255 - 2 * F) / 2;
                // S is 107. The top left pixel gets 107 + 106 + 20 = 233 before noise, the bottom
                // right one 0 + 0 + 20 = 20, so with noise v stays within 0 to 253.
                const int v = std::clamp(S * (W - x) / W + S * r / H + F + rnd() / D - F, 0, 255);
                int cr, cg, cb;
                // Values up to 128 run from the end colour to the middle one. Above that the
                // weight is v - 127, so 255 would give 128 of 128, exactly kColour.
                if (v <= 128) {
                    cr = lerp(GetRValue(kEnd), GetRValue(kMiddle), v, 128);
                    cg = lerp(GetGValue(kEnd), GetGValue(kMiddle), v, 128);
                    cb = lerp(GetBValue(kEnd), GetBValue(kMiddle), v, 128);
                } else {
                    cr = lerp(GetRValue(kMiddle), GetRValue(kColour), v - 127, 128);
                    cg = lerp(GetGValue(kMiddle), GetGValue(kColour), v - 127, 128);
                    cb = lerp(GetBValue(kMiddle), GetBValue(kColour), v - 127, 128);
                }
                // 30 per cent of the main colour is mixed in. For a red of 242 and a main red of
                // 54 this gives (16940 + 1620) / 100 = 185.
                cr = (cr * 70 + GetRValue(kColour) * 30) / 100;
                cg = (cg * 70 + GetGValue(kColour) * 30) / 100;
                cb = (cb * 70 + GetBValue(kColour) * 30) / 100;
                line[x] = qRgb(cr, cg, cb);
            }
        }
        benchmark::ClobberMemory();
    }
}

// The ellipse is drawn once and kept, and later calls share its pixels, so building it is not part
// of the timed loop.
QImage Shape() {
    static QImage img = [] {
        QImage s(W, H, QImage::Format_ARGB32);
        s.fill(Qt::transparent);
        QPainter p(&s);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(40, 40, W - 80, H - 80));
        return s;
    }();
    return img;
}

// Only the blur differs between the two callers, so their ratio shows how the cost depends on it.
void SoftShadow(benchmark::State& state, int blur) {
    CDrawEffects fx;
    QPainter p(&Target());
    const QImage shape = Shape();
    for (auto _ : state) {
        fx.DrawBitmap(p, 0, 0, W, H, shape, false, 0, DE_SOFTSHADOW, true, 6, 6, blur, blur,
                      MakeRgb(96, 96, 96));
        benchmark::ClobberMemory();
    }
}
void BM_SoftShadowBlur5(benchmark::State& state) {
    SoftShadow(state, 5);
}
void BM_SoftShadowBlur31(benchmark::State& state) {
    SoftShadow(state, 31);
}

// A box filter that sums the whole window at every pixel.
void BM_NaiveBoxBlur31(benchmark::State& state) {
    std::vector<int> src(size_t(W) * H, 200), dst(size_t(W) * H);
    // 15 pixels to each side and the centre make a window of 31 x 31 = 961 reads per pixel, about
    // 115 million in a pass.
    const int k = 15;
    for (auto _ : state) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int sum = 0;
                for (int dy = -k; dy <= k; ++dy)
                    for (int dx = -k; dx <= k; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        // Positions outside count as 255 and the divisor stays 961. At a corner
                        // 256 positions are inside, so the result is (256 * 200 + 705 * 255) / 961
                        // = 240.
                        sum += (xx < 0 || yy < 0 || xx >= W || yy >= H) ? 255 : src[size_t(yy) * W + xx];
                    }
                dst[size_t(y) * W + x] = sum / (31 * 31);
            }
        benchmark::DoNotOptimize(dst.data());
    }
}

void BM_Gradient64Bands(benchmark::State& state) {
    CDrawEffects fx;
    QPainter p(&Target());
    for (auto _ : state) {
        fx.FillGradient(p, QRect(0, 0, W, H), kColour, kEnd, true);
        benchmark::ClobberMemory();
    }
}

void BM_QtLinearGradient(benchmark::State& state) {
    QPainter p(&Target());
    // The gradient runs along x only and has the same two end colours as the banded one. It is set
    // up outside the loop, so only the filling is timed.
    QLinearGradient g(0, 0, W, 0);
    g.setColorAt(0, ToQColor(kColour));
    g.setColorAt(1, ToQColor(kEnd));
    for (auto _ : state) {
        p.fillRect(QRect(0, 0, W, H), g);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_TexturedFill);
BENCHMARK(BM_PerPixelReference);
BENCHMARK(BM_SoftShadowBlur5);
BENCHMARK(BM_SoftShadowBlur31);
BENCHMARK(BM_NaiveBoxBlur31);
BENCHMARK(BM_Gradient64Bands);
BENCHMARK(BM_QtLinearGradient);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    // Divides the first time by the second and prints nothing unless both are positive.
    auto ratio = [&](const char* label, const char* a, const char* b) {
        if (t(a) > 0 && t(b) > 0) std::printf("%s: %.2fx\n", label, t(a) / t(b));
    };
    std::printf("\n");
    ratio("Textured fill / per-pixel 32-bit reference", "BM_TexturedFill", "BM_PerPixelReference");
    ratio("Soft shadow blur 31 / blur 5", "BM_SoftShadowBlur31", "BM_SoftShadowBlur5");
    ratio("Soft shadow blur 31 / naive box blur 31", "BM_SoftShadowBlur31", "BM_NaiveBoxBlur31");
    ratio("64-band gradient / Qt linear gradient", "BM_Gradient64Bands", "BM_QtLinearGradient");
    benchmark::Shutdown();
    return 0;
}
