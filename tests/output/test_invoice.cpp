// The receipt and the invoice: the page's measures probed in the rendered pixels, its texts
// caught where they are drawn, and the outputs (PDF, JPG, printer) with their failures.
#include "output/invoice.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/tempdir.h"
#include "platform/widgets/dialogs.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int W = 1192, H = 1684;

// A paint device that keeps every text drawn on it with its baseline position.
class TextCatcher : public QPaintDevice {
public:
    struct Item {
        QString text;
        double x, baseline;
        QFont font;
    };
    std::vector<Item> items;

    QPaintEngine* paintEngine() const override { return &m_engine; }

    // The texts on one baseline (within a pixel), left to right, joined.
    QString LineAt(double baseline) const {
        std::vector<const Item*> on;
        for (const Item& i : items)
            if (std::abs(i.baseline - baseline) < 1) on.push_back(&i);
        std::sort(on.begin(), on.end(), [](auto* a, auto* b) { return a->x < b->x; });
        QString s;
        for (const Item* i : on)
            s += i->text;
        return s;
    }
    const Item* Find(const QString& text) const {
        for (const Item& i : items)
            if (i.text == text) return &i;
        return nullptr;
    }
    // The item's right end in its own font.
    static double RightEnd(const Item& i) { return i.x + QFontMetrics(i.font).horizontalAdvance(i.text); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return W;
        case PdmHeight:
            return H;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextCatcher* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& ti) override {
            const QPointF at = painter()->transform().map(p);
            m_owner->items.push_back({ti.text(), at.x(), at.y(), ti.font()});
        }
        Type type() const override { return User; }

    private:
        TextCatcher* m_owner;
    };
    mutable Engine m_engine{this};
};

struct Invoice : ::testing::Test {
    ScopedProgramFolder folder;
    ReportRecorder rec;

    void SetUp() override {
        folder.Write("DataBase/lang_eng.xml", ReadAll(PINTAVO_SOURCE_DIR "/data/DataBase/lang_eng.xml"));
        WriteSettingInt("SelectedLanguage", 9);
        LoadStringTable();
        ASSERT_EQ(LookupString("IDS_VAT"), "VAT");
    }
    void TearDown() override { ResetDialogs(); }

    static InvoiceData Data(std::vector<InvoiceOrder> orders) {
        InvoiceData d;
        d.orders = std::move(orders);
        d.prices.currency = "EUR";
        d.prices.currencyDecimals = 2;
        d.prices.vatPercent = 22;
        d.prices.paymentFactor = 0.5f;
        d.prices.economyPrice = 100;
        d.prices.goodPrice = 50;
        d.prices.fastSurcharge = 20;
        d.prices.indoorPrice = 19.9f;
        d.prices.currencyName = "Euro";
        d.reference = "123453";
        d.date = QDate(2026, 3, 5);
        d.payer = {"Liisa Maalari", "Tie 1", "00100", "Helsinki", "Finland"};
        return d;
    }
    static void Draw(TextCatcher& c, const InvoiceData& d, int document) {
        QPainter p(&c);
        DrawInvoice(p, d, document, W, H);
        p.end();
    }
};

