// Hostile JPEGs against honest photographs of the same file size. Each file is decoded as a
// photograph for an order is (in memory, scaled under the picture limit where it must be);
// its time and peak memory are printed beside those of a camera-like photograph of as many
// bytes, decoded the same way in the same run. A refused file costs only the reading of its
// markers.
#include "bench/hostilepairs.h"
#include "bench/peakmemory.h"
#include "bench/ratioreporter.h"
#include "platform/jpeg.h"
#include "tests/common/jpegfixtures.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Case {
    std::string name;
    QByteArray hostile;
    QByteArray honest; // a photograph of about the same size
};

// A camera-like photograph of 4:3 whose file comes within a few per cent of `bytes`.
QByteArray HonestOfSize(qsizetype bytes) {
    double width = std::sqrt(double(bytes) * 1.5);
    QByteArray jpg;
    for (int round = 0; round < 8; ++round) {
        const int w = std::max(16, int(width)), h = std::max(16, w * 3 / 4);
        jpg = CameraLikeJpeg(w, h);
        const double ratio = double(bytes) / double(jpg.size());
        if (std::abs(ratio - 1.0) < 0.03) break;
        width *= std::sqrt(ratio);
    }
    return jpg;
}

// An arithmetic-coded progressive grey picture of 4000 x 4000 (250,000 blocks): a first scan
// of 4 KB, then `empty` scans of no data, each another pass over every block.
QByteArray EmptyScans(int empty) {
    return GreyWithEmptyScans(4000, 4096, empty);
}

// The first component sampled 1 x 1 beside two of 4 x 4: it holds 1 of 33 blocks.
QByteArray CoarseFirstComponent(int size, int dataBytes) {
    return HandMadeJpeg(0xCA, size, size, {{1, 1, 1}, {2, 4, 4}, {3, 4, 4}},
                        {{{1}, 0, 0, 0, 0, QByteArray(dataBytes, '\0')},
                         {{2}, 0, 0, 0, 0, QByteArray()},
                         {{3}, 0, 0, 0, 0, QByteArray()}});
}

std::vector<Case> g_cases;

bool Decode(const QByteArray& jpg) {
    Dib out;
    const JpegResult r = DecodeJpeg(jpg, out);
    benchmark::DoNotOptimize(out.Bits());
    return r.ok;
}

// Decodes once; the growth of the peak resident memory in MiB, and whether it decoded.
long PeakGrowthMiB(const QByteArray& jpg, bool* decoded = nullptr) {
    ResetPeakMemory();
    const long before = PeakMemoryKiB();
    const bool ok = Decode(jpg);
    if (decoded) *decoded = ok;
    return (PeakMemoryKiB() - before) / 1024;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::pair<std::string, QByteArray>> hostile = {
        {"2800 empty scans, 32 KB", EmptyScans(2800)},
        {"12000 empty scans, 131 KB", EmptyScans(12000)},
        {"100000 empty scans, 1 MB", EmptyScans(100000)},
        {"first component 1x1 of 4x4, 100 MP in 3 KB", CoarseFirstComponent(10000, 2900)},
        {"first component 1x1 of 4x4, coefficients of 1 GB in 4 KB", CoarseFirstComponent(16128, 3980)},
        // Blocks paid for at a byte per 64, which arithmetic coding was once allowed.
        {"100 MP grey, arithmetic, 24 KB",
         HandMadeJpeg(0xC9, 10000, 10000, {{1, 1, 1}}, {{{1}, 0, 63, 0, 0, QByteArray(24415, '\0')}})},
        // The most a file may still ask: every component's blocks paid for at a byte per 8.
        {"at the limit: 16 MP grey, arithmetic, 31 KB",
         HandMadeJpeg(0xC9, 4000, 4000, {{1, 1, 1}}, {{{1}, 0, 63, 0, 0, QByteArray(31250, '\0')}})},
        // ... and every pass: 100 scans of 20,000 blocks paid for by 31 KB.
        {"at the limit: 100 scans over 1.3 MP grey, 31 KB",
         [] {
             std::vector<HandScan> scans{{{1}, 0, 0, 0, 0, QByteArray(31250, '\0')}};
             scans.resize(100, HandScan{{1}, 1, 63, 0, 0, QByteArray()});
             return HandMadeJpeg(0xCA, 1280, 1000, {{1, 1, 1}}, scans);
         }()},
    };
    for (auto& [name, jpg] : hostile)
        g_cases.push_back({name, jpg, HonestOfSize(jpg.size())});
    HostilePairs pairs(argc, argv, "honest");
    pairs.Register(g_cases.size(),
                   [](size_t i, bool hostile) { Decode(hostile ? g_cases[i].hostile : g_cases[i].honest); });
    RatioReporter reporter;
    pairs.Run(argc, argv, reporter);
    for (size_t i = 0; i < g_cases.size(); ++i) {
        const Case& c = g_cases[i];
        const double hostile = pairs.Seconds(reporter, i, true);
        const double honest = pairs.Seconds(reporter, i, false);
        if (hostile <= 0) continue; // filtered out
        bool decoded = false;
        const long hostileMiB = PeakGrowthMiB(c.hostile, &decoded);
        const long honestMiB = PeakGrowthMiB(c.honest);
        std::printf("%-58s %7.1f KB  %-9s  %9.2f ms = %8.2fx the honest %6.1f KB photograph's %7.2f ms;"
                    "  peak %5ld MiB (honest %ld MiB)\n",
                    c.name.c_str(), c.hostile.size() / 1024.0, decoded ? "decoded" : "refused", hostile * 1e3,
                    honest > 0 ? hostile / honest : 0.0, c.honest.size() / 1024.0, honest * 1e3, hostileMiB,
                    honestMiB);
    }
    benchmark::Shutdown();
    return 0;
}
