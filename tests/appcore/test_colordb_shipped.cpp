// The colour databases that ship in data/DataBase: they load cleanly and every
// name in them leads somewhere.
#include "app/core/colordatabase.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/xmlutil.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// One painted area of a mask: its mask colour, its Finnish name and the side of the house it
// belongs to. The colour is the key, not the name, since "Seinät", "Katto" and "Ovi" each stand in
// the table twice, once outdoors and once indoors.
struct FixedPart {
    int r, g, b;
    const char* fin;
    // Decides which combinations may paint the part: those of type 2 take only parts with true
    // here, those of any other type only parts with false.
    bool indoor;
};
// Mask colours every sample mask is painted with; the names are the Finnish ones.
const FixedPart kParts[] = {
    {255, 0, 0, "Seinät", false},
    {0, 255, 0, "Listat ja nurkkalaudat", false},
    {0, 0, 255, "Ikkunanpuitteet", false},
    {255, 255, 0, "Katto", false},
    {255, 0, 255, "Ovi", false},
    {0, 255, 255, "Sokkeli", false},
    {128, 0, 0, "Aita", false},
    {0, 128, 0, "Kuisti", false},
    {0, 0, 128, "Räystäät ja päädyt", false},
    {128, 128, 0, "Seinät", true},
    {128, 0, 128, "Katto", true},
    {0, 128, 128, "Lattia", true},
    {255, 128, 0, "Ovi", true},
    {128, 255, 0, "Jalkalistat ja listat", true},
    {0, 128, 255, "Kaapistot", true},
    {255, 0, 128, "Tehosteseinä", true},
};

// The setting is what goes into SelectedLanguage. The code is what LanguageCode() must then
// answer, and also the ending of the language's card files, as in ksr_*_fin.xml.
struct Language {
    int setting;
    const char* code;
};
// Every language the program offers, by its setting number.
const Language kLanguages[] = {{4, "chi"},  {9, "eng"},  {10, "esp"}, {11, "fin"}, {14, "hu"}, {21, "pl"},
                               {25, "rus"}, {29, "swe"}, {37, "ee"},  {38, "lv"},  {39, "lt"}};

// Runs every TEST_P below once per language, each time on a fresh copy of the shipped files with a
// database opened in that language.
class ShippedDb : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        const QDir source(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase"));
        // QFile::copy neither creates directories nor overwrites a file, so the target folder has
        // to exist first and must not hold these names yet.
        QDir().mkpath(folder.File("DataBase"));
        for (const QString& name : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), folder.File("DataBase/" + name)));
        // Both settings go in before OpenDatabase. The LanguageCode check at the end proves that
        // the chosen language took effect; without it a test could pass on another language's
        // files. A failed ASSERT here skips the test body, but TearDown still runs.
        WriteSettingInt(QStringLiteral("SelectedLanguage"), GetParam().setting);
        WriteSettingInt(QStringLiteral("ShowAllPalettes"), 0);
        ClearStringTable();
        ASSERT_TRUE(db.OpenDatabase());
        ASSERT_EQ(db.LanguageCode(), GetParam().code);
    }
    // Makes silence part of every test: whatever else was checked, no notice and no message box
    // may have been recorded on the way.
    void TearDown() override {
        EXPECT_TRUE(rec.notices.isEmpty()) << rec.notices.join('\n').toStdString();
        EXPECT_TRUE(rec.boxes.empty()) << (rec.boxes.empty() ? "" : rec.boxes[0].text.toStdString());
        // Put back here rather than in the test that sets it to 1, because a failed ASSERT leaves
        // a test body early and would skip a reset at its end.
        WriteSettingInt(QStringLiteral("ShowAllPalettes"), 0);
    }
    // Keeps the order of kParts, so index i means the same part in the masks, in kParts and in the
    // part records after LoadParts.
    std::vector<CMaskPart> AllMasks() const {
        std::vector<CMaskPart> out;
        for (const FixedPart& p : kParts)
            out.emplace_back(MakeRgb(p.r, p.g, p.b), 0);
        return out;
    }
    // Card number -> (name, file) of the firm's first palettes element.
    std::map<int, std::pair<QString, QString>> Cards() const {
        // Without a palettes element pugixml hands back an empty node, the loop does nothing and
        // the map stays empty. Callers that need cards check for them.
        std::map<int, std::pair<QString, QString>> out;
        for (pugi::xml_node card : db.FirmElement().child("palettes").children())
            out[CColorDatabase::CardNumber(card.name())] = {Utf8(card.attribute("name").value()),
                                                            NodeText(card.child("colors"))};
        return out;
    }

    // Declared first, so it is destroyed last and outlives the database that reads from it.
    ScopedProgramFolder folder;
    ReportRecorder rec;
    CColorDatabase db;
};

