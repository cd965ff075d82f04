/*
 * Checks the services the program leans on at start-up: the language string table, file and folder
 * helpers, JPEG reading and writing, text conversion, a text file writer and XML helpers. Most
 * tests build real files in a ScopedProgramFolder, call the code and compare return values, file
 * bytes or looked-up strings. A ReportRecorder collects the message boxes and notices raised
 * meanwhile, so it is created before the call under test. The language file to load is chosen
 * through the SelectedLanguage setting, which has to be written before LoadStringTable runs. The
 * string table outlives a single call, so a lookup reflects whatever was loaded or set last.
 */
#include "app/core/fileservices.h"
#include "app/core/unicodefile.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/textencoding.h"
#include "platform/xmlutil.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// The body is pasted in as it stands, so callers must escape it themselves, as with the &amp;
// below.
QByteArray LangFile(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>") + body + "</language>";
}
} // namespace

// Only texts under a translations element count, and a second such element may overwrite the
// first: IDS_YES goes from Kyllä to Joo. IDS_NO sits under another element, so its lookup gives
// back the key.
TEST(StringTable, LoadsTheSelectedLanguageAndLaterTextsWin) {
    ScopedProgramFolder folder;
    folder.Write(
        "DataBase/lang_fin.xml",
        LangFile("<translations><IDS_OK>OK</IDS_OK><IDS_YES>Kyllä</IDS_YES>"
                 "<!-- comment --><IDS_EMPTY></IDS_EMPTY><IDS_AMP> A &amp; B </IDS_AMP></translations>"
                 "<other><IDS_NO>ignored</IDS_NO></other>"
                 "<translations><IDS_YES>Joo</IDS_YES></translations>"));
    folder.Write("DataBase/lang_eng.xml", LangFile("<translations><IDS_YES>Yes</IDS_YES></translations>"));
    WriteSettingInt("SelectedLanguage", 11);
    ReportRecorder rec;
    LoadStringTable();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(LookupString("IDS_YES"), "Joo");
    EXPECT_EQ(LookupString("IDS_OK"), "OK");
    EXPECT_EQ(LookupString("IDS_EMPTY"), "");
    // The entity is decoded and the blanks at both ends are trimmed, while those around the
    // ampersand stay.
    EXPECT_EQ(LookupString("IDS_AMP"), "A & B");
    EXPECT_EQ(LookupString("IDS_NO"), "IDS_NO");
    EXPECT_EQ(LookupString("IDS_NO_SERVER"), "IDS_NO_SERVER");
    // The four are IDS_OK, IDS_YES, IDS_EMPTY and IDS_AMP. The repeated IDS_YES counts once, and
    // an empty text is still an entry, which is why its lookup gives an empty string and not the
    // key.
    EXPECT_EQ(StringTableSize(), 4);
}

TEST(StringTable, MissingOrUnreadableFileFallsBackToEnglish) {
    ScopedProgramFolder folder;
    folder.Write("DataBase/lang_eng.xml", LangFile("<translations><IDS_YES>Yes</IDS_YES></translations>"));
    // No file, an empty one, and text that never opens an element.
    for (const char* broken : std::initializer_list<const char*>{nullptr, "", "plain text, no markup"}) {
        SCOPED_TRACE(broken ? broken : "(missing)");
        // The file from the previous pass would otherwise still be there, and the nullptr pass
        // needs it absent.
        QFile::remove(folder.File("DataBase/lang_swe.xml"));
        if (broken) folder.Write("DataBase/lang_swe.xml", broken);
        WriteSettingInt("SelectedLanguage", 29);
        ReportRecorder rec;
        LoadStringTable();
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(rec.boxes[0].text.startsWith("Error opening the language database "));
        EXPECT_TRUE(rec.boxes[0].text.endsWith("/DataBase/lang_swe.xml"));
        EXPECT_FALSE(rec.boxes[0].hasCaption);
        EXPECT_EQ(rec.boxes[0].flags, 0x30u);
        // A file that yields no element at all is reported by a box alone; the notice belongs to
        // files that break off part way, tested next.
        EXPECT_TRUE(rec.notices.isEmpty());
        EXPECT_EQ(LookupString("IDS_YES"), "Yes");
    }
}

