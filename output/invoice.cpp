#include "output/invoice.h"

#include "output/htmlprint.h"
#include "output/pdfexport.h"
#include "output/printpage.h"
#include "platform/atomicfile.h"
#include "platform/dib.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/resources.h"
#include "platform/stringtable.h"
#include "platform/tempdir.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kRenderWidth = 1192;
constexpr int kRenderHeight = 1684;

int Trunc(double v) {
    return static_cast<int>(v);
}

// Amounts are written in the C locale whatever the user's locale is: QString::number always
// uses a point. The decimals come from the server, so they are kept to a sane range.
QString Amount(double v, int decimals) {
    return QString::number(v, 'f', std::clamp(decimals, 0, 6));
}

// Text drawn with its cell's top-left corner at (x, y), as the page's positions are given.
void TextAt(QPainter& p, int x, int y, const QString& text) {
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

int TextWidth(const QPainter& p, const QString& text) {
    return p.fontMetrics().horizontalAdvance(text);
}

void HLine(QPainter& p, int x0, int x1, int y) {
    p.drawLine(x0, y, x1, y);
}

} // namespace

bool InvoiceKindPrice(int32_t kind, const service::ServicePrices& pr, QString* description, float* price) {
    struct Row {
        const char* key;
        float service::ServicePrices::*price;
    };
    static const Row kinds[] = {
        {"IDS_INDOOR_IMAGE", &service::ServicePrices::indoorPrice},
        {"IDS_OUTDOOR_IMAGE", &service::ServicePrices::outdoorPrice},
        {"IDS_FAST_DELIVERY", &service::ServicePrices::fastImagePrice},
        {"IDS_ECONOMY_QUALITY", &service::ServicePrices::economyPrice},
        {"IDS_GOOD_QUALITY", &service::ServicePrices::goodPrice},
        {"IDS_HIGH_QUALITY", &service::ServicePrices::highPrice},
        {"IDS_HOUSING_ORGANIZATION", &service::ServicePrices::housingPrice},
    };
    if (kind >= 0 && kind <= 6) {
        if (description) *description = LookupString(kinds[kind].key);
        if (price) *price = pr.*kinds[kind].price;
        return true;
    }
    if (kind >= 103 && kind <= 106) {
        const Row& q = kinds[kind - 100];
        if (description)
            *description =
                QStringLiteral("%1, %2").arg(LookupString(q.key), LookupString("IDS_FAST_DELIVERY"));
        if (price) *price = pr.*q.price + pr.fastSurcharge;
        return true;
    }
    return false;
}

int DrawBitmapResource(QPainter& painter, QRect& rect, int resourceId, int anchor) {
    const QString path = ResourcePath("bmp", resourceId);
    if (path.isEmpty()) return 0;
    const Dib image = Dib::FromQImage(QImage(path));
    return DrawDibFitWidth(painter, rect, image, anchor == 1 ? 1 : 0);
}

namespace {

// The page's measures, from the target's width and height and the body font's height on it.
struct InvoicePage {
    int W = 0, H = 0;
    int m = 0; // the margin: 3 % of the width
    QFont titleFont, bodyFont, boldFont;
    int left = 0, right = 0; // the texts' left edge and the right end of the lines
    int descColumn = 0, priceColumn = 0, alignEdge = 0;
    int boxTop = 0; // the information box's top line
    double J = 0;   // the line spacing
};

// Leaves the body font selected: it is measured on the target itself, as a printer's metrics
// are its own.
InvoicePage MeasurePage(QPainter& p, int W, int H) {
    const QString arial = QStringLiteral("Arial");
    InvoicePage g;
    g.W = W;
    g.H = H;
    g.m = Trunc(0.03 * W);
    g.titleFont = MakeFont(arial, Trunc(H / 30.0), FW_NORMAL);
    g.bodyFont = MakeFont(arial, Trunc(0.0125 * H), FW_NORMAL);
    g.boldFont = MakeFont(arial, Trunc(H / 60.0), FW_BOLD);
    g.left = 2 * g.m;
    g.right = W - 2 * g.m;
    g.descColumn = 6 * g.m;
    g.priceColumn = W - 6 * g.m;
    g.alignEdge = W - 4 * g.m;
    g.boxTop = 5 * g.m;
    p.setFont(g.bodyFont);
    g.J = 1.2 * p.fontMetrics().height();
    return g;
}

// A one-pixel grey border on the rectangle inset by m.
void DrawFrame(QPainter& p, const InvoicePage& g) {
    const QColor grey(0x80, 0x80, 0x80);
    const int x0 = g.m, y0 = g.m, x1 = g.W - g.m - 1, y1 = g.H - g.m - 1;
    p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y0)), grey);
    p.fillRect(QRect(QPoint(x0, y1), QPoint(x1, y1)), grey);
    p.fillRect(QRect(QPoint(x0, y0), QPoint(x0, y1)), grey);
    p.fillRect(QRect(QPoint(x1, y0), QPoint(x1, y1)), grey);
}

