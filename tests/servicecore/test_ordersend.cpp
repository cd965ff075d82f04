// The window-free rules of sending and paying for orders: payment references, thumbnail sizes,
// the upload file, prices and totals, and what a payment row's options tell.
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/tempdir.h"
#include "service/core/ordersend.h"
#include "tests/common/testutil.h"

#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

using namespace service;

// The check digit lifts the weighted sum to the next multiple of ten: 12345 sums to 67, so 3 is
// appended. A sum already on a ten, as the 50 of job 55, must give 0 and not 10, or the reference
// would grow by a digit.
TEST(OrderSend, PaymentReferenceCheckDigit) {
    // Worked by hand: digits from the last one weighted 7, 3, 1, ...
    const struct {
        int32_t job;
        const char* reference;
    } cases[] = {
        {12345, "123453"}, // 35 + 12 + 3 + 14 + 3 = 67
        {100, "1009"},     // 0 + 0 + 1 = 1
        {1, "13"},         // 7
        {4711, "47115"},   // 7 + 3 + 7 + 28 = 45
        {1001, "10016"},   // 7 + 0 + 0 + 7 = 14
        {55, "550"},       // 35 + 15 = 50, check 0
        {98765, "987657"}, // 35 + 18 + 7 + 56 + 27 = 143
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePaymentReference(c.job).toStdString(), c.reference) << c.job;
}

