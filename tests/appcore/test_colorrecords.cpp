/*
 * Checks the in-memory records that hold a plan's colours, and the functions that turn database
 * text into integers. The record tests build a part by hand, fill its parallel arrays of card
 * numbers and substitutes through AddPalette, and then ask for cards by number; count says how
 * many slots are valid. The parser tests run tables of input text and expected integer. The locale
 * test changes state shared by the whole process, the numeric locale and LOCPATH, so its closing
 * lines matter to the tests that run after it.
 */
#include "app/core/colordatabase.h"
#include "app/core/colorrecords.h"

#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(ColorRecords, EveryFieldStartsDefined) {
    const CPlanColorItem item;
    // Minus one lies outside the 24-bit colour range, while 0 would be black, so an unset colour
    // cannot pass for a set one.
    EXPECT_EQ(item.maskColor, -1);
    EXPECT_EQ(item.selColor, -1);
    EXPECT_EQ(item.baseColor, -1);
    EXPECT_EQ(item.topColor, -1);
    EXPECT_EQ(item.kuvioIndex, -1);
    EXPECT_EQ(item.newElement, 0);
    EXPECT_EQ(item.brighness, 0);
    EXPECT_EQ(item.count, 0);
    EXPECT_EQ(item.index, 0);
    EXPECT_EQ(item.itemId, 0);
    EXPECT_EQ(item.parentMaskColor, -1);
    // Slots beyond count need defined values too: FindPaletteSlot answers 0 even for a part
    // without cards.
    for (int i = 0; i < kMaxPartPalettes; ++i) {
        EXPECT_EQ(item.palIndex[size_t(i)], 0);
        EXPECT_TRUE(item.substitutes[size_t(i)].isEmpty());
    }
    EXPECT_FALSE(item.HasPattern());

    const CMaskPart mask(0x0000FF, 1);
    EXPECT_EQ(mask.maskColor, 0x0000FF);
    EXPECT_EQ(mask.addedByEditor, 1);
    EXPECT_EQ(mask.listIndex, -1);
    EXPECT_EQ(CPaletteEntry().comboIndex, -1);
    EXPECT_EQ(CImageEntry().id, 0);
    EXPECT_EQ(CPlanData().listPosition, -1);
}

