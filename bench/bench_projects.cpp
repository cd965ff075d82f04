// The project views, each beside a reference measured in the same run: showing a project
// of 20 plans and 50 images (details page, one page per plan, every strip filled) beside
// building the same pages unfilled; printing it to PDF beside drawing its photographs
// with QPainter alone at the same page size.
#include "bench/ratioreporter.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/widgets/dialogs.h"
#include "projects/projectprint.h"
#include "projects/projectviews.h"
#include "ui/tabcontainer.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
constexpr int kPlans = 20;
constexpr int kImages = 50;

struct Fixture {
    QTemporaryDir folder;
    CProjectView view;
    QString pdf;
    Fixture() {
        SetProgramFolder(folder.path());
        SetNoticeHandler([](const QString&, ColorRef) {});
        SetMessageBoxHandler([](const QString&, const QString*, unsigned) { return int(IDYES); });
        view.resize(1000, 800);
        view.OnInitialUpdate();
        // Shown, so that what a user would see is painted: the list, the details page and the
        // thumbnails in sight.
        view.show();
        view.OnNewProject();
        CProjectData& p = *view.Store().Current();
        for (int i = 0; i < kPlans; ++i)
            view.Store().NewPlan();
        Dib thumb(120, 90), photo(1200, 900);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 1200; ++x)
                photo.SetPixelAt(x, y, MakeRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                thumb.SetPixelAt(x, y, MakeRgb(x * 2, y * 2, 90));
        for (int i = 1; i <= kImages; ++i) {
            ImageStatusRecord r;
            r.jobNumber = 1000 + i;
            r.received = 1;
            view.Store().AddImage(p, i, r);
            SaveAsJpeg(thumb, ProjectImagePath(p.id, i, "tbn"), 85);
            SaveAsJpeg(photo, ProjectImagePath(p.id, i, "jpg"), 85);
            for (const CPlanData& plan : p.plans)
                SaveAsJpeg(thumb, ProjectPlanThumbnailPath(p.id, i, plan.id), 85);
        }
        pdf = folder.filePath(QStringLiteral("out.pdf"));
        Dialogs().print = [this](QPrinter* printer, QWidget*) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            printer->setResolution(300);
            return true;
        };
    }
};

// Made at first use and ended by main while the application still exists.
std::unique_ptr<Fixture> g_fixture;
Fixture& F() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ShowProject(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        f.view.ShowSelectedProject(false);
        QApplication::processEvents();
        // What the event loop does between two user actions: objects let go are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same pages, laid out from their templates and set up, with nothing filled in.
void BM_BuildPagesUnfilled(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        // In the same place as the view's own tab container, shown and painted like it.
        CTabContainer tabs(&f.view);
        tabs.setGeometry(f.view.Tabs()->geometry());
        auto* details = new CProjDetailsView(&f.view);
        tabs.addTab(details, QString());
        details->OnInitialUpdate();
        for (int i = 0; i < kPlans; ++i) {
            auto* page = new CProjPlanView(&f.view);
            tabs.addTab(page, QString());
            page->OnInitialUpdate();
        }
        tabs.show();
        tabs.raise();
        QApplication::processEvents();
        // What the event loop does between two user actions: objects let go are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_PrintProject(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state)
        f.view.OnPrintProjectInfo();
}

// The photographs alone: decoded and drawn into a PDF of the same pages, no frame or text.
void BM_DrawPhotographsAlone(benchmark::State& state) {
    Fixture& f = F();
    const CProjectData& p = *f.view.Store().Current();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.pdf);
        printer.setResolution(300);
        QPainter painter(&printer);
        const ProjectPrintMetrics pm(painter.device()->width(), painter.device()->height(), 300);
        for (const CProjImageData& image : p.images) {
            printer.newPage();
            Dib photo;
            JpgOpen(ProjectImagePath(p.id, image.imageId, "jpg"), photo);
            painter.drawImage(ProjectImageRect(pm, photo.Width(), photo.Height()), photo.ToQImage());
        }
    }
}

// A loaded machine makes single runs vary widely: the ratios take the medians of five.
BENCHMARK(BM_ShowProject)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildPagesUnfilled)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrintProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawPhotographsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    auto ratio = [&](const char* label, const char* a, const char* b) {
        if (t(a) > 0 && t(b) > 0) std::printf("%s: %.2fx\n", label, t(a) / t(b));
    };
    std::printf("\n");
    ratio("Showing a project of 20 plans and 50 images / building its pages unfilled",
          "BM_ShowProject_median", "BM_BuildPagesUnfilled_median");
    ratio("Printing it to PDF / drawing its photographs alone", "BM_PrintProject", "BM_DrawPhotographsAlone");
    std::fflush(stdout);
    g_fixture.reset();
    benchmark::Shutdown();
    return 0;
}
