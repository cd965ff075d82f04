/*
 * Checks CColorDatabase from the XML and picture files it reads to the rows, records, notices and
 * boxes it gives back. The fixture holds a program folder, a recorder for reports and the database
 * under test; tests write small files into the folder, open the database and compare exact
 * results. Open clears the recorder, so what is counted after it comes from the readers alone.
 * Several readers build on earlier calls: LoadPalette needs the parts from LoadParts, the sample
 * loaders follow the selected category, and GetComboColor uses the file last given to ShowPalette.
 * Settings and the string table live outside the database object, so SetUp puts them into a known
 * state.
 */
#include "app/core/colordatabase.h"
#include "platform/openexternal.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Short made-up texts stand in the string table for the two error strings, so a notice can be
// compared whole and does not depend on any language file.
const QString kDbError = QStringLiteral("DBERR");
const QString kPalError = QStringLiteral("PALERR");

// Puts the XML declaration in front of the body; the body must bring its own single root element.
QByteArray Xml(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body;
}

// A database with one firm "Kestora": the body goes inside the root element.
QByteArray Db(const QByteArray& body) {
    // The body may hold several sibling elements, since the db root is added here.
    return Xml("<db>") + body + "</db>";
}

// Categories, samples and cards are read from inside the firm element, while versions, settings,
// firmat and parts stand directly under the root; a test that nests them otherwise finds nothing.
QByteArray Firm(const QByteArray& body) {
    return "<Kestora>" + body + "</Kestora>";
}

// Writes a 4 by 3 picture, a size that later tells it from a replacement. A failed ASSERT in a
// helper leaves only the helper, so the calling test would still run on.
void WriteJpeg(const ScopedProgramFolder& folder, const QString& relative) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    // Saving an image does not create folders, so the parent folder has to exist first.
    QDir().mkpath(QFileInfo(folder.File(relative)).absolutePath());
    ASSERT_TRUE(img.save(folder.File(relative), "JPG"));
}

// gtest builds a new fixture object for each test, so the folder, the recorder and the open
// document are not carried from one test to the next.
class ColorDb : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the program folder is already in place when the
    // settings are written.
    void SetUp() override {
        ClearStringTable();
        SetStringForTesting(QStringLiteral("IDS_DATABASE_ERROR"), kDbError);
        SetStringForTesting(QStringLiteral("IDS_PALETTE_ERROR"), kPalError);
        SetStringForTesting(QStringLiteral("IDS_SOFTWARE_NAME"), QStringLiteral("Pintavo"));
        // Setting 9 selects the eng file that Open writes; another value could add a fallback box
        // to the records.
        WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
        // With this at 0 the card lists are limited to the selected part's cards or to the
        // matching type; tests that want every card set it to 1 themselves.
        WriteSettingInt(QStringLiteral("ShowAllPalettes"), 0);
    }
    // The string table is reached through free functions and outlives the fixture, so the made-up
    // texts must be removed for the tests that follow.
    void TearDown() override { ClearStringTable(); }

    // Writes the English database and opens it; the recorder then starts empty.
    void Open(const QByteArray& body) {
        folder.Write(QStringLiteral("DataBase/Kantavo_eng.xml"), Db(body));
        // If opening fails, this returns before the recorder is cleared, so later record checks in
        // the same test would also see the reports of the failed open.
        ASSERT_TRUE(db.OpenDatabase());
        rec.boxes.clear();
        rec.notices.clear();
    }
    // Card files go into the DataBase folder, which is where ShowPalette and ShowComboPalette look
    // up a bare file name.
    void Palette(const char* name, const char* body) {
        folder.Write(QStringLiteral("DataBase/") + QString::fromUtf8(name), Xml(body));
    }
    // Builds the whole expected notice, for example "GetVersions: DBERR Invalid pointer: no colour
    // database is open." The three values go into one arg call, so a percent sign inside the
    // message is not taken for another placeholder.
    QString Notice(const char* reader, const QString& message) const {
        return QStringLiteral("%1: %2 %3").arg(QString::fromUtf8(reader), kDbError, message);
    }

    // Members are destroyed in reverse order, so the database goes first, while the recorder and
    // the folder still exist.
    ScopedProgramFolder folder;
    ReportRecorder rec;
    CColorDatabase db;
};

// The attribute comes first and the element second; the element is the one that lacks the
// attribute, as in "attribute t missing in element c".
QString MissingAttr(const char* attr, const char* element) {
    return QStringLiteral("Invalid pointer: attribute %1 missing in element %2.")
        .arg(QString::fromUtf8(attr), QString::fromUtf8(element));
}

// Builds the mask list that LoadParts matches against and writes list indexes into, so callers
// keep it in a variable. Keys hold red in the lowest byte: 1 is the part with R=1, G=0, B=0, and
// 0xFF is pure red.
std::vector<CMaskPart> Masks(std::initializer_list<int32_t> colors) {
    std::vector<CMaskPart> out;
    for (int32_t c : colors)
        out.emplace_back(c, 0);
    return out;
}

// ---------------------------------------------------------------------------------------------

TEST_F(ColorDb, LanguageSettingChoosesFileCodeAndMenuItem) {
    // Setting 7 belongs to no language listed here and is expected to act like 9, giving eng and
    // command 1190.
    struct Case {
        int setting;
        const char* code;
        int command;
    } cases[] = {{9, "eng", 1190}, {7, "eng", 1190}, {11, "fin", 1189}, {29, "swe", 1257}, {4, "chi", 1254}};
    for (const Case& c : cases) {
        // The file of the language under test is written before opening, so the fallback to
        // English does not run and the box list can be checked as empty after the whole loop.
        folder.Write(QStringLiteral("DataBase/Kantavo_%1.xml").arg(QString::fromLatin1(c.code)),
                     Db("<versions/>"));
        // The setting is read at each OpenDatabase, so one database object can change language by
        // being opened again.
        WriteSettingInt(QStringLiteral("SelectedLanguage"), c.setting);
        EXPECT_TRUE(db.OpenDatabase());
        EXPECT_EQ(db.LanguageCode(), QString::fromLatin1(c.code)) << c.setting;
        EXPECT_EQ(db.LanguageCommandId(), c.command) << c.setting;
    }
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(rec.notices.empty());
}

TEST_F(ColorDb, MissingLanguageFallsBackToEnglishWithOneBox) {
    folder.Write(QStringLiteral("DataBase/Kantavo_eng.xml"),
                 Db("<versions><software>2.5</software></versions>"));
    // Setting 11 asks for the fin file, which was not written; only the English one exists.
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 11);
    ASSERT_TRUE(db.OpenDatabase());
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, kDbError + "\n" + folder.File("DataBase/Kantavo_fin.xml"));
    EXPECT_FALSE(rec.boxes[0].hasCaption);
    EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(db.LanguageCode(), "fin"); // later file names still use the chosen language
    // The version text is turned into thousandths, so 2.5 becomes 2500. It also proves that the
    // English document was the one loaded.
    EXPECT_EQ(db.ProgramVersion(), 2500);
}