TEST(ColorRecords, FindPaletteSlotLooksOnlyAtTheCountedPositions) {
    CPlanColorItem item;
    for (int n : {11, 12, 13, 14, 15})
        item.AddPalette(n, QStringLiteral("subs %1").arg(n));
    item.palIndex[5] = 99; // stored beyond count: not offered
    // Slot 0 is both the place of card 11 and the answer for a card not found, so only
    // OffersPalette tells a hit from a miss. Card 14 was added fourth and sits in slot 3; 99 sits
    // in slot 5 while count is 5, so a search of slots 0 to 4 misses it.
    struct Case {
        int number;
        int slot;
        bool offered;
    } cases[] = {{14, 3, true}, {11, 0, true}, {15, 4, true}, {99, 0, false}, {0, 0, false}, {7, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(item.FindPaletteSlot(c.number), c.slot) << c.number;
        EXPECT_EQ(item.OffersPalette(c.number), c.offered) << c.number;
    }
    EXPECT_EQ(item.SubstitutesFor(14), "subs 14");
    // A card the part does not offer (a card name of another language, a combination card)
    // stands for the part's first card, so its row is never left without substitutes.
    EXPECT_EQ(item.SubstitutesFor(99), "subs 11");
    EXPECT_EQ(item.SubstitutesFor(0), "subs 11");

    // Card number 0 equals the default content of palIndex[0], yet with count 0 it must not be
    // reported as offered.
    CPlanColorItem empty;
    EXPECT_EQ(empty.FindPaletteSlot(0), 0);
    EXPECT_FALSE(empty.OffersPalette(0));
    EXPECT_EQ(empty.SubstitutesFor(0), "");
}

TEST(ColorRecords, AddPaletteStopsAtFifty) {
    CPlanColorItem item;
    for (int i = 0; i < kMaxPartPalettes; ++i)
        EXPECT_TRUE(item.AddPalette(i + 1, QString()));
    // The refused card must leave the record unchanged: count stays at the limit and 77 is not
    // found. Card i + 1 went into slot i, so card 50 holds the last slot, 49.
    EXPECT_FALSE(item.AddPalette(77, QStringLiteral("x")));
    EXPECT_EQ(item.count, kMaxPartPalettes);
    EXPECT_FALSE(item.OffersPalette(77));
    EXPECT_EQ(item.FindPaletteSlot(50), 49);
}

TEST(ColorRecords, CopiesCarryEveryPaletteAndSubstitute) {
    CPlanData plan;
    CPlanColorItem item;
    item.maskColor = 0x00FF00;
    item.baseColor = 1;
    item.topColor = 2;
    item.kuvioIndex = 3;
    for (int i = 0; i < kMaxPartPalettes; ++i)
        item.AddPalette(100 + i, QString::number(i));
    plan.colors.push_back(item);
    CPlanData copy = plan;
    // Changing the original after the copy was taken shows that the copy owns its strings. The
    // last slot is used because a copy that stopped early would lose that one first: card 100 + 49
    // = 149 with the text "49".
    plan.colors[0].substitutes[49] = QStringLiteral("changed");
    ASSERT_EQ(copy.colors.size(), 1u);
    EXPECT_TRUE(copy.colors[0].HasPattern());
    EXPECT_EQ(copy.colors[0].palIndex[49], 149);
    EXPECT_EQ(copy.colors[0].substitutes[49], "49");
}

TEST(ColorDatabaseNumbers, VersionsAreRoundedThousandths) {
    // The value is the number times 1000, rounded: 2.0049 gives 2004.9 and so 2005, 0.0004 gives 0
    // and 0.0005 gives 1. Reading stops at the first character that does not fit, so "1.2.3"
    // counts as 1.2. Text without a number, infinities, NaN and results too large for an int
    // (5000000 would need 5000000000) give 0.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"1.5", 1500},   {"1.001", 1001}, {"2.0049", 2005}, {"1.25", 1250}, {"  3 ", 3000}, {"+2", 2000},
        {"-1.5", -1500}, {"", 0},         {"abc", 0},       {"inf", 0},     {"nan", 0},     {"1e400", 0},
        {"5000000", 0},  {"1.2.3", 1200}, {"0.0004", 0},    {"0.0005", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CColorDatabase::ParseVersion(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ColorDatabaseNumbers, NumbersIgnoreTheUserLocale) {
    // A decimal-comma locale must not change how "1.25" reads. When the system has none,
    // one is compiled into a private folder.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    QTemporaryDir dir;
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        const int rc =
            QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
        // glibc looks for locales in the folder LOCPATH names, so it must be set before the second
        // setlocale, and to the parent of the compiled de_DE.UTF-8 folder.
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        if (rc != 0 || !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            // A failed setlocale leaves the locale as it was, so only the variable has to be
            // undone before skipping.
            qunsetenv("LOCPATH");
            GTEST_SKIP() << "no decimal-comma locale available";
        }
    }
    EXPECT_EQ(std::atof("1.25"), 1.0); // the C library now stops at the point
    EXPECT_EQ(CColorDatabase::ParseVersion(QStringLiteral("1.25")), 1250);
    // The comma ends the number even where the locale makes it the decimal sign, which leaves 1,
    // or 1000 thousandths.
    EXPECT_EQ(CColorDatabase::ParseVersion(QStringLiteral("1,25")), 1000);
    // The saved name is a std::string copy because later setlocale calls may overwrite the buffer
    // the first one returned.
    std::setlocale(LC_NUMERIC, saved.c_str());
    qunsetenv("LOCPATH");
}

TEST(ColorDatabaseNumbers, DecimalsAndCardNumbersReadLikeTheCLibrary) {
    // Leading blanks and a sign are accepted, reading stops at the first non-digit, and values out
    // of range are clamped to INT_MAX or INT_MIN instead of wrapping. Leading zeros do not mean
    // octal: "0012" is 12.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"300", 300},
                 {" -7x", -7},
                 {"", 0},
                 {"x1", 0},
                 {"+12", 12},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"0012", 12}};
    for (const Case& c : cases)
        EXPECT_EQ(CColorDatabase::ParseDecimal(QString::fromUtf8(c.text)), c.value) << c.text;

    // The number starts after a three-letter prefix whose letters do not matter: "abc12" gives 12
    // just as "pal10" gives 10. A name that is too short, or has no digit there, gives 0.
    struct Card {
        const char* name;
        int number;
    } cards[] = {{"abc12", 12}, {"pal10", 10}, {"pal", 0}, {"ab", 0}, {"", 0}, {"palx", 0}, {"pal7b", 7}};
    for (const Card& c : cards)
        EXPECT_EQ(CColorDatabase::CardNumber(c.name), c.number) << c.name;
    EXPECT_EQ(CColorDatabase::CardNumber(nullptr), 0);
}
