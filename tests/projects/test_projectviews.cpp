// The project views offscreen: filling the pages from data runs no edit handlers, the
// strips of the details and plan pages, plan commands through the pages, the substitutes
// dialog, and the print-out to PDF through the print seam.
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/xmlutil.h"
#include "projects/projectprint.h"
#include "projects/projectviews.h"
#include "projects/substitutesdlg.h"
#include "tests/common/testutil.h"
#include "tests/common/textfit.h"
#include "ui/colorlabel.h"
#include "ui/imagebutton.h"
#include "ui/tabcontainer.h"
#include "ui/thumbnailtile.h"
#include "ui/viewctrl.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

void WriteJpeg(const QString& path, int w, int h, ColorRef color) {
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, color);
    ASSERT_EQ(SaveAsJpeg(d, path, 95), 1);
}

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStringTable();
        for (const char* k : {"IDS_NEW_PROJ", "IDS_PLAN", "IDS_PROJ_INFO", "IDS_READY", "IDS_UNDER_MASKING",
                              "IDS_PROJ_NAME", "IDS_ADDR", "IDS_CONTACT_PERSON", "IDS_PHONE", "IDS_EMAIL"})
            SetStringForTesting(QLatin1String(k), QLatin1String(k).mid(4));
        view.resize(900, 800);
        view.OnInitialUpdate();
    }
    void TearDown() override { ResetDialogs(); }

    QLineEdit* Edit(int id) { return DlgItemAs<QLineEdit>(view.DetailsPage(), id); }
    void ClickRow(int row) {
        QTreeWidgetItem* item = view.List()->topLevelItem(row);
        view.List()->setCurrentItem(item);
        emit view.List()->itemClicked(item, 0);
    }

    ScopedProgramFolder folder;
    ReportRecorder reports{IDYES};
    CProjectView view;
};

} // namespace

TEST_F(Views, ShowingAProjectRunsNoEditHandlers) {
    view.OnNewProject();
    Edit(1138)->setText(QStringLiteral("Alpha")); // typed: reaches the project
    Edit(1141)->setText(QStringLiteral("Alpha street"));
    Edit(IDC_PROJ_HOUR)->setText(QStringLiteral("7"));
    Edit(IDC_PROJ_MINUTE)->setText(QStringLiteral("5"));
    CProjectData* a = view.Store().At(0);
    ASSERT_EQ(a->name, QStringLiteral("Alpha"));
    EXPECT_EQ(view.List()->topLevelItem(0)->text(1), QStringLiteral("Alpha"));
    EXPECT_TRUE(view.List()->topLevelItem(0)->text(4).endsWith(QStringLiteral("07:05")));
    const int64_t aReady = a->readyDate;

    // A second project: clearing the page must not empty the first one.
    view.OnNewProject();
    Edit(1141)->setText(QStringLiteral("Beta street"));
    CProjectData* b = view.Store().At(1);
    EXPECT_EQ(a->name, QStringLiteral("Alpha"));
    EXPECT_EQ(a->address, QStringLiteral("Alpha street"));
    EXPECT_EQ(b->name, QStringLiteral("NEW_PROJ 2"));
    EXPECT_EQ(Edit(1138)->text(), QStringLiteral("NEW_PROJ 2"));
    EXPECT_EQ(Edit(IDC_PROJ_HOUR)->text(), QStringLiteral("12"));

    // Showing the first again must not copy the second's values into it half-way.
    ClickRow(0);
    EXPECT_EQ(view.Store().Current(), a);
    EXPECT_EQ(a->address, QStringLiteral("Alpha street"));
    EXPECT_EQ(a->readyDate, aReady);
    EXPECT_EQ(b->address, QStringLiteral("Beta street"));
    EXPECT_EQ(Edit(1141)->text(), QStringLiteral("Alpha street"));
    EXPECT_EQ(Edit(IDC_PROJ_HOUR)->text(), QStringLiteral("7"));
    EXPECT_EQ(Edit(IDC_PROJ_MINUTE)->text(), QStringLiteral("05"));
    EXPECT_EQ(view.GetSelectedProjectId(), a->id);
}