// The picture is fitted into 120 by 100 with its proportions kept. 1200x1600 would be 160 high at
// full width, so the height decides instead: 100 * 1200 / 1600 = 75. Small pictures are scaled up
// to the same box.
TEST(OrderSend, ThumbnailSizes) {
    const struct {
        int w, h, tw, th;
    } cases[] = {
        {1600, 1200, 120, 90}, {1200, 1600, 75, 100}, {100, 50, 120, 60}, // enlarged
        {120, 100, 120, 100},  {700, 3, 120, 1}, // a height that truncates to 0 still gets a row
    };
    for (const auto& c : cases) {
        // No expected size is 0, so an output the function left unset fails the comparison.
        int tw = 0, th = 0;
        OrderThumbnailSize(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST(OrderSend, ThumbnailFileIsAJpegOfThatSize) {
    ScopedProgramFolder folder;
    const QString path = folder.File(QStringLiteral("Download/7.tbn"));
    ASSERT_TRUE(WriteOrderThumbnail(Dib(1200, 1600, 0x80), path));
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpegHeader(ReadAll(path), w, h, comps));
    EXPECT_EQ(w, 75);
    EXPECT_EQ(h, 100);

    // An empty viewer writes nothing.
    EXPECT_FALSE(WriteOrderThumbnail(Dib(), folder.File(QStringLiteral("Download/8.tbn"))));
    // The false result alone would not show an empty file left on the disk.
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Download/8.tbn"))));
}

TEST(OrderSend, UploadFileInThePrivateFolder) {
    Dib photo(40, 30, 0);
    photo.SetPixelAt(3, 4, 0x00FF00);
    const QString a = WriteUploadJpeg(photo);
    const QString b = WriteUploadJpeg(photo);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b); // every send has a file of its own
    // absolutePath drops the file name, so two folders are compared here.
    EXPECT_EQ(QFileInfo(a).absolutePath(), QFileInfo(PrivateTempDir()).absoluteFilePath());
    Dib back;
    // Decoding shows that the file is a readable JPEG. Only its size is compared, as JPEG does not
    // keep pixel values exactly.
    ASSERT_TRUE(DecodeJpegFile(a, back).ok);
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(back.Height(), 30);
    // WriteUploadJpeg leaves its file for the caller to delete.
    QFile::remove(a);
    QFile::remove(b);

    // Failure is reported as an empty path.
    EXPECT_TRUE(WriteUploadJpeg(Dib()).isEmpty());
}

// Kinds 0 to 6 each have a price of their own. Adding 100 marks fast delivery, which costs the
// base price plus the surcharge: 103 is 40 + 20 = 60. That holds for the qualities from 3 up, so
// 102 is worth 0 although kind 2 has a price.
TEST(OrderSend, KindPrices) {
    ServicePrices p;
    p.indoorPrice = 1;
    p.outdoorPrice = 2;
    p.fastImagePrice = 3;
    p.economyPrice = 40;
    p.goodPrice = 50;
    p.highPrice = 60;
    p.housingPrice = 70;
    p.fastSurcharge = 20;
    const struct {
        int32_t kind;
        float price;
    } cases[] = {
        {0, 1},    {1, 2},    {2, 3},    {3, 40}, {4, 50},  {5, 60}, {6, 70},  {103, 60},
        {104, 70}, {105, 80}, {106, 90}, {7, 0},  {102, 0}, {-1, 0}, {107, 0}, // outside the table
    };
    // Exact comparison of floats works because small whole numbers are represented exactly.
    for (const auto& c : cases)
        EXPECT_EQ(KindPrice(c.kind, p), c.price) << c.kind;
}

TEST(OrderSend, TotalAndItsText) {
    ServicePrices p;
    p.economyPrice = 40;
    p.goodPrice = 50;
    p.fastSurcharge = 20;
    p.currency = QStringLiteral("€");
    p.currencyDecimals = 2;
    // Kind 3 costs 40 and kind 104 costs 50 + 20, which makes the 110 below.
    std::vector<PricedOrder> orders{{3, {}}, {104, {}}};
    const float total = OrderTotal(orders, p);
    EXPECT_EQ(total, 110.0f);
    EXPECT_EQ(FormatTotal(QStringLiteral("Total"), total, p), QStringLiteral("Total: 110.00 €"));

    // A coded order adds nothing.
    orders.push_back({5, QStringLiteral("KSR-1000")});
    EXPECT_EQ(OrderTotal(orders, p), 110.0f);
    // Without its code this order would cost 70, so the 0 comes from the code alone.
    EXPECT_EQ(OrderTotal({{104, QStringLiteral("X")}}, p), 0.0f);

    p.currencyDecimals = 3;
    EXPECT_EQ(FormatTotal(QStringLiteral("Total"), total, p), QStringLiteral("Total: 110.000 €"));
    p.currencyDecimals = 2;
    // The user's locale does not make it a comma.
    const QLocale before;
    // Finnish writes a decimal comma, so a locale-dependent format would give 110,00. The default
    // locale belongs to the whole process; the check is an EXPECT, so even a failure reaches the
    // line that restores it.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    EXPECT_EQ(FormatTotal(QStringLiteral("Yhteensä"), total, p), QStringLiteral("Yhteensä: 110.00 €"));
    QLocale::setDefault(before);
}

// Fast delivery adds 100 to both the kind and the product code: kind 3 with 500 becomes 103 with
// 600. For control 1275 the kind comes from the row's kindIndex, and rows of kind 1 or 2 send
// nothing through it.
TEST(OrderSend, RowOptionsTellKindAndProduct) {
    const struct {
        int control, kindIndex;
        bool fast;
        bool sends;
        int32_t kind, product;
    } cases[] = {
        {1202, 0, false, true, 0, 200},
        {1235, 1, false, true, 1, 300},
        {1095, 2, false, true, 2, 400},
        {1276, 3, false, true, 3, 500},
        {1277, 4, false, true, 4, 510},
        {1278, 5, false, true, 5, 520},
        {1096, 6, false, true, 6, 530},
        {1276, 3, true, true, 103, 600},
        {1096, 6, true, true, 106, 630},
        {1275, 4, true, true, 104, 610}, // the box tells what the quality's option would
        {1275, 4, false, true, 4, 510},
        {1275, 6, true, true, 106, 630},
        {1275, 1, true, false, 0, 0}, // fast delivery on an outdoor row sends nothing
        {1275, 2, false, false, 0, 0},
        {1234, 3, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " kind " << c.kindIndex << " fast " << c.fast);
        const auto change = OrderTypeForControl(c.control, c.kindIndex, c.fast);
        // Rows that send nothing are done after this check, so their zeros for kind and product
        // are not compared. The ASSERT also keeps an empty optional from being read below.
        ASSERT_EQ(change.has_value(), c.sends);
        if (!change) continue;
        EXPECT_EQ(change->kind, c.kind);
        EXPECT_EQ(change->productCode, c.product);
    }
}