TEST_F(ColorDb, FailedOpenKeepsThePreviousDocumentWhole) {
    // This good document has to be the one that survives the failed open below; its texts and its
    // version 1.5 are looked for again afterwards.
    Open("<versions><software>1.5</software></versions>" +
         Firm("<cat><m name=\"Old\"><s>Old sub</s></m></cat>"));
    // Malformed English file and no Finnish one: nothing loads.
    folder.Write(QStringLiteral("DataBase/Kantavo_eng.xml"), "<db><versions>");
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 11);
    // Both attempts fail: the Finnish file is absent and the English fallback does not parse. The
    // open must not drop the old document before a new one has loaded.
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_EQ(rec.boxes.size(), 1u); // only the box for the Finnish file
    EXPECT_TRUE(db.IsOpen());
    // Read after the failed open, so these rows show that the earlier document itself was kept and
    // not just its flags.
    const auto& rows = db.LoadCategories();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "Old");
    EXPECT_EQ(rows[1].text, "Old sub");
    // GetVersions answers 1 when it could read and 0 without a database, and reads 1.5 again as
    // 1500.
    EXPECT_EQ(db.GetVersions(), 1);
    EXPECT_EQ(db.ProgramVersion(), 1500);
    EXPECT_TRUE(rec.notices.empty());
}

TEST_F(ColorDb, ReadersWithoutADatabaseReportTheirNotice) {
    // Nothing was written to the folder, so the English file fails too, with a single box, and the
    // database stays closed for the readers below.
    EXPECT_FALSE(db.OpenDatabase());
    EXPECT_TRUE(rec.boxes.size() == 1u);
    // The open may leave notices of its own; they are dropped so that the list below holds the
    // readers' notices only.
    rec.notices.clear();
    const QString noDb = QStringLiteral("Invalid pointer: no colour database is open.");
    EXPECT_EQ(db.GetVersions(), 0);
    EXPECT_EQ(db.GetSettings(), 0);
    db.LoadCategories();
    auto masks = Masks({0xFF});
    EXPECT_TRUE(db.LoadParts(masks).empty());
    EXPECT_EQ(db.FindPaletteIndex(QStringLiteral("x")), 0);
    // One notice per reader, in the order of the calls above, each under the reader's own name.
    // The readers answer 0 or an empty list instead of reading a null document.
    EXPECT_EQ(rec.notices, QStringList({Notice("GetVersions", noDb), Notice("GetSettings", noDb),
                                        Notice("LoadCategories", noDb), Notice("LoadParts", noDb),
                                        Notice("FindPaletteIndex", noDb)}));
}

TEST_F(ColorDb, VersionsReadOnlyTheFirstElement) {
    // The second versions element would give 9000, so a result of 1001 shows that it is ignored.
    Open("<versions><software>1.001</software><database>2.0049</database><help></help></versions>"
         "<versions><software>9</software></versions>");
    EXPECT_EQ(db.ProgramVersion(), 1001);
    // 2.0049 is 2004.9 thousandths and is rounded to 2005; cutting it off would give 2004. An
    // empty element gives 0.
    EXPECT_EQ(db.DatabaseVersion(), 2005);
    EXPECT_EQ(db.HelpVersion(), 0);
}

TEST_F(ColorDb, SettingsReadServerAndSafeAddresses) {
    // Both documents end with a second settings block whose feedback is a javascript: or file:
    // address. The expected values come from the first block, so neither address may reach
    // FeedbackAddress.
    Open("<settings><serverip>host.example</serverip><feedback>https://fb.example.invalid/x</feedback></"
         "settings>"
         "<settings><feedback>javascript:alert(1)</feedback></settings>");
    EXPECT_EQ(db.ServerAddress(), "host.example");
    EXPECT_EQ(db.ServerPort(), 1000); // no serverport: the default stays
    EXPECT_EQ(db.FeedbackAddress(), "https://fb.example.invalid/x");
    EXPECT_EQ(db.SoftwareName(), "Pintavo");

    Open("<settings><serverport>21000</serverport><feedback>mailto:palaute@example.invalid</feedback></"
         "settings>"
         "<settings><feedback>file:///etc/passwd</feedback></settings>");
    // The port replaces the 1000 expected above, and a mailto: address is accepted as feedback
    // just like https:.
    EXPECT_EQ(db.ServerPort(), 21000);
    EXPECT_EQ(db.FeedbackAddress(), "mailto:palaute@example.invalid");
}

TEST_F(ColorDb, FirstFirmWithALogoIsChosen) {
    // Only the logo files of acme exist. The firm is chosen by whether its logo1 file can be had,
    // not by the mere presence of the element.
    WriteJpeg(folder, "Help/acme1.jpg");
    WriteJpeg(folder, "Help/acme3.jpg");
    {
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(Qt::blue);
        ASSERT_TRUE(icon.save(folder.File("Help/acme.png"), "PNG"));
    }
    // Ghost has a logo1 whose file is missing, so it is passed over and its software name is not
    // taken. Nologo has no logo1: its software name is read, but it does not become the firm. Acme
    // is the first whose logo file exists, and it ends the search, so the software name of late is
    // not taken either.
    Open("<firmat>"
         "<f name=\"ghost\"><logo1 name=\"Help/missing.jpg\">https://ghost.example.invalid</logo1>"
         "<software_name>Ghost</software_name></f>"
         "<f name=\"nologo\"><software_name>Partial</software_name><app_icon>Help/nothere.ico</app_icon></f>"
         "<f name=\"acme\"><logo1 name=\"Help/acme1.jpg\">https://acme.example.invalid/</logo1>"
         "<logo3 name=\"Help/acme3.jpg\"/><app_icon>Help/acme.png</app_icon></f>"
         "<f name=\"late\"><logo1 name=\"Help/acme1.jpg\"/><software_name>Late</software_name></f>"
         "</firmat>");
    EXPECT_EQ(db.FirmName(), "acme");
    // The window title is the firm name with its first letter in upper case, acme giving Acme.
    EXPECT_EQ(db.WindowTitle(), "Acme");
    EXPECT_EQ(db.LogoLink(), "https://acme.example.invalid/");
    // Acme brings no software_name, so the value read from the earlier firm without a logo
    // remains.
    EXPECT_EQ(db.SoftwareName(), "Partial"); // the firm without logo1 was read entirely
    EXPECT_EQ(db.WindowIconPath(), folder.File("Help/acme.png"));
    EXPECT_FALSE(db.Logo1().isNull());
    EXPECT_FALSE(db.Logo3().isNull());
    EXPECT_TRUE(rec.notices.empty());
}

