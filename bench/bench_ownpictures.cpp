// Own pictures with many orders and plans, against the development server in the same
// process. Opening Own pictures while 100 and 300 orders are being masked and every one of
// them is ready on the server (each is fetched and its tile shows it ready), beside two
// references of the same run: opening Own pictures with the same orders already received, and
// the window's service client fetching the same orders with the window not told. Then saving
// one plan among 10,000, beside filling the strip with those plans. Each case prints its time,
// its ratios and the peak memory it took above what the window held before it.
#include "app/core/plans.h"
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "bench/peakmemory.h"
#include "bench/ratioreporter.h"
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"
#include "tools/devserver/devserver.h"
#include "ui/thumbnailtile.h"
#include "ui/viewctrl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFirstJob = 10000;
constexpr int kMostOrders = 300;
constexpr int kPlans = 10000;
// The ordered photograph: 400 x 300, as a shop's cropped photograph might be sent.
constexpr int kPhotoWidth = 400;
constexpr int kPhotoHeight = 300;

// The peak resident size above the state before, per case, the largest of its runs (KiB), and
// the process's own peak in that run.
std::map<std::string, long> g_peakKiB;
std::map<std::string, long> g_processPeakKiB;
// Cases whose result was wrong (an order not ready afterwards, a plan not saved).
std::vector<std::string> g_failures;

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

Dib NoisyPhoto(int width, int height) {
    Dib photo(width, height);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = photo.TopRow(y);
        for (int x = 0; x < width; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            const uint8_t shade =
                uint8_t(60 + (x * 120) / width + (y * 60) / height + int((noise >> 24) % 16));
            p[0] = shade;
            p[1] = uint8_t(shade + 10);
            p[2] = uint8_t(shade + 20);
        }
    }
    return photo;
}

struct Window {
    QTemporaryDir dir;
    QTemporaryDir serverState;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<CMainDlg> dlg;
    QByteArray photoJpeg, maskBmp, thumbJpeg;

