// The brightness slider of the main window on a 12-megapixel photograph whose
// wall covers about a third of it: one slider position (repaint of the part and
// of its screen area), a drag of ten positions delivered in one turn of the
// event loop (coalesced into one repaint), and, as references in the same run,
// the same step with a repaint of the whole view and memcpy of the photograph.
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/paintview.h"
#include "bench/ratioreporter.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Red sits in the low byte, so 0x0000C8 is R 200, G 0, B 0: the Wall part of the XML below and the
// bytes 0, 0, 200 written into the mask.
constexpr int32_t kWall = 0x0000C8;

// The set-up that the benchmarks share: a program folder with one sample, and the main window with
// that sample open and its wall picked. dir is declared before dlg, so the folder outlives the
// window that uses it.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<CMainDlg> dlg;
    QSlider* slider = nullptr;

    Window() {
        // Message boxes are answered at once, since nobody is there to close one and a modal box
        // would stall the run.
        SetMessageBoxHandler([](const QString&, const QString*, unsigned) { return IDOK; });
        SetNoticeHandler([](const QString&, ColorRef) {});
        SetProgramFolder(dir.path());
        QDir().mkpath(dir.filePath("DataBase"));
        QDir().mkpath(dir.filePath("Samples"));
        auto write = [this](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        };
        write("DataBase/Kantavo_eng.xml", R"(<?xml version="1.0" encoding="utf-8"?><db>
            <parts><outdoor><p R="200" G="0" B="0" name="Wall"><c t="">1</c></p></outdoor></parts>
            <Kestora><cat><m name="Houses"/></cat>
            <samples><s main="1" sub="0"><path>big.bmp</path><name>Big</name></s></samples>
            <palettes><pal1 name="Facade"><colors>facade.xml</colors></pal1></palettes></Kestora></db>)");
        write("DataBase/facade.xml",
              R"(<?xml version="1.0"?><p><c R="200" G="100" B="50">KSR 1234 Brick</c></p>)");
        Dib photo(kWidth, kHeight), mask(kWidth, kHeight, 0xFF);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = photo.TopRow(y);
            uint8_t* m = mask.TopRow(y);
            for (int x = 0; x < kWidth; ++x, p += 3, m += 3) {
                // A fixed seed and unsigned wraparound give the same noise in every run. Its top
                // byte modulo 16 adds 0 to 15, so shade stays between 60 and 253.
                noise = noise * 1664525u + 1013904223u;
                const uint8_t shade =
                    uint8_t(60 + (x * 120) / kWidth + (y * 60) / kHeight + int((noise >> 24) % 16));
                p[0] = shade;
                p[1] = uint8_t(shade + 10);
                p[2] = uint8_t(shade + 20);
                // Columns 1334 to 2665, 1332 of the 4000, become wall; the rest of the mask keeps
                // its white fill.
                if (x > kWidth / 3 && x < kWidth * 2 / 3) {
                    m[0] = 0;
                    m[1] = 0;
                    m[2] = 200;
                }
            }
        }
        photo.SaveBmp(dir.filePath("Samples/big.bmp"));
        mask.SaveBmp(dir.filePath("Samples/big.msk"));
        WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
        LoadStringTable();

        dlg = std::make_unique<CMainDlg>();
        dlg->setWindowState(Qt::WindowNoState);
        dlg->resize(1600, 1000);
        dlg->show();
        // The handlers are called directly, in the order a user would work: category, sample,
        // open, part. Nothing here waits for a timer or a click.
        dlg->OnTimer(0);
        dlg->OnImages();
        SetListSelection(DlgItem(dlg->Client(), IDC_CATEGORY_LIST), 0);
        dlg->OnCategorySelected();
        dlg->SampleStrip()->SetSelectedIndex(0);
        dlg->OnOpenImage(0, 0);
        dlg->OnPartPicked(kWall, 0);
        // The part's record and the view get the same colour. 0x3264C8 is R 200, G 100, B 50, the
        // brick of facade.xml.
        for (CPlanColorItem& r : dlg->PartRecords())
            if (r.maskColor == kWall) r.selColor = 0x3264C8;
        dlg->PaintView()->SetPartColor(kWall, 0x3264C8, 1);
        slider = DlgItemAs<QSlider>(dlg->Client(), IDC_BRIGHTNESS);
        // Events left from the set-up are handled here, so that the first measured step does not
        // pay for them.
        QApplication::processEvents();
    }
};

