/*
 * Keeps the project list, the tabs below it and the project store in step. Selecting a row selects
 * the project in the store, and ShowSelectedProject then rebuilds the plan tabs and hands the data
 * to the pages as private messages; edits come back through OnAppMessage and go into the store. A
 * row number is also the store's index, and a plan's list position is its tab index, with the
 * details page at 0, so adding and deleting must change both sides together. The tabs do not exist
 * until OnInitialUpdate has run.
 */
#include "projects/projectviews.h"
#include "projects/projectlayout.h"
#include "projects/projectviews_shared.h"

#include "app/core/colordatabase.h"
#include "platform/report.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/waitcursor.h"
#include "projects/projectprint.h"
#include "projects/substitutesdlg.h"
#include "ui/imagebutton.h"
#include "ui/resourcebitmap.h"
#include "ui/tabcontainer.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>

using namespace projectviews;

namespace {

// Tab images: 16 x 16 from bitmap 179, magenta transparent.
QIcon TabIcon(int index) {
    const QImage strip = LoadResourceBitmap(179);
    if (strip.isNull()) return QIcon();
    return QIcon(QPixmap::fromImage(ApplyMaskColor(strip.copy(16 * index, 0, 16, 16), 0xFF00FF)));
}

// Template 177: the project list and its buttons.
const DlgItemTemplate kListTemplate[] = {
    {IDC_PROJ_NEW, CtlClass::PushButton, DluRect(6, 3, 24, 20), nullptr},
    {IDC_PROJ_DELETE, CtlClass::PushButton, DluRect(34, 3, 24, 20), nullptr},
    {IDC_PROJ_SAVE, CtlClass::PushButton, DluRect(180, 7, 50, 14), nullptr},
    {IDC_PROJ_HELP, CtlClass::PushButton, DluRect(309, 3, 24, 20), nullptr},
};

} // namespace

// The runner is a static returned by reference, so a function assigned through it replaces the
// dialog call for every view in the process until another is assigned.
std::function<int(CSubstitutesDlg&)>& CProjectView::SubstitutesRunner() {
    static std::function<int(CSubstitutesDlg&)> runner = [](CSubstitutesDlg& dlg) { return dlg.exec(); };
    return runner;
}

CProjectView::CProjectView(QWidget* parent) : QWidget(parent) {
    resize(DluRect(0, 0, 340, 193).size());
    BuildDialogItems(this, kListTemplate, MakeViewItem);
    for (int id : {IDC_PROJ_SAVE, IDC_PROJ_HELP})
        DlgItem(this, id)->hide();
    m_list = new QTreeWidget(this);
    m_list->setGeometry(DluRect(6, 27, 327, 85));
    SetDlgItemId(m_list, IDC_PROJ_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(5);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    // Whatever selects a row (a click, the arrow keys, Home, End, typing a name) shows its
    // project, so the pages always edit the project that is selected, and Delete deletes the
    // one they show. Our own selections block these signals and show the project themselves.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> sel = m_list->selectedItems();
        // The row index doubles as the store's index. With nothing selected it is -1, and
        // ShowSelectedProject then returns at once, leaving the pages as they are.
        m_store.Select(sel.isEmpty() ? -1 : m_list->indexOfTopLevelItem(sel.first()));
        ++m_selectionChanges;
        ShowSelectedProject(true);
    });
    // A click on the row that is already selected changes no selection; it shows the project
    // again, asking anew for its images still being masked. A click that selected the row has
    // shown it already.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] {
        // A press at count 4 stores 4. If it selects another row, the count is 5 when the click
        // arrives and nothing more is done; on the row already selected it is still 4 and the
        // project is shown again.
        if (m_selectionChanges == m_selectionChangesAtPress) ShowSelectedProject(true);
    });
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_NEW))
        connect(b, &CImageButton::clicked, this, &CProjectView::OnNewProject);
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_DELETE))
        connect(b, &CImageButton::clicked, this, &CProjectView::OnDeleteProject);
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_SAVE))
        connect(b, &CImageButton::clicked, this, &CProjectView::OnSaveProject);
}

CProjectView::~CProjectView() = default;