    Window() {
        SetMessageBoxHandler([](const QString&, const QString*, unsigned) { return IDOK; });
        SetNoticeHandler([](const QString&, ColorRef) {});
        SetProgramFolder(dir.path());
        for (const char* f : {"DataBase", "Samples", "Download"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(f)));
        QDir().mkpath(serverState.filePath("orders"));

        devserver::Options opt;
        opt.stateDir = serverState.path();
        server = std::make_unique<devserver::DevServer>(opt);
        std::string error;
        if (!server->Start(&error)) std::fprintf(stderr, "development server: %s\n", error.c_str());

        const QByteArray settings = "<serverip>127.0.0.1</serverip><serverport>" +
                                    QByteArray::number(server->Port()) + "</serverport>";
        WriteAll(dir.filePath("DataBase/Kantavo_eng.xml"),
                 R"(<?xml version="1.0" encoding="utf-8"?><db><settings>)" + settings + R"(</settings>
            <parts><outdoor><p R="200" G="0" B="0" name="Wall"><c t="">1</c></p></outdoor></parts>
            <Kestora><cat><m name="Houses"/></cat>
            <samples><s main="1" sub="0"><path>house.bmp</path><name>House</name></s></samples>
            <palettes><pal1 name="Facade"><colors>facade.xml</colors></pal1></palettes></Kestora></db>)");
        WriteAll(dir.filePath("DataBase/facade.xml"),
                 R"(<?xml version="1.0"?><p><c R="200" G="100" B="50">KSR 1234 Brick</c></p>)");

        const Dib photo = NoisyPhoto(kPhotoWidth, kPhotoHeight);
        Dib mask(kPhotoWidth, kPhotoHeight, 0xFF);
        for (int y = 0; y < kPhotoHeight / 2; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
                mask.SetPixelAt(x, y, 0x0000C8);
        EncodeJpeg(photo, 85, photoJpeg);
        maskBmp = mask.ToBmp();
        EncodeJpeg(photo.Resized(120, 90), 75, thumbJpeg);
        photo.SaveBmp(dir.filePath("Samples/house.bmp"));
        mask.SaveBmp(dir.filePath("Samples/house.msk"));
        // Every order is long ready on the server, its mask made.
        for (int i = 0; i < kMostOrders; ++i) {
            const QString base = serverState.filePath(QStringLiteral("orders/%1").arg(kFirstJob + i));
            WriteAll(base + ".jpg", photoJpeg);
            WriteAll(base + ".msk", maskBmp);
            WriteAll(base + ".txt", "0\n100\n");
        }

        WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
        LoadStringTable();
        dlg = std::make_unique<CMainDlg>();
        dlg->setWindowState(Qt::WindowNoState);
        dlg->resize(1400, 900);
        dlg->show();
        dlg->OnTimer(0);
        Settle();
    }

    static void Settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // wdata.dat with `count` orders, received or still being masked; a waiting order's files
    // are not in Download yet, a received one's are.
    void WriteOrders(int count, bool received) {
        std::vector<ImageStatusRecord> records;
        for (int i = 0; i < count; ++i) {
            ImageStatusRecord r;
            r.jobNumber = kFirstJob + i;
            r.path = u"/home/shop/photos/house.jpg";
            r.street = u"Rantakatu 12";
            r.postalCode = u"00100";
            r.city = u"Helsinki";
            r.country = u"Finland";
            r.productCode = 100;
            r.paid = 1;
            r.received = received ? 1 : 0;
            r.orderDate = 46000.5;
            r.dateStatus = kDateValid;
            records.push_back(r);
            const QString base = dir.filePath(QStringLiteral("Download/%1").arg(r.jobNumber));
            for (const char* ext : {".jpg", ".msk", ".tbn"})
                QFile::remove(base + QLatin1String(ext));
            if (received) {
                WriteAll(base + ".jpg", photoJpeg);
                WriteAll(base + ".msk", maskBmp);
                WriteAll(base + ".tbn", thumbJpeg);
            }
        }
        WriteOrderRecords(dir.filePath("wdata.dat"), records);
    }

    // The window as it is before Own pictures open: its strip built from wdata.dat and the
    // plans, on the samples view.
    void ShowOrders(int count, bool received) {
        WriteOrders(count, received);
        dlg->OnImages();
        dlg->UpdateOwnImages();
        Settle();
    }

    bool EveryOrderReady(int count) {
        std::vector<ImageStatusRecord> records;
        if (!ReadOrderRecords(dir.filePath("wdata.dat"), records) || int(records.size()) != count)
            return false;
        for (const ImageStatusRecord& r : records)
            if (r.received != 1) return false;
        const auto& tiles = dlg->OwnTiles();
        if (int(tiles.size()) < count) return false;
        for (int i = 0; i < count; ++i)
            if (tiles[size_t(i)]->Received() != 1 || !tiles[size_t(i)]->HasPicture() ||
                tiles[size_t(i)]->Caption2() != LookupString("IDS_READY"))
                return false;
        return true;
    }

    void WritePlans(int count) {
        std::vector<CPlanData> plans;
        for (int p = 0; p < count; ++p) {
            CPlanData plan;
            plan.id = p + 1;
            plan.name = QStringLiteral("Plan %1").arg(p);
            plan.path = dir.filePath("Samples/house.bmp");
            for (int i = 0; i < 3; ++i) {
                CPlanColorItem r;
                r.maskColor = 0x10000 * i + 200;
                r.selColor = 0x3264C8 + i;
                r.brighness = 50;
                r.partName = QStringLiteral("Part %1").arg(i);
                r.colorName = QStringLiteral("KSR 1234 Brick");
                r.mapName = QStringLiteral("Facade");
                r.index = i;
                plan.colors.push_back(r);
            }
            plans.push_back(plan);
            WriteAll(PlanThumbnailPath(plan.path, plan.id), thumbJpeg);
        }
        SavePlansFile(PlansFilePath(), plans);
    }

    // Opens the sample for painting, so that a plan of it can be saved.
    void OpenSample() {
        dlg->OnImages();
        SetListSelection(DlgItem(dlg->Client(), IDC_CATEGORY_LIST), 0);
        dlg->OnCategorySelected();
        dlg->SampleStrip()->SetSelectedIndex(0);
        dlg->OnOpenImage(0, 0);
        Settle();
    }
};

Window& TheWindow() {
    static Window w;
    return w;
}

// Starts a peak measurement: answers what is resident now. The heap first gives back what it
// keeps of freed memory, or a run after a larger one would reuse those pages unseen.
long StartPeak() {
    malloc_trim(0);
    ResetPeakMemory();
    return ResidentMemoryKiB();
}

void KeepPeak(const std::string& name, long start) {
    const long peak = PeakMemoryKiB();
    long& kept = g_peakKiB[name];
    if (peak - start >= kept) {
        kept = peak - start;
        g_processPeakKiB[name] = peak;
    }
}

// Opening Own pictures: the view switched, every waiting order fetched, the prices asked for,
// and the window's events handled up to the tiles it let go.
void OpenOwnPictures(Window& w) {
    w.dlg->OnOwnImages();
    Window::Settle();
}

// Opening Own pictures with `count` orders, received before or still being masked.
void OpenWithOrders(benchmark::State& state, const std::string& key, int count, bool received) {
    Window& w = TheWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w.ShowOrders(count, received);
        const long start = StartPeak();
        state.ResumeTiming();
        OpenOwnPictures(w);
        state.PauseTiming();
        KeepPeak(key, start);
        if (!w.EveryOrderReady(count)) g_failures.push_back(key);
        state.ResumeTiming();
    }
}

