#pragma once
// The receipt and the invoice of one order wizard run: a one-page document drawn from plain
// data (the run's orders, the service prices, the payment reference, the payer), printed,
// or rendered to a white 1192 x 1684 picture and saved as a PDF or JPG file.
//
// The receipt states euro (the prices times the payment conversion factor); the invoice states
// the currency of the service prices, and the currency row names the currency so stated. An
// order that carries a pay code was paid with it: it is listed at 0.00 and counted in no sum,
// so the document states what was charged.
#include "service/core/serverclient.h"
#include "service/core/servicefirm.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;
class QWidget;

// Document kinds and outputs (the output choice dialog's choice).
enum InvoiceDocument : int { kDocumentInvoice = 0, kDocumentReceipt = 1 };
enum InvoiceOutput : int { kOutputPrinter = 0, kOutputPdf = 1, kOutputJpg = 2 };

// One order of the run, as the wizard's order list holds it.
struct InvoiceOrder {
    int32_t jobNumber = -1;
    int32_t kind = 0;        // order kind: 0 to 6, or 103 to 106 with fast delivery
    int32_t productCode = 0; // not drawn; kept so the wizard can hand its order over whole
    QString payCode;         // not empty: paid with a pay code
    bool fast = false;       // not drawn; the kind already says it
};

// The payer as page 1 of the wizard collected it; drawn under the payer heading.
struct InvoicePayer {
    QString name;
    QString street;
    QString postalCode;
    QString city;
    QString country;
};

struct InvoiceData {
    std::vector<InvoiceOrder> orders;
    service::ServicePrices prices; // currency, decimals, VAT percent, conversion factor
    QString reference;             // the run's payment reference
    InvoicePayer payer;
    // The date shown; an invalid date means today.
    QDate date;
};

// The description key and the price (in the currency of the service prices) of an order
// kind. False for a kind outside the table (nothing is shown or added for it).
bool InvoiceKindPrice(int32_t kind, const service::ServicePrices& prices, QString* description, float* price);

// Draws the page on `painter` in the target's pixels, from its width and height only.
void DrawInvoice(QPainter& painter, const InvoiceData& data, int document, int width, int height);

// The page on a white 1192 x 1684 picture.
QImage RenderInvoiceImage(const InvoiceData& data, int document);
// The page as "temp2.jpg" (quality 100) in the private temporary folder; the path, or empty
// (with the cause in `error`) when the file could not be written.
QString RenderInvoice(const InvoiceData& data, int document, QString* error = nullptr);

// Prints the document, or saves it as a PDF or JPG file, asking through the dialog seams
// (AskSaveFileName, AskPrint). 0 when the user cancelled, or when the print or the file failed
// (the message has been shown); 1 when the document went out.
int OutputDocument(QWidget* parent, const InvoiceData& data, int document, int output);

// Draws the bitmap resource fitted to the rectangle's width with its aspect: anchor 1 keeps
// the bottom (the top moves), 0 keeps the top (the bottom moves). The rectangle is changed.
// Answers the drawn height, 0 when the resource is missing.
int DrawBitmapResource(QPainter& painter, QRect& rect, int resourceId, int anchor);
