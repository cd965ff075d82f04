// The print page in the main window: the preview and its layout buttons, the commands the
// view modes offer, printing through the print dialog's seam, and saving as PDF, HTML,
// JPEG and BMP through the save dialog's seam.
#include "app/paintview.h"
#include "output/outputchoicedlg.h"
#include "output/previewview.h"
#include "platform/jpeg.h"
#include "platform/tempdir.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "test_maindlg_fixture.h"
#include "ui/colorlistbox.h"
#include "ui/imagebutton.h"
#include "ui/thumbnailtile.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <map>

using namespace fixture;

namespace {

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintExportTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenFirstHouse());
        ASSERT_NO_FATAL_FAILURE(PaintWallBrick());
        out = folder.File(QStringLiteral("Out"));
        QDir().mkpath(out);
    }
    void TearDown() override {
        ResetDialogs();
        MainWindowTest::TearDown();
    }
    QListWidget* List(int id) const { return qobject_cast<QListWidget*>(Item(id)); }
    // The save dialog answers `path` with the type `filter` (empty: cancelled).
    void AnswerSave(const QString& path, const QString& filter = QString()) {
        Dialogs().saveFileTyped = [this, path, filter](QWidget*, const QString&, const QString& dir,
                                                       const QString& f, QString* selected) {
            askedFilter = f;
            askedDir = dir;
            if (selected) *selected = filter;
            return path;
        };
    }
    QString out;
    QString askedFilter, askedDir;
};

TEST_F(PrintExportTest, PreviewShowsThePageAndItsCommands) {
    // Painting offers preview, print and both saves.
    for (int id : {ID_PREVIEW, ID_PRINT, ID_SAVE_PDF, ID_SAVE_JPG})
        EXPECT_TRUE(dlg->MenuAction(id)->isEnabled()) << id;
    dlg->OnCommand(IDC_PRINT);
    EXPECT_EQ(dlg->ViewMode(), 3);
    for (int id : {IDC_PRINT_VIEW, IDC_PRINT_FRAME, IDC_PRINT_SAVE, IDC_PRINT_PRINT, IDC_LAYOUT_BEFORE,
                   IDC_LAYOUT_AFTER, IDC_LAYOUT_IMAGE})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_FALSE(Shown(IDC_PAINT_VIEW));
    // Mode 3: save as PDF, save as JPEG and paint; preview and print stay grey.
    for (int id : {ID_SAVE_PDF, ID_SAVE_JPG, ID_PAINT_PICTURE})
        EXPECT_TRUE(dlg->MenuAction(id)->isEnabled()) << id;
    for (int id : {ID_PREVIEW, ID_PRINT})
        EXPECT_FALSE(dlg->MenuAction(id)->isEnabled()) << id;

    CPreViewCtrl* view = dlg->PrintView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Layout(), 1);
    EXPECT_EQ(view->BeforeImage(), dlg->PaintView()->Unpainted());
    // The page is as wide as the client area and 1.4127517 times as high.
    EXPECT_EQ(view->TotalSize(),
              QSize(view->viewport()->width(), int(view->viewport()->width() * 1.4127517)));
    struct Case {
        int button, layout;
    };
    for (Case c : {Case{IDC_LAYOUT_AFTER, 0}, Case{IDC_LAYOUT_IMAGE, 2}, Case{IDC_LAYOUT_BEFORE, 1}}) {
        qobject_cast<QAbstractButton*>(Item(c.button))->click();
        EXPECT_EQ(dlg->PrintLayout(), c.layout);
        EXPECT_EQ(view->Layout(), c.layout);
    }
    // The page shows the painted wall's swatch in the table's first row.
    dlg->OnAfterLayout();
    const QImage page = view->RenderPage();
    QImage probe(page.size(), QImage::Format_RGB32);
    QPainter painter(&probe);
    const PrintPageLayout L = DrawPrintPage(painter, page.width(), page.height(), view->Data(),
                                            PrintUnits::Screen(page.width()), nullptr);
    painter.end();
    ASSERT_FALSE(L.table.rowY.empty());
    EXPECT_EQ(page.pixel(L.swatchLeft + 5, L.table.rowY[0] + L.table.tH / 2), qRgb(200, 100, 50));
}