// May run more than once: the texts are set again, but the tab container is made the first time
// only. OnNewProject calls it when there are no tabs yet.
void CProjectView::OnInitialUpdate() {
    setWindowTitle(LookupString("IDS_PROJECTS"));
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_NEW))
        SetUpImageButton(b, 316, 0, 0, LookupString("IDS_NEW_PROJ"), QString());
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_DELETE))
        SetUpImageButton(b, 190, 0, 0, LookupString("IDS_DELETE_PROJ"), QString());
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_HELP))
        SetUpImageButton(b, 194, 0, 0, LookupString("IDS_HELP"), QString());

    const std::pair<const char*, int> columns[] = {{"Id", 60},
                                                   {"IDS_PROJ_NAME", 140},
                                                   {"IDS_ADDR", 205},
                                                   {"IDS_CREATED", 118},
                                                   {"IDS_MUST_BE_READY", 118}};
    QTreeWidgetItem* header = m_list->headerItem();
    for (int c = 0; c < 5; ++c) {
        const QString text = c == 0 ? QStringLiteral("Id") : LookupString(columns[c].first);
        header->setText(c, text);
        header->setToolTip(c, text); // a heading its column cannot hold ends with "…"
        m_list->setColumnWidth(c, columns[c].second);
    }
    m_list->header()->setTextElideMode(Qt::ElideRight);
    m_list->header()->setStretchLastSection(false);

    if (!m_tabs) {
        m_tabs = new CTabContainer(this);
        SetDlgItemId(m_tabs, IDC_PROJ_TABS);
        m_tabs->setIconSize(QSize(16, 16));
        m_tabs->setGeometry(QRect(QPoint(0, 200), QPoint(width() - 1, height() - 1)));
        m_tabs->show();
    }
}

bool CProjectView::eventFilter(QObject* watched, QEvent* e) {
    // The viewport's filter runs before the list acts on the press, so this is the count from
    // before the press could change the selection.
    if (watched == m_list->viewport() && e->type() == QEvent::MouseButtonPress)
        m_selectionChangesAtPress = m_selectionChanges;
    return QWidget::eventFilter(watched, e);
}

void CProjectView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!m_tabs) return;
    m_list->resize(width() - 20, 145);
    m_tabs->resize(width() - 10, height() - 206);
}

void CProjectView::paintEvent(QPaintEvent* e) {
    QPainter(this).fillRect(rect(), QColor::fromRgb(kGround));
    QWidget::paintEvent(e);
}

CProjDetailsView* CProjectView::DetailsPage() const {
    return m_tabs && m_tabs->count() > 0 ? qobject_cast<CProjDetailsView*>(m_tabs->widget(0)) : nullptr;
}

CProjPlanView* CProjectView::PlanPage(int index) const {
    return m_tabs && index > 0 && index < m_tabs->count()
               ? qobject_cast<CProjPlanView*>(m_tabs->widget(index))
               : nullptr;
}

// Reads the id back from the text of column 0, so SetRowTexts must have filled the row first; an
// empty cell would give 0. With no selection the result is -1.
int32_t CProjectView::GetSelectedProjectId() const {
    const QList<QTreeWidgetItem*> sel = m_list->selectedItems();
    return sel.isEmpty() ? -1 : sel.first()->text(0).toInt();
}

int32_t CProjectView::GetCurrentPlanId() const {
    if (!m_tabs || m_tabs->currentIndex() <= 0) return -1;
    const CProjPlanView* page = PlanPage(m_tabs->currentIndex());
    return page ? page->PlanId() : -1;
}

void CProjectView::SetRowTexts(int row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    const CProjectData* p = m_store.At(row);
    if (!item || !p) return;
    const auto texts = ProjectRowTexts(*p);
    for (int c = 0; c < 5; ++c) {
        item->setText(c, texts[size_t(c)]);
        item->setToolTip(c, texts[size_t(c)]);
    }
}

void CProjectView::SelectRow(int row) {
    {
        // With the list's signals blocked the selection handler does not run, so the caller has to
        // show the project itself. A row the list does not have leaves nothing selected.
        const QSignalBlocker block(m_list);
        m_list->clearSelection();
        if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
            item->setSelected(true);
            m_list->setCurrentItem(item);
        }
    }
    m_store.Select(row);
}