TEST_F(ColorDb, LogoAndIconNamesStayInsideTheProgramFolder) {
    // A logo reached through ".." or an absolute path does not choose the firm, although it exists.
    WriteJpeg(folder, "Help/in.jpg");
    // A second temporary folder outside the program folder; the relative path below climbs out of
    // the one and into the other, which works only while both have the same parent folder.
    QTemporaryDir other;
    {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::green);
        ASSERT_TRUE(img.save(other.filePath("logo.jpg"), "JPG"));
    }
    const QByteArray escape = "../" + QFileInfo(other.path()).fileName().toUtf8() + "/logo.jpg";
    // Makes sure that the climbing path really leads to a picture. Without this check the firm
    // could be passed over merely because its file was not found.
    ASSERT_TRUE(QFileInfo::exists(folder.Path() + "/" + QString::fromUtf8(escape)));
    // The absolute path of the second firm points to a picture inside the program folder and is
    // still refused, so the form of the name decides and not just the place it leads to.
    Open(QByteArray("<firmat><f name=\"escape\"><logo1 name=\"") + escape +
         "\"/></f>"
         "<f name=\"abs\"><logo1 name=\"" +
         folder.File("Help/in.jpg").toUtf8() +
         "\"/></f>"
         "<f name=\"good\"><logo1 name=\"Help\\in.jpg\">javascript:alert(1)</logo1>"
         "<app_icon>/etc/hostname</app_icon></f></firmat>");
    EXPECT_EQ(db.FirmName(), "good"); // backslashes are folder separators
    // The icon name is absolute as well, so the path falls back to the program's own icon
    // resource.
    EXPECT_EQ(db.WindowIconPath(), ResourcePath("ico", 128));
    EXPECT_EQ(db.LogoLink(), "https://survey.example.invalid/pintavo"); // the refused link keeps the default
}

TEST_F(ColorDb, KestoraLogosFollowTheLanguageCode) {
    WriteJpeg(folder, "Help/logo1_eng.jpg");
    Open("<versions/>");
    // Without a firmat element the logo names come from the language code, here logo1_eng.jpg. 4
    // by 3 is the size that WriteJpeg gives.
    EXPECT_EQ(db.Logo1().size(), QSize(4, 3));
    // No file for the second logo was written, and its absence is no error.
    EXPECT_TRUE(db.Logo2().isNull());
    EXPECT_EQ(db.WindowTitle(), "Kestora");

    // A logo that no longer loads keeps the picture shown; a new one replaces it.
    folder.Write("Help/logo1_eng.jpg", "not a picture");
    // The same object is opened again on purpose: the picture kept is the one it loaded before,
    // which a new database object would not have.
    ASSERT_TRUE(db.OpenDatabase());
    EXPECT_EQ(db.Logo1().size(), QSize(4, 3));
    // A different size, 8 by 5, shows that the new file was read and the old picture not simply
    // kept again.
    QImage bigger(8, 5, QImage::Format_RGB32);
    bigger.fill(Qt::white);
    ASSERT_TRUE(bigger.save(folder.File("Help/logo1_eng.jpg"), "JPG"));
    ASSERT_TRUE(db.OpenDatabase());
    EXPECT_EQ(db.Logo1().size(), QSize(8, 5));
}

TEST_F(ColorDb, AttributeValueReportsAMissingAttribute) {
    // The function is static and works on a bare node, so a small document in memory will do and
    // no database has to be open.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r a=\"1\">text</r>"));
    const pugi::xml_node r = doc.document_element();
    EXPECT_EQ(CColorDatabase::GetAttributeValue(r, "a"), "1");
    EXPECT_TRUE(rec.notices.isEmpty());
    // A missing attribute gives an empty text together with a notice naming the attribute and the
    // element; the caller cannot tell it from an empty attribute by the result alone.
    EXPECT_EQ(CColorDatabase::GetAttributeValue(r, "b"), "");
    EXPECT_EQ(rec.notices, QStringList({Notice("GetAttributeValue", MissingAttr("b", "r"))}));
    // Nodes without attributes (text, null) answer empty without a notice.
    EXPECT_EQ(CColorDatabase::GetAttributeValue(r.first_child(), "a"), "");
    EXPECT_EQ(CColorDatabase::GetAttributeValue(pugi::xml_node(), "a"), "");
    // Still the one notice from attribute b: the text node and the null node added none.
    EXPECT_EQ(rec.notices.size(), 1);
}

TEST_F(ColorDb, PathExists) {
    folder.Write("a.txt", "x");
    EXPECT_EQ(CColorDatabase::PathExists(folder.File("a.txt")), 1);
    // Folders count as existing too, not only files; a missing path and a null string both answer
    // 0.
    EXPECT_EQ(CColorDatabase::PathExists(folder.Path()), 1);
    EXPECT_EQ(CColorDatabase::PathExists(folder.File("b.txt")), 0);
    EXPECT_EQ(CColorDatabase::PathExists(QString()), 0);
}

// --- categories and samples ------------------------------------------------------------------

TEST_F(ColorDb, CategoriesAndTheirSelection) {
    // The comments between the elements must not become rows or shift the numbering, the spaces
    // around B1 are trimmed, and the second cat element is not read.
    Open(Firm("<cat><a name=\"A\"><x>A1</x><!-- note --><y>A2</y></a><!-- between -->"
              "<b name=\"B\"><z> B1 </z></b></cat><cat><c name=\"ignored\"/></cat>"));
    const auto& rows = db.LoadCategories();
    ASSERT_EQ(rows.size(), 5u);
    const char* texts[] = {"A", "A1", "A2", "B", "B1"};
    // Main categories are numbered 0, 1 in their order and carry that number as image;
    // sub-categories have -1. The loop below uses the sign to tell which text colour to expect.
    const int images[] = {0, -1, -1, 1, -1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].text, texts[i]);
        EXPECT_EQ(rows[i].imageIndex, images[i]);
        EXPECT_EQ(rows[i].background, 0xE6E6E6);
        EXPECT_EQ(rows[i].textColor, images[i] >= 0 ? 0x000000 : 0x404040);
    }
    // Rows are turned back into counts from 1, with sub 0 for a main category's own row. Rows 0 to
    // 4 are A, A1, A2, B, B1, so row 2 is main 1, sub 2 and row 4 is main 2, sub 1. The last case
    // leaves 1 and 1, the state that the check after the loop expects to find unchanged.
    struct Case {
        int row, main, sub;
    } cases[] = {{2, 1, 2}, {3, 2, 0}, {4, 2, 1}, {0, 1, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        db.SelectCategoryRow(c.row);
        EXPECT_EQ(db.SelectedMainCategory(), c.main) << c.row;
        EXPECT_EQ(db.SelectedSubCategory(), c.sub) << c.row;
    }
    db.SelectCategoryRow(9); // out of range: unchanged
    EXPECT_EQ(db.SelectedMainCategory(), 1);
    EXPECT_EQ(db.SelectedSubCategory(), 1);
}

TEST_F(ColorDb, CategoryWithoutNameShowsTheAttributeNotice) {
    Open(Firm("<cat><a><x>A1</x></a></cat>"));
    const auto& rows = db.LoadCategories();
    // The nameless category still takes its row with an empty text, so the row positions that
    // SelectCategoryRow counts on do not shift.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "");
    EXPECT_EQ(rec.notices, QStringList({Notice("GetAttributeValue", MissingAttr("name", "a"))}));
}

// Makes count entries p0.jpg, p1.jpg and so on of one category. The path comes first in each,
// because a name that stands before the path is not used as the caption.
QByteArray Samples(int count, int main = 1, int sub = 1) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral(
                   "<s main=\"%1\" sub=\"%2\"><path>p%3.jpg</path><name>N%3</name><desc>D%3</desc></s>")
                   .arg(main)
                   .arg(sub)
                   .arg(i)
                   .toUtf8();
    return out;
}