// The print page opens at its top, where the photograph is, wherever it was left scrolled.
TEST_F(PrintExportTest, PrintPageOpensAtTheTop) {
    dlg->OnCommand(IDC_PRINT);
    ASSERT_EQ(dlg->ViewMode(), 3);
    QScrollBar* bar = dlg->PrintView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    dlg->OnCommand(IDC_PAINT);
    ASSERT_EQ(dlg->ViewMode(), 2);
    dlg->OnCommand(IDC_PRINT);
    ASSERT_EQ(dlg->ViewMode(), 3);
    EXPECT_EQ(bar->value(), 0);
    // A layout button keeps the place the user scrolled to.
    bar->setValue(bar->maximum());
    qobject_cast<QAbstractButton*>(Item(IDC_LAYOUT_AFTER))->click();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(PrintExportTest, PreviewWithoutAPhotographOnlyResetsTheButtons) {
    CMainDlg fresh; // no photograph at all
    fresh.OnImages();
    struct Case {
        const char* what;
        CMainDlg* window;
        std::function<void()> prepare;
    } cases[] = {
        {"no photograph", &fresh, [] {}},
        // The photograph stays in the paint view, but no image of the list is selected.
        {"no selected image", dlg.get(), [this] { dlg->ClearImageEntries(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        CMainDlg& w = *c.window;
        auto button = [&w](int id) { return DlgItemAs<CImageButton>(w.Client(), id); };
        ASSERT_NE(button(IDC_PRINT), nullptr);
        ASSERT_NE(button(IDC_IMAGES), nullptr);
        // As after a click on the print button: it shows pressed, the images button does not.
        button(IDC_PRINT)->SetCheck(1);
        button(IDC_IMAGES)->SetCheck(0);
        const int mode = w.ViewMode();
        w.OnPrintPreview();
        EXPECT_EQ(button(IDC_PRINT)->GetCheck(), 0);
        EXPECT_EQ(button(IDC_IMAGES)->GetCheck(), 1);
        // Nothing else: the view mode stays, the print page gets no data and stays hidden.
        EXPECT_EQ(w.ViewMode(), mode);
        ASSERT_NE(w.PrintView(), nullptr);
        EXPECT_EQ(w.PrintView()->Data().painted, nullptr);
        EXPECT_EQ(w.PrintView()->Data().parts, nullptr);
        EXPECT_TRUE(w.PrintView()->isHidden());
    }
}

TEST_F(PrintExportTest, SaveDispatchesByTheFileName) {
    struct Case {
        const char* answer;  // relative to Out
        const char* filter;  // the type chosen
        const char* written; // relative to Out
        const char* notice;
    };
    QDir().mkpath(out + QStringLiteral("/report.pdf.d"));
    QDir().mkpath(out + QStringLiteral("/My Pages"));
    const Case cases[] = {
        {"Photo.BMP", "BMP File (*.bmp)", "Photo.BMP", "IDS_FILE_SAVED"},
        {"photo", "JPG File, (*.jpg)", "photo.jpg", "IDS_FILE_SAVED"},
        {"report.pdf.d/Shot.jpg", "JPG File, (*.jpg)", "report.pdf.d/Shot.jpg", "IDS_FILE_SAVED"},
        {"My Pages/House.HTM", "HTML File, (*.htm)", "My Pages/house.htm", nullptr},
        {"page", "HTML File, (*.htm)", "page.htm", nullptr},
        // A failure is told by the file writers' report (checked below), not by a notice.
        {"missing/x.jpg", "JPG File, (*.jpg)", nullptr, nullptr},
        {"missing/x.bmp", "BMP File (*.bmp)", nullptr, nullptr},
        {"missing/x.pdf", "PDF File, (*.pdf)", nullptr, nullptr},
        // A name whose suffix is not the type's gets the type's extension.
        {"Talo v1.2", "PDF File, (*.pdf)", "talo v1.2.pdf", nullptr},
        {"Talo v1.3", "JPG File, (*.jpg)", "Talo v1.3.jpg", "IDS_FILE_SAVED"},
        {"kuva.bmp", "JPG File, (*.jpg)", "kuva.bmp.jpg", "IDS_FILE_SAVED"},
    };
    const QString cwd = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        rec.notices.clear();
        rec.boxes.clear();
        const QString target = out + QLatin1Char('/') + QString::fromLatin1(c.answer);
        AnswerSave(target, QString::fromLatin1(c.filter));
        dlg->OnSave();
        if (c.written) {
            EXPECT_TRUE(QFile::exists(out + QLatin1Char('/') + QString::fromLatin1(c.written)));
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            // The file, and why it could not be written, in the writers' one report.
            ASSERT_EQ(rec.boxes.size(), 1u);
            const QStringList lines = rec.boxes[0].text.split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 3) << rec.boxes[0].text.toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("IDS_FILE_ERROR"));
            EXPECT_EQ(lines[1], QDir::toNativeSeparators(target));
            EXPECT_TRUE(lines[2].contains(QStringLiteral("No such file or directory")))
                << lines[2].toStdString();
            EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
        }
        // No other file of that name is written in the type's place.
        EXPECT_FALSE(QFile::exists(out + QStringLiteral("/Talo v1.2")));
        if (c.notice) {
            EXPECT_EQ(rec.notices, QStringList{QString::fromLatin1(c.notice)});
        } else {
            EXPECT_TRUE(rec.notices.isEmpty());
        }
        EXPECT_EQ(QDir::currentPath(), cwd);
    }
    EXPECT_EQ(askedFilter,
              QStringLiteral("PDF IDS_FILE, (*.pdf);;HTML IDS_FILE, (*.htm);;JPG IDS_FILE, (*.jpg);;"
                             "BMP IDS_FILE (*.bmp)")
                  .replace(QStringLiteral("IDS_FILE"), QStringLiteral("File")));
    EXPECT_TRUE(ReadAll(out + QStringLiteral("/Photo.BMP")).startsWith("BM"));
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpegHeader(ReadAll(out + QStringLiteral("/photo.jpg")), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(4, 3));
    // The HTML page has its picture beside it, and the painted part's row.
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/My Pages/house.jpg")));
    const QString html = QString::fromUtf16(reinterpret_cast<const char16_t*>(
        ReadAll(out + QStringLiteral("/My Pages/house.htm")).constData() + 2));
    EXPECT_TRUE(html.contains(QStringLiteral("<td bgcolor=\"#c86432\"></td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"house.jpg\" width=\"700\" height=\"525\"")));
}

TEST_F(PrintExportTest, CancelWritesNothing) {
    AnswerSave(QString());
    const QString cwd = QDir::currentPath();
    rec.notices.clear();
    dlg->OnMenuSaveJpg();
    EXPECT_EQ(dlg->ViewMode(), 3); // the print page shows first
    EXPECT_EQ(askedFilter, QStringLiteral("JPG File, (*.jpg)"));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(rec.notices.isEmpty());
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(PrintExportTest, SaveAsPdfWritesOnePageAndNoTemporaryFile) {
    dlg->OnCommand(IDC_PRINT);
    dlg->OnAfterLayout();
    AnswerSave(out + QStringLiteral("/Report.PDF"), QStringLiteral("PDF File, (*.pdf)"));
    dlg->OnMenuSavePdf();
    const QString pdf = out + QStringLiteral("/report.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(rec.boxes.empty());
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("596 x 842 pts"))) << info.toStdString();
    // The page image's JPEG is gone from the private folder.
    EXPECT_TRUE(QDir(PrivateTempDir()).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    // The rendering of the PDF is close to our page image.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, out + QStringLiteral("/shot")});
    QImage shot(out + QStringLiteral("/shot.png"));
    ASSERT_FALSE(shot.isNull());
    const QImage page =
        dlg->PrintView()->RenderPage().scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double diff = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb a = shot.pixel(x, y), b = page.pixel(x, y);
            diff +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(diff / (shot.width() * shot.height() * 3.0), 6.0);
}

TEST_F(PrintExportTest, PrintingThroughTheDialogToAPdfFile) {
    dlg->OnCommand(IDC_PRINT);
    const QString pdf = out + QStringLiteral("/printed.pdf");
    Dialogs().print = [pdf](QPrinter* printer, QWidget*) {
        EXPECT_EQ(printer->docName(), QStringLiteral("Pintavo"));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setResolution(300);
        return true;
    };
    const QString cwd = QDir::currentPath();
    dlg->OnCommand(IDC_PRINT_PRINT);
    EXPECT_EQ(QDir::currentPath(), cwd);
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Wall"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("KSR 1234 Brick"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("IDS_SUBSTITUTES"))) << text.toStdString();
    EXPECT_TRUE(rec.boxes.empty());
    // Layout 1: the photograph before painting (grey 150) stands at the left, roughly the
    // left half of the page's width and a third of it high, below the margins.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, out + QStringLiteral("/printed")});
    const QImage shot(out + QStringLiteral("/printed.png"));
    ASSERT_FALSE(shot.isNull());
    const QRgb before = shot.pixel(int(shot.width() * 0.28), int(shot.width() * 0.27));
    EXPECT_NEAR(qGray(before), 150, 20);
}

TEST_F(PrintExportTest, PrintDialogCancelledOrPrinterFailing) {
    dlg->OnCommand(IDC_PRINT);
    Dialogs().print = [](QPrinter*, QWidget*) { return false; };
    dlg->OnPrint();
    EXPECT_TRUE(rec.boxes.empty());
    // A printer that cannot start the document: "IDS_PRINT_FAILED", caption " ", stop icon.
    Dialogs().print = [this](QPrinter* printer, QWidget*) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(out + QStringLiteral("/no/such/folder/x.pdf"));
        return true;
    };
    dlg->OnPrint();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_PRINT_FAILED"));
    EXPECT_TRUE(rec.boxes[0].hasCaption);
    EXPECT_EQ(rec.boxes[0].caption, QStringLiteral(" "));
    EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_ICONSTOP));
}

