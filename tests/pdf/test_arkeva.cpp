// Arkeva, the PDF writer: call sequences and what real PDF readers (poppler's pdfinfo,
// pdfimages, pdftotext, pdftoppm) see in the written file; the errors it reports through the
// host's message function and that it goes on after them; its dynamic symbol table; its
// conversions of paths and texts.
#include "pdf/arkeva.h"
#include "pdf/arkevatext.h"
#include "platform/atomicfile.h"
#include "tests/common/testutil.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <hpdf_error.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The host's message function: the test executable exports it, so Arkeva's reports land here.
static std::vector<std::string> g_messages;
// C linkage and default visibility keep the plain name in the executable's dynamic symbol table,
// where the library looks it up. The text is copied, so the pointer need not stay valid after the
// call.
extern "C" __attribute__((visibility("default"))) void ArkevaHostMessage(const char* text) {
    g_messages.emplace_back(text);
}

namespace {

// Callers pass U16(...).c_str() straight into a call. The temporary string lives until the end of
// that statement, so the pointer is good for the call and no longer.
std::u16string U16(const QString& s) {
    return s.toStdU16String();
}

// Runs a tool to its end, waiting at most 60 seconds, and returns only its standard output. A tool
// that crashed gives the exit code -1, which no check for 0 can mistake for success.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Arkeva's functions take no document handle: they work on one current document and its current
// page. The fixture therefore deletes the document after each test and empties the message list
// before it, or one test's state would reach the next. Files go into a temporary directory that is
// removed with the fixture.
class ArkevaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test works with an
        // unusable directory.
        ASSERT_TRUE(dir.isValid());
        g_messages.clear();
    }
    void TearDown() override { ARKEVA_DeleteDoc(); }

    QString File(const QString& name) const { return dir.filePath(name); }

    // A JPEG of the given size, left half red and right half blue.
    QString Jpeg(const QString& name, int w, int h) {
        // The two colours make a mirrored, shifted or badly scaled picture visible in the rendered
        // page; one flat colour would hide it.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                img.setPixel(x, y, qRgb(0, 0, 255));
        const QString path = File(name);
        // High quality keeps the colours close to pure, but JPEG still alters them a little, so
        // checks on rendered pictures need a wider tolerance than those on drawn shapes.
        EXPECT_TRUE(img.save(path, "JPEG", 95));
        return path;
    }

    void Write(const QString& path) { ARKEVA_WriteToFile(U16(path).c_str()); }

    // The page rendered by pdftoppm at 72 dpi: one pixel per point, top row first.
    QImage Render(const QString& pdf) {
        // With -singlefile pdftoppm renders one page and adds just ".png" to the prefix, without a
        // page number, so the name of the result is known.
        const QString prefix = File("render");
        int rc = 0;
        RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, prefix}, &rc);
        EXPECT_EQ(rc, 0);
        return QImage(prefix + ".png");
    }

    QTemporaryDir dir;
};

QString PdfInfo(const QString& pdf) {
    return RunTool("pdfinfo", {pdf});
}

// Content streams are written uncompressed, so operators can be read from the file itself.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a check for expected content fails rather
    // than the test crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tolerance applies to each colour channel separately and takes up rounding in the renderer;
// alpha is not compared.
bool Near(QRgb c, int r, int g, int b, int tol = 8) {
    return std::abs(qRed(c) - r) <= tol && std::abs(qGreen(c) - g) <= tol && std::abs(qBlue(c) - b) <= tol;
}

} // namespace