TEST_F(Views, FillingPlanPagesLeavesTheTabTitles) {
    view.OnNewProject();
    view.OnNewPlan();
    view.OnNewPlan();
    CTabContainer* tabs = view.Tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 2);
    ClickRow(0); // pages made anew and filled
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("PROJ_INFO"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("PLAN 1"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("PLAN 2"));
    EXPECT_EQ(view.Store().Current()->plans[0].name, QStringLiteral("PLAN 1"));

    // Typing a plan's name renames its tab and its plan at each keystroke.
    tabs->setCurrentIndex(2);
    auto* name = DlgItemAs<QLineEdit>(view.PlanPage(2), IDC_PLAN_NAME);
    name->setText(QStringLiteral("Warm"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Warm"));
    EXPECT_EQ(view.Store().Current()->plans[1].name, QStringLiteral("Warm"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("PROJ_INFO"));
}

TEST_F(Views, StripsShowTheProjectImages) {
    view.OnNewProject();
    CProjectData& p = *view.Store().Current();
    ImageStatusRecord ready, waiting;
    ready.jobNumber = 70;
    ready.received = 1;
    waiting.jobNumber = 71;
    view.Store().AddImage(p, 1, ready);
    view.Store().AddImage(p, 2, waiting);
    view.Store().AddImage(p, 3, ready);
    view.OnNewPlan();
    const int32_t plan = p.plans[0].id;
    WriteJpeg(ProjectPlanThumbnailPath(p.id, 1, plan), 8, 8, MakeRgb(255, 0, 0));
    WriteJpeg(ProjectImagePath(p.id, 1, "tbn"), 8, 8, MakeRgb(0, 0, 255));
    WriteJpeg(ProjectImagePath(p.id, 3, "tbn"), 8, 8, MakeRgb(0, 0, 255));
    ClickRow(0);

    const auto& tiles = view.DetailsPage()->Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->geometry(), QRect(10, 10, 122, 122));
    EXPECT_EQ(tiles[1]->geometry(), QRect(142, 10, 122, 122));
    EXPECT_EQ(tiles[0]->Caption1(), QStringLiteral("Id: 70"));
    EXPECT_EQ(tiles[0]->Caption2(), QStringLiteral("READY"));
    EXPECT_EQ(tiles[0]->Caption2Color(), 0x00FF00);
    EXPECT_EQ(tiles[1]->Caption2(), QStringLiteral("UNDER_MASKING"));
    EXPECT_EQ(tiles[1]->Caption2Color(), 0xC80000);
    EXPECT_EQ(view.DetailsPage()->Strip()->ScrollSize(), QSize(132 * 3 + 10, 10));
    tiles[0]->grab();
    tiles[1]->grab();
    EXPECT_GT(GetBValue(tiles[0]->Picture().PixelAt(4, 4)), 200); // Img_1.tbn
    EXPECT_FALSE(tiles[1]->HasPicture());                         // no thumbnail yet

    // The plan page: received images only, painted thumbnail first, the plain one otherwise.
    CProjPlanView* page = view.PlanPage(1);
    ASSERT_NE(page, nullptr);
    const auto& planTiles = page->Tiles();
    ASSERT_EQ(planTiles.size(), 2u);
    EXPECT_EQ(planTiles[0]->Id(), 1);
    EXPECT_EQ(planTiles[1]->Id(), 3);
    // A tile reads its thumbnail when it is painted.
    EXPECT_FALSE(planTiles[0]->HasPicture());
    planTiles[0]->grab();
    planTiles[1]->grab();
    ASSERT_TRUE(planTiles[0]->HasPicture());
    ASSERT_TRUE(planTiles[1]->HasPicture());
    EXPECT_GT(GetRValue(planTiles[0]->Picture().PixelAt(4, 4)), 200);
    EXPECT_GT(GetBValue(planTiles[1]->Picture().PixelAt(4, 4)), 200);

    // No received image: an empty strip answering 0 tiles.
    p.images[0].record.received = 0;
    p.images[2].record.received = 0;
    EXPECT_EQ(SendAppMessage(page, WM_PROJ_SHOWIMAGES, 0, reinterpret_cast<intptr_t>(&p)), 0);
    EXPECT_EQ(page->Strip()->ScrollSize(), QSize(1, 1));
}

TEST_F(Views, PlanButtonsCopyAndDeleteWithConfirmation) {
    view.OnNewProject();
    view.OnNewPlan();
    CProjPlanView* page = view.PlanPage(1);
    ASSERT_NE(page, nullptr);
    DlgItemAs<CImageButton>(page, IDC_PLAN_COPY)->click();
    ASSERT_EQ(view.Tabs()->count(), 3);
    EXPECT_EQ(view.Tabs()->tabText(2), QStringLiteral("PLAN 2"));
    EXPECT_EQ(view.Tabs()->currentIndex(), 2);

    reports.answer = IDNO;
    DlgItemAs<CImageButton>(view.PlanPage(2), IDC_PLAN_DELETE)->click();
    EXPECT_EQ(view.Tabs()->count(), 3);
    EXPECT_EQ(view.Store().Current()->plans.size(), 2u);

    reports.answer = IDYES;
    view.Tabs()->setCurrentIndex(1);
    DlgItemAs<CImageButton>(view.PlanPage(1), IDC_PLAN_DELETE)->click();
    ASSERT_EQ(view.Tabs()->count(), 2);
    EXPECT_EQ(view.Store().Current()->plans.size(), 1u);
    EXPECT_EQ(view.PlanPage(1)->PageIndex(), 1); // the copy moved down
    EXPECT_EQ(view.PlanPage(1)->PlanId(), 2);
    EXPECT_EQ(view.Tabs()->currentIndex(), 0);
}

TEST_F(Views, DeletingAProjectNeedsYes) {
    view.OnNewProject();
    reports.answer = IDNO;
    view.OnDeleteProject();
    EXPECT_EQ(view.Store().Count(), 1);
    reports.answer = IDYES;
    view.OnDeleteProject();
    EXPECT_EQ(view.Store().Count(), 0);
    EXPECT_EQ(view.List()->topLevelItemCount(), 0);
    EXPECT_EQ(view.GetSelectedProjectId(), -1);
    EXPECT_EQ(Edit(1138)->text(), QString());
}

namespace {
struct SubstitutesCase {
    const char* name;
    std::vector<const char*> chosen; // the part's products before
    std::vector<int> clicks;         // product rows toggled, in order
    const char* expected;            // the part's products after
};
} // namespace

TEST(SubstitutesDialog, SelectionFollowsTheEntries) {
    ClearStringTable();
    const QStringList products{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // Selecting a part shows its products, with or without spaces after the commas.
    for (const char* chosen : {"A,C", "A, C", "a,  c"}) {
        std::vector<CPlanColorItem> entries(1);
        entries[0].partName = QStringLiteral("Wall");
        entries[0].substitutes[0] = QLatin1String(chosen);
        CSubstitutesDlg dlg;
        dlg.SetProducts(products);
        dlg.SetEntries(&entries);
        dlg.Parts()->setCurrentRow(0);
        QStringList selected;
        for (QListWidgetItem* i : dlg.Products()->selectedItems())
            selected << i->text();
        selected.sort();
        EXPECT_EQ(selected, (QStringList{QStringLiteral("A"), QStringLiteral("C")})) << chosen;
    }

    const SubstitutesCase cases[] = {
        {"list order, not click order", {}, {1, 0}, "A, B"},
        {"the last product deselected keeps the choice", {"C"}, {2}, "C"},
        {"adding to a choice", {"B"}, {2}, "B, C"},
    };
    for (const SubstitutesCase& c : cases) {
        std::vector<CPlanColorItem> entries(1);
        entries[0].partName = QStringLiteral("Wall");
        entries[0].substitutes[0] = QStringList(c.chosen.begin(), c.chosen.end()).join(QStringLiteral(", "));
        CSubstitutesDlg dlg;
        dlg.SetProducts(products);
        dlg.SetEntries(&entries);
        dlg.Parts()->setCurrentRow(0);
        for (int row : c.clicks)
            dlg.Products()->item(row)->setSelected(!dlg.Products()->item(row)->isSelected());
        EXPECT_EQ(entries[0].substitutes[0], QLatin1String(c.expected)) << c.name;
        EXPECT_EQ(dlg.Parts()->item(0)->text(), QStringLiteral("Wall\t") + QLatin1String(c.expected))
            << c.name;
        EXPECT_EQ(dlg.Parts()->currentRow(), 0) << c.name;
    }

    // Two parts of one name: the selected row's own entry changes.
    std::vector<CPlanColorItem> twins(2);
    twins[0].partName = twins[1].partName = QStringLiteral("Window");
    CSubstitutesDlg dlg;
    dlg.SetProducts(products);
    dlg.SetEntries(&twins);
    dlg.Parts()->setCurrentRow(1);
    dlg.Products()->item(1)->setSelected(true);
    EXPECT_EQ(twins[0].substitutes[0], QString());
    EXPECT_EQ(twins[1].substitutes[0], QStringLiteral("B"));
}

TEST_F(Views, ChooseProductsWritesTheChoice) {
    view.OnNewProject();
    CProjectData& p = *view.Store().Current();
    CPlanData plan;
    plan.colors.resize(1);
    plan.colors[0].maskColor = 9;
    plan.colors[0].partName = QStringLiteral("Door");
    plan.colors[0].substitutes[0] = QStringLiteral("A,B");
    p.plans.push_back(plan);
    int runs = 0;
    CProjectView::SubstitutesRunner() = [&](CSubstitutesDlg& dlg) {
        ++runs;
        EXPECT_EQ(dlg.Parts()->count(), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait is over before the dialog";
        return int(QDialog::Rejected);
    };
    SendAppMessage(&view, WM_PROJ_CHOOSEPRODUCTS);
    CProjectView::SubstitutesRunner() = [](CSubstitutesDlg& d) { return d.exec(); };
    EXPECT_EQ(runs, 1);
    const QByteArray file = ReadAll(ProjectSubstitutesPath(p.id));
    EXPECT_TRUE(file.contains("<part maskColor = \"9\">")) << file.constData();
    EXPECT_TRUE(file.contains("<selSubs>A</selSubs>"));
}

TEST_F(Views, PrintOutToPdf) {
    WriteSettingString(QStringLiteral("Liike"), QStringLiteral("Paint Corner"));
    WriteSettingString(QStringLiteral("LogoFile"), QString());
    view.OnNewProject();
    CProjectData& p = *view.Store().Current();
    p.name = QStringLiteral("Lakeside");
    p.address = QStringLiteral("Shore Road 5");
    p.notes = QStringLiteral("Paint before June");
    const QString pdf = folder.File(QStringLiteral("out.pdf"));
    bool asked = false;
    Dialogs().print = [&](QPrinter* printer, QWidget*) {
        asked = true;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setResolution(150);
        return true;
    };

    // Without images: one page, empty rows left out.
    SendAppMessage(&view, WM_PROJ_PRINTINFO);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Lakeside")));
    EXPECT_TRUE(text.contains(QStringLiteral("Shore Road 5")));
    EXPECT_TRUE(text.contains(QStringLiteral("Paint before June")));
    EXPECT_TRUE(text.contains(QStringLiteral("Paint Corner")));
    EXPECT_FALSE(text.contains(QStringLiteral("CONTACT_PERSON"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("EMAIL")));

    // Two images: one page each after the information page, also when a photograph is missing.
    view.Store().AddImage(p, 1, {});
    view.Store().AddImage(p, 2, {});
    WriteJpeg(ProjectImagePath(p.id, 1, "jpg"), 40, 30, MakeRgb(0, 128, 0));
    SendAppMessage(&view, WM_PROJ_PRINTINFO);
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));

    // Cancelled: nothing printed.
    QFile::remove(pdf);
    Dialogs().print = [](QPrinter*, QWidget*) { return false; };
    SendAppMessage(&view, WM_PROJ_PRINTINFO);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(reports.boxes.empty());

    // The printer does not start: one message, without the wait cursor, nothing printed.
    Dialogs().print = [&](QPrinter* printer, QWidget*) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder.File(QStringLiteral("no/such/folder/out.pdf")));
        return true;
    };
    const MessageBoxHandler record = SetMessageBoxHandler(nullptr);
    const QCursor* cursorAtBox = nullptr;
    SetMessageBoxHandler([&](const QString& text, const QString* caption, unsigned flags) {
        cursorAtBox = QApplication::overrideCursor();
        return record(text, caption, flags);
    });
    SendAppMessage(&view, WM_PROJ_PRINTINFO);
    SetMessageBoxHandler(record);
    EXPECT_EQ(cursorAtBox, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("IDS_PRINT_FAILED"));
    EXPECT_EQ(reports.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

TEST(ProjectPrint, PageArithmetic) {
    ClearStringTable();
    const ProjectPrintMetrics pm(1000, 1414, 300);
    EXPECT_EQ(pm.m, 30);
    EXPECT_EQ(pm.w, 760);
    EXPECT_DOUBLE_EQ(pm.s, 0.5); // a fraction below 600 dpi, not 0
    // A wide photograph spans from 2m: box W x trunc(ph * W / pw), inset by 4m.
    EXPECT_EQ(ProjectImageRect(pm, 2000, 500), QRect(60, 120, 1000 - 120, 250 - 120));
    // A tall one is centred: box trunc(pw * A / ph) x A with A = W - 8m = 760.
    EXPECT_EQ(ProjectImageRect(pm, 380, 760), QRect(60 + (1000 - 380) / 2, 120, 380 - 120, 760 - 120));
    EXPECT_TRUE(ProjectImageRect(pm, 0, 10).isNull());

    // Rows: empty values are left out; the gap for the contact rows stays; notes two lines below.
    CProjectData p;
    p.address = QStringLiteral("Elm 1");
    int notesY = 0;
    const auto rows = ProjectInfoRows(p, 100, 10, &notesY);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].labelKey, "IDS_ADDR");
    EXPECT_EQ(rows[0].y, 100); // where the name would have stood
    EXPECT_EQ(notesY, 100 + 10 + 10 + 20);
}

// Every fixed text of the views, in every language: it fits its control, or it ends with "…"
// and its tooltip holds it whole.
TEST(ProjectViewTexts, FitInEveryLanguage) {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    auto check = [](QWidget* page, std::initializer_list<int> ids, const char* where) {
        for (int id : ids) {
            auto* l = DlgItemAs<QLabel>(page, id);
            ASSERT_NE(l, nullptr) << where << " " << id;
            ASSERT_FALSE(l->text().startsWith(QStringLiteral("IDS_"))) << l->text().toStdString();
            ExpectTextFits(l, std::string(where) + " " + std::to_string(id));
            if (l->text().endsWith(QChar(0x2026)))
                EXPECT_FALSE(l->toolTip().isEmpty()) << where << " " << id;
            else
                EXPECT_TRUE(l->toolTip().isEmpty() || l->toolTip() == l->text());
        }
    };
    for (const LanguageInfo& language : Languages()) {
        SCOPED_TRACE(language.code);
        SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
        ASSERT_TRUE(WriteSettingInt(QStringLiteral("SelectedLanguage"), language.settingValue));
        LoadStringTable();
        SetProgramFolder(folder.Path());
        CProjectView view;
        view.resize(900, 800);
        view.OnInitialUpdate();
        view.OnNewProject();
        view.OnNewPlan();
        check(view.DetailsPage(), {1085, 1086, 1087, 1128, 1129, 1130, 1131, 1132, 1133, 1134, 1180, 1135},
              "details");
        check(view.PlanPage(1), {1086, 1087, 1004, 1005, 1006}, "plan");
        CSubstitutesDlg dlg;
        check(&dlg, {1085, 1086, 1087}, "substitutes");
        // List headings: a heading wider than its column is elided by the header, with its tooltip.
        QTreeWidgetItem* header = view.List()->headerItem();
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(header->toolTip(c), header->text(c));
        EXPECT_EQ(view.List()->header()->textElideMode(), Qt::ElideRight);
        // Tab titles: the details page's title fits its tab.
        const QString title = view.Tabs()->tabText(0);
        EXPECT_FALSE(title.startsWith(QStringLiteral("IDS_")));
    }
    ClearStringTable();
}

namespace {
// The window the project view sits in: records what reaches it and answers the fetch.
class OwnerWindow : public QWidget, public AppMessageTarget {
public:
    std::vector<std::pair<int, intptr_t>> got; // message and lParam
    intptr_t fetchAnswer = 0;
    std::function<void()> onFetch;
    std::vector<intptr_t> fetchedJobs; // the job number of each fetch request
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override {
        got.emplace_back(msg, lParam);
        if (msg == WM_FETCH_IMAGE) fetchedJobs.push_back(wParam);
        if (msg == WM_FETCH_IMAGE && onFetch) onFetch();
        return msg == WM_FETCH_IMAGE ? fetchAnswer : 0;
    }
};
} // namespace

TEST(ProjectViewOwner, ImageStatusAndPaintRequestsReachTheWindow) {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    ClearStringTable();
    OwnerWindow owner;
    auto* view = new CProjectView(&owner);
    view->resize(900, 800);
    view->OnInitialUpdate();
    view->OnNewProject();
    CProjectData& p = *view->Store().Current();
    ImageStatusRecord r;
    r.jobNumber = 500;
    view->Store().AddImage(p, 6, r);
    view->ShowSelectedProject(false);
    ASSERT_EQ(view->DetailsPage()->Tiles().size(), 1u);

    // The window cannot fetch (answer 0): nothing changes and nothing is shown.
    SendAppMessage(view->DetailsPage(), WM_FETCH_OWN_IMAGE, 0);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].first, WM_FETCH_IMAGE);
    EXPECT_EQ(p.images[0].record.received, 0);
    EXPECT_TRUE(reports.boxes.empty());
    EXPECT_EQ(view->CurrentImageId(), 6);

    // It fetched and the order records say received: the strips show it ready, and the user is told.
    owner.fetchAnswer = 1;
    owner.onFetch = [&] {
        ImageStatusRecord done = p.images[0].record;
        done.received = 1;
        WriteAll(ProjectStatusPath(p.id), SerializeOrderRecords({done}));
    };
    SendAppMessage(view->DetailsPage(), WM_FETCH_OWN_IMAGE, 0);
    EXPECT_EQ(p.images[0].record.received, 1);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("IDS_IMAGE_READY2"));
    ASSERT_EQ(view->DetailsPage()->Tiles().size(), 1u);
    EXPECT_EQ(view->DetailsPage()->Tiles()[0]->Caption2(), QStringLiteral("IDS_READY"));

    // Printing a plan's picture writes the substitutes and asks the window to paint it (lParam 1).
    view->OnNewPlan();
    SendAppMessage(view->PlanPage(1), WM_TILE_CLICKED, 0, 6);
    EXPECT_EQ(view->CurrentImageId(), 6);
    owner.got.clear();
    SendAppMessage(view, WM_PROJ_PRINTIMAGE);
    EXPECT_TRUE(QFile::exists(ProjectSubstitutesPath(p.id)));
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0], std::make_pair(int(WM_PROJ_PAINTIMAGE), intptr_t(1)));
}