// The title at the right, the logo at the left.
void DrawTitleAndLogo(QPainter& p, const InvoicePage& g, bool receipt) {
    const int m = g.m;
    p.setFont(g.titleFont);
    const QString title = LookupString(receipt ? "IDS_RECEIPT" : "IDS_INVOICE");
    TextAt(p, g.W - TextWidth(p, title) - Trunc(2.5 * m), Trunc(2.5 * m), title);
    QRect logo(QPoint(2 * m, 2 * m), QPoint(8 * m - 1, 2 * m));
    DrawBitmapResource(p, logo, 300, 0);
}

// The box of the payer at the left and the document's date, references and currency at the
// right.
void DrawInformationBox(QPainter& p, const InvoicePage& g, const InvoiceData& data, bool receipt) {
    const service::ServicePrices& pr = data.prices;
    const int m = g.m, W = g.W, left = g.left, right = g.right;
    p.setFont(g.bodyFont);
    const int y0 = g.boxTop;
    const int y1 = Trunc(y0 + 7 * g.J);
    HLine(p, left, right, y0);
    p.drawLine(right, y0, right, y1);
    HLine(p, left, right, y1);
    p.drawLine(left, y0, left, y1);
    p.drawLine(W / 2, y0, W / 2, y1);
    auto row = [&](int n) { return Trunc(y0 + n * g.J); };

    const int payerX = Trunc(2.5 * m);
    TextAt(p, payerX, row(1), LookupString("IDS_PAYER_INFO"));
    const QString postalTown =
        QStringList{data.payer.postalCode, data.payer.city}.join(QLatin1Char(' ')).trimmed();
    const QString payerLines[] = {data.payer.name, data.payer.street, postalTown, data.payer.country};
    int payerRow = 2;
    for (const QString& line : payerLines)
        if (!line.trimmed().isEmpty() && payerRow <= 6) TextAt(p, payerX, row(payerRow++), line);

    const char* const labelKeys[] = {"IDS_INVOICE_DATE", "IDS_OUR_REFERENCE", "IDS_YOUR_REFERENCE",
                                     "IDS_PROCESSING_ID", "IDS_CURRENCY"};
    const double labelX = W / 2 + 0.5 * m;
    int widest = 0;
    for (int i = 0; i < 5; ++i) {
        const QString label = QStringLiteral("%1:").arg(LookupString(labelKeys[i]));
        widest = std::max(widest, TextWidth(p, label));
        TextAt(p, Trunc(labelX), row(i + 1), label);
    }
    const QDate date = data.date.isValid() ? data.date : QDate::currentDate();
    // The currency of the amounts below, whatever the user's own: euro on the receipt, the
    // service prices' currency on the invoice.
    const QString currencyName = receipt                     ? QStringLiteral("Euro")
                                 : pr.currencyName.isEmpty() ? pr.currency
                                                             : pr.currencyName;
    const QString values[] = {
        QStringLiteral("%1.%2. %3")
            .arg(date.day(), 2, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.year()),
        LookupString("IDS_OUR_REFERENCE_DATA"),
        LookupString("IDS_YOUR_REFERENCE_DATA"),
        data.reference,
        currencyName.left(100),
    };
    const int valueX = Trunc(labelX + (widest + 0.5 * m));
    for (int i = 0; i < 5; ++i)
        TextAt(p, valueX, row(i + 1), values[i]);
}

// The table head and a row per order; answers the sum of the orders charged, in the currency of
// the service prices.
float DrawOrderTable(QPainter& p, const InvoicePage& g, const InvoiceData& data, bool receipt) {
    const service::ServicePrices& pr = data.prices;
    const double J = g.J;
    const double yh = g.boxTop + 5 * J + 3 * J;
    TextAt(p, g.left, Trunc(yh), LookupString("IDS_JOB_NUMBER"));
    TextAt(p, g.descColumn, Trunc(yh), LookupString("IDS_DESCRIPTION"));
    TextAt(p, g.priceColumn, Trunc(yh), LookupString("IDS_UNIT_PRICE"));
    HLine(p, g.left, g.right, Trunc(yh + J));

    float sum = 0;
    double y = yh + 2 * J;
    for (const InvoiceOrder& order : data.orders) {
        TextAt(p, g.left, Trunc(y), QString::number(order.jobNumber));
        QString description;
        float price = 0;
        if (InvoiceKindPrice(order.kind, pr, &description, &price)) {
            // An order paid with a pay code was not charged: it is listed at nothing.
            if (!order.payCode.isEmpty()) price = 0;
            sum += price;
            const float shown = receipt ? price * pr.paymentFactor : price;
            TextAt(p, g.descColumn, Trunc(y), description);
            TextAt(p, g.priceColumn, Trunc(y), Amount(shown, 2));
        }
        y += J;
    }
    return sum;
}

