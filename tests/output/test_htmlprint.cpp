// The HTML export byte for byte, its pictures beside it, and the rules that turn the save
// dialog's answer into a kind of output and a file name.
#include "app/core/plans.h"
#include "output/htmlprint.h"
#include "output/printpage.h"
#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Appends the low byte of each UTF-16 code unit before the high byte, whatever the machine's own
// byte order, so "<" (0x003C) becomes 3C 00. The result can be compared with a page byte for byte.
QByteArray Utf16Page(const QString& text) {
    // The byte order mark comes first. A caller looking for a fragment inside a page has to cut
    // these two bytes off, as the mark stands only at the page's start.
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// The page for Parts() and Card with a 700 x 525 picture. IDS_COLORS_REAL and IDS_CHECK_COLORS
// stand here as bare keys because SetEnglishTableHeader fills in only the five column heads. The
// part "Unpainted" has no row. Lines end in CR LF, and a change to Parts, Card or the header texts
// has to be matched here.
const char* const kExpected =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html>\r\n"
    "<head>\r\n"
    "<basefont face=\"Arial\">\r\n"
    "<title>Pintavo Print</title>\r\n"
    "</head><body>\r\n"
    "<table width=\"100%\" border=\"1\" cellspacing=\"2\" cellpadding=\"2\" align=\"center\">\r\n"
    "<tr><td>\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\" align=\"center\">\r\n"
    "<tr><td>\r\n"
    "<table align=\"center\" width=\"100%\" cellspacing=\"2\" cellpadding=\"2\" border=\"0\">\r\n"
    "<tr><td><img src=\"kestora_logo.jpg\" border=\"0\"></td>\r\n"
    "<td align=\"right\"><strong><font size=\"+1\">Pin&lt;t&gt;avo &amp; co</font></strong></td>\r\n"
    "</tr></table>\r\n"
    "</td></tr><tr>\r\n"
    "<td align=\"center\"><img src=\"house.jpg\" width=\"700\" height=\"525\" border=\"0\" alt=\"\">\r\n"
    "</td></tr><tr><td>\r\n"
    "<table align=\"center\" width=\"100%\" cellspacing=\"2\" cellpadding=\"2\" border=\"0\" "
    "style=\"font-size: "
    "xx-small;\">\r\n"
    "<tr><td>Part</td>\r\n"
    "<td>Colour code</td>\r\n"
    "<td>Colour card</td>\r\n"
    "<td>Colour</td>\r\n"
    "<td>Substitutes</td>\r\n"
    "</tr><tr>\r\n"
    "<td colspan=\"5\"><hr width=\"100%\"></td></tr>\r\n"
    "<tr><td>Wall &amp; &lt;Door&gt;</td><td>KSR &quot;1&quot;</td><td>Facade</td><td "
    "bgcolor=\"#c81432\"></td>"
    "<td>A&amp;B</td></tr>\r\n"
    "<tr><td>Trim</td><td>KSR 2</td><td>Other</td><td bgcolor=\"#0a0b0c\"></td><td></td></tr>\r\n"
    "</table>\r\n"
    "</td></tr><tr>\r\n"
    "<td align=\"center\"><br><font size=\"-1\">IDS_COLORS_REAL<br>IDS_CHECK_COLORS</font><br><br>\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\">\r\n"
    "<tr>\r\n"
    "<td width=\"33%\" align=\"left\"><a "
    "href=\"https://www.kestora.example\">https://www.kestora.example</a></td>\r\n"
    "<td width=\"33%\" align=\"center\"><img src=\"kestora_maailmasi.jpg\" border=\"0\" alt=\"\"></td>\r\n"
    "<td width=\"33%\" align=\"right\"><a href=\"https://www.kestora.example/colours\"><img "
    "src=\"pigmora.jpg\" "
    "border=\"0\" alt=\"\"></a></td>\r\n"
    "</tr>\r\n"
    "</table>\r\n"
    "</td></tr></table>\r\n"
    "</body></html>\r\n";

// One part with markup characters in its names and a substitutes text, one with nothing but a
// name, and one with pattern fields set. Together they cover the escapes, the skipped row and the
// empty substitutes cell of kExpected.
std::vector<CPlanColorItem> Parts() {
    std::vector<CPlanColorItem> parts(3);
    parts[0].partName = QStringLiteral("Wall & <Door>");
    parts[0].colorName = QStringLiteral("KSR \"1\"");
    parts[0].mapName = QStringLiteral("Facade");
    // Red sits in the low byte: 0x3214C8 is red C8, green 14, blue 32, which the page writes as
    // #c81432. Three different bytes make a swapped order show.
    parts[0].selColor = 0x3214C8;
    // 7 is the number Card gives for "Facade", so this text is the one that belongs to the part's
    // own card.
    parts[0].AddPalette(7, QStringLiteral("A&B"));
    parts[1].partName = QStringLiteral("Unpainted");
    parts[2].partName = QStringLiteral("Trim");
    parts[2].colorName = QStringLiteral("KSR 2");
    parts[2].mapName = QStringLiteral("Other");
    parts[2].selColor = 0x0C0B0A;
    // A pattern is not expanded here: the part's own colour and names.
    parts[2].baseColor = 1;
    parts[2].topColor = 2;
    parts[2].kuvioIndex = 0;
    return parts;
}

// The table's header as the English language file has it.
void SetEnglishTableHeader() {
    // Emptied first so that texts left by an earlier test cannot take the place of the bare keys
    // the expected page holds.
    ClearStringTable();
    for (auto [key, text] : {std::pair{"IDS_PART", "Part"}, std::pair{"IDS_COLOR_CODE", "Colour code"},
                             std::pair{"IDS_COLOR_GROUP", "Colour card"}, std::pair{"IDS_COLOR", "Colour"},
                             std::pair{"IDS_SUBSTITUTES", "Substitutes"}})
        SetStringForTesting(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The lookup from card name to card number that is handed to the page. "Other" gets 0 and its part
// offers no cards, so that row's last cell stays empty.
int Card(const QString& name) {
    return name == QLatin1String("Facade") ? 7 : 0;
}

QByteArray Jpeg(int w, int h) {
    QByteArray out;
    EncodeJpeg(Dib(w, h, 90), 90, out);
    return out;
}
} // namespace

TEST(HtmlPrint, PageBytesWithMarkEscapesAndColours) {
    SetEnglishTableHeader();
    // The title carries "<", ">" and "&", and the parts add quotes, so title and table cells are
    // both checked for escaping.
    const QByteArray page = HtmlPrintPage(QStringLiteral("Pin<t>avo & co"), QStringLiteral("house.jpg"),
                                          {700, 525}, Parts(), Card);
    EXPECT_EQ(page, Utf16Page(QString::fromUtf8(kExpected)));
    EXPECT_TRUE(page.startsWith("\xFF\xFE"));
}

// The substitutes cell of the print page, the HTML page and a new plan: the text of the card
// the colour came from, or the part's first card's when the part does not offer that card.
TEST(Substitutes, EveryOutputShowsTheCardsTextOrTheFirstCards) {
    // The column heads play no part here; only the substitutes cell and the plan's element are
    // looked at.
    ClearStringTable();
    struct Case {
        const char* what;
        const char* card;  // the colour's card name
        bool partHasCards; // the part offers cards 9 and 7
        const char* shown;
    } cases[] = {
        {"the part's second card", "Modern", true, "Subs seven"},
        {"a card name of another language", "Julkisivu", true, "Subs nine"},
        {"a combination card", "Calm", true, "Subs nine"},
        {"a part without cards", "Modern", false, ""},
    };
    // Card numbers of this language; the combination card has one the part never offers.
    const auto cardNumber = [](const QString& name) {
        // "Modern" gives 7, which the part offers. "Calm" gives 40 and "Julkisivu" gives 0,
        // neither of which it offers, so both must fall back to the part's first card.
        return name == QLatin1String("Classic")  ? 9
               : name == QLatin1String("Modern") ? 7
               : name == QLatin1String("Calm")   ? 40
                                                 : 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlanColorItem part;
        part.maskColor = 0x0000FF;
        part.selColor = 0x102030;
        part.partName = QStringLiteral("Wall");
        part.colorName = QStringLiteral("KSR 1234");
        part.mapName = QString::fromUtf8(c.card);
        if (c.partHasCards) {
            // The order matters: 9 is added before 7, so "first card" means first added. A
            // fallback to the lowest number would show "Subs seven" and fail.
            part.AddPalette(9, QStringLiteral("Subs nine"));
            part.AddPalette(7, QStringLiteral("Subs seven"));
        }
        const QString shown = QString::fromUtf8(c.shown);
        const std::vector<PrintTableRow> rows = PrintTableRows({part}, cardNumber);
        ASSERT_EQ(rows.size(), 1u);
        // The row's columns are parted by tabs. The colour column has no text, hence two tabs in a
        // row before the substitutes; for a part without cards the row ends in those tabs.
        EXPECT_TRUE(rows[0].text.endsWith(QStringLiteral("\t\t") + shown)) << rows[0].text.toStdString();
        const QByteArray html =
            HtmlPrintPage(QStringLiteral("P"), QStringLiteral("p.jpg"), {700, 525}, {part}, cardNumber);
        // mid(2) drops the byte order mark from the fragment, which would otherwise never match in
        // the middle of the page.
        EXPECT_TRUE(html.contains(Utf16Page(QStringLiteral("<td>%1</td></tr>").arg(shown)).mid(2)));
        // The card lookup goes in here and PlansXmlBytes gets only the plan, so the substitutes
        // text has to be settled when the plan is made.
        const CPlanData plan =
            MakePlan({}, QStringLiteral("Plan"), QStringLiteral("/p/h.jpg"), {part}, cardNumber);
        ASSERT_EQ(plan.colors.size(), 1u);
        EXPECT_TRUE(PlansXmlBytes({plan}).contains(
            QStringLiteral("<substitutes>%1</substitutes>").arg(shown).toUtf8()));
    }
}

TEST(HtmlPrint, PictureSize) {
    struct Case {
        int w, h;
        QSize want;
    };
    // The longer side becomes 700 and the other follows: 1050 x 700 / 1400 = 525. For 4000 x 3 the
    // height comes to 0.525 and must still be 1, not 0. A source with an empty side gives a
    // default QSize.
    for (const Case& c : {Case{1400, 1050, {700, 525}}, Case{1050, 1400, {525, 700}},
                          Case{700, 700, {700, 700}}, Case{4000, 3, {700, 1}}, Case{0, 10, {}}}) {
        EXPECT_EQ(HtmlPictureSize(c.w, c.h), c.want) << c.w << "x" << c.h;
    }
}

TEST(HtmlPrint, FilesBesideThePageInItsFolder) {
    ClearStringTable();
    ScopedProgramFolder folder;
    // The "eng" passed below picks these sources. print4 becomes kestora_logo.jpg and print3
    // becomes pigmora.jpg; their different sizes let the logo be told apart by its header.
    folder.Write(QStringLiteral("Help/print4_eng.jpg"), Jpeg(60, 20));
    folder.Write(QStringLiteral("Help/print3_eng.jpg"), Jpeg(30, 10));
    // print2 is missing: its picture is not written, the page refers to it all the same.
    // A folder whose name holds ".htm" keeps its name.
    const QString dir = folder.File(QStringLiteral("out/site.htm.d"));
    // The folder has to exist beforehand: a page aimed at a missing folder fails, as the next test
    // shows.
    QDir().mkpath(dir);
    QString error;
    ASSERT_TRUE(WriteHtmlPrintFiles(dir + QStringLiteral("/house.htm"), Dib(1400, 1050, 120),
                                    QStringLiteral("P"), Parts(), Card, QStringLiteral("eng"), &error))
        << error.toStdString();
    QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    // kestora_maailmasi.jpg is absent, and the missing source did not make the call fail.
    EXPECT_EQ(files, (QStringList{"house.htm", "house.jpg", "kestora_logo.jpg", "pigmora.jpg"}));
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpegHeader(ReadAll(dir + QStringLiteral("/house.jpg")), w, h, comps));
    // The picture file itself is scaled down from 1400 x 1050, not just shown smaller through the
    // tag's width and height.
    EXPECT_EQ(QSize(w, h), QSize(700, 525));
    ASSERT_TRUE(ReadJpegHeader(ReadAll(dir + QStringLiteral("/kestora_logo.jpg")), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(60, 20));
    // The length 6 is needed because the literal holds NUL bytes; without it the array would end
    // after "<".
    EXPECT_TRUE(ReadAll(dir + QStringLiteral("/house.htm")).startsWith(QByteArray("\xFF\xFE<\0!\0", 6)));
}

TEST(HtmlPrint, NoPhotographWritesNothingAndAnUnwritablePageSaysWhy) {
    ScopedProgramFolder folder;
    QString error;
    // An empty Dib stands for no photograph. The folder is writable, so only the missing picture
    // can be the reason for the refusal.
    EXPECT_FALSE(WriteHtmlPrintFiles(folder.File(QStringLiteral("a.htm")), Dib(), QStringLiteral("P"),
                                     Parts(), Card, QStringLiteral("eng"), &error));
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
    // Cleared so that the last check sees only what the second call reports.
    error.clear();
    EXPECT_FALSE(WriteHtmlPrintFiles(folder.File(QStringLiteral("missing/a.htm")), Dib(8, 6, 1),
                                     QStringLiteral("P"), Parts(), Card, QStringLiteral("eng"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SaveDispatch, KindByTheFileNamesExtension) {
    struct Case {
        const char* path;
        SaveKind kind;
    };
    const Case cases[] = {
        {"/home/u/Page.PDF", SaveKind::Pdf},
        {"/home/u/House.HTM", SaveKind::Html},
        {"/home/u/house.html", SaveKind::Html},
        {"/home/u/report.pdf.d/photo.jpg", SaveKind::Image},
        {"/home/u/site.htm/photo.bmp", SaveKind::Image},
        {"/home/u/photo", SaveKind::Image},
        {"/home/u/x.pdfa", SaveKind::Image},
    };
    // Only the last extension of the file name counts, in either case. "report.pdf.d/photo.jpg" is
    // an image despite its folder, "x.pdfa" is no PDF, and a name without an extension is an image
    // too.
    for (const Case& c : cases)
        EXPECT_EQ(SaveKindOf(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(SaveDispatch, NamesAndExtensions) {
    // Only the file name is lowered; the folders keep their case, since on a case-sensitive file
    // system another spelling would be another folder.
    EXPECT_EQ(LowerCaseFileName(QStringLiteral("/Home/My Pics/House.HTM")),
              QStringLiteral("/Home/My Pics/house.htm"));
    EXPECT_EQ(LowerCaseFileName(QStringLiteral("House.PDF")), QStringLiteral("house.pdf"));
    // The type's extension is added unless the name ends in one of the type's own.
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    const Case cases[] = {
        {"/a.b/photo", ".jpg", "/a.b/photo.jpg"},     {"/a/Talo v1.2", ".pdf", "/a/Talo v1.2.pdf"},
        {"/a/Talo v1.2", ".jpg", "/a/Talo v1.2.jpg"}, {"/a/photo.bmp", ".jpg", "/a/photo.bmp.jpg"},
        {"/a/Photo.JPG", ".jpg", "/a/Photo.JPG"},     {"/a/page.html", ".htm", "/a/page.html"},
        {"/a/page.HTM", ".htm", "/a/page.HTM"},       {"/a/page.html", ".pdf", "/a/page.html.pdf"},
        {"/a/.pdf", ".pdf", "/a/.pdf.pdf"},           {"/a/report.pdf.d/x", ".pdf", "/a/report.pdf.d/x.pdf"},
    };
    // "page.html" stays as it is for ".htm" because both belong to HTML, but gets ".pdf" added for
    // PDF. The ".2" of "Talo v1.2" is part of the name, and "/a/.pdf" counts as a name without an
    // extension.
    for (const Case& c : cases)
        EXPECT_EQ(WithTypeExtension(QString::fromUtf8(c.path), QString::fromLatin1(c.extension)),
                  QString::fromUtf8(c.result))
            << c.path << " " << c.extension;
    // The extension is taken from the pattern in the brackets, without the star and in lower case:
    // "(*.BMP)" gives ".bmp".
    EXPECT_EQ(FilterExtension(QStringLiteral("HTML File, (*.htm)")), QStringLiteral(".htm"));
    EXPECT_EQ(FilterExtension(QStringLiteral("BMP File (*.BMP)")), QStringLiteral(".bmp"));
    // The companion path keeps the page's folder, while the picture name below comes without one.
    // In both, the ".htm" inside the folder's name is left alone.
    EXPECT_EQ(HtmlCompanionPath(QStringLiteral("/x/site.htm.d/house.htm"), QStringLiteral("pigmora.jpg")),
              QStringLiteral("/x/site.htm.d/pigmora.jpg"));
    EXPECT_EQ(HtmlPictureName(QStringLiteral("/x/site.htm.d/house.htm")), QStringLiteral("house.jpg"));
}

TEST(ExportTargets, TheFilesAnExportWritesAndWhichOfThemMustStay) {
    ScopedProgramFolder folder;
    QDir().mkpath(folder.File(QStringLiteral("Samples")));
    // Only print3 is there, so pigmora.jpg is the one companion listed below.
    folder.Write(QStringLiteral("Help/print3_eng.jpg"), Jpeg(30, 10));
    const QString outside = folder.File(QStringLiteral("Home"));
    QDir().mkpath(outside);
    // The targets: an HTML page brings its picture and the companions whose sources are there.
    EXPECT_EQ(
        ExportTargetFiles(SaveKind::Html, outside + QStringLiteral("/house.htm"), QStringLiteral("eng")),
        (QStringList{outside + QStringLiteral("/house.htm"), outside + QStringLiteral("/house.jpg"),
                     outside + QStringLiteral("/pigmora.jpg")}));
    EXPECT_EQ(ExportTargetFiles(SaveKind::Pdf, outside + QStringLiteral("/a.pdf"), QStringLiteral("eng")),
              QStringList{outside + QStringLiteral("/a.pdf")});
    // A page named like a companion lists that file once.
    EXPECT_EQ(
        ExportTargetFiles(SaveKind::Html, outside + QStringLiteral("/pigmora.htm"), QStringLiteral("eng")),
        (QStringList{outside + QStringLiteral("/pigmora.htm"), outside + QStringLiteral("/pigmora.jpg")}));

    // The open photograph lies outside the program's folders; its mask beside it.
    for (const char* f :
         {"Home/own.jpg", "Home/own.ms2", "Home/other.jpg", "Samples/s.jpg", "Help/print3_eng.jpg"})
        folder.Write(QString::fromLatin1(f), "x");
    // The link gives the photograph a second path, Link/own.jpg, which a plain comparison of
    // strings would not match with the kept one.
    ASSERT_TRUE(QFile::link(outside, folder.File(QStringLiteral("Link"))));
    // own.msk is never created here: the list may name files that do not exist.
    const QStringList keep{outside + QStringLiteral("/own.jpg"), outside + QStringLiteral("/own.ms2"),
                           outside + QStringLiteral("/own.msk")};
    const QStringList targets{
        folder.File(QStringLiteral("Link/own.jpg")),  // the photograph by another spelling
        outside + QStringLiteral("/own.ms2"),         // its mask
        outside + QStringLiteral("/other.jpg"),       // the user's own file
        folder.File(QStringLiteral("Samples/s.jpg")), // a sample
        folder.File(QStringLiteral("Help/../Help/print3_eng.jpg")),
        outside + QStringLiteral("/new.jpg"), // not there: nothing is replaced
        // The system reads these names up to the NUL: the photograph, the user's file, a new one.
        outside + QStringLiteral("/own.jpg") + QChar(0) + QStringLiteral(".jpg"),
        outside + QStringLiteral("/other.jpg") + QChar(0),
        outside + QStringLiteral("/new.jpg") + QChar(0) + QStringLiteral("x"),
    };
    const ExportConflicts c = CheckExportTargets(targets, keep);
    // Refused, in the order given, are the kept files under either spelling, files in Samples and
    // Help, and each name holding a NUL, even where the part before it names a new file.
    EXPECT_EQ(c.refused, (QStringList{targets[0], targets[1], targets[3], targets[4], targets[6], targets[7],
                                      targets[8]}));
    // The user's own file is only reported as existing. new.jpg is in neither list, as there is
    // nothing to replace.
    EXPECT_EQ(c.existing, QStringList{targets[2]});
    EXPECT_TRUE(ExportNameReadsWhole(targets[5]));
    EXPECT_FALSE(ExportNameReadsWhole(targets[6]));
}
