// Arkeva's exports against the same libharu calls made directly, in one run: a page of
// 1,000 lines, 1,000 filled rectangles and 1,000 texts over the 1788 x 2526 page image,
// written to a file. The difference is what the layer adds: the current document and page,
// the conversions of texts and paths, and the error check after each call.
#include "bench/ratioreporter.h"
#include "pdf/arkeva.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <hpdf.h>
#include <hpdf_doc.h>
#include <string>
#include <vector>

static int g_reports = 0;
extern "C" __attribute__((visibility("default"))) void ArkevaHostMessage(const char* text) {
    ++g_reports;
    std::fprintf(stderr, "Arkeva: %s\n", text);
}

namespace {

constexpr int kItems = 1000;
std::string g_image;  // the page image, a JPEG file
std::string g_output; // the PDF written by every iteration
std::u16string g_image16, g_output16;

void OnError(HPDF_STATUS, HPDF_STATUS, void*) {
    ++g_reports;
}

// Reference: libharu alone.
void BM_LibharuDirect(benchmark::State& state) {
    for (auto _ : state) {
        HPDF_Doc doc = HPDF_New(OnError, nullptr);
        doc->pdf_version = HPDF_VER_12;
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, 596);
        HPDF_Page_SetHeight(page, 842);
        HPDF_Destination dst = HPDF_Page_CreateDestination(page);
        HPDF_Destination_SetXYZ(dst, 0, HPDF_Page_GetMediaBox(page).top, 1);
        HPDF_SetOpenAction(doc, dst);
        HPDF_Image image = HPDF_LoadJpegImageFromFile(doc, g_image.c_str());
        HPDF_Page_DrawImage(page, image, 0, 0, 596, 842);
        for (int i = 0; i < kItems; ++i) {
            const int y = i % 800;
            HPDF_Page_SetLineWidth(page, 0.5);
            HPDF_Page_SetRGBStroke(page, (i % 256) / 255.0f, 0.5f, 0);
            HPDF_Page_MoveTo(page, 10, y);
            HPDF_Page_LineTo(page, 580, y);
            HPDF_Page_Stroke(page);
            HPDF_Page_SetRGBFill(page, 0, (i % 256) / 255.0f, 1);
            HPDF_Page_Rectangle(page, 20, y, 40, 10);
            HPDF_Page_Fill(page);
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding"), 8);
            HPDF_Page_MoveTextPos(page, 70, y);
            HPDF_Page_ShowText(page, "Kestora KSR 1234 \xC4yr\xE4s p\xE4iv\xE4");
            HPDF_Page_EndText(page);
        }
        HPDF_SaveToFile(doc, g_output.c_str());
        HPDF_Free(doc);
    }
}

void BM_ArkevaExports(benchmark::State& state) {
    for (auto _ : state) {
        ARKEVA_CreateDoc();
        ARKEVA_CreateCanvas(0);
        ARKEVA_DrawImageToPdf(g_image16.c_str(), 0, 0, 596, 842);
        for (int i = 0; i < kItems; ++i) {
            const int y = i % 800;
            ARKEVA_SetLineWidth(0.5);
            ARKEVA_SetRGBStroke(i % 256, 128, 0);
            ARKEVA_MoveTo(10, y);
            ARKEVA_LineTo(580, y);
            ARKEVA_Stroke();
            ARKEVA_SetRGBFill(0, i % 256, 255);
            ARKEVA_Rectangle(20, y, 40, 10);
            ARKEVA_Fill();
            ARKEVA_BeginText();
            ARKEVA_SetFontAndSize("Helvetica", 8);
            ARKEVA_MoveTextPos(70, y);
            ARKEVA_ShowText(u"Kestora KSR 1234 Äyräs päivä");
            ARKEVA_EndText();
        }
        ARKEVA_WriteToFile(g_output16.c_str());
        ARKEVA_DeleteDoc();
    }
}

// Repeated runs in turns: the medians are compared.
BENCHMARK(BM_LibharuDirect)->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(31);
BENCHMARK(BM_ArkevaExports)->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(31);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // In memory where there is a tmpfs, so that the disk's write-back does not time one side.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/bench_arkeva-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/bench_arkeva-XXXXXX"));
    QImage page(1788, 2526, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    const QString image = dir.filePath(QStringLiteral("page.jpg"));
    if (!page.save(image, "JPEG", 95)) {
        std::fprintf(stderr, "cannot write the page image\n");
        return 1;
    }
    const QString output = dir.filePath(QStringLiteral("page.pdf"));
    g_image = image.toStdString();
    g_output = output.toStdString();
    g_image16 = image.toStdU16String();
    g_output16 = output.toStdU16String();

    // The repetitions of the two sides take turns in a random order.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double reference = reporter.Seconds("BM_LibharuDirect_median");
    const double ours = reporter.Seconds("BM_ArkevaExports_median");
    if (reference > 0 && ours > 0)
        std::printf("ratio Arkeva exports / the same libharu calls (median of 31, %d lines, "
                    "rectangles and texts plus the page image): %.3f\n",
                    kItems, ours / reference);
    if (g_reports) std::printf("warning: %d errors during the run\n", g_reports);
    return 0;
}