TEST_F(ArkevaTest, CallSequencesAsReadersSeeThem) {
    // Three pixels for each point of the page in both directions: 3 * 596 = 1788 and 3 * 842 =
    // 2526.
    const QString bigJpeg = Jpeg("page.jpg", 1788, 2526);
    struct Case {
        const char* name;
        std::function<void()> draw;
        int pages;
        QString text;   // a line pdftotext finds, or empty
        QString images; // the pdfimages -list line of the one image, or empty
    };
    // Each draw function runs on a new document that already has one page, and must leave no text
    // object open before the file is written.
    const std::vector<Case> cases = {
        {"empty page", [] {}, 1, {}, {}},
        {"page image over the whole page",
         [&] { ARKEVA_DrawImageToPdf(U16(bigJpeg).c_str(), 0, 0, 596, 842); },
         1,
         {},
         "1788 2526 rgb 3 8 jpeg"},
        {"text with Latin-1 letters",
         [] {
             // The order matters: font, position and text are only valid inside a text object, and
             // ShowText needs a font set before it.
             ARKEVA_BeginText();
             ARKEVA_SetFontAndSize("Helvetica", 14);
             ARKEVA_MoveTextPos(50, 700);
             ARKEVA_ShowText(u"Hyvää päivää, Åsa Ærø ß");
             ARKEVA_EndText();
         },
         1,
         QString::fromUtf8("Hyvää päivää, Åsa Ærø ß"),
         {}},
        {"text placed by a matrix, a code unit above 255 shown as '?'",
         [] {
             ARKEVA_BeginText();
             ARKEVA_SetFontAndSize("Times-Roman", 12);
             // The first four numbers are the identity, so the text is neither scaled nor turned;
             // the last two place it at 72, 400 points from the lower left.
             ARKEVA_SetTextMatrix(1, 0, 0, 1, 72, 400);
             ARKEVA_ShowText(u"Price 12 \u20ac");
             ARKEVA_EndText();
         },
         1,
         "Price 12 ?",
         {}},
        {"a second page moves the canvas",
         [] {
             // The new page becomes the current one, and what follows is drawn there. The page
             // made by the loop stays empty but counts, hence two pages.
             ARKEVA_CreateCanvas(0);
             ARKEVA_BeginText();
             ARKEVA_SetFontAndSize("Courier", 10);
             ARKEVA_MoveTextPos(20, 20);
             ARKEVA_ShowText(u"second");
             ARKEVA_EndText();
         },
         2,
         "second",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        ASSERT_NE(ARKEVA_CreateDoc(), nullptr);
        // The other tests pass 0 here; the page is expected to measure 596 by 842 points with this
        // argument too.
        ASSERT_NE(ARKEVA_CreateCanvas(9), nullptr);
        c.draw();
        const QString pdf = File("out.pdf");
        // Without this, a write that failed silently would be judged by the file of the previous
        // case.
        QFile::remove(pdf);
        Write(pdf);
        // Deleted before the messages are checked, so a complaint from the deletion counts as
        // well.
        ARKEVA_DeleteDoc();
        // The streamed part is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(g_messages.empty()) << g_messages.front();

        EXPECT_TRUE(Bytes(pdf).startsWith("%PDF-1.2\n"));
        const QString info = PdfInfo(pdf);
        EXPECT_TRUE(info.contains(QRegularExpression("PDF version:\\s+1\\.2\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(c.pages))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+596 x 842 pts"))) << info.toStdString();

        // The "-" sends the text to standard output, where RunTool picks it up.
        const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
        if (c.text.isEmpty()) {
            EXPECT_TRUE(text.trimmed().isEmpty()) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(c.text)) << text.toStdString();
        }

        // The list opens with two heading lines; what remains is one line for each image.
        const QStringList images =
            RunTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        if (c.images.isEmpty()) {
            EXPECT_TRUE(images.isEmpty());
        } else {
            ASSERT_EQ(images.size(), 1);
            // The columns are padded with varying blanks; reduced to single ones, the row can be
            // compared with a fixed text.
            const QString row = images[0].simplified();
            EXPECT_TRUE(row.contains(c.images)) << row.toStdString();
            // Scaled to the whole page: 1788 pixels over 596 points is 216 pixels per inch.
            EXPECT_TRUE(row.contains(" 216 216 ")) << row.toStdString();
        }
    }
}