// Measures on 1192 x 1684: m 35, the frame one pixel of grey on the m inset, the box from the
// left edge 70 to the right edge 1122 with its middle at 596, the sums' line at 1684 - 561 and
// the footer's at 1684 - 168.
TEST_F(Invoice, PageMeasuresInPixels) {
    const QImage img = RenderInvoiceImage(Data({}), kDocumentInvoice);
    ASSERT_EQ(img.size(), QSize(W, H));
    const QRgb white = qRgb(255, 255, 255), grey = qRgb(0x80, 0x80, 0x80), black = qRgb(0, 0, 0);
    struct Probe {
        int x, y;
        QRgb colour;
    };
    const Probe probes[] = {
        {34, 800, white},    {35, 800, grey},     {36, 800, white},   {1156, 800, grey},  {1157, 800, white},
        {600, 34, white},    {600, 35, grey},     {600, 1648, grey},  {600, 1649, white}, {69, 180, white},
        {70, 180, black},    {1122, 180, black},  {1123, 180, white}, {596, 180, black},  {597, 180, white},
        {400, 175, black},   {400, 174, white},   {69, 1123, white},  {70, 1123, black},  {600, 1123, black},
        {1122, 1123, black}, {1123, 1123, white}, {600, 1122, white}, {600, 1124, white}, {600, 1516, black},
        {1123, 1516, white}, {600, 1515, white},
    };
    for (const Probe& pr : probes)
        EXPECT_EQ(img.pixel(pr.x, pr.y), pr.colour) << pr.x << "," << pr.y;
    // The logo hangs from (70, 70), 6m = 210 wide: something not white is there.
    bool logo = false;
    for (int y = 70; y < 120 && !logo; ++y)
        for (int x = 70; x < 280 && !logo; ++x)
            logo = img.pixel(x, y) != white;
    EXPECT_TRUE(logo);
}

// One order of kind 3, economy 100, factor 0.5, VAT 22: 50.00 each, VAT 50 x 22 / 122 = 9.016.
TEST_F(Invoice, ReceiptConvertsToEuro) {
    TextCatcher c;
    Draw(c, Data({{4711, 3, 500, "", false}}), kDocumentReceipt);
    ASSERT_NE(c.Find("Receipt"), nullptr);
    const auto* unit = c.Find("50.00");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(int(unit->x), W - 6 * 35);
    const auto* job = c.Find("4711");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(c.LineAt(job->baseline), "4711Economy quality50.00");
    const auto* vat = c.Find("VAT 22.00: 9.02 €");
    ASSERT_NE(vat, nullptr);
    EXPECT_NEAR(TextCatcher::RightEnd(*vat), W - 4 * 35, 1);
    const auto* sub = c.Find("Total: 50.00 €");
    ASSERT_NE(sub, nullptr);
    EXPECT_NEAR(TextCatcher::RightEnd(*sub), W - 4 * 35, 1);
    EXPECT_TRUE(sub->font.bold());
    EXPECT_NE(c.Find("Payment reference: 123453"), nullptr);
    EXPECT_GT(sub->baseline, vat->baseline);
}

// The invoice in the currency of the service prices; the kinds with fast delivery add the
// surcharge, a kind outside the table shows only its job and adds nothing, and an order paid
// with a code is listed at nothing.
TEST_F(Invoice, InvoiceRowsAndSums) {
    struct Case {
        std::vector<InvoiceOrder> orders;
        QStringList rows;
        QString vat, total;
    } cases[] = {
        {{{1, 104, 0, "", true}},
         {"1Good quality, Fast delivery70.00"},
         "VAT 22.00: 12.62 EUR",
         "Total: 70.00 EUR"},
        {{{2, 99, 0, "", false}}, {"2"}, "VAT 22.00: 0.00 EUR", "Total: 0.00 EUR"},
        {{{3, 3, 0, "KSR-1000", false}, {4, 4, 0, "", false}},
         {"3Economy quality0.00", "4Good quality50.00"},
         "VAT 22.00: 9.02 EUR",
         "Total: 50.00 EUR"},
    };
    for (const Case& k : cases) {
        TextCatcher c;
        Draw(c, Data(k.orders), kDocumentInvoice);
        ASSERT_NE(c.Find("Invoice"), nullptr);
        for (int i = 0; i < k.rows.size(); ++i) {
            const auto* job = c.Find(QString::number(k.orders[i].jobNumber));
            ASSERT_NE(job, nullptr) << k.rows[i].toStdString();
            EXPECT_EQ(c.LineAt(job->baseline), k.rows[i]);
        }
        EXPECT_NE(c.Find(k.vat), nullptr) << k.vat.toStdString();
        EXPECT_NE(c.Find(k.total), nullptr) << k.total.toStdString();
    }
}

