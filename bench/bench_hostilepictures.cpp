// Hostile pictures that are not JPEG photographs by name, against a tiny picture read the same
// way in the same run: a JPEG-compressed TIFF mask read for a 100-megapixel photograph (the mask
// reads of opening a photograph: TIFF, then BMP), and a JPEG-like file named .bmp, with a stray
// byte after its start marker and thousands of empty scans, through Dib::Load and through the
// order wizard's crop viewer. Each prints its time and the growth of the peak memory beside the
// tiny picture's.
#include "app/core/maskio.h"
#include "bench/hostilepairs.h"
#include "bench/peakmemory.h"
#include "bench/ratioreporter.h"
#include "platform/dib.h"
#include "service/cropviewer.h"
#include "tests/common/jpegfixtures.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {
struct Case {
    std::string name;
    QString hostile, tiny; // the files
    QSize photograph;      // masks: the photograph's size, hostile and tiny
    QSize tinyPhotograph;
    std::function<bool(const QString& path, const QSize& photograph)> read;
};

std::vector<Case> g_cases;

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

// The JPEG of the hostile mask: 100 megapixels of three components in 19 KB, arithmetic-coded
// and progressive, so that the decoder holds every coefficient at once: a first scan of the DC
// values, then 99 of no data, each another pass over every block.
QByteArray MaskStrip() {
    std::vector<HandScan> scans{{{1, 2, 3}, 0, 0, 0, 0, QByteArray(19 * 1024, '\0')}};
    for (int i = 1; i < 100; ++i)
        scans.push_back({{1, 2, 3}, 0, 0, 0, 0, QByteArray()});
    return HandMadeJpeg(0xCA, 10000, 10000, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}, scans);
}

// A grey picture of 4000 x 4000 coded progressively: a first scan of 4 KB, then `empty`
// scans of no data; one stray byte after the start marker.
QByteArray StrayByteEmptyScans(int empty) {
    return GreyWithEmptyScans(4000, 4096, empty).insert(2, '\0');
}

bool ReadMask(const QString& path, const QSize& photograph) {
    Dib mask;
    return ReadTiffMask(mask, path, photograph) || ReadBmpMask(mask, path, photograph);
}

bool LoadDib(const QString& path, const QSize&) {
    Dib picture;
    const bool ok = picture.Load(path);
    benchmark::DoNotOptimize(picture.Bits());
    return ok;
}

bool LoadInCropViewer(const QString& path, const QSize&) {
    CCropViewer viewer;
    return viewer.LoadImage(path);
}

// Reads once; the growth of the peak resident memory in MiB, and whether it read.
long PeakGrowthMiB(const Case& c, bool hostile, bool* read) {
    ResetPeakMemory();
    const long before = PeakMemoryKiB();
    *read = hostile ? c.read(c.hostile, c.photograph) : c.read(c.tiny, c.tinyPhotograph);
    return (PeakMemoryKiB() - before) / 1024;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString jpegMask = dir.filePath("jpeg.ms2"), tinyMask = dir.filePath("tiny.ms2");
    const QByteArray strip = MaskStrip();
    Write(jpegMask, HandMadeTiff({10000, 10000, 7, 0, 0, uint32_t(strip.size()), strip}));
    Dib tiny(4, 3, 200);
    if (!WriteTiffMask(tiny, tinyMask)) return 1;
    const QString strayBmp = dir.filePath("stray.bmp"), tinyBmp = dir.filePath("tiny.bmp");
    Write(strayBmp, StrayByteEmptyScans(2800));
    if (!tiny.SaveBmp(tinyBmp)) return 1;
    g_cases = {
        {"JPEG-compressed TIFF mask for a 100 MP photograph", jpegMask, tinyMask, QSize(10000, 10000),
         QSize(4, 3), ReadMask},
        {"FF D8, stray byte, 2800 empty scans, .bmp: Dib::Load", strayBmp, tinyBmp, {}, {}, LoadDib},
        {"FF D8, stray byte, 2800 empty scans, .bmp: crop viewer",
         strayBmp,
         tinyBmp,
         {},
         {},
         LoadInCropViewer},
    };
    HostilePairs pairs(argc, argv, "tiny");
    pairs.Register(g_cases.size(), [](size_t i, bool hostile) {
        const Case& c = g_cases[i];
        benchmark::DoNotOptimize(hostile ? c.read(c.hostile, c.photograph)
                                         : c.read(c.tiny, c.tinyPhotograph));
    });
    RatioReporter reporter;
    pairs.Run(argc, argv, reporter);
    for (size_t i = 0; i < g_cases.size(); ++i) {
        const Case& c = g_cases[i];
        const double hostile = pairs.Seconds(reporter, i, true);
        const double reference = pairs.Seconds(reporter, i, false);
        if (hostile <= 0) continue; // filtered out
        bool read = false, tinyRead = false;
        const long hostileMiB = PeakGrowthMiB(c, true, &read);
        const long tinyMiB = PeakGrowthMiB(c, false, &tinyRead);
        std::printf("%-56s %6.1f KB  %-7s  %9.3f ms (%+9.3f ms, %8.1fx the tiny picture's %6.3f ms%s);"
                    "  peak %5ld MiB (tiny %ld MiB)\n",
                    c.name.c_str(), QFile(c.hostile).size() / 1024.0, read ? "read" : "refused",
                    hostile * 1e3, (hostile - reference) * 1e3, reference > 0 ? hostile / reference : 0.0,
                    reference * 1e3, tinyRead ? "" : ", NOT READ", hostileMiB, tinyMiB);
    }
    benchmark::Shutdown();
    return 0;
}
