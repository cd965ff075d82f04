#pragma once
// One order of a wizard run and the rules the order pages follow without a window: the kinds
// of order and their product codes, the size an order's photograph is sent at, the countries
// of the address page, the pay-code rule, and the user's locale (the system's, not the
// program's selected language) behind a seam the tests set.
#include "platform/dib.h"

#include <QLocale>
#include <QSize>
#include <QString>
#include <cstdint>
#include <span>

// The kind of an order; 100 is added for fast delivery (kinds 3 to 6 only).
enum OrderKind : int32_t {
    KIND_INDOOR = 0,
    KIND_OUTDOOR = 1,
    KIND_FAST_IMAGE = 2,
    KIND_ECONOMY = 3,
    KIND_GOOD = 4,
    KIND_HIGH = 5,
    KIND_HOUSING = 6,
};
inline constexpr int32_t kFastDeliveryOffset = 100;
inline constexpr int kOrderKindCount = 7;

// The kind with fast delivery folded in: `kind` + 100 when `fast` and the kind has fast delivery.
int32_t OrderKindWithDelivery(int kind, bool fast);
// Whether fast delivery exists for the kind (3 to 6).
bool KindHasFastDelivery(int kind);
// The product code of a kind (0 to 6, or 103 to 106): 200, 300, 400 for kinds 0 to 2,
// 500 + 10 x (kind - 3) + 100 for fast delivery for kinds 3 to 6; 0 for any other value.
int32_t ProductCode(int32_t kind);
// 1 exactly for the housing association's product codes (530 and 630).
int32_t HousingFlag(int32_t productCode);
// The option control of a kind 0 to 6 (0 outside).
int KindControlId(int kind);

// The kind the picture page checks at first: outdoor for a Finnish user, else high quality. Only
// a user who is not Finnish is offered fast delivery.
int DefaultKind(bool finnishUser);
inline bool OffersFastDelivery(bool finnishUser) {
    return !finnishUser;
}

// The largest size an order's photograph is sent at.
inline constexpr int kOrderMaxWidth = 1600;
inline constexpr int kOrderMaxHeight = 1200;
// The size a w x h photograph is sent at: unchanged within 1600 x 1200; otherwise 1600 wide
// with the height in proportion, or 1200 high when that is still too tall; truncated, but at
// least one pixel each way.
QSize FitOrderSize(int width, int height);
// The picture resized by taking the nearest source pixel for each target pixel (no
// filtering). Empty for a non-positive size.
Dib ResizeNearest(const Dib& source, int width, int height);
// Scales the picture in place to FitOrderSize.
void FitOrderImage(Dib& image);

// The country names of the address page, in list order (also their sorted order).
std::span<const char* const> OrderCountries();
// The list position preselected for an international dialling code, or -1 when none.
int CountryIndexForDiallingCode(int diallingCode);
// The dialling code of a territory for the territories of the table above (Russia 7 … Estonia
// 372), 0 for every other territory.
int DiallingCodeForTerritory(QLocale::Territory territory);

// The user's locale as the order pages see it: the primary language id (as
// DefaultLanguageSetting gives it, 11 = Finnish) and the dialling code of its territory.
int UserLanguageId();
int UserDiallingCode();
inline bool IsFinnishUser() {
    return UserLanguageId() == 11;
}
// Test seam: pins both values; ResetUserLocale goes back to the system's locale.
void SetUserLocaleForTesting(int languageId, int diallingCode);
void ResetUserLocale();

// What the picture page does with a pay code before the server is asked.
enum class PayCodeRule {
    NoCode,      // empty: valid, nothing is asked
    UsedEarlier, // an order of this run carries the same code: refused
    NotWithFast, // a code pays for standard delivery only: refused
    AskServer,   // the server decides
};
// `kind` is the option index (0 to 6) and `fast` the fast-delivery box; a code is for standard
// delivery only, so the fast photograph (kind 2) and fast delivery refuse it.
PayCodeRule CheckPayCodeRule(const QString& payCode, int kind, bool fast,
                             std::span<const QString> earlierCodes);
// The refusal of a pay code: "IDS_CODE_FAILED", then "IDS_SUPPORT", as two sentences.
QString PayCodeRefusedText();

// One order of a wizard run, as the pages collected it.
struct COrderData {
    int32_t index = 0; // position in the run's order list when added, from 1
    QString email;
    QString street;
    QString city;
    QString postalCode;
    QString country;
    int32_t archiveConsent = 1;
    int32_t kind = KIND_HIGH; // with 100 added for fast delivery; page 6 may change it
    QString payCode;
    Dib image;              // the cropped photograph, at most 1600 x 1200
    int32_t jobNumber = -1; // given by the server when sent
};