TEST(StringTable, FileBreakingOffKeepsTheTextsBeforeTheFaultWithANotice) {
    ScopedProgramFolder folder;
    // English holds all three keys, so if it were merged in after the Swedish file broke off,
    // IDS_OK would be found and the lookup below would fail.
    folder.Write("DataBase/lang_eng.xml", LangFile("<translations><IDS_YES>Yes</IDS_YES><IDS_NO>No</IDS_NO>"
                                                   "<IDS_OK>OK</IDS_OK></translations>"));
    struct Case {
        const char* file;
        int language;
        int boxes;
    };
    const Case cases[] = {
        // The chosen language breaks off: its texts so far stay, English is not read.
        {"DataBase/lang_swe.xml", 29, 0},
        // The chosen one is missing and English breaks off: the box, then the notice.
        {"DataBase/lang_eng.xml", 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // IDS_NO is closed by the wrong tag. Parsing stops there, after Ja and Nej have been read
        // but before IDS_OK is reached.
        folder.Write(c.file, "<language><translations><IDS_YES>Ja</IDS_YES><IDS_NO>Nej</IDS_YES>"
                             "<IDS_OK>OK</IDS_OK></translations></language>");
        WriteSettingInt("SelectedLanguage", c.language);
        ReportRecorder rec;
        LoadStringTable();
        EXPECT_EQ(int(rec.boxes.size()), c.boxes);
        // This has to be an ASSERT, since the lines below index the first notice.
        ASSERT_EQ(rec.notices.size(), 1);
        // The fixed English head, then the parser's reason.
        const QString head = QStringLiteral("LoadStringTable: Error reading the language database, ");
        EXPECT_TRUE(rec.notices[0].startsWith(head)) << rec.notices[0].toStdString();
        EXPECT_GT(rec.notices[0].size(), head.size());
        EXPECT_EQ(LookupString("IDS_YES"), "Ja");
        EXPECT_EQ(LookupString("IDS_OK"), "IDS_OK") << "nothing after the fault is read";
        // The element the fault cut short keeps the text read before it.
        EXPECT_EQ(LookupString("IDS_NO"), QStringLiteral("Nej"));
    }
}

// With neither the chosen file nor the English one present, there is still just one box, and the
// table ends up empty, so lookups return their keys.
TEST(StringTable, NoEnglishEitherLeavesKeys) {
    ScopedProgramFolder folder;
    WriteSettingInt("SelectedLanguage", 9);
    ReportRecorder rec;
    LoadStringTable();
    EXPECT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(StringTableSize(), 0);
    EXPECT_EQ(LookupString("IDS_OK"), "IDS_OK");
}

TEST(StringTable, LanguageTable) {
    // Values with no language of their own, here 7 and 0, fall back to English. The thirteen rows
    // therefore name eleven distinct codes, matching the size checked below.
    struct Case {
        int value;
        const char* code;
    } cases[] = {{4, "chi"}, {9, "eng"},  {7, "eng"},  {0, "eng"}, {10, "esp"}, {11, "fin"}, {14, "hu"},
                 {21, "pl"}, {25, "rus"}, {29, "swe"}, {37, "ee"}, {38, "lv"},  {39, "lt"}};
    for (const Case& c : cases)
        EXPECT_STREQ(LanguageForSetting(c.value).code, c.code) << c.value;
    EXPECT_EQ(Languages().size(), 11u);
    ASSERT_NE(LanguageForCommand(1305), nullptr);
    EXPECT_EQ(LanguageForCommand(1305)->settingValue, 10);
    EXPECT_EQ(LanguageForCommand(1190)->settingValue, 9);
    // Unlike a setting value, an unknown command has no fallback and gives null, so callers must
    // test the result before using it.
    EXPECT_EQ(LanguageForCommand(42), nullptr);
}

TEST(FileServices, PointInPolygon) {
    // The slanted side runs along x + y = 10: point 2,2 sums to 4 and is inside, while 8,8 sums to
    // 16 and is outside although it lies within the bounding box. With a count of 2 or 0 there is
    // no area, so nothing is inside.
    const PolyPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
    const PolyPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Products of these coordinates overflow 32 bits.
    const PolyPoint huge[] = {{-2000000000, -2000000000},
                              {2000000000, -2000000000},
                              {2000000000, 2000000000},
                              {-2000000000, 2000000000}};
    // Past the left edge of the picture: compared as unsigned, the left corners would
    // count as far right and no point would be inside.
    const PolyPoint pastLeft[] = {{-10, 0}, {10, 0}, {10, 10}, {-10, 10}};
    struct Case {
        const PolyPoint* poly;
        int count;
        int x, y;
        bool inside;
    } cases[] = {
        {tri, 3, 2, 2, true},
        {tri, 3, 8, 8, false},
        {tri, 3, -1, 2, false},
        {square, 4, 5, 5, true},
        {square, 4, 11, 5, false},
        {square, 4, 5, -3, false},
        {tri, 2, 1, 0, false},
        {tri, 0, 1, 1, false},
        // Points on edges: the left and top edges count as outside, the right and bottom as inside.
        {square, 4, 0, 5, false},
        {square, 4, 5, 0, true},
        {square, 4, 10, 5, true},
        {square, 4, 5, 10, false},
        {huge, 4, 1999999999, 1999999999, true},
        {huge, 4, -1999999999, 5, true},
        {huge, 4, 2100000000, 0, false},
        {pastLeft, 4, 2, 5, true},
        {pastLeft, 4, 0, 5, true},
        {pastLeft, 4, 11, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInPolygon(c.x, c.y, c.count, c.poly), c.inside) << c.x << "," << c.y;
}

TEST(FileServices, DeleteFolderTreeDropsTrailingSlash) {
    ScopedProgramFolder folder;
    folder.Write("Tree/a/b/c.txt", "x");
    folder.Write("Tree/d.txt", "y");
    // The path is passed as a named variable because DeleteFolderTree changes it: the trailing
    // slash is gone from the caller's string afterwards.
    QString path = folder.File("Tree") + "/";
    EXPECT_TRUE(DeleteFolderTree(path));
    EXPECT_EQ(path, folder.File("Tree"));
    EXPECT_FALSE(QFileInfo::exists(path));
    QString missing = folder.File("Nothing");
    // A folder that is already absent counts as success.
    EXPECT_TRUE(DeleteFolderTree(missing));
}

TEST(FileServices, FileExists) {
    ScopedProgramFolder folder;
    folder.Write("a.txt", "x");
    EXPECT_TRUE(FileExists(folder.File("a.txt")));
    EXPECT_FALSE(FileExists(folder.File("b.txt")));
    EXPECT_FALSE(FileExists(folder.Path())); // a folder is not a file
    EXPECT_FALSE(FileExists(QString()));
}

TEST(FileServices, JpgOpenReportsWarningsAndErrors) {
    ScopedProgramFolder folder;
    // The notices are built from these table entries, so fixed texts are set here for the expected
    // strings to match.
    SetStringForTesting("IDS_FILE_ERROR", "File error");
    SetStringForTesting("IDS_PHOTO_INCOMPLETE", "Incomplete");
    SetStringForTesting("IDS_PHOTO_DAMAGED", "Damaged");
    Dib src(40, 128);
    // A varied pattern, starting 0, 138, 25, gives the encoder plenty of picture data, so the file
    // cut to two thirds loses pixels and not merely its ending.
    for (size_t i = 0; i < src.ByteSize(); ++i)
        src.Bits()[i] = uint8_t((i * 7919) % 251);
    QByteArray jpg;
    ASSERT_TRUE(EncodeJpeg(src, 90, jpg).ok);
    folder.Write("good.jpg", jpg);
    // Stray bytes before the end marker: the picture is whole, the decoder warns.
    QByteArray stray = jpg;
    // A JPEG ends with a two-byte end marker, so inserting at size minus 2 puts the zeros just in
    // front of it.
    stray.insert(stray.size() - 2, QByteArray(32, 0));
    folder.Write("stray.jpg", stray);
    folder.Write("cut.jpg", jpg.left(jpg.size() * 2 / 3));
    folder.Write("bad.jpg", "GIF89a");
    struct Case {
        const char* file;
        int result;
        int width;      // of what comes out, 0 for nothing
        QString notice; // how the one notice starts (all of it but a decoder's warning); empty for none
    } cases[] = {
        {"good.jpg", 1, 40, QString()},
        {"stray.jpg", 1, 40, QStringLiteral("JpgOpen: File error\nCorrupt JPEG data: ")},
        // The data ends early: shown as far as it goes, and the user is told.
        {"cut.jpg", 1, 40, QStringLiteral("JpgOpen: Incomplete")},
        {"bad.jpg", 0, 0, QStringLiteral("JpgOpen: Damaged")},
        {"missing.jpg", 0, 0, QStringLiteral("JpgOpen: File error")},
    };
    ReportRecorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // One recorder serves all the cases, so old notices are dropped or the count below would
        // include them.
        rec.notices.clear();
        Dib out;
        EXPECT_EQ(JpgOpen(folder.File(c.file), out), c.result);
        EXPECT_EQ(out.Width(), c.width);
        ASSERT_EQ(rec.notices.size(), c.notice.isEmpty() ? 0 : 1);
        if (!c.notice.isEmpty()) {
            EXPECT_TRUE(rec.notices[0].startsWith(c.notice)) << rec.notices[0].toStdString();
        }
    }
    Dib out;
    EXPECT_EQ(JpgOpen(QString(), out), 0);
    // The texts set above would otherwise remain for later tests in the same process.
    ClearStringTable();
}

TEST(FileServices, SaveAsJpegWritesAReadableFile) {
    ScopedProgramFolder folder;
    Dib src(8, 8, 200);
    EXPECT_EQ(SaveAsJpeg(src, folder.File("x.jpg"), 80), 1);
    Dib back;
    EXPECT_TRUE(DecodeJpegFile(folder.File("x.jpg"), back).ok);
    EXPECT_EQ(back.Height(), 8);
    // An empty picture is refused before any file appears at the target path.
    EXPECT_EQ(SaveAsJpeg(Dib(), folder.File("y.jpg"), 80), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.File("y.jpg")));
    // Missing folders are not created; the save simply reports 0.
    EXPECT_EQ(SaveAsJpeg(src, folder.File("no/such/x.jpg"), 80), 0);
}