// Built at the first call and then shared. A QApplication must exist by then, as the constructor
// creates widgets.
Window& TheWindow() {
    static Window w;
    return w;
}

void BM_SliderStep(benchmark::State& state) {
    Window& w = TheWindow();
    int v = 40;
    for (auto _ : state) {
        // The value has to change in each pass, because QSlider emits no valueChanged for the
        // value it already holds.
        v = v == 40 ? 90 : 40;
        w.slider->setValue(v);
        QApplication::processEvents();
    }
}

void BM_SliderDragOfTen(benchmark::State& state) {
    Window& w = TheWindow();
    int base = 0;
    for (auto _ : state) {
        // Passes alternate between 55..100 and 5..50, so each setValue moves the slider, also from
        // one pass to the next (100 to 5, 50 to 55).
        base = base == 0 ? 50 : 0;
        for (int i = 1; i <= 10; ++i)
            w.slider->setValue(base + i * 5);
        // Events run only after all ten moves, which lets the repaints they queued merge.
        QApplication::processEvents();
    }
}

// The same step repainting the whole view, as a plain refresh would.
void BM_SliderStepWholeView(benchmark::State& state) {
    Window& w = TheWindow();
    CPaintView* view = w.dlg->PaintView();
    int v = 40;
    for (auto _ : state) {
        v = v == 40 ? 90 : 40;
        // The slider is bypassed: the view gets part and brightness directly, then a full Refresh.
        view->SetCurrentPart(kWall, 0x3264C8);
        view->SetBrightness(v, 1, 0);
        view->Refresh();
        QApplication::processEvents();
    }
}

void BM_MemcpyOfPhotograph(benchmark::State& state) {
    const Dib& photo = TheWindow().dlg->PaintView()->Image();
    // Allocated outside the loop, so only the copy is timed: 36 million bytes at three per pixel.
    std::vector<uint8_t> out(photo.ByteSize());
    for (auto _ : state) {
        std::memcpy(out.data(), photo.Bits(), photo.ByteSize());
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SliderDragOfTen)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SliderStepWholeView)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MemcpyOfPhotograph)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built before the benchmarks run, so that the set-up falls into no measured time.
    TheWindow();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    // A benchmark left out by the filter has no positive time; the checks skip its ratio and avoid
    // dividing by zero.
    if (t("BM_SliderStep") > 0 && t("BM_MemcpyOfPhotograph") > 0) {
        std::printf("\nSlider step: %.2fx memcpy of the photograph\n",
                    t("BM_SliderStep") / t("BM_MemcpyOfPhotograph"));
        // Near 1 means the ten moves cost one repaint; near 10, that each was painted separately.
        if (t("BM_SliderDragOfTen") > 0)
            std::printf("Drag of ten positions in one turn: %.2fx one step\n",
                        t("BM_SliderDragOfTen") / t("BM_SliderStep"));
        // Here the step is the divisor: above 1, repainting only the part is the faster way.
        if (t("BM_SliderStepWholeView") > 0)
            std::printf("Step with the whole view repainted: %.2fx the step\n",
                        t("BM_SliderStepWholeView") / t("BM_SliderStep"));
    }
    // The static Window lives past the end of main, but its widgets must go while app still
    // exists. The slider pointer is invalid from here on.
    TheWindow().dlg.reset();
    benchmark::Shutdown();
    return 0;
}