TEST_P(ShippedDb, SettingsVersionsAndCategories) {
    EXPECT_GT(db.DatabaseVersion(), 0);
    EXPECT_GT(db.ProgramVersion(), 0);
    EXPECT_GT(db.HelpVersion(), 0);
    EXPECT_EQ(db.ServerAddress(), "127.0.0.1");
    EXPECT_GT(db.ServerPort(), 1023);
    EXPECT_TRUE(db.FeedbackAddress().startsWith("https://feedback.example.invalid/"))
        << db.FeedbackAddress().toStdString();
    EXPECT_EQ(db.FirmName(), "Kestora");
    ASSERT_TRUE(db.FirmElement());
    const auto& rows = db.CategoryRows();
    // Fatal on a mismatch, since rows 0 and 4 are indexed right below.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].imageIndex, 0);
    EXPECT_EQ(rows[4].imageIndex, 1);
    for (const CColorListRow& r : rows)
        EXPECT_FALSE(r.text.isEmpty());
    // Compared as a QString because == on two char pointers would compare addresses, not text.
    if (QString::fromLatin1(GetParam().code) == "fin") {
        EXPECT_EQ(rows[0].text, "Ulkona");
        EXPECT_EQ(rows[4].text, "Sisällä");
    }
    ASSERT_TRUE(db.FirmElement().child("samples"));
    // Every listed sample is in a category of the list and gets its tile and its image entry.
    size_t listed = 0;
    // Each main category is asked for with 0 as the second number, and the two counts are summed.
    // A sample that turns up under neither makes the sum too small, one that turns up under both
    // makes it too large.
    for (int main = 1; main <= 2; ++main) {
        db.SetSelectedCategory(main, 0);
        const CSampleThumbs thumbs = db.LoadSampleThumbs(800);
        const auto& entries = db.LoadSampleImages();
        // Tiles and image entries are matched by position, so their number has to agree before the
        // loop indexes one by the other.
        ASSERT_EQ(thumbs.tiles.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].path, thumbs.tiles[i].photoPath);
        listed += entries.size();
    }
    EXPECT_EQ(listed, size_t(std::distance(db.FirmElement().child("samples").begin(),
                                           db.FirmElement().child("samples").end())));
}

TEST_P(ShippedDb, EveryFixedPartIsListedWithItsCards) {
    auto masks = AllMasks();
    const auto rows = db.LoadParts(masks);
    ASSERT_EQ(rows.size(), std::size(kParts));
    std::set<int32_t> keys;
    const auto cards = Cards();
    for (size_t i = 0; i < std::size(kParts); ++i) {
        // LoadParts writes each mask's place in the list back into the mask, which is why masks is
        // not const.
        EXPECT_EQ(masks[i].listIndex, int(i));
        const CPlanColorItem& part = db.PartRecords()[i];
        // insert().second is false when the colour is already in the set, so a second part with
        // the same mask colour fails here.
        EXPECT_TRUE(keys.insert(part.maskColor).second) << "shared mask colour " << part.maskColor;
        if (QString::fromLatin1(GetParam().code) == "fin") {
            EXPECT_EQ(part.partName, QString::fromUtf8(kParts[i].fin));
        }
        ASSERT_GT(part.count, 0) << part.partName.toStdString();
        for (int s = 0; s < part.count; ++s) {
            // palIndex holds card numbers, the same numbers that key the Cards() map, so each one
            // must find a card.
            EXPECT_TRUE(cards.count(part.palIndex[size_t(s)])) << part.palIndex[size_t(s)];
            EXPECT_FALSE(part.substitutes[size_t(s)].isEmpty());
        }
        // ShowAllPalettes is 0 from SetUp, and the list then has to hold exactly one row per card
        // of the part.
        const CPaletteListFill fill = db.LoadPalette(int(i), -1);
        EXPECT_EQ(int(fill.rows.size()), part.count);
    }
    EXPECT_EQ(db.PartGroup(), 2);
    // No two parts of the file share a mask colour, whether the mask has them or not.
    std::set<int32_t> fileKeys;
    int fileParts = 0;
    for (pugi::xml_node group : db.Root().child("parts").children())
        for (pugi::xml_node p : group.children()) {
            ++fileParts;
            // A missing attribute reads as 0, so two parts without a colour would both count as
            // black. The set then ends up smaller than fileParts.
            fileKeys.insert(
                MakeRgb(p.attribute("R").as_int(), p.attribute("G").as_int(), p.attribute("B").as_int()));
        }
    EXPECT_EQ(int(fileKeys.size()), fileParts);
}