TEST_F(PrintExportTest, ALanguageChangeReachesThePrintPage) {
    dlg->OnCommand(IDC_PRINT);
    const QString english = dlg->PrintView()->Data().languageCode;
    dlg->OnLanguage(11); // Finnish
    EXPECT_EQ(dlg->Database().LanguageCode(), QStringLiteral("fin"));
    EXPECT_EQ(dlg->PrintView()->Data().languageCode, QStringLiteral("fin"));
    EXPECT_NE(english, QStringLiteral("fin"));
    EXPECT_EQ(dlg->PrintView()->Layout(), 1); // the layout stays
}

TEST_F(PrintExportTest, APlansPhotographCanBePreviewed) {
    std::vector<CPlanData> plans;
    dlg->AddPlan(plans, QStringLiteral("Brick"));
    ASSERT_TRUE(dlg->SavePlans(plans));
    dlg->UpdateOwnImages();
    dlg->OnCommand(IDC_IMAGES);
    dlg->OnCommand(IDC_BROWSE_OWN);
    ASSERT_EQ(dlg->ViewMode(), 1);
    ASSERT_EQ(dlg->OwnTiles().size(), 1u);
    DoubleClick(dlg->OwnTiles()[0], QPoint(20, 20));
    QApplication::processEvents();
    ASSERT_EQ(dlg->ViewMode(), 2);
    dlg->OnCommand(IDC_PRINT);
    EXPECT_EQ(dlg->ViewMode(), 3);
}