// The expected numbers fit tiles of 122 with gaps of 10, a step of 132 from a margin of 10. Seven
// samples at width 500 fill three columns and three rows: 10 + 3 * 132 = 406 both ways. Six need
// two rows, 10 + 2 * 132 = 274. There is at least one column, even at width 0, where an empty list
// is 142 wide and 10 high.
TEST_F(ColorDb, SampleTilesFillTheGridAndTheScrollSize) {
    struct Case {
        int width, samples, columns, scrollW, scrollH;
    } cases[] = {{500, 7, 3, 406, 406}, {500, 6, 3, 406, 274}, {100, 2, 1, 142, 274}, {0, 0, 1, 142, 10}};
    for (const Case& c : cases) {
        Open(Firm("<samples>" + Samples(c.samples) + "</samples>"));
        const CSampleThumbs thumbs = db.LoadSampleThumbs(c.width);
        EXPECT_EQ(int(thumbs.tiles.size()), c.samples);
        EXPECT_EQ(thumbs.columns, c.columns);
        EXPECT_EQ(thumbs.scrollSize, QSize(c.scrollW, c.scrollH)) << c.width << " " << c.samples;
    }
    Open(Firm("<samples>" + Samples(4) + "</samples>"));
    const CSampleThumbs thumbs = db.LoadSampleThumbs(300); // two columns
    ASSERT_EQ(thumbs.tiles.size(), 4u);
    // Tile 3 stands in the second column and second row of the two-column grid: 10 + 132 = 142
    // from the left and from the top.
    EXPECT_EQ(thumbs.tiles[3].rect, QRect(142, 142, 122, 122));
    EXPECT_EQ(thumbs.tiles[3].controlId, 1189);
    EXPECT_EQ(thumbs.tiles[3].photoPath, folder.File("Samples/p3.jpg"));
    EXPECT_EQ(thumbs.tiles[3].name, "N3");
    EXPECT_EQ(thumbs.tiles[3].desc, "D3");
}

TEST_F(ColorDb, SampleTilesAndImageEntriesAlwaysMatch) {
    // The entries test one rule each: a name before the path, no path at all, a path that climbs
    // out of Samples, two paths of which the first counts, another main category, a missing main,
    // and a path with spaces around it. Three are left for the main category selected at the
    // start, whatever their sub.
    Open(Firm("<samples>"
              "<s main=\"1\" sub=\"1\"><name>Before</name><path>a.jpg</path><desc>After</desc></s>"
              "<s main=\"1\" sub=\"1\"><name>No path</name></s>"
              "<s main=\"1\" sub=\"2\"><path>../../etc/passwd</path><name>Bad</name></s>"
              "<s main=\"1\" sub=\"2\"><path>b.jpg</path><path>c.jpg</path></s>"
              "<s main=\"2\" sub=\"1\"><path>indoor.jpg</path></s>"
              "<s sub=\"1\"><path>nomain.jpg</path></s>"
              "<s main=\"1\" sub=\"2\"><path> d.jpg </path><name>D</name></s>"
              "</samples>"));
    const CSampleThumbs thumbs = db.LoadSampleThumbs(1000);
    // The tiles and the image list are built by two separate walks over the same entries. A tile
    // is matched to its image by position, so both walks must leave out exactly the same entries.
    const auto& entries = db.LoadSampleImages();
    ASSERT_EQ(thumbs.tiles.size(), 3u);
    ASSERT_EQ(entries.size(), 3u);
    const char* files[] = {"a.jpg", "b.jpg", "d.jpg"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(thumbs.tiles[i].fileName, files[i]);
        // Ids run from 1 without gaps over the entries kept, so tile i belongs to id i + 1, which
        // ImageEntryById then finds.
        EXPECT_EQ(entries[i].id, int(i) + 1);
        EXPECT_EQ(entries[i].path, thumbs.tiles[i].photoPath);
        EXPECT_EQ(db.ImageEntryById(int(i) + 1)->path, folder.File(QStringLiteral("Samples/") + files[i]));
    }
    EXPECT_EQ(thumbs.tiles[0].name, ""); // a name before the path is not a caption
    EXPECT_EQ(thumbs.tiles[0].desc, "After");
    EXPECT_EQ(thumbs.tiles[2].name, "D");
    // The entry without main is reported (once per walk) and left out.
    EXPECT_EQ(rec.notices, QStringList({Notice("GetAttributeValue", MissingAttr("main", "s")),
                                        Notice("GetAttributeValue", MissingAttr("main", "s"))}));

    // Sub 0 takes the whole main category; any other sub must match as well. Main 1 with sub 2
    // drops a.jpg, which has sub 1, and main 2 with sub 2 leaves nothing, since indoor.jpg has sub
    // 1.
    struct Filter {
        int main, sub;
        std::vector<QString> files;
    } filters[] = {{1, 2, {"b.jpg", "d.jpg"}}, {2, 0, {"indoor.jpg"}}, {2, 2, {}}, {3, 0, {}}};
    for (const Filter& f : filters) {
        db.SetSelectedCategory(f.main, f.sub);
        const auto& got = db.LoadSampleImages();
        std::vector<QString> names;
        for (const CImageEntry& e : got)
            names.push_back(QFileInfo(e.path).fileName());
        EXPECT_EQ(names, f.files) << f.main << "/" << f.sub;
    }
}

TEST_F(ColorDb, MissingSubIsReportedAtEveryChildForTilesAndOncePerEntryForImages) {
    // With a sub-category chosen, the tiles ask for the entry's sub at each of its children,
    // the image list once per entry: three children give three notices, then one.
    Open(Firm("<samples><s main=\"1\"><path>a.jpg</path><name>A</name><desc>D</desc></s>"
              "<s main=\"1\" sub=\"1\"><path>b.jpg</path></s></samples>"));
    // Selecting a sub-category is what makes the loaders ask for the sub attribute at all.
    db.SetSelectedCategory(1, 1);
    const QString notice = Notice("GetAttributeValue", MissingAttr("sub", "s"));
    const CSampleThumbs thumbs = db.LoadSampleThumbs(1000);
    // The entry without sub cannot match sub 1, so only b.jpg is left; it comes back below when
    // the whole main category is chosen.
    ASSERT_EQ(thumbs.tiles.size(), 1u);
    EXPECT_EQ(thumbs.tiles[0].fileName, "b.jpg");
    EXPECT_EQ(rec.notices, QStringList({notice, notice, notice}));
    rec.notices.clear();
    ASSERT_EQ(db.LoadSampleImages().size(), 1u);
    EXPECT_EQ(rec.notices, QStringList({notice}));
    // The whole main category asks for no sub at all.
    rec.notices.clear();
    db.SetSelectedCategory(1, 0);
    EXPECT_EQ(db.LoadSampleThumbs(1000).tiles.size(), 2u);
    EXPECT_TRUE(rec.notices.isEmpty());
}

// --- parts -----------------------------------------------------------------------------------