TEST_F(ArkevaTest, PathsAndColoursDrawWhereTheyAreAsked) {
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    EXPECT_EQ(ARKEVA_Width(), 596);
    EXPECT_EQ(ARKEVA_Height(), 842);
    // Fill and stroke colours are separate states: setting one must not change the other, which
    // the orange rectangle and the blue line show together.
    ARKEVA_SetRGBFill(255, 128, 0);
    // Left, bottom, width and height: the rectangle covers 100 to 300 across and 100 to 250 up, so
    // the pixel checked at 200, 175 is its centre.
    ARKEVA_Rectangle(100, 100, 200, 150);
    ARKEVA_Fill();
    // This colour is replaced before anything is stroked. It is set only so that its operator can
    // be looked for in the file.
    ARKEVA_SetRGBStroke(255, 128, 0);
    ARKEVA_SetRGBStroke(0, 0, 255);
    // Six points wide, the line at height 500 reaches from 497 to 503. The check at 510 must
    // therefore find white paper.
    ARKEVA_SetLineWidth(6);
    ARKEVA_MoveTo(50, 500);
    ARKEVA_LineTo(450, 500);
    ARKEVA_Stroke();
    const QString pdf = File("paths.pdf");
    Write(pdf);
    ASSERT_TRUE(g_messages.empty()) << g_messages.front();

    const QByteArray bytes = Bytes(pdf);
    // Components are divided by 255: 128 becomes 0.50196. RG sets the stroke colour, rg the fill
    // colour.
    EXPECT_TRUE(bytes.contains("1 0.50196 0 RG")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("1 0.50196 0 rg"));

    const QImage page = Render(pdf);
    ASSERT_EQ(page.size(), QSize(596, 842));
    // PDF's origin is at the lower left; the rendering's first row is the top.
    EXPECT_TRUE(Near(page.pixel(200, 842 - 175), 255, 128, 0));
    // x = 94 lies six points left of the rectangle's edge, at a height the rectangle covers.
    EXPECT_TRUE(Near(page.pixel(99 - 5, 842 - 175), 255, 255, 255));
    EXPECT_TRUE(Near(page.pixel(250, 842 - 500), 0, 0, 255));
    EXPECT_TRUE(Near(page.pixel(250, 842 - 510), 255, 255, 255));
}

TEST_F(ArkevaTest, PageImageIsScaledOverThePage) {
    const QString jpeg = Jpeg("page.jpg", 1788, 2526);
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    ARKEVA_DrawImageToPdf(U16(jpeg).c_str(), 0, 0, 596, 842);
    const QString pdf = File("image.pdf");
    Write(pdf);
    ASSERT_TRUE(g_messages.empty()) << g_messages.front();
    const QImage page = Render(pdf);
    ASSERT_EQ(page.size(), QSize(596, 842));
    // Rows close to the top, in the middle and close to the bottom, each checked at both side
    // edges: a picture that is too small or shifted leaves white at one of them.
    for (int y : {2, 421, 839}) {
        EXPECT_TRUE(Near(page.pixel(2, y), 255, 0, 0, 24));
        EXPECT_TRUE(Near(page.pixel(593, y), 0, 0, 255, 24));
    }
}

TEST_F(ArkevaTest, ComponentOutOfRangeIsReportedAndTheDocumentGoesOn) {
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    ARKEVA_SetRGBFill(0, 0, 255);
    // One above the highest component. The whole call is refused, so the blue set before stays in
    // force.
    ARKEVA_SetRGBFill(256, 0, 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ArkevaErrorText(HPDF_PAGE_OUT_OF_RANGE));
    // The lower bound, on the stroke colour this time. The list is not cleared between the calls,
    // so the count rises to two.
    ARKEVA_SetRGBStroke(0, -1, 0);
    EXPECT_EQ(g_messages.size(), 2u);
    // The colour stays blue, and the calls after the error work, the write included.
    ARKEVA_Rectangle(100, 100, 100, 100);
    ARKEVA_Fill();
    EXPECT_EQ(ARKEVA_Width(), 596);
    const QString pdf = File("range.pdf");
    Write(pdf);
    // Still two: an earlier error does not stick to the document and is not reported again by the
    // write.
    EXPECT_EQ(g_messages.size(), 2u);
    // 256 / 255 is 1.00392; finding it would mean that the refused colour had reached the page all
    // the same.
    EXPECT_FALSE(Bytes(pdf).contains("1.00392"));
    const QImage page = Render(pdf);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(Near(page.pixel(150, 842 - 150), 0, 0, 255));
}