TEST(OutputChoice, FirstChoiceSelectedAndTheChoiceReadAfterOk) {
    ClearStringTable();
    COutputChoiceDlg d;
    d.text = QStringLiteral("How?");
    QTimer::singleShot(0, &d, [&d] {
        EXPECT_TRUE(DlgItemAs<QRadioButton>(&d, 1256)->isChecked());
        EXPECT_EQ(GetDlgItemText(&d, 1085), QStringLiteral("How?"));
        EXPECT_EQ(GetDlgItemText(&d, 1258), QStringLiteral("IDS_SAVE_PDF"));
        EXPECT_EQ(GetDlgItemText(&d, 2), QStringLiteral("IDS_CANCEL"));
        DlgItemAs<QRadioButton>(&d, 1259)->click();
        DlgItemAs<QAbstractButton>(&d, 1)->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.choice, 2);
}

} // namespace

// --- the files an export replaces ---------------------------------------------------------------

TEST_F(PrintExportTest, AnExportNeverReplacesTheProgramsFilesAndAsksOnceForOthers) {
    QByteArray logo;
    ASSERT_TRUE(EncodeJpeg(Dib(30, 10, 90), 90, logo).ok);
    folder.Write(QStringLiteral("Help/print4_eng.jpg"), logo); // so the page has its logo beside it
    folder.Write(QStringLiteral("Samples/wood_house.jpg"), "a sample photograph");
    WriteAll(out + QStringLiteral("/page.htm"), "old page");
    WriteAll(out + QStringLiteral("/kestora_logo.jpg"), "old logo");
    WriteAll(out + QStringLiteral("/photo.jpg"), "old photo");
    const QString samples = folder.File(QStringLiteral("Samples"));
    struct Case {
        const char* what;
        QString answer, filter;
        int reply;              // the answer to a question
        const char* box;        // the message's key, null: none
        QStringList named;      // the files the message names
        QStringList kept;       // files that keep their bytes
        QStringList notWritten; // files that must not appear
        QStringList written;    // files written
    };
    const QString html = QStringLiteral("HTML File, (*.htm)");
    const Case cases[] = {
        {"the page's picture would replace a sample",
         samples + QStringLiteral("/Wood_House.htm"),
         html,
         IDYES,
         "IDS_EXPORT_REFUSED",
         {samples + QStringLiteral("/wood_house.jpg")},
         {samples + QStringLiteral("/wood_house.jpg")},
         {samples + QStringLiteral("/wood_house.htm")},
         {}},
        {"the open photograph",
         samples + QStringLiteral("/h1.bmp"),
         QStringLiteral("BMP File (*.bmp)"),
         IDYES,
         "IDS_EXPORT_REFUSED",
         {samples + QStringLiteral("/h1.bmp")},
         {},
         {},
         {}},
        {"a mask of the program's samples",
         samples + QStringLiteral("/h2.msk"),
         QStringLiteral("JPG File, (*.jpg)"),
         IDYES,
         nullptr,
         {},
         {samples + QStringLiteral("/h2.msk")},
         {},
         {samples + QStringLiteral("/h2.msk.jpg")}},
        {"existing files, No",
         out + QStringLiteral("/page.htm"),
         html,
         IDNO,
         "IDS_EXPORT_REPLACE",
         {out + QStringLiteral("/page.htm"), out + QStringLiteral("/kestora_logo.jpg")},
         {out + QStringLiteral("/page.htm"), out + QStringLiteral("/kestora_logo.jpg")},
         {out + QStringLiteral("/page.jpg")},
         {}},
        {"existing files, Yes",
         out + QStringLiteral("/page.htm"),
         html,
         IDYES,
         "IDS_EXPORT_REPLACE",
         {out + QStringLiteral("/page.htm"), out + QStringLiteral("/kestora_logo.jpg")},
         {},
         {},
         {out + QStringLiteral("/page.htm"), out + QStringLiteral("/page.jpg"),
          out + QStringLiteral("/kestora_logo.jpg")}},
        {"a photograph over an old one, Yes",
         out + QStringLiteral("/photo.jpg"),
         QStringLiteral("JPG File, (*.jpg)"),
         IDYES,
         "IDS_EXPORT_REPLACE",
         {out + QStringLiteral("/photo.jpg")},
         {},
         {},
         {out + QStringLiteral("/photo.jpg")}},
        {"a new file: no question",
         out + QStringLiteral("/new.pdf"),
         QStringLiteral("PDF File, (*.pdf)"),
         IDNO,
         nullptr,
         {},
         {},
         {},
         {out + QStringLiteral("/new.pdf")}},
    };
    dlg->OnCommand(IDC_PRINT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<QString, QByteArray> before;
        for (const QString& f : c.kept + c.written)
            before[f] = ReadAll(f);
        rec.boxes.clear();
        rec.notices.clear();
        rec.answer = c.reply;
        AnswerSave(c.answer, c.filter);
        dlg->OnSave();
        if (c.box) {
            ASSERT_EQ(rec.boxes.size(), 1u); // one question for all the files
            QString text = QString::fromLatin1(c.box);
            for (const QString& f : c.named)
                text += QLatin1Char('\n') + QDir::toNativeSeparators(f);
            EXPECT_EQ(rec.boxes[0].text, text);
        } else {
            EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text.toStdString();
        }
        for (const QString& f : c.kept)
            EXPECT_EQ(ReadAll(f), before[f]) << f.toStdString();
        for (const QString& f : c.notWritten)
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        for (const QString& f : c.written) {
            EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
            EXPECT_NE(ReadAll(f), before[f]) << f.toStdString();
        }
        // Refused or declined: nothing is said to be saved.
        if (c.box && (c.reply == IDNO || QString::fromLatin1(c.box) == QLatin1String("IDS_EXPORT_REFUSED"))) {
            EXPECT_TRUE(rec.notices.isEmpty());
        }
    }
}