const QByteArray kParts =
    "<parts>"
    "<outdoor><!-- walls first -->"
    "<p R=\"255\" G=\"0\" B=\"0\" name=\"Walls\"><c t=\"Acrylate\">1</c><x>9</x><c t=\"Oil\">3</c></p>"
    "<p R=\"0\" G=\"255\" B=\"0\" name=\"Trim\"><c>2</c></p>"
    "<p R=\"300\" G=\"0\" B=\"255\" name=\"Frames\"><c t=\"\">2</c></p>"
    "</outdoor>"
    "<other><p R=\"1\" G=\"1\" B=\"1\" name=\"Skipped\"/></other>"
    "<indoor><p R=\"128\" G=\"128\" B=\"0\" name=\"Room walls\"><c t=\"Matt\">4</c></p></indoor>"
    "</parts>";

TEST_F(ColorDb, PartsOfTheMaskAreListedInDatabaseOrder) {
    Open(kParts);
    // The mask colours are in another order than the parts, and (7, 7, 7) belongs to none. Rows
    // follow the database, while listIndex links each mask colour to its row: green is first here
    // but gets row 1, since Walls comes before Trim.
    auto masks = Masks({MakeRgb(0, 255, 0), MakeRgb(7, 7, 7), MakeRgb(255, 0, 0), MakeRgb(44, 0, 255)});
    const auto rows = db.LoadParts(masks);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "Walls");
    EXPECT_EQ(rows[1].text, "Trim");
    EXPECT_EQ(rows[2].text, "Frames"); // R=300 keys as 44
    EXPECT_EQ(rows[0].background, 0xC8D0D4);
    EXPECT_EQ(rows[0].selectedTextColor, 0x1E1E1E);
    EXPECT_EQ(masks[0].listIndex, 1);
    EXPECT_EQ(masks[1].listIndex, -1); // named by no part
    EXPECT_EQ(masks[2].listIndex, 0);
    EXPECT_EQ(masks[3].listIndex, 2);
    const auto& recs = db.PartRecords();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].partName, "Walls");
    // Pure red is 0x0000FF, with red in the lowest byte. Colour values above 255 keep only their
    // low byte: 300 - 256 = 44, which is how Frames meets the mask colour (44, 0, 255).
    EXPECT_EQ(recs[0].maskColor, 0x0000FF);
    EXPECT_EQ(recs[0].selColor, -1);
    EXPECT_EQ(recs[0].index, 0);
    // The x element between the two c elements is no card and leaves no hole: cards 1 and 3 take
    // places 0 and 1, each with its own substitute text.
    EXPECT_EQ(recs[0].count, 2);
    EXPECT_EQ(recs[0].palIndex[1], 3);
    EXPECT_EQ(recs[0].substitutes[1], "Oil");
    EXPECT_EQ(recs[2].index, 2);
    EXPECT_EQ(db.PartGroup(), 1);
    // The c without t: reported, empty substitutes, reading goes on.
    EXPECT_EQ(recs[1].count, 1);
    EXPECT_EQ(recs[1].substitutes[0], "");
    EXPECT_EQ(rec.notices, QStringList({Notice("GetAttributeValue", MissingAttr("t", "c"))}));

    // Loading again starts from an empty list.
    auto indoor = Masks({MakeRgb(128, 128, 0), MakeRgb(255, 0, 0)});
    EXPECT_EQ(db.LoadParts(indoor).size(), 2u);
    EXPECT_EQ(db.PartRecords().size(), 2u);
    // The last part listed is the indoor one, so the group becomes 2, although Walls from outdoor
    // is listed as well.
    EXPECT_EQ(db.PartGroup(), 2);
}

TEST_F(ColorDb, PartGroupFollowsTheLastPartListed) {
    // Indoor stands before outdoor here, so with both parts listed the last one is outdoor and the
    // group is 1. With the indoor part alone it becomes 2.
    Open("<parts><indoor><p R=\"1\" G=\"0\" B=\"0\" name=\"In\"/></indoor>"
         "<outdoor><p R=\"2\" G=\"0\" B=\"0\" name=\"Out\"/></outdoor></parts>");
    auto masks = Masks({1, 2});
    db.LoadParts(masks);
    EXPECT_EQ(db.PartGroup(), 1);
    auto onlyIndoor = Masks({1});
    db.LoadParts(onlyIndoor);
    EXPECT_EQ(db.PartGroup(), 2);
    auto none = Masks({3});
    db.LoadParts(none); // nothing listed: the group stays
    EXPECT_EQ(db.PartGroup(), 2);
}

TEST_F(ColorDb, BrokenPartStopsTheListButKeepsEarlierParts) {
    // Each broken part stands between First and Later. Later matches mask colour 2 and would be
    // listed if reading went on, so the single row shows that it stopped.
    struct Case {
        const char* broken;
        const char* attr;
    } cases[] = {{"<p G=\"0\" B=\"9\" name=\"NoR\"/>", "R"}, {"<p R=\"9\" G=\"0\" B=\"9\"/>", "name"}};
    for (const Case& c : cases) {
        Open("<parts><outdoor><p R=\"1\" G=\"0\" B=\"0\" name=\"First\"/>" + QByteArray(c.broken) +
             "<p R=\"2\" G=\"0\" B=\"0\" name=\"Later\"/></outdoor></parts>");
        auto masks = Masks({1, 2, MakeRgb(9, 0, 9)});
        const auto rows = db.LoadParts(masks);
        ASSERT_EQ(rows.size(), 1u) << c.attr;
        EXPECT_EQ(rows[0].text, "First");
        // In the second case R, G and B are complete and match this mask colour, and only the name
        // is missing. The index must still be -1, or the mask would point to a row that was not
        // added.
        EXPECT_EQ(masks[2].listIndex, -1);
        // The notice carries the name LoadParts and not GetAttributeValue: here a missing
        // attribute ends the reading, while for the t of a card it only leaves an empty text.
        EXPECT_EQ(rec.notices, QStringList({Notice("LoadParts", MissingAttr(c.attr, "p"))}));
        EXPECT_TRUE(rec.boxes.empty());
    }
}

TEST_F(ColorDb, DuplicateMaskColoursInTheDatabaseListBothParts) {
    Open("<parts><outdoor><p R=\"1\" G=\"0\" B=\"0\" name=\"One\"/><p R=\"1\" G=\"0\" B=\"0\" name=\"Two\"/>"
         "</outdoor></parts>");
    auto masks = Masks({1});
    const auto rows = db.LoadParts(masks);
    ASSERT_EQ(rows.size(), 2u);
    // Both parts get a row, but a mask colour holds a single index, so the later part, row 1,
    // takes it over.
    EXPECT_EQ(masks[0].listIndex, 1);
    EXPECT_EQ(db.PartRecords()[1].index, 1);
}