void CProjectView::RemovePlanPages() {
    if (!m_tabs) return;
    // Goes from the last tab down and leaves the details page. Each page is deleted at once, so
    // this must not run from inside a plan page's own handler; OnDeletePlan puts the deletion off
    // for that case.
    while (m_tabs->count() > 1) {
        QWidget* page = m_tabs->widget(m_tabs->count() - 1);
        m_tabs->removeTab(m_tabs->count() - 1);
        delete page;
    }
}

CProjPlanView* CProjectView::AddPlanPage(const CPlanData& plan, bool activate) {
    auto* page = new CProjPlanView(this);
    const int index = m_tabs->addTab(page, TabIcon(1), plan.name);
    page->OnInitialUpdate();
    if (activate) m_tabs->setCurrentIndex(index);
    return page;
}

void CProjectView::OnNewProject() {
    if (!m_tabs) OnInitialUpdate();
    // Deleting the last project leaves the details page in place, so the tab count is tested too;
    // otherwise the next new project would add a second one.
    if (m_store.Count() == 0 && m_tabs->count() == 0) {
        auto* details = new CProjDetailsView(this);
        m_tabs->addTab(details, TabIcon(0), LookupString("IDS_PROJ_INFO"));
        m_tabs->setCurrentIndex(0);
        details->OnInitialUpdate();
    }
    m_tabs->setCurrentIndex(0);
    SendAppMessage(DetailsPage(), WM_PROJ_CLEARDETAILS);
    auto* item = new QTreeWidgetItem();
    const QImage rows = LoadResourceBitmap(315); // row images 10 pixels wide; every row shows the first
    if (!rows.isNull()) item->setIcon(0, QIcon(QPixmap::fromImage(rows.copy(0, 0, 10, rows.height()))));
    {
        const QSignalBlocker block(m_list);
        m_list->addTopLevelItem(item);
    }
    // The new project is the store's last, matching the row just added. The order matters:
    // SetRowTexts reads the store, and ShowSelectedProject finds the project by the id text of the
    // selected row.
    m_store.NewProject(QDateTime::currentSecsSinceEpoch());
    const int row = m_store.Count() - 1;
    SetRowTexts(row);
    RemovePlanPages();
    SelectRow(row);
    ShowSelectedProject(false);
}

void CProjectView::OnDeleteProject() {
    if (m_store.SelectedRow() < 0) return;
    const QString blank = QStringLiteral(" ");
    if (ProgramMessageBox(LookupString("IDS_DELETE_PROJ_DATA"), &blank, MB_YESNO) != IDYES) return;
    m_tabs->setCurrentIndex(0);
    RemovePlanPages();
    const int row = m_store.SelectedRow();
    m_store.DeleteSelectedProject();
    {
        const QSignalBlocker block(m_list);
        // takeTopLevelItem hands over the item, so it is deleted here. The list may select a
        // neighbour meanwhile; clearing that leaves no project selected until the user picks one.
        delete m_list->takeTopLevelItem(row);
        m_list->clearSelection();
    }
    m_store.Select(-1);
    SendAppMessage(DetailsPage(), WM_PROJ_CLEARDETAILS);
}

void CProjectView::OnSaveProject() {
    m_store.SaveProject();
}

// Rebuilds the pages for the selected project. The store's row is tested but the id comes from the
// list, so both selections must already agree.
void CProjectView::ShowSelectedProject(bool fetch) {
    if (m_store.SelectedRow() < 0 || !m_tabs) return;
    m_tabs->setCurrentIndex(0);
    RemovePlanPages();
    CProjectData* p = m_store.FindProject(GetSelectedProjectId());
    if (!p) return;
    m_store.SetCurrent(p);
    SendAppMessage(DetailsPage(), WM_PROJ_SHOWDETAILS, 0, reinterpret_cast<intptr_t>(p));
    SendAppMessage(DetailsPage(), WM_PROJ_SHOWIMAGES, 0, reinterpret_cast<intptr_t>(p));
    for (const CPlanData& plan : p->plans) {
        AddPlanPage(plan, false);
        m_store.currentImageId = -1;
        // The page is found by list position, which relies on the plans lying in the order of
        // their positions from 1 up: the first becomes tab 1, the second tab 2.
        CProjPlanView* page = PlanPage(plan.listPosition);
        SendAppMessage(page, WM_PROJ_SHOWPLAN, 0, reinterpret_cast<intptr_t>(&plan));
        SendAppMessage(page, WM_PROJ_SHOWIMAGES, 0, reinterpret_cast<intptr_t>(p));
    }
    if (fetch) {
        // The ids are copied first because QueryImageStatus reloads the image status, and a loop
        // over p->images should not run across that. Quiet mode avoids a message box for each
        // waiting image.
        std::vector<int32_t> waiting;
        for (const CProjImageData& i : p->images)
            if (i.record.received == 0) waiting.push_back(i.imageId);
        for (int32_t id : waiting)
            QueryImageStatus(id, true);
    }
    m_tabs->setCurrentIndex(0);
}