TEST_F(ArkevaTest, ImagesThatAreNoJpegAreReported) {
    const QString png = File("picture.png");
    QImage(40, 30, QImage::Format_RGB32).save(png, "PNG");
    // The name ends in .jpg but the content is plain text, so the file is judged by its content
    // and not by its extension.
    const QString text = File("notes.jpg");
    {
        // The inner block closes the file, which flushes its bytes to disk before Arkeva reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    // Cut before the frame header that gives the picture its size.
    QByteArray truncated = Bytes(Jpeg("whole.jpg", 64, 48)).left(100);
    const QString cut = File("cut.jpg");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(truncated);
    }
    const QString missing = File("missing.jpg");
    const QString empty = File("empty.jpg");
    // Opening for writing creates the file with no content; the temporary QFile closes it at the
    // end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);

    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    // All five share one document, so each refused picture must leave the page fit for the next
    // call.
    for (const QString& path : {png, text, cut, missing, empty}) {
        SCOPED_TRACE(path.toStdString());
        g_messages.clear();
        ARKEVA_DrawImageToPdf(U16(path).c_str(), 0, 0, 100, 100);
        ASSERT_EQ(g_messages.size(), 1u);
        // The path has to be in the message, or the user could not tell which picture was refused.
        EXPECT_NE(g_messages[0].find(path.toStdString()), std::string::npos) << g_messages[0];
    }
    g_messages.clear();
    const QString pdf = File("noimage.pdf");
    Write(pdf);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
    // Only the two heading lines: no refused picture left an image object in the document.
    EXPECT_EQ(RunTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).size(), 2);
}

// A host with a message function alone (this test program) gets an unwritten file as a message:
// what failed, the file and the system's cause.
TEST_F(ArkevaTest, UnwritablePathIsReportedAndALaterWriteWorks) {
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    const QString bad = File("no such folder/out.pdf");
    // The folder is not created, so opening the file fails with ENOENT, the cause expected in the
    // message.
    Write(bad);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], ArkevaErrorText(HPDF_FILE_OPEN_ERROR) + "\n" + bad.toStdString() + "\n" +
                                 std::strerror(ENOENT));
    EXPECT_FALSE(QFile::exists(bad));
    const QString good = File("out.pdf");
    // The document survives the failed write, so a user can pick another place without drawing
    // everything again.
    Write(good);
    EXPECT_EQ(g_messages.size(), 1u);
    EXPECT_TRUE(PdfInfo(good).contains(QRegularExpression("Pages:\\s+1\\n")));
}