// Amounts keep their point in a locale that writes a comma.
TEST_F(Invoice, AmountsInTheCLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    TextCatcher c;
    Draw(c, Data({{1, 0, 0, "", false}}), kDocumentInvoice);
    QLocale::setDefault(before);
    EXPECT_NE(c.Find("19.90"), nullptr);
    EXPECT_NE(c.Find("Total: 19.90 EUR"), nullptr);
}

// The information box: labels with colons, the date, the reference as processing id, the
// currency's name; the payer under its heading; the firm in the footer.
TEST_F(Invoice, BoxAndFooter) {
    TextCatcher c;
    Draw(c, Data({}), kDocumentInvoice);
    const auto* date = c.Find("05.03. 2026");
    ASSERT_NE(date, nullptr);
    const auto* processing = c.Find("123453");
    ASSERT_NE(processing, nullptr);
    EXPECT_EQ(processing->x, date->x);
    EXPECT_NE(c.Find("Euro"), nullptr);
    EXPECT_NE(c.Find("Liisa Maalari"), nullptr);
    EXPECT_NE(c.Find("00100 Helsinki"), nullptr);
    EXPECT_NE(c.Find(QString::fromUtf8(ServiceFirm().name)), nullptr);
    bool invalidOnly = true;
    int addresses = 0;
    for (const auto& i : c.items)
        if (i.text.contains('@') || i.text.startsWith("www.")) {
            ++addresses;
            invalidOnly = invalidOnly && i.text.endsWith(".example.invalid");
        }
    EXPECT_EQ(addresses, 2);
    EXPECT_TRUE(invalidOnly);
    // Nothing runs over the frame on the right.
    for (const auto& i : c.items)
        EXPECT_LE(TextCatcher::RightEnd(i), W - 35) << i.text.toStdString();
}

// The currency row names the currency of the amounts beside it, whatever the user's own is:
// euro on the receipt, the service prices' currency on the invoice.
TEST_F(Invoice, CurrencyRowNamesTheCurrencyOfTheAmounts) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* symbol;
        const char* name;
        int document;
        const char* row;
    } cases[] = {
        {"\u20AC", "Euro", kDocumentReceipt, "Currency:Euro"},
        {"kr", "Swedish Krona", kDocumentReceipt, "Currency:Euro"},
        {"\u20AC", "Euro", kDocumentInvoice, "Currency:Euro"},
        {"kr", "Swedish Krona", kDocumentInvoice, "Currency:Swedish Krona"},
        // Prices that carry no name: the currency text of the amounts stands for it.
        {"EUR", "", kDocumentInvoice, "Currency:EUR"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.name) + (k.document == kDocumentReceipt ? " receipt" : " invoice"));
        InvoiceData d = Data({{1, 3, 0, "", false}});
        d.prices.currency = QString::fromUtf8(k.symbol);
        d.prices.currencyName = QString::fromUtf8(k.name);
        d.payer = {}; // the payer's last line would share the row
        TextCatcher c;
        Draw(c, d, k.document);
        const auto* label = c.Find("Currency:");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(c.LineAt(label->baseline), QString::fromUtf8(k.row));
    }
    QLocale::setDefault(before);
}