TEST_F(ColorDb, FiftyCardsIsTheLimitOfAPart) {
    // One below, at and above the limit. With 49 there is no box; with 50 all cards are kept but
    // the box already shows; with 51 the last card is dropped and there is still only one box.
    for (int cards : {49, 50, 51}) {
        QByteArray part = "<parts><outdoor><p R=\"1\" G=\"0\" B=\"0\" name=\"Many\">";
        for (int i = 1; i <= cards; ++i)
            part += QStringLiteral("<c t=\"s%1\">%1</c>").arg(i).toUtf8();
        part += "</p><p R=\"2\" G=\"0\" B=\"0\" name=\"Next\"><c t=\"\">7</c></p></outdoor></parts>";
        Open(part);
        auto masks = Masks({1, 2});
        ASSERT_EQ(db.LoadParts(masks).size(), 2u);
        EXPECT_EQ(db.PartRecords()[0].count, std::min(cards, 50));
        // Cards are numbered from 1, so the last one kept has the same number as the count; with
        // 51 cards, place 49 holds card 50.
        EXPECT_EQ(db.PartRecords()[0].palIndex[size_t(std::min(cards, 50) - 1)], std::min(cards, 50));
        // Reaching the limit ends only that part's cards; the next part is read as usual.
        EXPECT_EQ(db.PartRecords()[1].count, 1);
        if (cards < 50) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u) << cards;
            EXPECT_EQ(rec.boxes[0].text, "Maximum amount of palettes loaded (50).");
            EXPECT_FALSE(rec.boxes[0].hasCaption);
            EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        }
        EXPECT_TRUE(rec.notices.empty());
    }
}

// --- palette lists ---------------------------------------------------------------------------

const QByteArray kCards = Firm("<palettes>"
                               "<pal1 name=\"Facade\"><colors>facade.xml</colors></pal1>"
                               "<!-- a comment -->"
                               "<pal2 name=\"Wood\"><colors>old.xml</colors><colors>wood.xml</colors></pal2>"
                               "<pal3 name=\"Roof\"><colors>roof.xml</colors></pal3>"
                               "<ab name=\"Short\"><colors>short.xml</colors></ab>"
                               "<pal4><colors>noname.xml</colors></pal4>"
                               "</palettes>"
                               "<palettes><pal9 name=\"Second list\"><colors>x.xml</colors></pal9></palettes>"
                               "<combipalettes>"
                               "<k1 name=\"Always\"><colors>c0.xml</colors></k1>"
                               "<k2 name=\"Outdoor\"><colors>c1.xml</colors><type>1</type></k2>"
                               "<k3 name=\"Indoor\"><colors>c2.xml</colors><type>2</type></k3>"
                               "<k4 name=\"Zero\"><colors>cz.xml</colors><type>0</type></k4>"
                               "</combipalettes>");

// The numbers in c refer to the digits in the card element names: Walls offers pal1 and pal3, Trim
// offers pal2 and pal1, and Room offers card 0.
const QByteArray kTwoParts = "<parts><outdoor>"
                             "<p R=\"1\" G=\"0\" B=\"0\" name=\"Walls\"><c t=\"a\">1</c><c t=\"b\">3</c></p>"
                             "<p R=\"2\" G=\"0\" B=\"0\" name=\"Trim\"><c t=\"a\">2</c><c t=\"c\">1</c></p>"
                             "</outdoor><indoor><p R=\"3\" G=\"0\" B=\"0\" name=\"Room\"><c t=\"\">0</c></p>"
                             "</indoor></parts>";

// Reduces rows to their texts, so a whole list with its order and length can be compared at once.
std::vector<QString> Texts(const std::vector<CColorListRow>& rows) {
    std::vector<QString> out;
    for (const auto& r : rows)
        out.push_back(r.text);
    return out;
}

TEST_F(ColorDb, PaletteListOffersThePartsCards) {
    Open(kTwoParts + kCards);
    // Both parts are in the mask, so their records stand at rows 0 and 1, the numbers that
    // LoadPalette takes as its first argument.
    auto masks = Masks({1, 2});
    db.LoadParts(masks);
    rec.notices.clear();

    // The second argument is the card row selected until now, here none. The first card is then
    // selected, and the colour list may not be kept, because it belongs to no card of this list.
    CPaletteListFill fill = db.LoadPalette(0, -1);
    EXPECT_TRUE(fill.changed);
    // Card 2 is left out, since Walls offers 1 and 3.
    EXPECT_EQ(Texts(fill.rows), (std::vector<QString>{"Facade", "Roof"}));
    EXPECT_EQ(fill.selectRow, 0);
    EXPECT_FALSE(fill.keepColorList);
    ASSERT_EQ(db.PaletteEntries().size(), 2u);
    // Rows and entries run in step, so the row a user picks leads to the card's file; row 1 is
    // Roof here although its card number is 3.
    EXPECT_EQ(db.PaletteEntryForRow(1)->fileName, "roof.xml");

    // Trim offers 2 and 1 (in card order); the card shown before (Facade, row 0) stays selected.
    fill = db.LoadPalette(1, 0);
    EXPECT_EQ(Texts(fill.rows), (std::vector<QString>{"Facade", "Wood"}));
    EXPECT_EQ(db.PaletteEntryForRow(1)->fileName, "wood.xml"); // the last colors child counts
    EXPECT_EQ(fill.selectRow, 0);
    EXPECT_TRUE(fill.keepColorList);

    // No part selected: the last part's cards; the old selection (Wood) is kept at its new row.
    fill = db.LoadPalette(-1, 1);
    // Row 1 was Wood in the previous fill, so the old row is understood against the list loaded
    // before. The calls in this test therefore depend on their order.
    EXPECT_EQ(fill.selectRow, 1);
    EXPECT_TRUE(fill.keepColorList);
    EXPECT_TRUE(rec.notices.empty());
}

TEST_F(ColorDb, ShowAllPalettesOffersEveryCardOfTheFirstList) {
    Open(kTwoParts + kCards);
    auto masks = Masks({1});
    db.LoadParts(masks);
    // Written after the parts were loaded and still obeyed, so LoadPalette reads the setting at
    // each call.
    WriteSettingInt(QStringLiteral("ShowAllPalettes"), 1);
    const CPaletteListFill fill = db.LoadPalette(0, -1);
    // The five cards come from the first palettes element; the pal9 card of the second one is
    // missing, unlike in FindPaletteIndex, which does find it.
    EXPECT_EQ(Texts(fill.rows), (std::vector<QString>{"Facade", "Wood", "Roof", "Short", ""}));
    // The card without a name is reported; the short element name is card 0.
    EXPECT_EQ(rec.notices, QStringList({Notice("GetAttributeValue", MissingAttr("name", "pal4"))}));
}

TEST_F(ColorDb, ShortCardNameIsCardZero) {
    Open(kTwoParts + kCards);
    auto masks = Masks({3});
    db.LoadParts(masks);
    const CPaletteListFill fill = db.LoadPalette(0, -1);
    // The number of a card follows the three leading characters of its element name. In ab nothing
    // is left, so it counts as 0, the number that Room offers.
    EXPECT_EQ(Texts(fill.rows), (std::vector<QString>{"Short"}));
    // A name that is not found also gives 0, so the row above, and not this line, shows that the
    // card was matched.
    EXPECT_EQ(db.FindPaletteIndex(QStringLiteral("Short")), 0);
}