TEST(FileServices, AnsiConversions) {
    EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("aä€")), QByteArray("a\xE4\x80"));
    EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("x中y")), QByteArray("x?y"));
    // The emoji takes two UTF-16 units but yields a single replacement character. Without the
    // second argument the replacement is a question mark, as in the line above.
    EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("😀"), '#'), QByteArray("#"));
    EXPECT_EQ(UnicodeToAnsi(QString()), QByteArray());
    // The two directions are not mirror images: the euro sign becomes byte 0x80, but that byte
    // comes back as the character U+0080.
    EXPECT_EQ(AnsiToUnicode(QByteArray("\xE4\x80")), QString(QChar(0xE4)) + QChar(0x80));
}

TEST(UnicodeFile, WritesBomAndConvertedTextInOrder) {
    ScopedProgramFolder folder;
    const QString path = folder.File("Plans.xml");
    // The old content is 40 bytes and the new only 11, so any tail left from the old file would
    // show in the comparison.
    WriteAll(path, "old content that must go away completely");
    {
        CUnicodeStdioFile f;
        f.SetCodePage(CP_UTF8);
        ASSERT_TRUE(f.Open(path));
        f.WriteBom();
        f.WriteString("abc");
        f.WriteString("");
        f.WriteString(QString::fromUtf8("\tä\r\n"));
        ASSERT_TRUE(f.Close());
    }
    // The literal is split after the byte order mark because a, b and c are hex digits and would
    // be taken into the last escape.
    EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBF"
                                        "abc\t\xC3\xA4\r\n"));
    {
        CUnicodeStdioFile f; // default code page: characters it lacks become '#'
        ASSERT_TRUE(f.Open(path));
        f.WriteString(QString::fromUtf8("ä中"));
    } // the destructor closes
    EXPECT_EQ(ReadAll(path), QByteArray("\xE4#"));
    CUnicodeStdioFile bad;
    EXPECT_FALSE(bad.Open(folder.File("missing/dir/x.xml")));
    // Writing after a failed Open throws and is not silently ignored.
    EXPECT_THROW(bad.WriteString("x"), FileWriteError);
}