// The VAT and the sub-total at the right, the payment code at the left; answers the baseline
// row of the sub-total.
double DrawSums(QPainter& p, const InvoicePage& g, const InvoiceData& data, bool receipt, float sum) {
    const service::ServicePrices& pr = data.prices;
    const int decimals = std::clamp(pr.currencyDecimals, 0, 6);
    const int ys = g.H - g.H / 3;
    HLine(p, g.left, g.right, ys);
    const float vatPercent = pr.vatPercent;
    QString vatLine, subTotal;
    if (receipt) {
        sum = sum * pr.paymentFactor;
        const float vat = sum * vatPercent / (vatPercent + 100);
        vatLine = QStringLiteral("%1 %2: %3 €")
                      .arg(LookupString("IDS_VAT"), Amount(vatPercent, 2), Amount(vat, decimals));
        subTotal = QStringLiteral("%1: %2 €").arg(LookupString("IDS_SUB_TOTAL"), Amount(sum, decimals));
    } else {
        const float vat = sum * vatPercent / (vatPercent + 100);
        vatLine =
            QStringLiteral("%1 %2: %3 %4")
                .arg(LookupString("IDS_VAT"), Amount(vatPercent, 2), Amount(vat, decimals), pr.currency);
        subTotal = QStringLiteral("%1: %2 %3")
                       .arg(LookupString("IDS_SUB_TOTAL"), Amount(sum, decimals), pr.currency);
    }
    double y = ys + g.J;
    TextAt(p, g.alignEdge - TextWidth(p, vatLine), Trunc(y), vatLine);
    y += g.J;
    p.setFont(g.boldFont);
    TextAt(p, g.left, Trunc(y),
           QStringLiteral("%1: %2").arg(LookupString("IDS_PAYMENT_CODE"), data.reference));
    TextAt(p, g.alignEdge - TextWidth(p, subTotal), Trunc(y), subTotal);
    return y;
}

// The note, one piece per line from three lines below `y`; a last empty piece is not drawn.
void DrawNote(QPainter& p, const InvoicePage& g, double y) {
    p.setFont(g.bodyFont);
    y += 3 * g.J;
    const QStringList note = LookupString("IDS_INVOICE_NOTE").split(QLatin1Char('\n'));
    for (int i = 0; i < note.size(); ++i) {
        if (i == note.size() - 1 && note[i].isEmpty()) break;
        TextAt(p, g.left, Trunc(y), note[i]);
        y += g.J;
    }
}

// The service firm: its address, its contacts and its ids.
void DrawFooter(QPainter& p, const InvoicePage& g) {
    const double J = g.J;
    const int yf = g.H - g.H / 10;
    HLine(p, g.left, g.right, yf);
    const InvoiceFirm& f = ServiceFirm();
    const char* const address[] = {f.name, f.street, f.postalTown, f.country};
    for (int i = 0; i < 4; ++i)
        TextAt(p, g.left, Trunc(yf + (i + 1) * J), QString::fromUtf8(address[i]));
    const QString contact[] = {QStringLiteral("Customer Service ") + QString::fromUtf8(f.phone),
                               QString::fromUtf8(f.email), QString::fromUtf8(f.web)};
    for (int i = 0; i < 3; ++i)
        TextAt(p, g.W / 2 - 6 * g.m, Trunc(yf + (i + 1) * J), contact[i]);
    TextAt(p, g.priceColumn, Trunc(yf + 2 * J), QString::fromUtf8(f.businessId));
    TextAt(p, g.priceColumn, Trunc(yf + 3 * J), QStringLiteral("Vat ID: ") + QString::fromUtf8(f.vatId));
}

} // namespace

void DrawInvoice(QPainter& p, const InvoiceData& data, int document, int W, int H) {
    const bool receipt = document == kDocumentReceipt;
    p.save();
    const InvoicePage g = MeasurePage(p, W, H);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    DrawFrame(p, g);
    DrawTitleAndLogo(p, g, receipt);
    DrawInformationBox(p, g, data, receipt);
    const float sum = DrawOrderTable(p, g, data, receipt);
    const double y = DrawSums(p, g, data, receipt, sum);
    DrawNote(p, g, y);
    DrawFooter(p, g);
    p.restore();
}