TEST_F(PrintExportTest, ANameHoldingANulIsRefusedBeforeAnyCheck) {
    // The open photograph lies outside the program's folders. Its name with a NUL after it
    // reads as the photograph to the system, as something else to a check of the name.
    QByteArray jpg;
    ASSERT_TRUE(EncodeJpeg(Dib(40, 30, 90), 90, jpg).ok);
    const QString photo = out + QStringLiteral("/House.jpg");
    WriteAll(photo, jpg);
    ASSERT_EQ(dlg->PaintView()->LoadImage(photo, 1, 1), 1);
    dlg->OnCommand(IDC_PRINT);
    const struct {
        QString answer, filter;
    } cases[] = {
        {photo + QChar(0), QStringLiteral("JPG File, (*.jpg)")},
        {photo + QChar(0) + QStringLiteral(".bmp"), QStringLiteral("BMP File (*.bmp)")},
        {out + QStringLiteral("/House") + QChar(0) + QStringLiteral(".htm"),
         QStringLiteral("HTML File, (*.htm)")},
        {out + QStringLiteral("/new.pdf") + QChar(0), QStringLiteral("PDF File, (*.pdf)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        rec.boxes.clear();
        rec.notices.clear();
        rec.answer = IDYES; // were a question asked, it would be answered Yes
        AnswerSave(c.answer, c.filter);
        dlg->OnSave();
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_EXPORT_BAD_NAME"));
        EXPECT_TRUE(rec.notices.isEmpty());
        EXPECT_EQ(ReadAll(photo), jpg);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("House.jpg")});
    }
}