// In every language the texts stay inside their places: the box's halves, the page's frame.
TEST_F(Invoice, TextsFitInEveryLanguage) {
    for (const LanguageInfo& lang : Languages()) {
        const QString file = QStringLiteral("DataBase/lang_%1.xml").arg(QLatin1String(lang.code));
        folder.Write(file, ReadAll(QStringLiteral(PINTAVO_SOURCE_DIR "/data/") + file));
        WriteSettingInt("SelectedLanguage", lang.settingValue);
        LoadStringTable();
        for (int document : {kDocumentInvoice, kDocumentReceipt}) {
            TextCatcher c;
            Draw(c, Data({{1, 105, 0, "", true}, {2, 106, 0, "", true}, {3, 6, 0, "", false}}), document);
            const double boxBottom = 5 * 35 + 7 * 1.2 * QFontMetrics(MakeFont("Arial", 21)).height();
            for (const auto& i : c.items) {
                const double right = TextCatcher::RightEnd(i);
                double limit = W - 35;
                if (i.baseline > 5 * 35 && i.baseline < boxBottom) limit = i.x < W / 2 ? W / 2 : W - 2 * 35;
                if (int(i.x) == 6 * 35) limit = W - 6 * 35; // a description ends before the price column
                EXPECT_LE(right, limit) << lang.code << " " << i.text.toStdString();
            }
        }
    }
}

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(Invoice, PdfIsOnePageWithOneJpeg) {
    QTemporaryDir out;
    const QString path = out.filePath("receipt.pdf");
    QString filter;
    Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString& f) {
        filter = f;
        return path;
    };
    EXPECT_EQ(OutputDocument(nullptr, Data({{1, 3, 0, "", false}}), kDocumentReceipt, kOutputPdf), 1);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(filter, "PDF File, (*.pdf)");
    const QString info = RunTool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+596 x 842 pts"))) << info.toStdString();
    const QStringList images = RunTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString(); // two head lines, one image
    EXPECT_TRUE(images[2].contains(" jpeg ")) << images[2].toStdString();
    EXPECT_TRUE(images[2].contains("1192  1684")) << images[2].toStdString();
    // The page picture lived only for the output.
    EXPECT_FALSE(QFile::exists(PrivateTempDir() + "/temp2.jpg"));
    EXPECT_FALSE(QFile::exists(PrivateTempDir() + "/invoice.pdf"));
}

TEST_F(Invoice, JpgIsThePagePicture) {
    QTemporaryDir out;
    Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return out.filePath("invoice"); // typed without an extension
    };
    EXPECT_EQ(OutputDocument(nullptr, Data({}), kDocumentInvoice, kOutputJpg), 1);
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpegHeader(ReadAll(out.filePath("invoice.jpg")), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(W, H));
}

TEST_F(Invoice, PrintsToThePrintableArea) {
    QTemporaryDir out;
    QString docName;
    Dialogs().print = [&](QPrinter* printer, QWidget*) {
        docName = printer->docName();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(out.filePath("printed.pdf"));
        return true;
    };
    EXPECT_EQ(OutputDocument(nullptr, Data({{1, 3, 0, "", false}}), kDocumentInvoice, kOutputPrinter), 1);
    EXPECT_EQ(docName, "Pintavo Invoice");
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_GT(QFileInfo(out.filePath("printed.pdf")).size(), 1000);
}

// A cancelled dialog answers 0 and writes nothing; a file or print that fails says so and
// also answers 0, so the wizard stays on its page.
TEST_F(Invoice, CancelledAndFailedOutputsAnswerZero) {
    QTemporaryDir out;
    const QString missingDir = out.filePath("no/such/folder/");
    struct Case {
        int output;
        QString savePath; // empty: the dialog is cancelled
        bool printAnswer;
        QString printFile;
        QString message; // empty: none
    } cases[] = {
        {kOutputPdf, "", false, "", ""},
        {kOutputJpg, "", false, "", ""},
        {kOutputPrinter, "", false, "", ""},
        {kOutputPdf, missingDir + "a.pdf", false, "", "The file could not be saved."},
        {kOutputJpg, missingDir + "a.jpg", false, "", "The file could not be saved."},
        {kOutputPrinter, "", true, missingDir + "p.pdf", "Printing failed."},
    };
    for (const Case& k : cases) {
        ReportRecorder boxes;
        Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
            return k.savePath;
        };
        Dialogs().print = [&](QPrinter* printer, QWidget*) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(k.printFile);
            return k.printAnswer;
        };
        EXPECT_EQ(OutputDocument(nullptr, Data({}), kDocumentInvoice, k.output), 0) << k.output;
        if (k.message.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << k.output;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << k.output;
            EXPECT_TRUE(boxes.boxes[0].text.startsWith(k.message)) << boxes.boxes[0].text.toStdString();
        }
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    }
}

