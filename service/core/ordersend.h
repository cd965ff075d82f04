#pragma once
// Sending an order to the masking service and pricing the orders of a wizard run: the window-free
// part of the order wizard's pages 4 to 6. The pages hold the state and call these.
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Dib;

namespace service {

// The run's payment reference: the job number in decimal followed by its check digit. The digits
// are weighted 7, 3, 1, 7, 3, 1, ... from the last one; the check digit brings the weighted sum
// up to a multiple of ten (the Finnish domestic payment reference).
QString MakePaymentReference(int32_t job);

// What the user is told when the redeem of an order's pay code got no answer: what it means for
// the order, whom to ask, and the job number and code to give them.
QString PayCodeUnconfirmedText(int32_t job, const QString& payCode);

// The size of an order's thumbnail: 120 wide, or 100 high when 120 wide would be taller; both
// truncated, at least 1. A smaller picture is enlarged (100 x 50 gives 120 x 60).
void OrderThumbnailSize(int width, int height, int& thumbWidth, int& thumbHeight);
// Writes the picture's thumbnail as JPEG (quality 85) to `path` (its folder made when missing)
// through a temporary file renamed into place. False when the picture is empty or the file
// cannot be written.
bool WriteOrderThumbnail(const Dib& image, const QString& path);

// Writes the photograph to be sent as JPEG (quality 80) to a new file in the private temporary
// folder: any file of that name is removed first and every byte written is checked. The path, or
// empty when it could not be written whole (nothing is left behind then).
QString WriteUploadJpeg(const Dib& image);

// The price of one order of the kind (0 to 6, or 103 to 106 with fast delivery); 0 for a kind
// outside the table.
float KindPrice(int32_t kind, const ServicePrices& prices);

struct PricedOrder {
    int32_t kind = 0;
    QString payCode;
};
// The sum, in single precision, of the prices of the orders that have no pay code.
float OrderTotal(const std::vector<PricedOrder>& orders, const ServicePrices& prices);
// "<label>: <total> <currency>" with the currency's decimals, always with a point.
QString FormatTotal(const QString& label, float total, const ServicePrices& prices);

// What a click on one of a payment row's options tells: the kind to the page and the product code
// to the main window. `kindIndex` is the row's checked kind option (0 to 6) after the click and
// `fast` its fast-delivery box. Nothing for the fast-delivery box on a row of kind 0 to 2, or for
// a control that is no option.
struct OrderTypeChange {
    int32_t kind;
    int32_t productCode;
};
std::optional<OrderTypeChange> OrderTypeForControl(int control, int kindIndex, bool fast);

// One order as it goes to the server.
struct OrderSendInput {
    QString street;
    QString postalCode;
    QString city;
    QString email;
    QString country;
    int32_t productCode = 0;
    QString payCode;
    bool payCodeAccepted = false; // the server accepted the pay code when page 3 was left
};

enum class OrderSendStatus {
    Sent,
    NoConnection,      // "IDS_NO_SERVER" was shown
    SendError,         // "IDS_SEND_ERROR" was shown
    Cancelled,         // the user cancelled the upload: nothing was shown
    TooLong,           // a text does not fit the wire: "IDS_TEXT_TOO_LONG" was shown, nothing sent
    RecordsUnreadable, // wdata.dat is there but cannot be read: "IDS_RECORDS_UNREADABLE", nothing sent
};

struct OrderSendResult {
    OrderSendStatus status = OrderSendStatus::SendError;
    int32_t job = -1;
    // The redeem of an accepted pay code was refused: the order is to be charged, so its code is
    // to be cleared (the record's paid flag already went back to 0).
    bool payCodeRefused = false;
    // The redeem went out but was not answered: the order keeps its code and its record the
    // paid flag, so it is not charged, and the user was told whom to ask.
    bool payCodeUnconfirmed = false;
};

struct OrderSendHooks {
    // Reports an order paid (command 11 with the job and the method).
    std::function<void(int32_t job, int32_t method)> orderPaid;
    // Tells the main window that the own images changed (a new thumbnail).
    std::function<void()> ownImagesChanged;
};

// Sends one order: refuses texts that do not fit the wire before anything is sent, re-reads
// `records` from the program folder's wdata.dat (and sends nothing when that file is there but
// cannot be read: its records would be lost, and the order would go unrecorded), writes the
// upload JPEG, sends command 3 with the order's fields and the photograph, and with the server's
// job number (above 0) records the order, makes `paymentReference` when it is still empty,
// redeems an accepted pay code, tells the server the reference, writes the thumbnail into
// Download and removes the upload file. A send that fails or is cancelled leaves no record, no
// upload file and the reference as it was.
OrderSendResult SendOrderToService(CServerClient& client, const OrderSendInput& order, const Dib& image,
                                   int32_t shopId, QString& paymentReference,
                                   std::vector<ImageStatusRecord>& records, const OrderSendHooks& hooks);

} // namespace service