// --- a full disk ---------------------------------------------------------------------------------

// Run only as the child of the test below: saves through the save dialog with the size of every
// file it writes limited, as a full disk would cut it, and prints what the user was told.
TEST_F(PrintExportTest, DISABLED_ChildSavesOnAFullDisk) {
    const QString target = qEnvironmentVariable("PINTAVO_EXPORT_TARGET");
    const QString filter = qEnvironmentVariable("PINTAVO_EXPORT_FILTER");
    const rlim_t limit = rlim_t(qEnvironmentVariable("PINTAVO_EXPORT_LIMIT").toULongLong());
    ASSERT_FALSE(target.isEmpty());
    QByteArray logo;
    ASSERT_TRUE(EncodeJpeg(Dib(300, 100, 90), 90, logo).ok);
    folder.Write(QStringLiteral("Help/print4_eng.jpg"), logo);
    dlg->OnCommand(IDC_PRINT);
    AnswerSave(target, filter);
    rec.answer = IDYES; // replace the old file
    {
        FileSizeLimit full(limit);
        dlg->OnSave();
    }
    for (const auto& box : rec.boxes)
        std::printf("BOX %s\n",
                    QString(box.text).replace(QLatin1Char('\n'), QStringLiteral(" | ")).toUtf8().constData());
    for (const QString& notice : rec.notices)
        std::printf("NOTICE %s\n", notice.toUtf8().constData());
    std::fflush(stdout);
}

