// Opening the shipped colour database and reading its parts and every card,
// against parsing the same files with pugixml alone, measured in the same run.
//
// The shipped files are found above the executable (data/DataBase), or in $PINTAVO_DATA.
#include "app/core/colordatabase.h"
#include "bench/ratioreporter.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/xmlutil.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Times the opening and full reading of a colour database against bare XML parsing of the same
// files. Both benchmarks depend on state that main prepares first: the data folder, a temporary
// settings file, the report handlers and the list of files. That list is gathered by opening the
// database once before timing starts, so the reference parses just the files that the program's
// path names.
QString g_dataFolder; // the program folder holding DataBase/
QStringList g_files;  // the database and every file it names, relative to DataBase/

// The environment variable wins and is returned without a look at the disk. Otherwise the start
// folder and up to five of its parents are tried, and an empty string means that none of them
// holds the database.
QString FindData(const QString& start) {
    const QString env = qEnvironmentVariable("PINTAVO_DATA");
    if (!env.isEmpty()) return env;
    QDir dir(start);
    for (int i = 0; i < 6; ++i) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("data/DataBase/Kantavo_eng.xml"))))
            return dir.filePath(QStringLiteral("data"));
        if (!dir.cdUp()) break;
    }
    return QString();
}

// Parts lie two levels down, inside groups. An attribute that is absent reads as 0, so a part
// without R, G and B becomes black.
std::vector<CMaskPart> AllParts(const CColorDatabase& db) {
    std::vector<CMaskPart> masks;
    for (pugi::xml_node group : db.Root().child("parts").children())
        for (pugi::xml_node p : group.children())
            masks.emplace_back(
                MakeRgb(p.attribute("R").as_int(), p.attribute("G").as_int(), p.attribute("B").as_int()), 0);
    return masks;
}

// Reference: parse the database and every card and combination file, nothing else.
void BM_PugixmlParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        size_t nodes = 0;
        for (const QString& f : g_files) {
            pugi::xml_document doc;
            LoadXmlFile(g_dataFolder + QStringLiteral("/DataBase/") + f, doc);
            // Only the root's direct children are counted. The sum exists to give the parse a
            // result that the compiler cannot discard.
            nodes += size_t(std::distance(doc.document_element().begin(), doc.document_element().end()));
        }
        benchmark::DoNotOptimize(nodes);
    }
}

// The program's path: open, versions, settings, categories, parts, then every card's rows.
void BM_OpenDatabaseAndLoadEverything(benchmark::State& state) {
    for (auto _ : state) {
        CColorDatabase db;
        db.OpenDatabase();
        auto masks = AllParts(db);
        const auto partRows = db.LoadParts(masks);
        // Adding up the row counts keeps every returned list in use.
        size_t rows = partRows.size();
        for (pugi::xml_node card : db.FirmElement().child("palettes").children())
            rows += db.ShowPalette(NodeText(card.child("colors"))).size();
        // The mode changes only once the plain cards have been read. The database object is
        // rebuilt in each iteration, so the switch does not carry over to the next one.
        db.SetPaletteMode(1);
        for (pugi::xml_node card : db.FirmElement().child("combipalettes").children())
            rows += db.ShowComboPalette(NodeText(card.child("colors"))).size();
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDatabaseAndLoadEverything)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_dataFolder = FindData(QCoreApplication::applicationDirPath());
    if (g_dataFolder.isEmpty()) {
        std::fprintf(stderr, "shipped data not found; set PINTAVO_DATA to the folder holding DataBase/\n");
        return 1;
    }
    QTemporaryDir settingsDir;
    // The redirection comes before the language is written, so that the value lands in the
    // temporary file. The folder is deleted when settingsDir goes out of scope at the end of main.
    UseSettingsFileForTesting(settingsDir.filePath(QStringLiteral("settings.ini")));
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
    SetProgramFolder(g_dataFolder);
    int reports = 0;
    // Answering at once keeps an unattended run from waiting for a click. Both handlers hold a
    // reference to the local counter, so they must not be called after main returns.
    SetMessageBoxHandler([&](const QString&, const QString*, unsigned) {
        ++reports;
        return IDOK;
    });
    SetNoticeHandler([&](const QString&, ColorRef) { ++reports; });

    {
        // This database lives only inside the block and is gone before timing starts.
        CColorDatabase db;
        if (!db.OpenDatabase()) {
            std::fprintf(stderr, "the shipped database does not open\n");
            return 1;
        }
        g_files << QStringLiteral("Kantavo_eng.xml");
        // A file named by two cards is listed twice and so parsed twice by the reference, just as
        // the other side shows it once for each card.
        for (pugi::xml_node card : db.FirmElement().child("palettes").children())
            g_files << NodeText(card.child("colors"));
        for (pugi::xml_node card : db.FirmElement().child("combipalettes").children())
            g_files << NodeText(card.child("colors"));
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double reference = reporter.Seconds("BM_PugixmlParseOnly");
    const double ours = reporter.Seconds("BM_OpenDatabaseAndLoadEverything");
    if (reference > 0 && ours > 0)
        std::printf("ratio open+parts+every card / pugixml parse of the same %lld files: %.2f\n",
                    static_cast<long long>(g_files.size()), ours / reference);
    // The handlers were installed before the list of files was built, so this count includes
    // reports from that first opening too.
    if (reports) std::printf("warning: %d notices or message boxes during the run\n", reports);
    return 0;
}