QImage RenderInvoiceImage(const InvoiceData& data, int document) {
    QImage image(kRenderWidth, kRenderHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    DrawInvoice(p, data, document, kRenderWidth, kRenderHeight);
    p.end();
    return image;
}

QString RenderInvoice(const InvoiceData& data, int document, QString* error) {
    const QString dir = PrivateTempDir();
    if (dir.isEmpty()) return QString();
    const QString path = dir + QStringLiteral("/temp2.jpg");
    QByteArray bytes;
    if (!EncodeJpeg(RenderInvoiceImage(data, document), 100, bytes).ok) return QString();
    if (!WriteFileAtomic(path, bytes, error)) return QString();
    return path;
}

namespace {

void ShowSaveError(const QString& path, const QString& error) {
    QString text = LookupString("IDS_SAVE_ERROR");
    if (!path.isEmpty()) text += QStringLiteral("\n") + QDir::toNativeSeparators(path);
    if (!error.isEmpty()) text += QStringLiteral("\n") + error;
    ProgramMessageBox(text, nullptr, MB_ICONEXCLAMATION);
}

// Copies a finished file of the private folder to the user's path; an old file there stays
// whole when the copy fails.
bool CopyOut(const QString& from, const QString& to, QString* error) {
    QFile f(from);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    return WriteFileAtomic(to, f.readAll(), error);
}

int SaveDocument(QWidget* parent, const InvoiceData& data, int document, bool pdf) {
    const QString type = pdf ? QStringLiteral("PDF") : QStringLiteral("JPG");
    const QString ext = pdf ? QStringLiteral(".pdf") : QStringLiteral(".jpg");
    const QString filter = QStringLiteral("%1 %2, (*%3)").arg(type, LookupString("IDS_FILE"), ext);
    QString path = AskSaveFileName(parent, LookupString("IDS_SAVE"), QDir::currentPath(), filter);
    if (path.isEmpty()) return 0;
    path = WithTypeExtension(path, ext);

    WaitCursor wait;
    QString error;
    const QString jpeg = RenderInvoice(data, document, &error);
    if (jpeg.isEmpty()) {
        ShowSaveError(path, error);
        return 0;
    }
    const auto removeJpeg = qScopeGuard([&jpeg] { QFile::remove(jpeg); });
    if (!pdf) {
        if (!CopyOut(jpeg, path, &error)) {
            ShowSaveError(path, error);
            return 0;
        }
        return 1;
    }
    // The library writes into the private folder first, so a failure leaves no half file
    // and an existing file at the path stays as it was.
    const QString made = PrivateTempDir() + QStringLiteral("/invoice.pdf");
    QFile::remove(made);
    const bool written = WritePdfPage(jpeg, made, SelectedLanguageSetting(), &error);
    const auto removeMade = qScopeGuard([&made] { QFile::remove(made); });
    QFile check(made);
    if (!written || !check.open(QIODevice::ReadOnly) || !check.read(5).startsWith("%PDF-")) {
        // The cause, not the private file's name: the user knows only the path chosen.
        ShowSaveError(path, error);
        return 0;
    }
    check.close();
    if (!CopyOut(made, path, &error)) {
        ShowSaveError(path, error);
        return 0;
    }
    return 1;
}

int PrintDocument(QWidget* parent, const InvoiceData& data, int document) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Pintavo Invoice"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!AskPrint(&printer, parent)) return 0;
    WaitCursor wait;
    QPainter p;
    if (!p.begin(&printer)) {
        printer.abort();
        const QString caption = QStringLiteral(" ");
        ProgramMessageBox(LookupString("IDS_PRINT_FAILED"), &caption, MB_ICONSTOP);
        return 0;
    }
    // The painter's origin is the printable area's top-left corner; the page is laid out in
    // that area's pixels.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    DrawInvoice(p, data, document, area.width(), area.height());
    if (!p.end() || printer.printerState() == QPrinter::Error) {
        const QString caption = QStringLiteral(" ");
        ProgramMessageBox(LookupString("IDS_PRINT_FAILED"), &caption, MB_ICONSTOP);
        return 0;
    }
    return 1;
}

} // namespace

int OutputDocument(QWidget* parent, const InvoiceData& data, int document, int output) {
    // The file dialog may change the current directory: it is put back whatever happens.
    const QString cwd = QDir::currentPath();
    const auto restore = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    if (output == kOutputPdf) return SaveDocument(parent, data, document, true);
    if (output == kOutputJpg) return SaveDocument(parent, data, document, false);
    return PrintDocument(parent, data, document);
}