// The temporary file beside the target has a short name of its own, whatever the target is
// called: a file name of the longest length the file system allows is written like any other,
// and so is one beside an existing file of that length.
TEST_F(ArkevaTest, TheLongestFileNamesAreWritten) {
    // 255 bytes is the usual limit for one file name on Linux. A temporary name made by
    // lengthening the target's name would pass that limit.
    for (const int length : {238, 251, 255}) {
        SCOPED_TRACE(length);
        g_messages.clear();
        // The length includes the four characters of ".pdf". All the letters are ASCII, so
        // characters and bytes count the same.
        const QString pdf = File(QString(length - 4, QLatin1Char('n')) + QStringLiteral(".pdf"));
        ARKEVA_CreateDoc();
        ARKEVA_CreateCanvas(0);
        Write(pdf);
        ARKEVA_DeleteDoc();
        EXPECT_TRUE(g_messages.empty()) << g_messages.front();
        EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
    }
    // Nothing but the PDFs is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// An export killed while it writes leaves its temporary file and the old file as it was; the
// program's start-up knows that file by its name and removes it, and nothing else.
TEST_F(ArkevaTest, AKilledExportsFileGoesAtTheNextStart) {
    const QString pdf = File("page.pdf");
    WriteAll(pdf, "the earlier export");
    // Its name resembles a by-product of the export. It is there to prove that the clean-up does
    // not go by likeness to the target's name.
    WriteAll(File("page.pdf.backup"), "the user's");
    // Made before the fork, so the size limit set in the child cannot cut the picture itself
    // short.
    const QString jpeg = Jpeg("big.jpg", 200, 200);
    // The limits and the kill must hit only the child; the test program goes on and inspects what
    // it left behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed by the file size limit part of the way through the document.
        ::signal(SIGXFSZ, SIG_DFL);
        // A core dump could otherwise appear as an extra file and upset the directory listings
        // below.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // At most 1000 bytes for a file: the write that passes this raises SIGXFSZ, whose default
        // action ends the process at once, without any clean-up.
        const rlimit small{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ARKEVA_CreateDoc();
        ARKEVA_CreateCanvas(0);
        // The embedded picture makes the document large enough to run into the limit.
        ARKEVA_DrawImageToPdf(U16(jpeg).c_str(), 0, 0, 596, 842);
        Write(pdf);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the whole document had fitted, the child would have reached _exit(0) and this would fail:
    // the test requires that the write was really interrupted.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The export goes to a temporary file first, so the target still holds its earlier content
    // whole.
    EXPECT_EQ(ReadAll(pdf), "the earlier export");
    QStringList left = QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    // Exactly one hidden file. The listing leaves out "." and ".." because it asks for files only.
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(IsAtomicWriteLeftover(left[0])) << left[0].toStdString();
    // The return value is the number of files removed.
    EXPECT_EQ(RemoveAtomicWriteLeftovers(dir.path()), 1);
    // entryList sorts by name, so the order of the expected list matters.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"big.jpg", "page.pdf", "page.pdf.backup"}));
}

TEST_F(ArkevaTest, NonAsciiPathsAreUtf8FileNames) {
    QDir(dir.path()).mkdir(QString::fromUtf8("Kuvat äö"));
    const QString jpeg = Jpeg(QString::fromUtf8("Kuvat äö/sivu €.jpg"), 60, 80);
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    ARKEVA_DrawImageToPdf(U16(jpeg).c_str(), 10, 10, 60, 80);
    // The last character lies outside the 16-bit range: it arrives as a surrogate pair and has to
    // become one four-byte UTF-8 sequence, not two separate ones.
    const QString pdf = File(QString::fromUtf8("Kuvat äö/Värikartta € 😀.pdf"));
    Write(pdf);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    ASSERT_TRUE(QFile::exists(pdf));
    // Two heading lines and one image: the picture was found under its non-ASCII path.
    EXPECT_EQ(RunTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).size(), 3);
}

TEST_F(ArkevaTest, CallsWithoutDocumentOrPageReportAndAnswerNothing) {
    // Each call is made with no document, then with a document that has no page yet.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"DrawImageToPdf", [] { ARKEVA_DrawImageToPdf(u"/nonexistent.jpg", 0, 0, 1, 1); }},
        {"SetLineWidth", [] { ARKEVA_SetLineWidth(1); }},
        {"SetRGBStroke", [] { ARKEVA_SetRGBStroke(1, 2, 3); }},
        {"Rectangle", [] { ARKEVA_Rectangle(1, 2, 3, 4); }},
        {"Stroke", [] { ARKEVA_Stroke(); }},
        {"EndText", [] { ARKEVA_EndText(); }},
        {"BeginText", [] { ARKEVA_BeginText(); }},
        {"SetFontAndSize", [] { ARKEVA_SetFontAndSize("Helvetica", 10); }},
        {"MoveTextPos", [] { ARKEVA_MoveTextPos(1, 2); }},
        {"ShowText", [] { ARKEVA_ShowText(u"x"); }},
        {"MoveTo", [] { ARKEVA_MoveTo(1, 2); }},
        {"LineTo", [] { ARKEVA_LineTo(1, 2); }},
        {"Width", [] { EXPECT_EQ(ARKEVA_Width(), 0); }},
        {"Height", [] { EXPECT_EQ(ARKEVA_Height(), 0); }},
        {"SetRGBFill", [] { ARKEVA_SetRGBFill(1, 2, 3); }},
        {"Fill", [] { ARKEVA_Fill(); }},
        {"SetTextMatrix", [] { ARKEVA_SetTextMatrix(1, 0, 0, 1, 0, 0); }},
    };
    // First round, with no document. One message for each call also shows that the state is
    // checked first: the missing picture does not add a report of its own.
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        g_messages.clear();
        call();
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0], kArkevaNoDocumentText);
    }
    g_messages.clear();
    // These two need a document but no page, so they are left out of the list above, whose second
    // round expects the no-page message.
    EXPECT_EQ(ARKEVA_CreateCanvas(0), nullptr);
    ARKEVA_WriteToFile(U16(File("none.pdf")).c_str());
    EXPECT_EQ(g_messages, (std::vector<std::string>{kArkevaNoDocumentText, kArkevaNoDocumentText}));
    EXPECT_FALSE(QFile::exists(File("none.pdf")));

    ASSERT_NE(ARKEVA_CreateDoc(), nullptr);
    // The same calls again: a document now exists, and the message must change to the one about
    // the missing page.
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        g_messages.clear();
        call();
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0], kArkevaNoPageText);
    }
}