// The floor: the same orders fetched by the window's client, the window not told.
void ClientFetchesAlone(benchmark::State& state, const std::string& key, int count) {
    Window& w = TheWindow();
    service::CServerClient& client = w.dlg->Server();
    for (auto _ : state) {
        state.PauseTiming();
        w.ShowOrders(count, false);
        auto told = client.imagesChanged;
        client.imagesChanged = nullptr;
        const long start = StartPeak();
        state.ResumeTiming();
        int fetched = 0;
        for (int i = 0; i < count; ++i)
            fetched += client.FetchImage(kFirstJob + i, OleDateToDateTime(46000.5));
        Window::Settle();
        state.PauseTiming();
        KeepPeak(key, start);
        client.imagesChanged = told;
        if (fetched != count) g_failures.push_back(key);
        state.ResumeTiming();
    }
}

// Saving one plan among 10,000: the name asked for and given, Plans.xml read and written, the
// strip made again; the file is put back between runs.
void BM_SavePlanAmong10000(benchmark::State& state) {
    Window& w = TheWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w.WritePlans(kPlans);
        w.ShowOrders(0, true);
        w.OpenSample();
        const long start = StartPeak();
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<CNameDlg*>(QApplication::activeModalWidget())) {
                d->SetName(QStringLiteral("One more"));
                d->accept();
            }
        });
        state.ResumeTiming();
        w.dlg->OnSavePlan();
        Window::Settle();
        state.PauseTiming();
        KeepPeak("BM_SavePlanAmong10000", start);
        if (w.dlg->OwnTiles().size() != size_t(kPlans + 1)) g_failures.push_back("BM_SavePlanAmong10000");
        state.ResumeTiming();
    }
}

// The reference: the strip filled with the same 10,000 plans.
void BM_FillStripWith10000Plans(benchmark::State& state) {
    Window& w = TheWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w.WritePlans(kPlans);
        w.ShowOrders(0, true);
        const long start = StartPeak();
        state.ResumeTiming();
        w.dlg->UpdateOwnImages();
        Window::Settle();
        state.PauseTiming();
        KeepPeak("BM_FillStripWith10000Plans", start);
        state.ResumeTiming();
    }
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(
        benchmark::kMillisecond);
}

std::string Name(const char* what, int count) {
    return std::string(what) + "_" + std::to_string(count);
}

void Register() {
    for (int n : {100, kMostOrders}) {
        const std::string received = Name("BM_OpenOwnPicturesReceived", n),
                          alone = Name("BM_ClientFetchesAlone", n),
                          pending = Name("BM_OpenOwnPicturesPending", n);
        benchmark::RegisterBenchmark(received.c_str(), OpenWithOrders, received, n, true)->Apply(Configure);
        benchmark::RegisterBenchmark(alone.c_str(), ClientFetchesAlone, alone, n)->Apply(Configure);
        benchmark::RegisterBenchmark(pending.c_str(), OpenWithOrders, pending, n, false)->Apply(Configure);
    }
    benchmark::RegisterBenchmark("BM_FillStripWith10000Plans", BM_FillStripWith10000Plans)->Apply(Configure);
    benchmark::RegisterBenchmark("BM_SavePlanAmong10000", BM_SavePlanAmong10000)->Apply(Configure);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Register();
    benchmark::Initialize(&argc, argv);
    TheWindow();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of three runs: the machine is shared, single runs scatter.
    auto t = [&](const std::string& name) { return reporter.Seconds(name + "_median"); };
    auto mb = [](const std::string& name) {
        auto it = g_peakKiB.find(name);
        return it == g_peakKiB.end() ? -1.0 : double(it->second) / 1024.0;
    };
    std::printf("\n");
    for (int n : {100, kMostOrders}) {
        const std::string pending = Name("BM_OpenOwnPicturesPending", n),
                          received = Name("BM_OpenOwnPicturesReceived", n),
                          alone = Name("BM_ClientFetchesAlone", n);
        if (t(pending) <= 0) continue;
        std::printf("Own pictures with %d orders being masked: %.2f s, peak +%.0f MB (the process %.0f MB)\n",
                    n, t(pending), mb(pending), double(g_processPeakKiB[pending]) / 1024.0);
        if (t(received) > 0)
            std::printf("  %.1fx opening them with the same orders received (%.3f s, peak +%.0f MB)\n",
                        t(pending) / t(received), t(received), mb(received));
        if (t(alone) > 0)
            std::printf("  %.2fx the client fetching the same orders alone (%.2f s, peak +%.0f MB)\n",
                        t(pending) / t(alone), t(alone), mb(alone));
    }
    const std::string save = "BM_SavePlanAmong10000", fill = "BM_FillStripWith10000Plans";
    if (t(save) > 0) {
        std::printf("Saving one plan among %d: %.2f s, peak +%.0f MB above the window at rest\n", kPlans,
                    t(save), mb(save));
        if (t(fill) > 0)
            std::printf("  %.2fx filling the strip with the same plans (%.2f s, peak +%.0f MB)\n",
                        t(save) / t(fill), t(fill), mb(fill));
    }
    for (const std::string& f : g_failures)
        std::printf("WRONG RESULT: %s\n", f.c_str());
    TheWindow().dlg.reset();
    TheWindow().server->Stop();
    benchmark::Shutdown();
    return g_failures.empty() ? 0 : 1;
}