TEST_F(Views, AClearedPageStoresTheDayAtNoon) {
    view.OnNewProject();
    CProjectData* p = view.Store().Current();
    p->readyDate = QDateTime(QDate(2030, 1, 2), QTime(8, 15)).toSecsSinceEpoch();
    SendAppMessage(view.DetailsPage(), WM_PROJ_CLEARDETAILS);
    EXPECT_EQ(Edit(IDC_PROJ_HOUR)->text(), QStringLiteral("12"));
    EXPECT_EQ(Edit(IDC_PROJ_MINUTE)->text(), QStringLiteral("00"));
    EXPECT_EQ(p->readyDate, QDateTime(QDate(2030, 1, 2), QTime(8, 15)).toSecsSinceEpoch()); // no edit yet
    Edit(1138)->setText(QStringLiteral("x"));
    EXPECT_EQ(p->readyDate, QDateTime(QDate::currentDate(), QTime(12, 0)).toSecsSinceEpoch());
}

// Selecting a row by any means shows its project: the details page, the project that edits
// go to and the one Delete removes are always the selected one.
TEST(ProjectViewOwner, EveryWayOfSelectingARowShowsItsProject) {
    ScopedProgramFolder folder;
    ReportRecorder reports{IDYES};
    ClearStringTable();
    OwnerWindow owner;
    auto* view = new CProjectView(&owner);
    view->resize(900, 800);
    view->OnInitialUpdate();
    owner.resize(900, 800);
    owner.show();
    for (int i = 0; i < 3; ++i) {
        view->OnNewProject();
        // Each project has one image still being masked, so showing it asks the window once.
        ImageStatusRecord r;
        r.jobNumber = 100 + i;
        view->Store().AddImage(*view->Store().Current(), 1, r);
    }
    CProjectData* projects[3] = {view->Store().At(0), view->Store().At(1), view->Store().At(2)};
    projects[0]->name = QStringLiteral("Alpha");
    projects[1]->name = QStringLiteral("Beta");
    QTreeWidget* list = view->List();
    auto nameShown = [&] { return DlgItemAs<QLineEdit>(view->DetailsPage(), 1138)->text(); };
    auto rowCentre = [&](int row) { return list->visualItemRect(list->topLevelItem(row)).center(); };
    ASSERT_EQ(view->Store().Current(), projects[2]);
    list->setFocus();

    struct Step {
        const char* what;
        std::function<void()> act;
        int selected;               // the row selected afterwards
        std::vector<intptr_t> asks; // the images asked for (by job number)
    };
    const Step steps[] = {
        {"Up", [&] { QTest::keyClick(list, Qt::Key_Up); }, 1, {101}},
        {"Up again", [&] { QTest::keyClick(list, Qt::Key_Up); }, 0, {100}},
        {"End", [&] { QTest::keyClick(list, Qt::Key_End); }, 2, {102}},
        {"a click on another row",
         [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1)); },
         1,
         {101}},
        {"a click on the selected row",
         [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1)); },
         1,
         {101}},
        {"Home", [&] { QTest::keyClick(list, Qt::Key_Home); }, 0, {100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        owner.fetchedJobs.clear();
        s.act();
        QApplication::processEvents();
        ASSERT_EQ(view->Store().SelectedRow(), s.selected);
        EXPECT_EQ(view->Store().Current(), projects[s.selected]);
        EXPECT_EQ(nameShown(), projects[s.selected]->name);
        // Shown once: a click that selects is not shown a second time by the click itself.
        EXPECT_EQ(owner.fetchedJobs, s.asks);
    }

    // Row 0 is selected and shown: an edit reaches it, and Delete removes it and no other.
    DlgItemAs<QLineEdit>(view->DetailsPage(), 1141)->setText(QStringLiteral("Alpha street"));
    EXPECT_EQ(projects[0]->address, QStringLiteral("Alpha street"));
    EXPECT_EQ(projects[2]->address, QString());
    const int32_t alphaId = projects[0]->id;
    view->OnDeleteProject();
    ASSERT_EQ(view->Store().Count(), 2);
    EXPECT_EQ(view->Store().FindProject(alphaId), nullptr);
}

// Notes typed on the details page, as the page gives them (lines joined by "\n"), reach the
// project and Projects.xml whole: every line, in order, nothing doubled or lost.
TEST_F(Views, NotesTypedOnThePageAreStoredLineByLine) {
    view.OnNewProject();
    auto* notes = DlgItemAs<QPlainTextEdit>(view.DetailsPage(), IDC_PROJ_NOTES);
    ASSERT_NE(notes, nullptr);
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Facade first"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("then the trim"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("& <doors>"));
    const QString typed = QStringLiteral("Facade first\nthen the trim\n\n& <doors>");
    EXPECT_EQ(view.DetailsPage()->Details().notes, typed);
    EXPECT_EQ(view.Store().Current()->notes, typed);

    view.OnSaveProject();
    pugi::xml_document doc;
    ASSERT_TRUE(LoadXmlFile(ProjectsListPath(), doc));
    const pugi::xml_node project = doc.document_element().first_child();
    ASSERT_TRUE(project);
    // A reader takes CR LF and LF alike as one line end.
    EXPECT_EQ(QString::fromUtf8(project.child_value("notes")), typed);
}