TEST_P(ShippedDb, EveryCardLoadsAndCodesAreUnique) {
    const auto cards = Cards();
    ASSERT_GE(cards.size(), 8u);
    // Wants the code, a space and the start of a name: "KSR 1234 Sand" matches, while "KSR 1234"
    // alone does not.
    const QRegularExpression code(QStringLiteral("^KSR \\d{4} \\S"));
    // Lives outside the card loop, so a code may appear once in the whole collection, not once per
    // card.
    std::set<QString> codes;
    int colours = 0;
    bool bigCard = false;
    for (const auto& [number, card] : cards) {
        EXPECT_GT(number, 0);
        // The name must lead back to the same number. If two cards shared a name, the lookup could
        // answer with only one number and the other card would fail.
        EXPECT_EQ(db.FindPaletteIndex(card.first), number) << card.first.toStdString();
        ASSERT_TRUE(QFile::exists(folder.File("DataBase/" + card.second))) << card.second.toStdString();
        const auto rows = db.ShowPalette(card.second);
        int onCard = 0, headings = 0;
        for (const CColorListRow& r : rows) {
            if (r.heading) {
                ++headings;
                continue;
            }
            ++onCard;
            EXPECT_NE(r.color, -1);
            EXPECT_TRUE(code.match(r.text).hasMatch()) << r.text.toStdString();
            // The first 8 characters are the code itself: "KSR " is four and the digits are four
            // more.
            EXPECT_TRUE(codes.insert(r.text.left(8)).second) << r.text.toStdString();
        }
        EXPECT_GT(headings, 0) << card.first.toStdString();
        // A colour row before the first heading would belong to no group, so a card has to open
        // with a heading.
        EXPECT_TRUE(rows.empty() || rows[0].heading);
        colours += onCard;
        bigCard = bigCard || onCard > 50;
    }
    EXPECT_GE(colours, 600);
    EXPECT_TRUE(bigCard);
}

