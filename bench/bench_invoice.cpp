// The invoice of a run of 20 orders drawn on its white 1192 x 1684 picture, beside drawing the
// same number of texts of the same lengths in the same font on a picture of that size with a
// plain QPainter (the page's layout, lookups and amounts are what the ratio shows).
#include "bench/ratioreporter.h"
#include "output/invoice.h"
#include "platform/fonts.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kOrders = 20;
constexpr int kWidth = 1192, kHeight = 1684;

InvoiceData Data() {
    InvoiceData d;
    for (int i = 0; i < kOrders; ++i)
        d.orders.push_back({int32_t(1000 + i), int32_t(i % 7 == 2 ? 104 : i % 7), 0,
                            i % 5 == 0 ? QStringLiteral("KSR-1000") : QString(), false});
    d.prices.currency = QStringLiteral("EUR");
    d.prices.currencyName = QStringLiteral("Euro");
    d.prices.vatPercent = 24;
    d.prices.paymentFactor = 1;
    d.prices.indoorPrice = 19.9f;
    d.prices.outdoorPrice = 24.9f;
    d.prices.economyPrice = 9.9f;
    d.prices.goodPrice = 19.9f;
    d.prices.highPrice = 29.9f;
    d.prices.housingPrice = 14.9f;
    d.prices.fastSurcharge = 5;
    d.reference = QStringLiteral("10003");
    d.date = QDate(2026, 3, 5);
    d.payer = {"Liisa Maalari", "Tie 1", "00100", "Helsinki", "Finland"};
    return d;
}

void BM_RenderInvoice(benchmark::State& state) {
    const InvoiceData data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderInvoiceImage(data, kDocumentInvoice));
}

// The texts a page of this run holds, in about the invoice's number and lengths: the labels,
// the payer, a row of three texts per order, the sums, the note and the footer.
QStringList PageTexts() {
    QStringList texts;
    for (const char* key :
         {"IDS_INVOICE", "IDS_PAYER_INFO", "IDS_INVOICE_DATE", "IDS_OUR_REFERENCE", "IDS_YOUR_REFERENCE",
          "IDS_PROCESSING_ID", "IDS_CURRENCY", "IDS_JOB_NUMBER", "IDS_DESCRIPTION", "IDS_UNIT_PRICE",
          "IDS_VAT", "IDS_SUB_TOTAL", "IDS_PAYMENT_CODE", "IDS_INVOICE_NOTE"})
        texts << LookupString(key);
    texts << "Liisa Maalari"
          << "Tie 1"
          << "00100 Helsinki"
          << "Finland"
          << "05.03. 2026"
          << "10003";
    for (int i = 0; i < kOrders; ++i)
        texts << QString::number(1000 + i) << LookupString("IDS_GOOD_QUALITY") << QStringLiteral("19.90");
    for (int i = 0; i < 10; ++i)
        texts << QStringLiteral("Velmaro Masking Services Ltd");
    return texts;
}

void BM_DrawSameTexts(benchmark::State& state) {
    const QStringList texts = PageTexts();
    const QFont font = MakeFont(QStringLiteral("Arial"), int(0.0125 * kHeight), FW_NORMAL);
    for (auto _ : state) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        int y = 100;
        for (const QString& text : texts) {
            p.drawText(70, y, text);
            y += 20;
        }
        p.end();
        benchmark::DoNotOptimize(image);
    }
}

BENCHMARK(BM_RenderInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSameTexts)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    // The language texts and the logo of the source's program folder when it is there.
    QTemporaryDir folder;
    SetProgramFolder(QDir(QStringLiteral(PINTAVO_DATA_DIR)).exists() ? QStringLiteral(PINTAVO_DATA_DIR)
                                                                     : folder.path());
    // The settings of a private file: the user's own stay as they are.
    QTemporaryDir settingsDir;
    UseSettingsFileForTesting(settingsDir.filePath(QStringLiteral("settings.ini")));
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
    LoadStringTable();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.Seconds(name); };
    std::printf("\n");
    if (t("BM_RenderInvoice") > 0 && t("BM_DrawSameTexts") > 0)
        std::printf("Invoice of %d orders / the same texts drawn plainly: %.2fx\n", kOrders,
                    t("BM_RenderInvoice") / t("BM_DrawSameTexts"));
    benchmark::Shutdown();
    return 0;
}