TEST_F(ArkevaTest, DeleteTwiceAndANewDocumentKeepNothing) {
    // Deleting when there is no document is allowed and silent; the fixture's TearDown relies on
    // this after tests that delete their own.
    ARKEVA_DeleteDoc();
    void* first = ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    // The text object is left open on purpose, to see whether the deletion clears that state too.
    ARKEVA_BeginText();
    ARKEVA_DeleteDoc();
    ARKEVA_DeleteDoc();
    EXPECT_TRUE(g_messages.empty());
    // Width cannot fail visibly through its result, so it answers 0 and reports the missing
    // document.
    EXPECT_EQ(ARKEVA_Width(), 0);
    ASSERT_EQ(g_messages.size(), 1u);

    // A document made while one exists replaces it; nothing of the first one carries over.
    g_messages.clear();
    ASSERT_NE(first, nullptr);
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    ARKEVA_CreateDoc();
    // The replaced document had a page. An answer of 596 here would mean that the old page was
    // still current.
    EXPECT_EQ(ARKEVA_Width(), 0);
    ARKEVA_CreateCanvas(0);
    // The text object begun in the first document is gone: EndText is out of place.
    ARKEVA_EndText();
    // One message from Width, called before the new page existed, and one from EndText.
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], kArkevaNoPageText);
    EXPECT_EQ(g_messages[1], ArkevaErrorText(HPDF_PAGE_INVALID_GMODE));
    const QString pdf = File("second.pdf");
    Write(pdf);
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
}

TEST_F(ArkevaTest, TextStepsOutOfPlaceAreReported) {
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    struct Case {
        const char* name;
        std::function<void()> call;
        unsigned long error;
    };
    // Each case leaves the page outside a text object, so the cases do not depend on one another.
    // Where a case begins a text object, its closing EndText must succeed, since exactly one
    // message is expected.
    const std::vector<Case> cases = {
        {"ShowText outside a text object", [] { ARKEVA_ShowText(u"a"); }, HPDF_PAGE_INVALID_GMODE},
        {"ShowText without a font",
         [] {
             ARKEVA_BeginText();
             ARKEVA_ShowText(u"a");
             ARKEVA_EndText();
         },
         HPDF_PAGE_FONT_NOT_FOUND},
        {"a path inside a text object",
         [] {
             ARKEVA_BeginText();
             ARKEVA_MoveTo(1, 1);
             ARKEVA_EndText();
         },
         HPDF_PAGE_INVALID_GMODE},
        {"EndText without BeginText", [] { ARKEVA_EndText(); }, HPDF_PAGE_INVALID_GMODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        c.call();
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0], ArkevaErrorText(c.error));
    }
    g_messages.clear();
    ARKEVA_BeginText();
    // The unknown font is reported, but the text object stays open, so the EndText after it is in
    // place and adds no message.
    ARKEVA_SetFontAndSize("No-Such-Font", 10);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("font"), std::string::npos) << g_messages[0];
    ARKEVA_EndText();
    EXPECT_EQ(g_messages.size(), 1u);
}