TEST_P(ShippedDb, CombinationsNameRealCardsAndColours) {
    // Colour rows of every card by card name, to check each combination entry against.
    std::map<QString, std::map<QString, int32_t>> cardColours;
    // Filled before SetPaletteMode(1) below, while ShowPalette still serves the ordinary cards.
    // The key is the full row text, so a combination entry must repeat it exactly, name included.
    for (const auto& [number, card] : Cards())
        for (const CColorListRow& r : db.ShowPalette(card.second))
            if (!r.heading) cardColours[card.first][r.text] = r.color;

    std::map<int32_t, bool> partIndoor;
    for (const FixedPart& p : kParts)
        partIndoor[MakeRgb(p.r, p.g, p.b)] = p.indoor;

    std::map<int, int> perType;
    auto masks = AllMasks();
    db.LoadParts(masks);
    WriteSettingInt(QStringLiteral("ShowAllPalettes"), 1);
    const CPaletteListFill fill = db.LoadComboPalettes(0, -1);
    ASSERT_FALSE(fill.rows.empty());
    db.SetPaletteMode(1);
    for (pugi::xml_node card : db.FirmElement().child("combipalettes").children()) {
        const int type = CColorDatabase::ParseDecimal(NodeText(card.child("type")));
        // A type not seen before starts at 0, so a type missing from the file simply fails the
        // minimum at the end.
        ++perType[type];
        const QString file = NodeText(card.child("colors"));
        const auto rows = db.ShowPalette(file);
        ASSERT_FALSE(rows.empty()) << file.toStdString();
        pugi::xml_document doc;
        ASSERT_TRUE(LoadXmlFile(folder.File("DataBase/" + file), doc));
        int combos = 0;
        // The root's children are combinations and their children are the entries. In an entry R1,
        // G1, B1 give the mask colour of the part, R, G, B the paint, Pal the card's name and the
        // text the colour row on that card.
        for (pugi::xml_node combo : doc.document_element().children()) {
            ++combos;
            const QString comboName = Utf8(combo.attribute("name").value());
            EXPECT_FALSE(comboName.isEmpty());
            int entries = 0;
            for (pugi::xml_node e : combo.children()) {
                ++entries;
                const int32_t key = MakeRgb(e.attribute("R1").as_int(), e.attribute("G1").as_int(),
                                            e.attribute("B1").as_int());
                // Checked before the lookup below, because operator[] would add an unknown colour
                // as an outdoor part. Example: 255, 0, 0 is an outdoor part, so an entry with it
                // fails in a combination of type 2.
                ASSERT_TRUE(partIndoor.count(key)) << key;
                EXPECT_EQ(partIndoor[key], type == 2) << comboName.toStdString();
                const QString pal = Utf8(e.attribute("Pal").value());
                ASSERT_TRUE(cardColours.count(pal)) << pal.toStdString();
                const auto& onCard = cardColours[pal];
                const auto it = onCard.find(NodeText(e));
                ASSERT_NE(it, onCard.end()) << NodeText(e).toStdString();
                const int32_t colour =
                    MakeRgb(e.attribute("R").as_int(), e.attribute("G").as_int(), e.attribute("B").as_int());
                EXPECT_EQ(it->second, colour);
                QString colorName, cardName;
                // Asks the database the same question by combination name and mask colour, so what
                // the program would paint is tied to what the file says.
                EXPECT_EQ(db.GetComboColor(comboName, key, colorName, cardName), colour);
                EXPECT_EQ(cardName, pal);
            }
            EXPECT_GE(entries, 4);
        }
        EXPECT_GE(combos, 3);
    }
    EXPECT_GE(perType[1], 3);
    EXPECT_GE(perType[2], 3);
}

// Applying a combination paints every part it has an entry for, but its card shows only
// the first entries: each part a combination paints must be among the rows shown under
// its name, with the same colour name and colour, so the card tells what will be painted.
TEST_P(ShippedDb, EveryPartACombinationPaintsIsOnItsCard) {
    auto masks = AllMasks();
    db.LoadParts(masks);
    db.SetPaletteMode(1);
    int checked = 0;
    for (pugi::xml_node card : db.FirmElement().child("combipalettes").children()) {
        const QString file = NodeText(card.child("colors"));
        const auto rows = db.ShowPalette(file);
        ASSERT_FALSE(rows.empty()) << file.toStdString();
        // The rows shown under each combination's name.
        std::map<QString, std::multiset<std::pair<QString, int32_t>>> shown;
        QString combo;
        // A row with image 0 carries a combination's name, and the rows after it belong to that
        // name until the next one. On these cards the paint is read from background, not from
        // color.
        for (const CColorListRow& r : rows) {
            if (r.imageIndex == 0)
                combo = r.text;
            else
                shown[combo].insert({r.text, r.background});
        }
        for (const auto& [name, onCard] : shown) {
            SCOPED_TRACE(testing::Message() << file.toStdString() << ": " << name.toStdString());
            // A multiset, since two parts may get the same paint: if walls and fence share a
            // colour, the pair is painted twice and must be shown twice.
            std::multiset<std::pair<QString, int32_t>> painted;
            for (const FixedPart& p : kParts) {
                QString colorName, cardName;
                const int32_t colour = db.GetComboColor(name, MakeRgb(p.r, p.g, p.b), colorName, cardName);
                // -1 is the answer for a part the combination has no entry for; such a part stays
                // unpainted and is not expected on the card.
                if (colour != -1) painted.insert({colorName, colour});
            }
            EXPECT_FALSE(painted.empty());
            EXPECT_EQ(painted, onCard) << painted.size() << " parts painted, " << onCard.size() << " shown";
            ++checked;
        }
    }
    EXPECT_GE(checked, 24);
}