TEST(UnicodeFile, AbortKeepsTheOldFile) {
    ScopedProgramFolder folder;
    const QString path = folder.File("wdata.xml");
    WriteAll(path, "keep");
    CUnicodeStdioFile f;
    ASSERT_TRUE(f.Open(path));
    // Text written so far must not reach the target before the file is closed, or Abort could not
    // leave the old content in place.
    f.WriteString("half");
    f.Abort();
    EXPECT_EQ(ReadAll(path), QByteArray("keep"));
}

TEST(XmlUtil, TextAttributesAndErrors) {
    pugi::xml_document doc;
    ASSERT_TRUE(LoadXmlString("<r a=\"1 &lt; 2\"><e>  outer <!-- c --><i> inner </i>\n</e></r>", doc));
    pugi::xml_node r = doc.document_element();
    EXPECT_EQ(GetAttributeValue(r, "a"), "1 < 2");
    EXPECT_EQ(GetAttributeValue(r, "missing"), "");
    // Text is gathered from nested elements too and the comment is skipped. Only the outer ends
    // are trimmed, so the blank after outer and the one before inner both remain.
    EXPECT_EQ(NodeText(r.child("e")), "outer  inner");
    QString err;
    EXPECT_FALSE(LoadXmlString("<r><unclosed></r>", doc, &err));
    EXPECT_FALSE(err.isEmpty());
    // The double quote passes through unchanged, so the result suits element text and not a value
    // in double quotes.
    EXPECT_EQ(XmlEscape("a&b<c>d\""), "a&amp;b&lt;c&gt;d\"");
}