void CProjectView::OnDetailsChanged() {
    const int row = m_store.SelectedRow();
    const CProjDetailsView* page = DetailsPage();
    if (row < 0 || !page) return;
    // The store takes the page's fields first, since SetRowTexts builds the row from the store.
    // Without a selected row an edit is dropped above.
    m_store.DetailsChanged(page->Details());
    SetRowTexts(row);
}

void CProjectView::OnNewPlan() {
    CPlanData* plan = m_store.NewPlan();
    if (!plan) return;
    const CPlanData shown = *plan;
    AddPlanPage(shown, true);
    SendAppMessage(PlanPage(shown.listPosition), WM_PROJ_SHOWPLAN, 0, reinterpret_cast<intptr_t>(plan));
    // The new page is the last tab: with three tabs before, it is tab 3, and count() - 1 is 4 - 1
    // = 3.
    SendAppMessage(PlanPage(m_tabs->count() - 1), WM_PROJ_SHOWIMAGES, 0,
                   reinterpret_cast<intptr_t>(m_store.Current()));
}

void CProjectView::OnCopyPlan() {
    if (GetCurrentPlanId() <= 0) return;
    CPlanData* plan = m_store.CopyPlan(GetCurrentPlanId());
    if (!plan) return;
    AddPlanPage(*plan, true);
    SendAppMessage(PlanPage(plan->listPosition), WM_PROJ_SHOWPLAN, 0, reinterpret_cast<intptr_t>(plan));
    SendAppMessage(PlanPage(m_tabs->count() - 1), WM_PROJ_SHOWIMAGES, 0,
                   reinterpret_cast<intptr_t>(m_store.Current()));
}

void CProjectView::OnDeletePlan() {
    const int a = m_tabs ? m_tabs->currentIndex() : -1;
    if (m_store.SelectedRow() < 0 || a <= 0) return;
    // Read while the plan's tab is still in front; after the switch to tab 0 GetCurrentPlanId
    // gives -1.
    const int32_t planId = GetCurrentPlanId();
    m_tabs->setCurrentIndex(0);
    const std::vector<int> moved = m_store.DeletePlan(planId, a);
    // The page's own delete button is still in its click: the page goes after it.
    QWidget* page = m_tabs->widget(a);
    m_tabs->removeTab(a);
    page->hide();
    page->deleteLater();
    // Sent after the tab is gone, so PlanPage(index) finds the pages at their new places. With
    // tabs 0 to 3 and tab 1 deleted, the former tabs 2 and 3 are now 1 and 2.
    for (int index : moved)
        SendAppMessage(PlanPage(index), WM_PROJ_SETTABINDEX, index);
    m_tabs->update();
}

void CProjectView::OnPlanChanged(int32_t planId, int pageIndex) {
    const CProjPlanView* page = PlanPage(pageIndex);
    if (!page) return;
    m_store.PlanChanged(planId, page->PlanName(), page->Info());
}

void CProjectView::OnSelectImage(int pageIndex, int32_t imageId) {
    if (m_store.SelectedRow() < 0 || GetCurrentPlanId() < 0) return;
    const CProjectData* p = m_store.Current();
    const CPlanData* plan = p ? const_cast<CProjectData*>(p)->FindPlan(GetCurrentPlanId()) : nullptr;
    SendAppMessage(PlanPage(pageIndex), WM_PROJ_IMAGESELECTED, 0, reinterpret_cast<intptr_t>(plan));
    m_store.currentImageId = imageId;
}

