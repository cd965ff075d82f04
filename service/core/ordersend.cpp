#include "service/core/ordersend.h"
#include "service/core/servicefirm.h"

#include "platform/atomicfile.h"
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/tempdir.h"
#include "service/core/orderdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace service {

namespace {

constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = 100;
constexpr int kUploadQuality = 80;
constexpr int kThumbQuality = 85;

// The order's address texts in the order the order command sends them, and the field of the
// order's record that keeps each (the record keeps no e-mail address).
struct AddressField {
    QString OrderSendInput::*text;
    std::u16string ImageStatusRecord::*record;
};
constexpr AddressField kAddressFields[] = {
    {&OrderSendInput::street, &ImageStatusRecord::street},
    {&OrderSendInput::postalCode, &ImageStatusRecord::postalCode},
    {&OrderSendInput::city, &ImageStatusRecord::city},
    {&OrderSendInput::email, nullptr},
    {&OrderSendInput::country, &ImageStatusRecord::country},
};

// A transfer that broke off says how (no answer in time, the connection broken off, ...).
void ShowSendError(const CServerClient* client = nullptr) {
    QString text = LookupString("IDS_SEND_ERROR");
    if (client && client->Failed()) {
        const QString cause = client->FailureText();
        if (!cause.isEmpty()) text += QLatin1Char('\n') + cause;
    }
    ProgramMessageBox(text, MB_ICONEXCLAMATION);
}

bool SaveRecords(const std::vector<ImageStatusRecord>& records) {
    return SaveOrderRecords(ProgramPath(QStringLiteral("wdata.dat")), records);
}

// Whether every text of the order fits the wire. Said before anything goes out, so the
// connection stays for the corrected order.
bool OrderTextsFit(const OrderSendInput& order) {
    for (const AddressField& field : kAddressFields) {
        if (!FitsWideString(order.*field.text)) {
            ProgramMessageBox(LookupString("IDS_TEXT_TOO_LONG"), MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

// The list holds what the file holds now, so flags written meanwhile are kept. A record
// file that is there but cannot be read would be replaced by this order alone, and an
// order the program forgets is still paid for: false (and told) then, and nothing is sent.
bool ReadRecordsBeforeSend(std::vector<ImageStatusRecord>& records) {
    const QString recordsPath = ProgramPath(QStringLiteral("wdata.dat"));
    QString readError;
    if (ReadOrderRecordsFile(recordsPath, records, &readError) != OrderRecordsRead::Unreadable) return true;
    QString text =
        LookupString("IDS_RECORDS_UNREADABLE") + QLatin1Char('\n') + QDir::toNativeSeparators(recordsPath);
    if (!readError.isEmpty()) text += QLatin1Char('\n') + readError;
    ProgramMessageBox(text, MB_ICONEXCLAMATION);
    return false;
}

// Command 3 with the order's fields and the photograph, and the server's job number and date.
// Anything but Sent has been told (a cancel needs no word) and has removed the upload file.
OrderSendStatus TransmitOrder(CServerClient& client, const OrderSendInput& order, int32_t shopId,
                              const QString& upload, int32_t& job, QByteArray& date) {
    if (!client.SendCommand(CMD_SEND_ORDER)) {
        QFile::remove(upload);
        ProgramMessageBox(client.FailureText(), MB_ICONEXCLAMATION);
        return OrderSendStatus::NoConnection;
    }
    for (const AddressField& field : kAddressFields)
        client.SendWideString(order.*field.text);
    client.SendWideString(QStringLiteral("jpg"));
    client.SendInt(shopId);
    client.SendInt(HousingFlag(order.productCode));
    client.SendInt(order.productCode);
    if (!client.Failed() && client.SendOrderFile(upload) == 0) {
        job = client.ReceiveInt();
        date = client.ReceiveString();
    }
    if (client.Cancelled()) {
        // The user's own choice: no message, and the order can be sent again.
        QFile::remove(upload);
        return OrderSendStatus::Cancelled;
    }
    if (client.Failed() || job <= 0) {
        // A reply that cannot be trusted leaves the connection in an unknown state; the next
        // request makes a new one.
        if (!client.Failed()) client.DropConnection();
        QFile::remove(upload);
        ShowSendError(&client);
        return OrderSendStatus::SendError;
    }
    return OrderSendStatus::Sent;
}

// The record of an order the server took, not yet received.
ImageStatusRecord SentOrderRecord(const OrderSendInput& order, int32_t job, const QString& upload,
                                  const QByteArray& date, bool paidByCode) {
    ImageStatusRecord record;
    record.jobNumber = job;
    record.path = upload.toStdU16String();
    for (const AddressField& field : kAddressFields)
        if (field.record) record.*field.record = (order.*field.text).toStdU16String();
    record.productCode = order.productCode;
    record.paid = paidByCode ? 1 : 0;
    record.received = 0;
    record.dateStatus = ParseServerOrderDate(Windows1252ToUnicode(date), record.orderDate);
    record.imageId = -1;
    record.projectId = -1;
    return record;
}

// Redeems the accepted pay code of the order just recorded (the last record) and reports it
// paid. Checked but refused (or not sent): the order is not paid, and its record says so again.
// Sent but not answered: the server may have taken the code, so charging the order could make
// the user pay twice; it stays paid by the code as if accepted, and the user is told whom to ask.
RedeemResult RedeemPayCode(CServerClient& client, const QString& payCode, int32_t job,
                           std::vector<ImageStatusRecord>& records, const OrderSendHooks& hooks) {
    const RedeemResult result = client.RedeemPayCode(payCode);
    switch (result) {
    case RedeemResult::Accepted:
        if (hooks.orderPaid) hooks.orderPaid(job, kPaidByPayCode);
        break;
    case RedeemResult::Unconfirmed:
        ProgramMessageBox(PayCodeUnconfirmedText(job, payCode), MB_ICONEXCLAMATION);
        break;
    case RedeemResult::Refused:
    case RedeemResult::NotSent:
        records.back().paid = 0;
        SaveRecords(records);
        ProgramMessageBox(PayCodeRefusedText(), MB_ICONEXCLAMATION);
        break;
    }
    return result;
}

} // namespace

QString PayCodeUnconfirmedText(int32_t job, const QString& payCode) {
    // One pass, so that nothing in the texts or the code is taken for a place holder.
    const InvoiceFirm& firm = ServiceFirm();
    return QStringLiteral("%1\n\n%2: %3\n%4: %5\n\n%6\n%7\n%8")
        .arg(LookupString("IDS_CODE_UNCONFIRMED"), LookupString("IDS_JOB_NUMBER"), QString::number(job),
             LookupString("IDS_PAY_CODE"), payCode, QString::fromUtf8(firm.name),
             QString::fromUtf8(firm.phone), QString::fromUtf8(firm.email));
}

QString MakePaymentReference(int32_t job) {
    const QString digits = QString::number(job);
    static constexpr int kWeights[3] = {7, 3, 1};
    int sum = 0;
    int place = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (!digits[i].isDigit()) continue;
        sum += digits[i].digitValue() * kWeights[place % 3];
        ++place;
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

void OrderThumbnailSize(int width, int height, int& thumbWidth, int& thumbHeight) {
    thumbWidth = kThumbWidth;
    thumbHeight = width > 0 ? int(double(height) * kThumbWidth / width) : 0;
    if (thumbHeight > kThumbHeight) {
        thumbHeight = kThumbHeight;
        thumbWidth = height > 0 ? int(double(width) * kThumbHeight / height) : 0;
    }
    thumbWidth = std::max(1, thumbWidth);
    thumbHeight = std::max(1, thumbHeight);
}

bool WriteOrderThumbnail(const Dib& image, const QString& path) {
    if (image.IsEmpty()) return false;
    int w = 0, h = 0;
    OrderThumbnailSize(image.Width(), image.Height(), w, h);
    QByteArray jpeg;
    if (!EncodeJpeg(image.Resized(w, h), kThumbQuality, jpeg).ok) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileAtomic(path, jpeg);
}

QString WriteUploadJpeg(const Dib& image) {
    QByteArray jpeg;
    if (image.IsEmpty() || !EncodeJpeg(image, kUploadQuality, jpeg).ok) return QString();
    const QString path = PrivateTempPath(QStringLiteral("temp1.jpg"));
    // Whatever is there is not ours to send.
    QFile::remove(path);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(jpeg) == jpeg.size();
    if (file.isOpen()) {
        ok = file.flush() && ok;
        file.close();
    }
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(path);
        return QString();
    }
    return path;
}

float KindPrice(int32_t kind, const ServicePrices& prices) {
    const bool fast = kind >= 103 && kind <= 106;
    switch (fast ? kind - 100 : kind) {
    case 0:
        return prices.indoorPrice;
    case 1:
        return prices.outdoorPrice;
    case 2:
        return fast ? 0.0f : prices.fastImagePrice;
    case 3:
        return prices.economyPrice + (fast ? prices.fastSurcharge : 0.0f);
    case 4:
        return prices.goodPrice + (fast ? prices.fastSurcharge : 0.0f);
    case 5:
        return prices.highPrice + (fast ? prices.fastSurcharge : 0.0f);
    case 6:
        return prices.housingPrice + (fast ? prices.fastSurcharge : 0.0f);
    default:
        return 0.0f;
    }
}

float OrderTotal(const std::vector<PricedOrder>& orders, const ServicePrices& prices) {
    float total = 0.0f;
    for (const PricedOrder& o : orders)
        if (o.payCode.isEmpty()) total += KindPrice(o.kind, prices);
    return total;
}

QString FormatTotal(const QString& label, float total, const ServicePrices& prices) {
    // Formatted by hand in the C locale: the user's locale must not turn the point into a comma.
    const int decimals = std::clamp(prices.currencyDecimals, 0, 9);
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, double(total));
    return QStringLiteral("%1: %2 %3").arg(label, QString::fromLatin1(number), prices.currency);
}

std::optional<OrderTypeChange> OrderTypeForControl(int control, int kindIndex, bool fast) {
    const int f = fast ? 1 : 0;
    switch (control) {
    case 1202:
        return OrderTypeChange{0, 200};
    case 1235:
        return OrderTypeChange{1, 300};
    case 1095:
        return OrderTypeChange{2, 400};
    case 1276:
        return OrderTypeChange{3 + 100 * f, 500 + 100 * f};
    case 1277:
        return OrderTypeChange{4 + 100 * f, 510 + 100 * f};
    case 1278:
        return OrderTypeChange{5 + 100 * f, 520 + 100 * f};
    case 1096:
        return OrderTypeChange{6 + 100 * f, 530 + 100 * f};
    case 1275: {
        // The fast-delivery box tells what the row's quality option would.
        static constexpr int kQualityControls[4] = {1276, 1277, 1278, 1096};
        if (kindIndex < 3 || kindIndex > 6) return std::nullopt;
        return OrderTypeForControl(kQualityControls[kindIndex - 3], kindIndex, fast);
    }
    default:
        return std::nullopt;
    }
}

OrderSendResult SendOrderToService(CServerClient& client, const OrderSendInput& order, const Dib& image,
                                   int32_t shopId, QString& paymentReference,
                                   std::vector<ImageStatusRecord>& records, const OrderSendHooks& hooks) {
    OrderSendResult result;
    if (!OrderTextsFit(order)) {
        result.status = OrderSendStatus::TooLong;
        return result;
    }
    if (!ReadRecordsBeforeSend(records)) {
        result.status = OrderSendStatus::RecordsUnreadable;
        return result;
    }
    const QString upload = WriteUploadJpeg(image);
    if (upload.isEmpty()) {
        ShowSendError();
        return result;
    }
    int32_t job = -1;
    QByteArray date;
    result.status = TransmitOrder(client, order, shopId, upload, job, date);
    if (result.status != OrderSendStatus::Sent) return result;
    result.job = job;

    // Paid by code only when there is a code to redeem.
    const bool paidByCode = order.payCodeAccepted && !order.payCode.isEmpty();
    records.push_back(SentOrderRecord(order, job, upload, date, paidByCode));
    ShowNotice(QStringLiteral("%1\n%2: %3.")
                   .arg(LookupString("IDS_FILE_SEND"), LookupString("IDS_JOB_NUMBER"))
                   .arg(job),
               0xD1D1D1);
    SaveRecords(records);

    // The first order of the run that got a job number gives the reference for all of them.
    if (paymentReference.isEmpty()) paymentReference = MakePaymentReference(job);

    if (paidByCode) {
        const RedeemResult redeemed = RedeemPayCode(client, order.payCode, job, records, hooks);
        result.payCodeRefused = redeemed == RedeemResult::Refused || redeemed == RedeemResult::NotSent;
        result.payCodeUnconfirmed = redeemed == RedeemResult::Unconfirmed;
    }

    client.SendPaymentReference(job, paymentReference);

    WriteOrderThumbnail(image, ProgramPath(QStringLiteral("Download/%1.tbn").arg(job)));
    if (hooks.ownImagesChanged) hooks.ownImagesChanged();

    QFile::remove(upload);
    return result;
}

} // namespace service