// After a change of language a painted part is named from the new database: every row
// of every English card leads to the same card and row in this language.
TEST_P(ShippedDb, EveryEnglishColourIsNamedAgainInThisLanguage) {
    // Collects the "c" and "d" elements in file order, so an index into the list is comparable
    // with CColorPlace::row. It uses EXPECT because ASSERT returns without a value and cannot
    // stand in a lambda that returns a list.
    auto rowsOf = [this](const QString& file) {
        QStringList rows;
        pugi::xml_document doc;
        EXPECT_TRUE(LoadXmlFile(folder.File("DataBase/" + file), doc)) << file.toStdString();
        for (pugi::xml_node n : doc.document_element().children())
            if (std::strcmp(n.name(), "c") == 0 || std::strcmp(n.name(), "d") == 0) rows << NodeText(n);
        return rows;
    };
    const auto cards = Cards();
    // The setting is 9, English, only while the second database opens. It is put back before db is
    // asked for names, and both databases stay open side by side.
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
    CColorDatabase english;
    ASSERT_TRUE(english.OpenDatabase());
    WriteSettingInt(QStringLiteral("SelectedLanguage"), GetParam().setting);
    int named = 0;
    for (pugi::xml_node card : english.FirmElement().child("palettes").children()) {
        const int number = CColorDatabase::CardNumber(card.name());
        ASSERT_EQ(cards.count(number), 1u) << number;
        const QString englishName = Utf8(card.attribute("name").value());
        const QStringList englishRows = rowsOf(NodeText(card.child("colors")));
        const QStringList rows = rowsOf(cards.at(number).second);
        // A row number carries over between languages only if both versions of the card have
        // equally many rows.
        ASSERT_EQ(rows.size(), englishRows.size()) << number;
        for (const QString& text : englishRows) {
            // The English names become a card number and a row, and db turns those back into its
            // own names. Row 12 of card 3, say, must come back as entry 12 of this language's card
            // 3.
            const CColorPlace place = english.LocateColor(englishName, text);
            ASSERT_EQ(place.card, number) << text.toStdString();
            ASSERT_GE(place.row, 0) << text.toStdString();
            // NameColor overwrites both strings. They start out as the English names, so a text
            // left unchanged shows up as a mismatch wherever the translation differs.
            QString cardName = englishName, colorName = text;
            db.NameColor(place, cardName, colorName);
            EXPECT_EQ(cardName, cards.at(number).first);
            EXPECT_EQ(colorName, rows[place.row]) << text.toStdString();
            ++named;
        }
    }
    EXPECT_GE(named, 600);
}

// The language code becomes the end of the test's name, so a failure says at once which language
// it is in.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedDb, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

// Reads the XML directly from the source folder, without a database, and compares code and colour
// pairs across languages.
TEST(ShippedDbLanguages, ColoursAreTheSameInEveryLanguage) {
    ScopedProgramFolder folder;
    const QDir source(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase"));
    std::vector<std::vector<std::pair<QString, int32_t>>> perLanguage;
    for (const Language& language : kLanguages) {
        const char* code = language.code;
        std::vector<std::pair<QString, int32_t>> all;
        // Sorted by name so that the cards come in the same order for each language; the lists are
        // compared element by element.
        for (const QString& name : source.entryList(
                 {QStringLiteral("ksr_*_%1.xml").arg(QString::fromLatin1(code))}, QDir::Files, QDir::Name)) {
            // Combination files fit the name pattern too, but they hold combinations rather than
            // colour rows.
            if (name.startsWith("ksr_combo_")) continue;
            pugi::xml_document doc;
            ASSERT_TRUE(LoadXmlFile(source.filePath(name), doc));
            // The text is cut to the 8 characters of the code, because the name after it is
            // translated and would differ.
            for (pugi::xml_node c : doc.document_element().children("c"))
                all.emplace_back(
                    NodeText(c).left(8),
                    MakeRgb(c.attribute("R").as_int(), c.attribute("G").as_int(), c.attribute("B").as_int()));
        }
        perLanguage.push_back(all);
    }
    // The first language is the yardstick for the others. The minimum keeps the comparison from
    // passing on lists that are all empty.
    ASSERT_GE(perLanguage[0].size(), 600u);
    for (size_t i = 1; i < perLanguage.size(); ++i)
        EXPECT_EQ(perLanguage[i], perLanguage[0]) << kLanguages[i].code;
}

} // namespace