void CProjectView::QueryImageStatus(int32_t imageId, bool quiet) {
    CProjectData* p = m_store.Current();
    CProjImageData* image = p ? p->FindImage(imageId) : nullptr;
    if (!image) return;
    m_store.currentImageId = imageId;
    // An answer other than 1 ends the query without a message, even when quiet is false. The owner
    // gets an address inside the store's record, which must stay in place during the call.
    if (SendToOwner(this, WM_FETCH_IMAGE, image->record.jobNumber,
                    reinterpret_cast<intptr_t>(&image->record.orderDate)) != 1)
        return;
    m_store.LoadImageStatus(*p);
    // Looked up again, since loading the status may have replaced the record the old pointer
    // refers to.
    image = p->FindImage(imageId);
    if (image && image->record.received == 1) {
        for (int i = 0; m_tabs && i < m_tabs->count(); ++i)
            SendAppMessage(m_tabs->widget(i), WM_PROJ_SHOWIMAGES, 0, reinterpret_cast<intptr_t>(p));
        if (!quiet) ProgramMessageBox(LookupString("IDS_IMAGE_READY2"), MB_OK | MB_ICONEXCLAMATION);
    } else if (!quiet) {
        ProgramMessageBox(LookupString("IDS_IMAGE_NOT_READY"), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CProjectView::OnPrintImage() {
    CProjectData* p = m_store.Current();
    if (!p || !p->FindImage(m_store.currentImageId)) return;
    std::vector<CPlanColorItem> entries;
    {
        WaitCursor wait;
        m_store.CollectParts(entries);
    }
    m_store.SaveSubstitutes(entries);
    SendToOwner(this, WM_PROJ_PAINTIMAGE, 0, 1);
}

void CProjectView::OnChooseProducts() {
    if (m_store.SelectedRow() < 0) return;
    std::vector<CPlanColorItem> entries;
    {
        WaitCursor wait;
        m_store.CollectParts(entries);
    }
    CSubstitutesDlg dlg(this);
    // The dialog works on this list through the pointer, so entries is declared before dlg and
    // outlives it. The runner's result is not looked at: the list is saved however the dialog was
    // closed.
    dlg.SetEntries(&entries);
    dlg.SetProducts(m_db && m_db->IsOpen() ? DatabaseProducts(m_db->Root()) : QStringList());
    SubstitutesRunner()(dlg);
    m_store.SaveSubstitutes(entries);
}

void CProjectView::OnPrintProjectInfo() {
    if (m_store.SelectedRow() < 0 || !m_store.Current()) return;
    PrintProject(*m_store.Current(), this);
}

// Answers 1 for a message it handles and 0 for one it does not know. WM_PROJ_PAINTIMAGE differs:
// it returns the owner's answer.
intptr_t CProjectView::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_PROJ_DETAILSCHANGED:
        OnDetailsChanged();
        return 1;
    case WM_PROJ_NEWPLAN:
        OnNewPlan();
        return 1;
    case WM_PROJ_SETTABTEXT:
        if (m_tabs && lParam && m_tabs->currentIndex() >= 0)
            m_tabs->setTabText(m_tabs->currentIndex(), *reinterpret_cast<const QString*>(lParam));
        return 1;
    case WM_PROJ_DELETEPLAN:
        OnDeletePlan();
        return 1;
    case WM_PROJ_PLANCHANGED:
        if (m_store.SelectedRow() >= 0) OnPlanChanged(int32_t(wParam), int(lParam));
        return 1;
    case WM_PROJ_PAINTIMAGE:
        m_store.SaveProjectList();
        return SendToOwner(this, WM_PROJ_PAINTIMAGE, wParam, lParam);
    case WM_PROJ_SELECTIMAGE:
        OnSelectImage(int(wParam), int32_t(lParam));
        return 1;
    case WM_PROJ_COPYPLAN:
        OnCopyPlan();
        return 1;
    case WM_PROJ_PRINTINFO:
        OnPrintProjectInfo();
        return 1;
    case WM_PROJ_PRINTIMAGE:
        OnPrintImage();
        return 1;
    case WM_PROJ_CHOOSEPRODUCTS:
        OnChooseProducts();
        return 1;
    case WM_FETCH_OWN_IMAGE:
        // The request comes from a double-click on a tile, so the result is announced, unlike in
        // the quiet queries of ShowSelectedProject.
        QueryImageStatus(int32_t(wParam), false);
        return 1;
    default:
        return 0;
    }
}

bool CProjViewCtrl::CreateFromStatic(int id, QWidget* parent) {
    if (!ReplaceDlgItem(this, id, parent)) return false;
    show();
    return true;
}