TEST_F(ColorDb, PaletteListWithoutPartsChangesNothing) {
    Open(kCards);
    // No LoadParts call came before, so there is no part whose cards could be offered. The changed
    // flag tells the caller to leave its list alone rather than to empty it.
    const CPaletteListFill fill = db.LoadPalette(0, -1);
    EXPECT_FALSE(fill.changed);
    EXPECT_TRUE(fill.rows.empty());
}

TEST_F(ColorDb, SelectedPartWithAPatternIsRestored) {
    Open(kTwoParts + kCards);
    auto masks = Masks({1, 2});
    db.LoadParts(masks);
    // A reference into the database's own records, so the pattern set here is what the next
    // LoadPalette finds.
    CPlanColorItem& walls = db.PartRecords()[0];
    walls.kuvioIndex = 2;
    walls.baseColor = 0x112233;
    walls.topColor = 0x445566;
    CPaletteListFill fill = db.LoadPalette(0, -1);
    EXPECT_TRUE(fill.restorePattern);
    EXPECT_EQ(fill.kuvioIndex, 2);
    EXPECT_EQ(fill.baseColor, 0x112233);
    EXPECT_EQ(fill.topColor, 0x445566);
    // Only a part that matched the selection restores its pattern.
    db.PartRecords()[1] = walls;
    // The copy would carry the index 0 of Walls; with 1 it is a proper second part that has a
    // pattern too.
    db.PartRecords()[1].index = 1;
    // Row -1 falls back to the last part's cards. That part has a pattern, but it was not
    // selected, so nothing is restored.
    fill = db.LoadPalette(-1, -1);
    EXPECT_FALSE(fill.restorePattern);
    // Part 0 is selected and has a pattern, yet the combination list does not restore it.
    fill = db.LoadComboPalettes(0, -1);
    EXPECT_FALSE(fill.restorePattern);
}

TEST_F(ColorDb, CardWithoutColorsStopsTheListWithANotice) {
    // The card without colors stands between two cards that Walls offers. The third also has
    // number 1 and would be listed if the loop went on.
    Open(kTwoParts + Firm("<palettes><pal1 name=\"A\"><colors>a.xml</colors></pal1><pal3 name=\"B\"/>"
                          "<pal1 name=\"C\"><colors>c.xml</colors></pal1></palettes>"));
    auto masks = Masks({1});
    db.LoadParts(masks);
    const CPaletteListFill fill = db.LoadPalette(0, -1);
    EXPECT_EQ(Texts(fill.rows), (std::vector<QString>{"A"}));
    EXPECT_EQ(fill.selectRow, 0); // the final selection still runs
    EXPECT_EQ(rec.notices,
              QStringList({Notice("LoadPalette",
                                  QStringLiteral("Invalid pointer: element colors missing in pal3."))}));
}

// A combination card without a type, or with type 0, is offered in each case below; type 1 stands
// for outdoor and type 2 for indoor.
TEST_F(ColorDb, CombinationCardsAreFilteredByType) {
    Open(kTwoParts + kCards);
    auto outdoor = Masks({1});
    auto indoor = Masks({3});
    // In browser mode 0 the main category decides: 1 gives outdoor, 2 indoor and 3 neither, even
    // with an indoor part loaded. In mode 1 the group of the loaded part decides instead, so main
    // 1 with an indoor part offers the indoor card.
    struct Case {
        int browserMode, main;
        bool indoorPart;
        std::vector<QString> cards;
    } cases[] = {
        {0, 1, false, {"Always", "Outdoor", "Zero"}},
        {0, 2, false, {"Always", "Indoor", "Zero"}},
        {0, 3, true, {"Always", "Zero"}},
        {1, 1, true, {"Always", "Indoor", "Zero"}},
        {1, 2, false, {"Always", "Outdoor", "Zero"}},
    };
    for (const Case& c : cases) {
        // LoadParts sets the part group that browser mode 1 looks at, so it has to run before the
        // list is filled.
        db.LoadParts(c.indoorPart ? indoor : outdoor);
        db.SetImageBrowserMode(c.browserMode);
        db.SetSelectedCategory(c.main, 0);
        db.SetPaletteMode(1);
        const CPaletteListFill fill = db.LoadPalette(0, -1); // combination mode runs the combination loader
        EXPECT_EQ(Texts(fill.rows), c.cards) << c.browserMode << " " << c.main;
    }
    // With all cards shown the type no longer matters, and all four appear.
    WriteSettingInt(QStringLiteral("ShowAllPalettes"), 1);
    EXPECT_EQ(db.LoadComboPalettes(0, -1).rows.size(), 4u);
    EXPECT_TRUE(rec.notices.empty());
}

// --- palette files ---------------------------------------------------------------------------