TEST_F(PrintExportTest, AFullDiskKeepsTheOldFileAndSaysSo) {
    struct Kind {
        const char* name;
        const char* filter;
    } kinds[] = {{"page.pdf", "PDF File, (*.pdf)"},
                 {"page.htm", "HTML File, (*.htm)"},
                 {"photo.jpg", "JPG File, (*.jpg)"},
                 {"photo.bmp", "BMP File (*.bmp)"}};
    const QByteArray old = "the file that was there before";
    QByteArray logo;
    ASSERT_TRUE(EncodeJpeg(Dib(300, 100, 90), 90, logo).ok);
    folder.Write(QStringLiteral("Help/print4_eng.jpg"), logo);
    dlg->OnCommand(IDC_PRINT);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString target = out + QLatin1Char('/') + QLatin1String(k.name);
        // The file's size when the disk has room.
        QFile::remove(target);
        AnswerSave(target, QString::fromLatin1(k.filter));
        dlg->OnSave();
        const qint64 size = QFileInfo(target).size();
        ASSERT_GT(size, 1) << "written without a limit";
        // Below the file's size, at the 4 KiB boundary below it, and one byte short.
        for (qint64 limit : {size / 2, (size - 1) / 4096 * 4096, size - 1}) {
            SCOPED_TRACE(limit);
            WriteAll(target, old);
            int exitCode = -1;
            const QString said =
                RunTestInChild(QStringLiteral("PrintExportTest.DISABLED_ChildSavesOnAFullDisk"),
                               {{QStringLiteral("PINTAVO_EXPORT_TARGET"), target},
                                {QStringLiteral("PINTAVO_EXPORT_FILTER"), QString::fromLatin1(k.filter)},
                                {QStringLiteral("PINTAVO_EXPORT_LIMIT"), QString::number(limit)}},
                               exitCode);
            ASSERT_EQ(exitCode, 0) << said.toStdString();
            // The old file is whole, no half file or temporary file is left beside it, the
            // user was told, and nothing was said to be saved.
            EXPECT_EQ(ReadAll(target), old);
            for (const QString& f : QDir(out).entryList(QDir::Files | QDir::Hidden))
                EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << f.toStdString();
            // Every kind tells it in a box (after the question before replacing) that names
            // the file and why.
            const QStringList boxes =
                said.split(QLatin1Char('\n'))
                    .filter(QRegularExpression(QStringLiteral("^BOX (?!IDS_EXPORT_REPLACE)")));
            ASSERT_EQ(boxes.size(), 1) << said.toStdString();
            EXPECT_TRUE(boxes[0].contains(out + QLatin1Char('/'))) << said.toStdString();
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("File too large"))) << said.toStdString();
            // The PDF, the JPEG and the BMP in the same box for a file not written: its name,
            // then the cause.
            if (!target.endsWith(QLatin1String(".htm"))) {
                EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("BOX IDS_FILE_ERROR | ") + target +
                                                QStringLiteral(" | ")))
                    << said.toStdString();
            }
            EXPECT_FALSE(said.contains(QStringLiteral("NOTICE IDS_SAVE_ERROR"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("NOTICE IDS_FILE_SAVED"))) << said.toStdString();
        }
    }
}