TEST(ArkevaText, Conversions) {
    // The last two inputs hold half a surrogate pair, which has no UTF-8 form. Each becomes the
    // replacement character U+FFFD, bytes EF BF BD, and conversion goes on with the next unit.
    const std::vector<std::pair<std::u16string, std::string>> paths = {
        {u"/tmp/a.pdf", "/tmp/a.pdf"},
        {u"/home/Äiti/päivä.pdf", "/home/\xC3\x84iti/p\xC3\xA4iv\xC3\xA4.pdf"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\U0001F600.pdf", "\xF0\x9F\x98\x80.pdf"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
        {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
    };
    for (const auto& [in, out] : paths)
        EXPECT_EQ(ArkevaPathToUtf8(in.c_str()), out);
    EXPECT_EQ(ArkevaPathToUtf8(nullptr), "");

    // U+00FF is the last character that fits in one byte and is kept; U+0100, the next one, and
    // the euro sign each become a question mark.
    EXPECT_EQ(ArkevaTextToLatin1(u"Åsa ÿ\u0100\u20ac"), "\xC5sa \xFF??");
    EXPECT_EQ(ArkevaTextToLatin1(nullptr), "");

    // A code without a text of its own is shown in hexadecimal with capital digits, so it can
    // still be looked up.
    EXPECT_EQ(ArkevaErrorText(0x1005), "PDF error 0x1005");
    EXPECT_EQ(ArkevaErrorText(0x10A0), "PDF error 0x10A0");
    EXPECT_NE(ArkevaErrorText(HPDF_FILE_OPEN_ERROR), ArkevaErrorText(HPDF_PAGE_OUT_OF_RANGE));
    // Searching backwards from position 0 tests the beginning of the string only: a known error
    // must have its own words, not the numbered form.
    EXPECT_EQ(ArkevaErrorText(HPDF_FILE_OPEN_ERROR).rfind("PDF error", 0), std::string::npos);
}

TEST(ArkevaLibrary, ExportsExactlyTheTwentyOneFunctions) {
    int rc = 0;
    // -D reads the dynamic symbol table, and --defined-only drops the functions that the library
    // merely imports.
    const QString out = RunTool("nm", {"-D", "--defined-only", ARKEVA_LIBRARY}, &rc);
    ASSERT_EQ(rc, 0);
    QSet<QString> names;
    // The name is the last field of a line, after the address and the symbol type.
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        names.insert(line.section(' ', -1));
    const QSet<QString> expected = {
        "ARKEVA_DrawImageToPdf", "ARKEVA_CreateDoc",    "ARKEVA_DeleteDoc",    "ARKEVA_CreateCanvas",
        "ARKEVA_WriteToFile",    "ARKEVA_SetLineWidth", "ARKEVA_SetRGBStroke", "ARKEVA_Rectangle",
        "ARKEVA_Stroke",         "ARKEVA_EndText",      "ARKEVA_BeginText",    "ARKEVA_SetFontAndSize",
        "ARKEVA_MoveTextPos",    "ARKEVA_ShowText",     "ARKEVA_MoveTo",       "ARKEVA_LineTo",
        "ARKEVA_Width",          "ARKEVA_Height",       "ARKEVA_SetRGBFill",   "ARKEVA_Fill",
        "ARKEVA_SetTextMatrix",
    };
    // Comparing whole sets catches a missing function as well as a helper that became visible by
    // accident.
    EXPECT_EQ(names, expected) << out.toStdString();
    EXPECT_TRUE(QFileInfo(ARKEVA_LIBRARY).fileName() == "libArkeva.so");
    // It links no Qt.
    const QString dynamic = RunTool("readelf", {"-d", ARKEVA_LIBRARY});
    // The dynamic section names the shared libraries that the loader must find; a dependency on Qt
    // would appear there.
    EXPECT_TRUE(dynamic.contains("libhpdf"));
    EXPECT_FALSE(dynamic.contains("Qt"));
}

#ifdef PINTAVO_PROGRAM
TEST(ArkevaLibrary, PintavoFindsItBesideItself) {
    const QString dynamic = RunTool("readelf", {"-d", PINTAVO_PROGRAM});
    EXPECT_TRUE(dynamic.contains("(NEEDED)             Shared library: [libArkeva.so]"))
        << dynamic.toStdString();
    // The loader replaces $ORIGIN with the directory of the program, so the library is found
    // wherever the two are installed together.
    EXPECT_TRUE(dynamic.contains("(RUNPATH)            Library runpath: [$ORIGIN]")) << dynamic.toStdString();
    EXPECT_TRUE(QFile::exists(QFileInfo(PINTAVO_PROGRAM).dir().filePath("libArkeva.so")));
    const QString exported = RunTool("nm", {"-D", "--defined-only", PINTAVO_PROGRAM});
    // The library calls back into the program by this name, so the program has to export it; T
    // marks a function defined in its code section.
    EXPECT_TRUE(exported.contains(QRegularExpression(" T ArkevaHostMessage\\n")));
    // The second callback is exported by the program but not by this test executable, which is why
    // an unwritten file arrives in the tests above as an ordinary message.
    EXPECT_TRUE(exported.contains(QRegularExpression(" T ArkevaHostFileNotWritten\\n")));
}
#endif