TEST_F(ColorDb, PaletteFileGivesColourAndHeadingRows) {
    Open("<versions/>");
    // The d element becomes a heading with its text trimmed and c a colour row; the comment and
    // the unknown element leave no row. Blue 300 keeps its low byte and becomes 44, as with the
    // part colours.
    Palette("card.xml", "<palette><d> Whites </d><c R=\"255\" G=\"250\" B=\"240\">KSR 1 Snow</c>"
                        "<!-- skipped --><other/><c R=\"10\" G=\"20\" B=\"300\">KSR 2 Ink</c></palette>");
    const auto rows = db.ShowPalette(QStringLiteral("card.xml"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(rows[0].text, "Whites");
    EXPECT_EQ(rows[0].textColor, 0x808080);
    EXPECT_EQ(rows[0].background, 0xFFFFFF);
    EXPECT_EQ(rows[0].imageIndex, 1);
    EXPECT_FALSE(rows[1].heading);
    EXPECT_EQ(rows[1].text, "KSR 1 Snow");
    EXPECT_EQ(rows[1].color, MakeRgb(255, 250, 240));
    // A colour row is its own sample: its background is the colour itself. Headings have a white
    // background and grey text instead.
    EXPECT_EQ(rows[1].background, rows[1].color);
    EXPECT_EQ(rows[1].textColor, 0xFFFFFF);
    EXPECT_EQ(rows[1].indent, -35);
    EXPECT_EQ(rows[1].imageIndex, -1);
    EXPECT_EQ(rows[2].color, MakeRgb(10, 20, 44));
    EXPECT_EQ(db.CurrentPaletteFile(), "card.xml");
    EXPECT_TRUE(rec.notices.empty());
}

TEST_F(ColorDb, PaletteFileFailures) {
    Open("<versions/>");
    // The second colour lacks G. Its row stays in the list with colour -1, so code that uses a
    // row's colour has to allow for that value, and the row after it is not read.
    Palette("broken.xml", "<palette><c R=\"1\" G=\"2\" B=\"3\">ok</c><c R=\"1\" B=\"3\">no green</c>"
                          "<c R=\"1\" G=\"2\" B=\"3\">later</c></palette>");
    Palette("bad.xml", "<palette><c>");
    // Placed one level above DataBase, where ../secret.xml leads to it. The file exists and is
    // well formed, so an empty result comes from the name being refused.
    folder.Write("secret.xml", Xml("<palette><c R=\"1\" G=\"2\" B=\"3\">outside</c></palette>"));

    auto rows = db.ShowPalette(QStringLiteral("broken.xml"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, "no green");
    EXPECT_EQ(rows[1].color, -1);
    EXPECT_EQ(rec.notices, QStringList({Notice("ShowPalette", MissingAttr("G", "c"))}));

    // A missing file, a malformed one and a refused name give the same notice, which does not tell
    // them apart.
    for (const char* name : {"missing.xml", "bad.xml", "../secret.xml", ""}) {
        rec.notices.clear();
        EXPECT_TRUE(db.ShowPalette(QString::fromUtf8(name)).empty()) << name;
        EXPECT_EQ(rec.notices, QStringList({QStringLiteral("ShowPalette: PALERR")})) << name;
    }
    db.SetPaletteMode(1);
    rec.notices.clear();
    EXPECT_TRUE(db.ShowPalette(QStringLiteral("missing.xml")).empty());
    // In palette mode 1 ShowPalette passes the file on to the combination reader, and the notice
    // carries that reader's name.
    EXPECT_EQ(rec.notices, QStringList({QStringLiteral("ShowComboPalette: PALERR")}));
}

// In each entry R1, G1 and B1 are the mask colour of a part, and R, G and B the colour to paint it
// with; Pal names the card the colour comes from. Six has more entries than the list shows, the
// second combination has no name, and mask colour 2 occurs in both Six and Two.
const char* kCombos = "<combos>"
                      "<k name=\"Six\">"
                      "<e R1=\"1\" G1=\"0\" B1=\"0\" R=\"10\" G=\"0\" B=\"0\" Pal=\"Facade\">A</e><!-- x -->"
                      "<e R1=\"2\" G1=\"0\" B1=\"0\" R=\"20\" G=\"0\" B=\"0\">B</e>"
                      "<e R1=\"3\" G1=\"0\" B1=\"0\" R=\"30\" G=\"0\" B=\"0\" Pal=\"Wood\">C</e>"
                      "<e R1=\"4\" G1=\"0\" B1=\"0\" R=\"40\" G=\"0\" B=\"0\">D</e>"
                      "<e R1=\"5\" G1=\"0\" B1=\"0\" R=\"50\" G=\"0\" B=\"0\">E</e>"
                      "<e R1=\"6\" G1=\"0\" B1=\"0\" R=\"60\" G=\"0\" B=\"0\">F</e>"
                      "</k>"
                      "<k><e R1=\"1\" G1=\"0\" B1=\"0\" R=\"1\" G=\"1\" B=\"1\">unnamed</e></k>"
                      "<k name=\"Two\"><e R1=\"2\" G1=\"0\" B1=\"0\" R=\"99\" G=\"98\" B=\"97\">Z</e></k>"
                      "</combos>";

TEST_F(ColorDb, CombinationFileShowsANameRowAndAtMostFourEntries) {
    Open("<versions/>");
    Palette("combo.xml", kCombos);
    const auto rows = db.ShowComboPalette(QStringLiteral("combo.xml"));
    // E and F are beyond the fourth entry and are not shown. The combination without a name is
    // left out together with its entry, and without a notice.
    EXPECT_EQ(Texts(rows), (std::vector<QString>{"Six", "A", "B", "C", "D", "Two", "Z"}));
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(rows[0].imageIndex, 0);
    EXPECT_EQ(rows[0].background, 0xE6E6E6);
    EXPECT_EQ(rows[0].textColor, 0x404040);
    EXPECT_EQ(rows[6].color, MakeRgb(99, 98, 97));
    EXPECT_EQ(rows[6].indent, -35);
    EXPECT_TRUE(rec.notices.empty());

    // The first entry lacks R1. The name row was added before the entry was read, so A remains,
    // while its entry and the whole of B do not appear.
    Palette("brokencombo.xml",
            "<c><k name=\"A\"><e R=\"1\" G=\"1\" B=\"1\">no key</e></k>"
            "<k name=\"B\"><e R1=\"1\" G1=\"1\" B1=\"1\" R=\"1\" G=\"1\" B=\"1\">x</e></k></c>");
    EXPECT_EQ(Texts(db.ShowComboPalette(QStringLiteral("brokencombo.xml"))), (std::vector<QString>{"A"}));
    EXPECT_EQ(rec.notices, QStringList({Notice("ShowComboPalette", MissingAttr("R1", "e"))}));
}

TEST_F(ColorDb, ComboColourOfAPart) {
    Open("<versions/>");
    Palette("combo.xml", kCombos);
    db.SetPaletteMode(1);
    // GetComboColor takes no file name, so the combination file has to be shown first to become
    // the current one.
    db.ShowPalette(QStringLiteral("combo.xml"));
    // Within a combination the last Pal seen applies to the entries after it: B has none and takes
    // Facade from A, and F takes Wood from C. It does not pass on to the next combination, so Two
    // leaves the caller's card name as it was. Names must match exactly, so six finds nothing and
    // the answer is -1.
    struct Case {
        const char* combo;
        int32_t mask;
        int32_t color;
        const char* colorName;
        const char* cardName;
    } cases[] = {
        {"Six", 1, 10, "A", "Facade"},
        {"Six", 2, 20, "B", "Facade"}, // the card of the last earlier entry that had one
        {"Six", 6, 60, "F", "Wood"},   // entries beyond the fourth still paint
        {"Two", 2, MakeRgb(99, 98, 97), "Z", "caller"},
        {"Six", 9, -1, nullptr, nullptr},
        {"six", 1, -1, nullptr, nullptr},
        {"Missing", 1, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a card name that GetComboColor did not touch can be
        // recognised by its value.
        QString colorName, cardName = QStringLiteral("caller");
        EXPECT_EQ(db.GetComboColor(QString::fromUtf8(c.combo), c.mask, colorName, cardName), c.color)
            << c.combo << " " << c.mask;
        if (c.colorName) {
            EXPECT_EQ(colorName, c.colorName);
            EXPECT_EQ(cardName, c.cardName);
        }
    }
    EXPECT_TRUE(rec.notices.empty());

    // The mode is set back so that the failure is reported under the name ShowPalette.
    db.SetPaletteMode(0);
    db.ShowPalette(QStringLiteral("gone.xml"));
    rec.notices.clear();
    QString a, b;
    // The recorder was cleared just before, so this notice comes from GetComboColor itself: it
    // reads the current file again at each call and answers -1 when that fails.
    EXPECT_EQ(db.GetComboColor(QStringLiteral("Six"), 1, a, b), -1);
    EXPECT_EQ(rec.notices, QStringList({QStringLiteral("ShowPalette: PALERR")}));
}

TEST_F(ColorDb, PaletteIndexByExactCardName) {
    Open(kCards);
    rec.notices.clear();
    // The search covers the second palettes element too, where pal9 gives 9, and upper and lower
    // case must match. Facade and Roof are found before the nameless pal4 is reached; the other
    // four lookups get to it, which makes the four notices counted below.
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"Facade", 1}, {"Roof", 3}, {"Second list", 9}, {"facade", 0}, {"Nope", 0}, {"", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(db.FindPaletteIndex(QString::fromUtf8(c.name)), c.number) << c.name;
    // Every walk that reaches the card without a name reports it (its name reads as empty).
    EXPECT_EQ(rec.notices.size(), 4);
}

} // namespace
