// The project views in a window of their own on a real X server, used as a shop would:
// a new project, its details typed, plans made, copied, renamed and deleted, products
// chosen in the dialog, the print-out printed to PDF and rendered to a picture. With
// PINTAVO_SHOT_DIR set, pictures of the list, both pages, the dialog and the print-out
// are left there to look at.
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectviews.h"
#include "projects/substitutesdlg.h"
#include "tests/common/testutil.h"
#include "ui/imagebutton.h"
#include "ui/tabcontainer.h"
#include "ui/thumbnailtile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

void Shot(QWidget* w, const char* name) {
    // The layouts and repaints the last steps asked for come first.
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("PINTAVO_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

void Click(QWidget* page, int id) {
    auto* b = DlgItemAs<CImageButton>(page, id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isVisible()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

void Type(QWidget* page, int id, const QString& text) {
    QWidget* w = DlgItem(page, id);
    ASSERT_NE(w, nullptr) << id;
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    QTest::keyClicks(w, text);
}

} // namespace

TEST(ProjectViewsOnScreen, AShopWorksThroughAProject) {
    ScopedProgramFolder folder;
    SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
    // PINTAVO_SHOT_LANGUAGE picks the language to look at (its setting value; English by default).
    WriteSettingInt(QStringLiteral("SelectedLanguage"),
                    qEnvironmentVariableIntValue("PINTAVO_SHOT_LANGUAGE") > 0
                        ? qEnvironmentVariableIntValue("PINTAVO_SHOT_LANGUAGE")
                        : 9);
    LoadStringTable();
    SetProgramFolder(folder.Path());
    ReportRecorder reports(IDYES);
    WriteSettingString(QStringLiteral("Liike"), QStringLiteral("Paint Corner"));
    WriteSettingString(QStringLiteral("Katu"), QStringLiteral("Market Street 3"));

    QWidget window;
    window.resize(1040, 860);
    window.setWindowTitle(QStringLiteral("Projects"));
    auto* placeholder = new QWidget(&window);
    placeholder->setGeometry(10, 10, 1020, 840);
    SetDlgItemId(placeholder, 1217);
    auto* view = new CProjViewCtrl;
    ASSERT_TRUE(view->CreateFromStatic(1217, &window));
    view->OnInitialUpdate();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));

    // A new project from its button; the details typed in.
    Click(view, IDC_PROJ_NEW);
    ASSERT_EQ(view->List()->topLevelItemCount(), 1);
    CProjDetailsView* details = view->DetailsPage();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(details->isVisible());
    Type(details, 1138, QStringLiteral("Lakeside villa"));
    Type(details, 1141, QStringLiteral("Shore Road 5"));
    Type(details, 1146, QStringLiteral("Anna Berg"));
    Type(details, IDC_PROJ_HOUR, QStringLiteral("9"));
    Type(details, IDC_PROJ_NOTES, QStringLiteral("Facade first, then the trim."));
    const CProjectData* p = view->Store().Current();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, QStringLiteral("Lakeside villa"));
    EXPECT_EQ(p->contact, QStringLiteral("Anna Berg"));
    EXPECT_EQ(view->List()->topLevelItem(0)->text(1), QStringLiteral("Lakeside villa"));
    EXPECT_TRUE(view->List()->topLevelItem(0)->text(4).endsWith(QStringLiteral("09:00")));
    // Two images entered through the store (no command does it), one of them back from masking;
    // showing the project again puts them in the strip with their thumbnails.
    for (int id : {1, 2}) {
        ImageStatusRecord r;
        r.jobNumber = 4100 + id;
        r.received = id == 1;
        view->Store().AddImage(*view->Store().Current(), id, r);
        Dib thumb(120, 90);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                thumb.SetPixelAt(x, y, id == 1 ? MakeRgb(200, 120, 60) : MakeRgb(90, 140, 200));
        ASSERT_EQ(SaveAsJpeg(thumb, ProjectImagePath(p->id, id, "tbn"), 90), 1);
    }
    QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, {},
                      view->List()->visualItemRect(view->List()->topLevelItem(0)).center());
    ASSERT_EQ(details->Tiles().size(), 2u);
    // A tile reads its thumbnail when it is first painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return details->Tiles()[0]->HasPicture(); }, kEventWaitMs));
    EXPECT_EQ(details->Tiles()[1]->Caption2Color(), 0xC80000);
    Shot(&window, "projects-details");

    // Two plans from the details page and the plan page, one copied, one renamed, one deleted.
    Click(details, IDC_PROJ_NEWPLAN);
    ASSERT_EQ(view->Tabs()->count(), 2);
    Click(view->PlanPage(1), IDC_PROJ_NEWPLAN);
    ASSERT_EQ(view->Tabs()->count(), 3);
    Click(view->PlanPage(2), IDC_PLAN_COPY);
    ASSERT_EQ(view->Tabs()->count(), 4);
    CProjPlanView* copy = view->PlanPage(3);
    Type(copy, IDC_PLAN_NAME, QStringLiteral("Warm tones"));
    Type(copy, IDC_PROJ_NOTES, QStringLiteral("Ochre walls"));
    EXPECT_EQ(view->Tabs()->tabText(3), QStringLiteral("Warm tones"));
    EXPECT_EQ(p->plans[2].name, QStringLiteral("Warm tones"));
    EXPECT_EQ(p->plans[2].info, QStringLiteral("Ochre walls"));
    Shot(&window, "projects-plan");

    view->Tabs()->setCurrentIndex(1);
    Click(view->PlanPage(1), IDC_PLAN_DELETE);
    ASSERT_EQ(view->Tabs()->count(), 3);
    ASSERT_EQ(reports.boxes.size(), 1u); // the question before deleting
    EXPECT_EQ(view->Tabs()->tabText(2), QStringLiteral("Warm tones"));
    EXPECT_EQ(view->PlanPage(2)->PageIndex(), 2);
    EXPECT_TRUE(ReadAll(ProjectPlansPath(p->id)).contains("<name>Warm tones</name>"));

    // Products chosen in the dialog for the part of a plan.
    CPlanData& plan = const_cast<CProjectData*>(p)->plans[0];
    plan.colors.resize(1);
    plan.colors[0].maskColor = 77;
    plan.colors[0].selColor = 0x123456;
    plan.colors[0].partName = QStringLiteral("Facade");
    plan.colors[0].substitutes[0] = QStringLiteral("Kestora Facade Matt,Kestora Facade Gloss");
    CProjectView::SubstitutesRunner() = [](CSubstitutesDlg& dlg) {
        dlg.SetProducts({QStringLiteral("Kestora Facade Matt"), QStringLiteral("Kestora Facade Gloss"),
                         QStringLiteral("Kestora Trim")});
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg, kEventWaitMs));
        QListWidget* parts = dlg.Parts();
        QTest::mouseClick(parts->viewport(), Qt::LeftButton, {},
                          parts->visualItemRect(parts->item(0)).center());
        QListWidget* products = dlg.Products();
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {},
                          products->visualItemRect(products->item(2)).center());
        Shot(&dlg, "projects-substitutes");
        dlg.accept();
        return int(QDialog::Accepted);
    };
    view->Tabs()->setCurrentIndex(0);
    Click(details, IDC_PROJ_PRODUCTS);
    CProjectView::SubstitutesRunner() = [](CSubstitutesDlg& d) { return d.exec(); };
    EXPECT_TRUE(ReadAll(ProjectSubstitutesPath(p->id))
                    .contains("<selSubs>Kestora Facade Matt, Kestora Trim</selSubs>"));

    // The print-out to PDF, rendered to a picture.
    const QString pdf = folder.File(QStringLiteral("project.pdf"));
    Dialogs().print = [&](QPrinter* printer, QWidget*) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    };
    Click(details, IDC_PROJ_PRINTINFO);
    ResetDialogs();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                  QStringLiteral("-singlefile"), pdf, folder.File(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(folder.File(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.height(), page.width()); // a portrait page
    const QString shots = qEnvironmentVariable("PINTAVO_SHOT_DIR");
    if (!shots.isEmpty()) page.save(shots + QStringLiteral("/projects-printout.png"));

    // The list with a second project.
    Click(view, IDC_PROJ_NEW);
    EXPECT_EQ(view->List()->topLevelItemCount(), 2);
    QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, {},
                      view->List()->visualItemRect(view->List()->topLevelItem(0)).center());
    EXPECT_EQ(view->Store().Current(), p);
    EXPECT_EQ(view->Tabs()->count(), 3);
    EXPECT_EQ(DlgItemAs<QLineEdit>(details, 1138)->text(), QStringLiteral("Lakeside villa"));
    Shot(&window, "projects-list");
    EXPECT_EQ(reports.boxes.size(), 1u);
}
