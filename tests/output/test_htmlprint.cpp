// The HTML export byte for byte, its pictures beside it, and the rules that turn the save
// dialog's answer into a kind of output and a file name.
#include "output/htmlprint.h"
#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QByteArray Utf16Page(const QString& text) {
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : text) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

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
    "<tr><td>IDS_PART</td>\r\n"
    "<td>IDS_COLOR_CODE</td>\r\n"
    "<td>IDS_COLOR_GROUP</td>\r\n"
    "<td>IDS_COLOR</td>\r\n"
    "<td>IDS_SUBSTITUTES</td>\r\n"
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

std::vector<CPlanColorItem> Parts() {
    std::vector<CPlanColorItem> parts(3);
    parts[0].partName = QStringLiteral("Wall & <Door>");
    parts[0].colorName = QStringLiteral("KSR \"1\"");
    parts[0].mapName = QStringLiteral("Facade");
    parts[0].selColor = 0x3214C8;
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
    ClearStringTable();
    const QByteArray page = HtmlPrintPage(QStringLiteral("Pin<t>avo & co"), QStringLiteral("house.jpg"),
                                          {700, 525}, Parts(), Card);
    EXPECT_EQ(page, Utf16Page(QString::fromUtf8(kExpected)));
    EXPECT_TRUE(page.startsWith("\xFF\xFE"));
}

TEST(HtmlPrint, PictureSize) {
    struct Case {
        int w, h;
        QSize want;
    };
    for (const Case& c : {Case{1400, 1050, {700, 525}}, Case{1050, 1400, {525, 700}},
                          Case{700, 700, {700, 700}}, Case{4000, 3, {700, 1}}, Case{0, 10, {}}}) {
        EXPECT_EQ(HtmlPictureSize(c.w, c.h), c.want) << c.w << "x" << c.h;
    }
}

TEST(HtmlPrint, FilesBesideThePageInItsFolder) {
    ClearStringTable();
    ScopedProgramFolder folder;
    folder.Write(QStringLiteral("Help/print4_eng.jpg"), Jpeg(60, 20));
    folder.Write(QStringLiteral("Help/print3_eng.jpg"), Jpeg(30, 10));
    // print2 is missing: its picture is not written, the page refers to it all the same.
    // A folder whose name holds ".htm" keeps its name.
    const QString dir = folder.File(QStringLiteral("out/site.htm.d"));
    QDir().mkpath(dir);
    QString error;
    ASSERT_TRUE(WriteHtmlPrintFiles(dir + QStringLiteral("/house.htm"), Dib(1400, 1050, 120),
                                    QStringLiteral("P"), Parts(), Card, QStringLiteral("eng"), &error))
        << error.toStdString();
    QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"house.htm", "house.jpg", "kestora_logo.jpg", "pigmora.jpg"}));
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpegHeader(ReadAll(dir + QStringLiteral("/house.jpg")), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(700, 525));
    ASSERT_TRUE(ReadJpegHeader(ReadAll(dir + QStringLiteral("/kestora_logo.jpg")), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(60, 20));
    EXPECT_TRUE(ReadAll(dir + QStringLiteral("/house.htm")).startsWith(QByteArray("\xFF\xFE<\0!\0", 6)));
}

TEST(HtmlPrint, NoPhotographWritesNothingAndAnUnwritablePageSaysWhy) {
    ScopedProgramFolder folder;
    QString error;
    EXPECT_FALSE(WriteHtmlPrintFiles(folder.File(QStringLiteral("a.htm")), Dib(), QStringLiteral("P"),
                                     Parts(), Card, QStringLiteral("eng"), &error));
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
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
    for (const Case& c : cases)
        EXPECT_EQ(SaveKindOf(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(SaveDispatch, NamesAndExtensions) {
    EXPECT_EQ(LowerCaseFileName(QStringLiteral("/Home/My Pics/House.HTM")),
              QStringLiteral("/Home/My Pics/house.htm"));
    EXPECT_EQ(LowerCaseFileName(QStringLiteral("House.PDF")), QStringLiteral("house.pdf"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/a.b/photo"), QStringLiteral(".jpg")),
              QStringLiteral("/a.b/photo.jpg"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/a/photo.bmp"), QStringLiteral(".jpg")),
              QStringLiteral("/a/photo.bmp"));
    EXPECT_EQ(FilterExtension(QStringLiteral("HTML File, (*.htm)")), QStringLiteral(".htm"));
    EXPECT_EQ(FilterExtension(QStringLiteral("BMP File (*.BMP)")), QStringLiteral(".bmp"));
    EXPECT_EQ(HtmlCompanionPath(QStringLiteral("/x/site.htm.d/house.htm"), QStringLiteral("pigmora.jpg")),
              QStringLiteral("/x/site.htm.d/pigmora.jpg"));
    EXPECT_EQ(HtmlPictureName(QStringLiteral("/x/site.htm.d/house.htm")), QStringLiteral("house.jpg"));
}
