// Order kinds and product codes, the size an order's photograph is sent at, the countries of the
// address page and the pay-code rule.
#include "service/core/orderdata.h"

#include <QString>
#include <gtest/gtest.h>

// The box is 1600 wide and 1200 high for portrait pictures too: 1000 x 2000 is limited by its
// height, 1200 / 2000 = 0.6, which gives 600 x 1200. Smaller pictures are not enlarged. For 1601 x
// 100 the height is 99.94 and is cut to 99, not rounded.
TEST(OrderSize, FitsWithin1600By1200Truncated) {
    const struct {
        int w, h, fw, fh;
    } cases[] = {
        {2000, 1000, 1600, 800},  {1000, 2000, 600, 1200},  {1600, 1200, 1600, 1200}, {1601, 100, 1600, 99},
        {800, 600, 800, 600},     {1600, 1201, 1598, 1200}, // 1600 x 1200 / 1201 = 1598.67
        {4000, 3000, 1600, 1200}, {1, 5000, 1, 1200},       // 0.24 wide by the rule: a sliver keeps one pixel
        {90000, 10, 1600, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitOrderSize(c.w, c.h), QSize(c.fw, c.fh)) << c.w << " x " << c.h;
}

TEST(OrderSize, FitOrderImageTakesTheNearestPixels) {
    // 3200 x 4 with a colour per column pair: halving to 1600 x 2 keeps every even column and row
    // exactly, no averages.
    Dib big(3200, 4);
    // Every pixel gets a value of its own: two rows differ by a multiple of 1000 that 7 does not
    // divide, and the largest value, 3199 * 7 + 3000 = 25393, stays far below the mask. A pixel
    // taken from the wrong place, or averaged, therefore shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3200; ++x)
            big.SetPixelAt(x, y, (x * 7 + y * 1000) & 0xFFFFFF);
    // FitOrderImage changes its argument in place, so the original is kept to compare against.
    Dib fitted = big;
    FitOrderImage(fitted);
    ASSERT_EQ(fitted.Width(), 1600);
    ASSERT_EQ(fitted.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x : {0, 1, 2, 799, 1599})
            EXPECT_EQ(fitted.PixelAt(x, y), big.PixelAt(2 * x, 2 * y)) << x << "," << y;

    Dib small(5, 3);
    // One marked pixel in the last corner makes a shifted or rebuilt picture unequal to the
    // original.
    small.SetPixelAt(4, 2, 0x123456);
    Dib kept = small;
    FitOrderImage(kept);
    EXPECT_TRUE(kept == small);

    // Enlarging and odd ratios pick source pixel floor(x * sw / w).
    Dib three(3, 1);
    for (int x = 0; x < 3; ++x)
        three.SetPixelAt(x, 0, 0x10 * (x + 1));
    const Dib seven = ResizeNearest(three, 7, 1);
    // The source column is x * 3 / 7 cut to a whole number: x = 2 gives 6 / 7, column 0, x = 3
    // gives 9 / 7, column 1, and x = 5 gives 15 / 7, column 2.
    const int expected[7] = {0x10, 0x10, 0x10, 0x20, 0x20, 0x30, 0x30};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(seven.PixelAt(x, 0), expected[x]) << x;
    // A width of zero gives an empty picture even though the height is valid.
    EXPECT_TRUE(ResizeNearest(three, 0, 5).IsEmpty());
}

TEST(OrderKinds, ProductCodeAndHousingFlagForEveryKindWithAndWithoutFastDelivery) {
    const struct {
        int kind;
        bool fast;
        int32_t code, housing;
    } cases[] = {
        {0, false, 200, 0},
        {1, false, 300, 0},
        {2, false, 400, 0},
        {3, false, 500, 0},
        {4, false, 510, 0},
        {5, false, 520, 0},
        {6, false, 530, 1},
        // Fast delivery exists for kinds 3 to 6 only; the box changes nothing for 0 to 2.
        {0, true, 200, 0},
        {1, true, 300, 0},
        {2, true, 400, 0},
        {3, true, 600, 0},
        {4, true, 610, 0},
        {5, true, 620, 0},
        {6, true, 630, 1},
    };
    for (const auto& c : cases) {
        const int32_t kind = OrderKindWithDelivery(c.kind, c.fast);
        // Fast delivery is kept inside the kind by adding 100, so kind 6 becomes 106 and its
        // product code 630. HousingFlag works on the product code and not on the kind.
        EXPECT_EQ(kind, c.kind + (c.fast && c.kind >= 3 ? 100 : 0)) << c.kind << " fast " << c.fast;
        EXPECT_EQ(ProductCode(kind), c.code) << c.kind << " fast " << c.fast;
        EXPECT_EQ(HousingFlag(ProductCode(kind)), c.housing) << c.kind << " fast " << c.fast;
    }
    // The fast kinds run from 103 to 106, so 102 and 107 lie just outside. 200 is a product code,
    // which must not be accepted as a kind.
    for (int32_t outside : {-1, 7, 99, 100, 102, 107, 200})
        EXPECT_EQ(ProductCode(outside), 0) << outside;
}

TEST(OrderKinds, FinnishUsersGetThePhotographKindsOthersTheQualities) {
    EXPECT_EQ(DefaultKind(true), KIND_OUTDOOR);
    EXPECT_EQ(DefaultKind(false), KIND_HIGH);
    EXPECT_FALSE(OffersFastDelivery(true));
    EXPECT_TRUE(OffersFastDelivery(false));

    SetUserLocaleForTesting(11, 358);
    EXPECT_TRUE(IsFinnishUser());
    SetUserLocaleForTesting(9, 44);
    EXPECT_FALSE(IsFinnishUser());
    EXPECT_EQ(UserDiallingCode(), 44);
    // The override would otherwise stay in force for the tests that run later. The checks above
    // are EXPECTs, so this line is reached even when one of them fails.
    ResetUserLocale();
}

TEST(OrderCountries, DiallingCodesPreselectTheirCountry) {
    const auto countries = OrderCountries();
    ASSERT_EQ(countries.size(), 11u);
    // The strict comparison rules out duplicates as well as a wrong order.
    for (size_t i = 1; i < countries.size(); ++i)
        EXPECT_LT(QString::fromLatin1(countries[i - 1]), QString::fromLatin1(countries[i])) << "sorted";
    const struct {
        int code;
        const char* name;
        QLocale::Territory territory;
    } cases[] = {
        {7, "Russia", QLocale::Russia},         {34, "Spain", QLocale::Spain},
        {36, "Hungary", QLocale::Hungary},      {44, "United Kingdom", QLocale::UnitedKingdom},
        {46, "Sweden", QLocale::Sweden},        {48, "Poland", QLocale::Poland},
        {86, "China", QLocale::China},          {358, "Suomi", QLocale::Finland},
        {370, "Lithuania", QLocale::Lithuania}, {371, "Latvia", QLocale::Latvia},
        {372, "Estonia", QLocale::Estonia},
    };
    for (const auto& c : cases) {
        const int index = CountryIndexForDiallingCode(c.code);
        // An ASSERT, because the index is used as a subscript next and -1 would reach outside the
        // list.
        ASSERT_GE(index, 0) << c.code;
        EXPECT_STREQ(countries[size_t(index)], c.name) << c.code;
        EXPECT_EQ(DiallingCodeForTerritory(c.territory), c.code) << c.name;
    }
    // A code that is not offered gives index -1, while a territory that is not offered gives
    // dialling code 0, so callers have two different values to test for.
    for (int code : {0, 1, 49, 357, 373})
        EXPECT_EQ(CountryIndexForDiallingCode(code), -1) << code;
    EXPECT_EQ(DiallingCodeForTerritory(QLocale::UnitedStates), 0);
    EXPECT_EQ(DiallingCodeForTerritory(QLocale::Germany), 0);
}

TEST(PayCodeRule, EmptyPassesEarlierCodesAndFastServiceAreRefusedBeforeTheServer) {
    // The earlier codes include an empty one, as from an order placed without a code. An empty
    // entry must still come out as NoCode and not as used before, so the check for emptiness has
    // to come first.
    const std::vector<QString> earlier = {QStringLiteral("AB12"), QString()};
    const struct {
        const char* code;
        int kind;
        bool fast;
        PayCodeRule rule;
    } cases[] = {
        {"", KIND_HIGH, true, PayCodeRule::NoCode}, // no code: fast delivery is fine
        {"", KIND_FAST_IMAGE, false, PayCodeRule::NoCode},
        {"AB12", KIND_HIGH, false, PayCodeRule::UsedEarlier},
        {"ab12", KIND_HIGH, false, PayCodeRule::AskServer}, // exact comparison
        {"CD34", KIND_HIGH, false, PayCodeRule::AskServer},
        {"CD34", KIND_OUTDOOR, false, PayCodeRule::AskServer},
        {"CD34", KIND_ECONOMY, true, PayCodeRule::NotWithFast},
        {"CD34", KIND_HIGH, true, PayCodeRule::NotWithFast},
        {"CD34", KIND_FAST_IMAGE, false, PayCodeRule::NotWithFast},
        {"CD34", KIND_OUTDOOR, true, PayCodeRule::AskServer}, // no fast delivery for photograph kinds
    };
    // KIND_FAST_IMAGE is refused even with the box off, and the fast box counts only for kinds
    // that offer fast delivery, so KIND_OUTDOOR with it on still goes to the server.
    for (const auto& c : cases)
        EXPECT_EQ(CheckPayCodeRule(QString::fromLatin1(c.code), c.kind, c.fast, earlier), c.rule)
            << c.code << " kind " << c.kind << " fast " << c.fast;
}
