// The plan file of 1,000 plans with 10 painted parts each: reading it with LoadPlans
// against pugixml parsing the same file alone, and writing it against pugixml saving
// the same tree to memory, measured in the same run.
#include "app/core/plans.h"
#include "bench/ratioreporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

namespace {

// main fills these three before the benchmarks run, and the benchmarks only read them, so their
// order does not matter.
QString g_path;
std::vector<CPlanData> g_plans;
pugi::xml_document g_tree;

std::vector<CPlanData> MakePlans() {
    std::vector<CPlanData> plans;
    for (int p = 0; p < 1000; ++p) {
        CPlanData plan;
        plan.id = p + 1;
        // The ampersand here and the angle brackets in the palette names must be escaped in XML,
        // and the letters ö and ä take two bytes each in UTF-8, so the benchmarks cover those
        // paths too.
        plan.name = QStringLiteral("Kesämökki %1 & piha").arg(p);
        plan.path = QStringLiteral("/home/anna/Kuvat/Talot/talo_%1.jpg").arg(p);
        for (int i = 0; i < 10; ++i) {
            CPlanColorItem r;
            // p stays below 1000 and fits in the low 16 bits, so no two parts share a key, even
            // across plans: part 2 of plan index 5 gets 0x20005.
            r.maskColor = 0x10000 * i + p;
            r.selColor = 0x123456 + i;
            // True for i = 0, 3, 6 and 9, so four of the ten parts carry pattern data, with
            // kuvioIndex 0, 3, 0 and 3. The others keep the defaults of CPlanColorItem.
            if (i % 3 == 0) {
                r.baseColor = 0xF0E0D0;
                r.topColor = 0x400000;
                r.kuvioIndex = i % 6;
                r.baseColorName = QStringLiteral("KSR 2002 Light");
                r.baseMapName = QStringLiteral("Trim colours");
                r.topColorName = QStringLiteral("KSR 5555 Red");
                r.topMapName = QStringLiteral("Trim colours");
            }
            r.brighness = 40 + i;
            r.partName = QStringLiteral("Part %1").arg(i);
            r.colorName = QStringLiteral("KSR %1 Brick").arg(1000 + i);
            r.mapName = QStringLiteral("Facade");
            for (int c = 0; c < 3; ++c)
                r.AddPalette(c + 1, QStringLiteral("Product %1 <exterior>").arg(c));
            r.index = i;
            plan.colors.push_back(r);
        }
        plans.push_back(plan);
    }
    return plans;
}

// Reference: pugixml parses the file, nothing else.
void BM_PugixmlParse(benchmark::State& state) {
    // Converted once outside the loop, so the conversion does not count as parsing time.
    const std::string path = g_path.toStdString();
    for (auto _ : state) {
        // A new document each time, so building the tree and freeing it are both timed, as the
        // vector of plans is in BM_LoadPlans.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
}

void BM_LoadPlans(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<CPlanData> plans;
        LoadPlans(g_path, plans);
        benchmark::DoNotOptimize(plans.data());
    }
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml hands over its output in pieces, so each call must append to what is already there.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Reference: pugixml saves the same tree to memory.
void BM_PugixmlSave(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh writer starts with an empty string; a reused one would grow with each iteration.
        StringWriter w;
        g_tree.save(w, "\t", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
        benchmark::DoNotOptimize(w.out.data());
    }
}

void BM_WritePlans(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray bytes = PlansXmlBytes(g_plans);
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlans)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("Plans.xml"));
    g_plans = MakePlans();
    QString error;
    // The file has to exist before anything is measured: LoadPlans and pugixml both read it, and
    // g_tree is loaded from it.
    if (!SavePlansFile(g_path, g_plans, &error)) {
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(g_path), qPrintable(error));
        return 1;
    }
    // Loading the tree from the saved file gives BM_PugixmlSave the same content that
    // BM_WritePlans produces from g_plans.
    if (!g_tree.load_file(g_path.toStdString().c_str())) return 1;
    const qint64 size = QFile(g_path).size();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The times are held by the reporter, so they can still be read after Shutdown.
    const double parse = reporter.Seconds("BM_PugixmlParse"), load = reporter.Seconds("BM_LoadPlans");
    const double save = reporter.Seconds("BM_PugixmlSave"), write = reporter.Seconds("BM_WritePlans");
    std::printf("Plans.xml of 1000 plans x 10 parts, %lld bytes\n", static_cast<long long>(size));
    // Here the program's own time is on top, so smaller is better: 30 ms against 20 ms for pugixml
    // prints 1.50.
    if (parse > 0 && load > 0)
        std::printf("ratio LoadPlans / pugixml parse of the same file: %.2f\n", load / parse);
    if (save > 0 && write > 0)
        std::printf("ratio writing the plans / pugixml save of the same tree: %.2f\n", write / save);
    return 0;
}
