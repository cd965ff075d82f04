/*
 * Holds the order rules as small functions over fixed tables: kind to product code, picture to
 * sending size, country to dialling code, and pay code to verdict. Except for the locale pinned by
 * tests, they keep no state between calls. FitOrderImage combines FitOrderSize and ResizeNearest,
 * and the fast-delivery functions all rest on KindHasFastDelivery, so the range of such kinds is
 * set in one place.
 */
#include "service/core/orderdata.h"

#include "platform/stringtable.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t OrderKindWithDelivery(int kind, bool fast) {
    return kind + (fast && KindHasFastDelivery(kind) ? kFastDeliveryOffset : 0);
}

bool KindHasFastDelivery(int kind) {
    return kind >= KIND_ECONOMY && kind <= KIND_HOUSING;
}

// Kind 5 gives 520 and its fast form 105 gives 620. A value such as 101 falls through to 0,
// because kind 1 has no fast form.
int32_t ProductCode(int32_t kind) {
    if (kind >= KIND_INDOOR && kind <= KIND_FAST_IMAGE) return 200 + 100 * kind;
    if (KindHasFastDelivery(kind)) return 500 + 10 * (kind - KIND_ECONOMY);
    if (KindHasFastDelivery(kind - kFastDeliveryOffset))
        return 600 + 10 * (kind - kFastDeliveryOffset - KIND_ECONOMY);
    return 0;
}

int32_t HousingFlag(int32_t productCode) {
    return productCode == 530 || productCode == 630 ? 1 : 0;
}

namespace {
// Indexed by OrderKind, so the order must follow the enum.
constexpr int kKindControls[kOrderKindCount] = {1202, 1235, 1095, 1276, 1277, 1278, 1096};

constexpr const char* kCountries[] = {"China",  "Estonia", "Hungary", "Latvia", "Lithuania",     "Poland",
                                      "Russia", "Spain",   "Suomi",   "Sweden", "United Kingdom"};

struct CountryCode {
    int diallingCode;
    // Position in kCountries. Adding or moving a name there means renumbering these, or the
    // address page would preselect the wrong country.
    int index;
    QLocale::Territory territory;
};
constexpr CountryCode kCountryCodes[] = {
    {7, 6, QLocale::Russia},          {34, 7, QLocale::Spain},    {36, 2, QLocale::Hungary},
    {44, 10, QLocale::UnitedKingdom}, {46, 9, QLocale::Sweden},   {48, 5, QLocale::Poland},
    {86, 0, QLocale::China},          {358, 8, QLocale::Finland}, {370, 4, QLocale::Lithuania},
    {371, 3, QLocale::Latvia},        {372, 1, QLocale::Estonia},
};

bool g_localePinned = false;
int g_pinnedLanguage = 0;
int g_pinnedDiallingCode = 0;
} // namespace

int KindControlId(int kind) {
    return kind >= 0 && kind < kOrderKindCount ? kKindControls[kind] : 0;
}

int DefaultKind(bool finnishUser) {
    return finnishUser ? KIND_OUTDOOR : KIND_HIGH;
}

QSize FitOrderSize(int width, int height) {
    if (width <= kOrderMaxWidth && height <= kOrderMaxHeight) return QSize(width, height);
    double w = kOrderMaxWidth;
    double h = double(height) * kOrderMaxWidth / width;
    // A picture that is merely too tall always lands here: 1000 x 3000 first gives a height of
    // 4800, then 400 x 1200. One of 3200 x 1000 stops at 1600 x 500. The result is never larger
    // than the original.
    if (h > kOrderMaxHeight) {
        h = kOrderMaxHeight;
        w = double(width) * kOrderMaxHeight / height;
    }
    // A sliver of a picture keeps at least one pixel each way instead of vanishing.
    return QSize(std::max(1, int(w)), std::max(1, int(h)));
}

Dib ResizeNearest(const Dib& source, int width, int height) {
    Dib out;
    if (source.IsEmpty() || width <= 0 || height <= 0 || !out.Create(width, height)) return Dib();
    const int sw = source.Width(), sh = source.Height();
    // Source column of every target column, worked out once.
    std::vector<int> column(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        column[size_t(x)] = int(int64_t(x) * sw / width) * 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = source.TopRow(int(int64_t(y) * sh / height));
        uint8_t* dst = out.TopRow(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = src + column[size_t(x)];
            dst[0] = p[0];
            dst[1] = p[1];
            dst[2] = p[2];
            dst += 3;
        }
    }
    return out;
}

void FitOrderImage(Dib& image) {
    if (image.IsEmpty()) return;
    const QSize size = FitOrderSize(image.Width(), image.Height());
    // A picture within the limits is left as it is, without a copy.
    if (size == QSize(image.Width(), image.Height())) return;
    image = ResizeNearest(image, size.width(), size.height());
}

std::span<const char* const> OrderCountries() {
    return kCountries;
}

int CountryIndexForDiallingCode(int diallingCode) {
    for (const auto& c : kCountryCodes)
        if (c.diallingCode == diallingCode) return c.index;
    return -1;
}

int DiallingCodeForTerritory(QLocale::Territory territory) {
    for (const auto& c : kCountryCodes)
        if (c.territory == territory) return c.diallingCode;
    return 0;
}

int UserLanguageId() {
    return g_localePinned ? g_pinnedLanguage : DefaultLanguageSetting();
}

int UserDiallingCode() {
    return g_localePinned ? g_pinnedDiallingCode : DiallingCodeForTerritory(QLocale::system().territory());
}

void SetUserLocaleForTesting(int languageId, int diallingCode) {
    g_localePinned = true;
    g_pinnedLanguage = languageId;
    g_pinnedDiallingCode = diallingCode;
}

void ResetUserLocale() {
    // The pinned values stay behind but are not read again until the next pin.
    g_localePinned = false;
}

PayCodeRule CheckPayCodeRule(const QString& payCode, int kind, bool fast,
                             std::span<const QString> earlierCodes) {
    if (payCode.isEmpty()) return PayCodeRule::NoCode;
    // Tested before delivery, so a repeated code on a fast order is reported as used earlier. The
    // comparison is exact, including upper and lower case.
    if (std::find(earlierCodes.begin(), earlierCodes.end(), payCode) != earlierCodes.end())
        return PayCodeRule::UsedEarlier;
    // Expects the plain option index; a kind with 100 already added would not be recognised here.
    // A ticked fast box is ignored for kinds 0 and 1.
    if (kind == KIND_FAST_IMAGE || (fast && KindHasFastDelivery(kind))) return PayCodeRule::NotWithFast;
    return PayCodeRule::AskServer;
}

QString PayCodeRefusedText() {
    // The two sentences with a space between them: the language files' texts are read trimmed.
    QString text = LookupString("IDS_CODE_FAILED");
    if (!text.isEmpty() && !text.back().isSpace()) text += QLatin1Char(' ');
    return text + LookupString("IDS_SUPPORT");
}