// The bitmap keeps its aspect in the rectangle's width: anchor 0 keeps the top, 1 the bottom.
TEST_F(Invoice, BitmapResourceFitsTheWidth) {
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QRect top(10, 20, 200, 0), bottom(QPoint(10, 0), QPoint(209, 299));
    EXPECT_EQ(DrawBitmapResource(p, top, 300, 0), 50); // 600 x 150
    EXPECT_EQ(top, QRect(10, 20, 200, 50));
    EXPECT_EQ(DrawBitmapResource(p, bottom, 300, 1), 50);
    EXPECT_EQ(bottom, QRect(10, 250, 200, 50));
    QRect none(0, 0, 100, 10);
    EXPECT_EQ(DrawBitmapResource(p, none, 99999, 0), 0);
    EXPECT_EQ(none, QRect(0, 0, 100, 10));
}

} // namespace

// Run only as the child of the test below: saves with the size of every file it writes
// limited, as a full disk would cut it, and prints what it answered and what the user was told.
TEST_F(Invoice, DISABLED_ChildSavesOnAFullDisk) {
    const QString target = qEnvironmentVariable("PINTAVO_INVOICE_TARGET");
    const int output = qEnvironmentVariableIntValue("PINTAVO_INVOICE_OUTPUT");
    const rlim_t limit = rlim_t(qEnvironmentVariable("PINTAVO_INVOICE_LIMIT").toULongLong());
    ASSERT_FALSE(target.isEmpty());
    Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return target; };
    int answer;
    {
        FileSizeLimit full(limit);
        answer = OutputDocument(nullptr, Data({{1, 3, 0, "", false}}), kDocumentReceipt, output);
    }
    std::printf("ANSWER %d\n", answer);
    for (const auto& box : rec.boxes) {
        std::printf("BOX %s\n", box.text.section(QLatin1Char('\n'), 0, 0).toUtf8().constData());
        std::printf("CAUSE %s\n", box.text.section(QLatin1Char('\n'), -1).toUtf8().constData());
    }
    std::fflush(stdout);
}

TEST_F(Invoice, AFullDiskKeepsTheOldFileAndSaysSo) {
    const QByteArray old = "the file that was there before";
    QTemporaryDir out;
    for (auto [name, output] :
         {std::pair{"receipt.pdf", int(kOutputPdf)}, std::pair{"receipt.jpg", int(kOutputJpg)}}) {
        SCOPED_TRACE(name);
        const QString target = out.filePath(QString::fromLatin1(name));
        Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return target; };
        ASSERT_EQ(OutputDocument(nullptr, Data({{1, 3, 0, "", false}}), kDocumentReceipt, output), 1);
        const qint64 size = QFileInfo(target).size();
        ASSERT_GT(size, 1);
        for (qint64 limit : {size / 2, (size - 1) / 4096 * 4096, size - 1}) {
            SCOPED_TRACE(limit);
            WriteAll(target, old);
            int exitCode = -1;
            const QString said =
                RunTestInChild(QStringLiteral("Invoice.DISABLED_ChildSavesOnAFullDisk"),
                               {{QStringLiteral("PINTAVO_INVOICE_TARGET"), target},
                                {QStringLiteral("PINTAVO_INVOICE_OUTPUT"), QString::number(output)},
                                {QStringLiteral("PINTAVO_INVOICE_LIMIT"), QString::number(limit)}},
                               exitCode);
            ASSERT_EQ(exitCode, 0) << said.toStdString();
            EXPECT_EQ(ReadAll(target), old);
            EXPECT_TRUE(said.contains(QStringLiteral("ANSWER 0")))
                << said.toStdString(); // not taken as saved
            // One box, the program's, naming the cause (never the library's own, nor a second one).
            EXPECT_EQ(said.count(QStringLiteral("BOX ")), 1) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("BOX ") + LookupString("IDS_SAVE_ERROR")))
                << said.toStdString();
            EXPECT_TRUE(
                said.section(QStringLiteral("CAUSE "), 1).contains(QString::fromLatin1(strerror(EFBIG))))
                << said.toStdString();
            for (const QString& f : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
                EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << f.toStdString();
        }
    }
}
