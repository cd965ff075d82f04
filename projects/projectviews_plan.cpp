/*
 * Shows one plan of a project as a page with a strip of image tiles, edits for its name and notes,
 * and a row of picture buttons. The list view drives the page through OnAppMessage, and the page
 * sends edits, clicks and commands back to it as messages. A plan must be shown before its images,
 * because the thumbnail paths are built from m_planId. Tiles come in two steps: ShowImages queues
 * them, and MakeTiles builds them once the page is visible or its tiles are asked for.
 * OnInitialUpdate has to run first, since it creates the strip.
 */
#include "projects/projectlayout.h"
#include "projects/projectviews.h"
#include "projects/projectviews_shared.h"

#include "platform/report.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/colorlistbox.h"
#include "ui/imagebutton.h"
#include "ui/viewctrl.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

using namespace projectviews;

namespace {

// Template 181: a plan page.
const DlgItemTemplate kPlanTemplate[] = {
    {IDC_PROJ_STRIP, CtlClass::Static, DluRect(0, 0, 447, 90), nullptr},
    {1004, CtlClass::Static, DluRect(7, 95, 68, 9), nullptr},
    {1005, CtlClass::Static, DluRect(77, 95, 52, 9), nullptr},
    {1006, CtlClass::Static, DluRect(131, 95, 45, 9), nullptr},
    {IDC_PLAN_PARTS, CtlClass::Custom, DluRect(7, 104, 169, 153), nullptr},
    {IDC_PROJ_NEWPLAN, CtlClass::PushButton, DluRect(184, 93, 20, 20), nullptr},
    {IDC_PLAN_COPY, CtlClass::PushButton, DluRect(210, 93, 20, 20), nullptr},
    {IDC_PLAN_PRINT, CtlClass::PushButton, DluRect(236, 93, 20, 20), nullptr},
    {IDC_PLAN_DELETE, CtlClass::PushButton, DluRect(262, 93, 20, 20), nullptr},
    {IDC_PLAN_PAINT, CtlClass::PushButton, DluRect(184, 93, 20, 20), nullptr},
    {1087, CtlClass::Static, DluRect(289, 92, 158, 9), nullptr},
    {IDC_PLAN_NAME, CtlClass::Edit, DluRect(288, 101, 159, 12), nullptr},
    {1086, CtlClass::Static, DluRect(187, 116, 98, 9), nullptr},
    {IDC_PROJ_NOTES, CtlClass::MultiEdit, DluRect(185, 126, 262, 131), nullptr},
};

} // namespace

CProjPlanView::CProjPlanView(CProjectView* listView, QWidget* parent)
    : QWidget(parent), m_listView(listView) {
    setFixedSize(DluRect(0, 0, 450, 260).size());
    BuildDialogItems(this, kPlanTemplate, [](const DlgItemTemplate& row, QWidget* p) -> QWidget* {
        if (row.id == IDC_PLAN_PARTS) return new CColorListBox(p);
        return MakeViewItem(row, p);
    });
    // Paint has the same rectangle in the template as the new plan button, so it is hidden to keep
    // it from covering that one.
    DlgItem(this, IDC_PLAN_PAINT)->hide();
    if (auto* e = DlgItemAs<QLineEdit>(this, IDC_PLAN_NAME))
        connect(e, &QLineEdit::textChanged, this, [this] {
            // The members are refreshed first, because the next message passes a pointer to
            // m_planName and must carry the text just typed.
            ControlsToData();
            SendAppMessage(m_listView, WM_PROJ_SETTABTEXT, 0, reinterpret_cast<intptr_t>(&m_planName));
            SendAppMessage(m_listView, WM_PROJ_PLANCHANGED, m_planId, m_pageIndex);
            update();
        });
    if (auto* m = DlgItemAs<QPlainTextEdit>(this, IDC_PROJ_NOTES))
        connect(m, &QPlainTextEdit::textChanged, this, [this] {
            ControlsToData();
            SendAppMessage(m_listView, WM_PROJ_PLANCHANGED, m_planId, m_pageIndex);
        });
    const std::pair<int, int> commands[] = {{IDC_PROJ_NEWPLAN, WM_PROJ_NEWPLAN},
                                            {IDC_PLAN_COPY, WM_PROJ_COPYPLAN},
                                            {IDC_PLAN_PRINT, WM_PROJ_PRINTIMAGE}};
    // The message number is copied into the handler, because the table is local to the constructor
    // and gone by the time a button is clicked.
    for (auto [id, msg] : commands)
        if (auto* b = DlgItemAs<CImageButton>(this, id))
            connect(b, &CImageButton::clicked, this, [this, msg = msg] { SendAppMessage(m_listView, msg); });
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PLAN_DELETE))
        connect(b, &CImageButton::clicked, this, &CProjPlanView::OnDelete);
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PLAN_PAINT))
        connect(b, &CImageButton::clicked, this, &CProjPlanView::Paint);
}

CProjPlanView::~CProjPlanView() {
    DestroyTiles();
}

void CProjPlanView::OnInitialUpdate() {
    // A second call would put another strip view on the page, so the set-up runs once.
    if (m_initialised) return;
    m_initialised = true;
    SetLabel(this, 1086, "IDS_ADD_INFO");
    SetLabel(this, 1087, "IDS_PLAN_NAME");
    SetLabel(this, 1004, "IDS_PART_TO_PAINT");
    SetLabel(this, 1005, "IDS_COLOR_TONE");
    SetLabel(this, 1006, "IDS_COLOR_MAP");
    SetUpButton(this, IDC_PLAN_PAINT, 247, nullptr);
    SetUpButton(this, IDC_PROJ_NEWPLAN, 185, nullptr);
    SetUpButton(this, IDC_PLAN_COPY, 191, nullptr);
    SetUpButton(this, IDC_PLAN_PRINT, 189, nullptr);
    SetUpButton(this, IDC_PLAN_DELETE, 190, "IDS_DELETE");
    if (auto* parts = DlgItemAs<CColorListBox>(this, IDC_PLAN_PARTS)) {
        QPalette pal = parts->palette();
        pal.setColor(QPalette::Base, QColor(0xD4, 0xD0, 0xC8));
        parts->setPalette(pal);
    }
    m_strip = new CViewCtrl(this);
    m_strip->CreateFromStatic(IDC_PROJ_STRIP, this);
    m_strip->SetLargeCells(1);
    // This is the size SetStripSize gives a strip without tiles.
    m_strip->SetScrollSizes(QSize(1, 1));
    update();
}

void CProjPlanView::paintEvent(QPaintEvent* e) {
    QPainter(this).fillRect(rect(), QColor::fromRgb(kGround));
    QWidget::paintEvent(e);
}

// SetEditText blocks the change signals. Otherwise setting the name would run ControlsToData,
// which would overwrite m_info with the old notes before the second call could show the new ones.
void CProjPlanView::DataToControls() {
    SetEditText(this, IDC_PLAN_NAME, m_planName);
    SetEditText(this, IDC_PROJ_NOTES, m_info);
}

void CProjPlanView::ControlsToData() {
    m_planName = GetDlgItemText(this, IDC_PLAN_NAME);
    if (auto* m = DlgItemAs<QPlainTextEdit>(this, IDC_PROJ_NOTES)) m_info = m->toPlainText();
}

// The values are copied, so the plan need not outlive the call. The id and position kept here go
// out with later change messages.
void CProjPlanView::ShowPlan(const CPlanData& plan) {
    m_planName = plan.name;
    m_info = plan.info;
    m_planId = plan.id;
    m_pageIndex = plan.listPosition;
    DataToControls();
}

// Also runs from the destructor, where m_strip is still alive if it was made: Qt deletes child
// widgets later, in the base class destructor. A null strip is accepted.
void CProjPlanView::DestroyTiles() {
    // A tile may be the one whose double-click got us here.
    DestroyStripTiles(m_tiles, m_strip);
    m_pending.clear();
}

// Returns how many images were queued, whether or not their tiles exist yet. Three images with
// received 1, 0 and 1 give 2, and a strip 274 wide. Before OnInitialUpdate there is no strip and
// the result is 0.
int CProjPlanView::ShowImages(const CProjectData& project) {
    DestroyTiles();
    m_pending.clear();
    if (!m_strip) return 0;
    for (const CProjImageData& image : project.images) {
        if (image.record.received != 1) continue;
        // The plan's own thumbnail comes first and the image's plain one second, as the fallback
        // when the first does not load.
        m_pending.push_back({image.imageId, image.record.jobNumber,
                             ProjectPlanThumbnailPath(project.id, image.imageId, m_planId),
                             ProjectImagePath(project.id, image.imageId, "tbn")});
    }
    const int count = int(m_pending.size());
    SetStripSize(m_strip, count);
    // On a hidden page the queue waits for showEvent, which spares making tiles for pages that are
    // not looked at.
    if (isVisible()) MakeTiles();
    return count;
}

// Emptying the queue at the end makes repeated calls harmless: showEvent and Tiles may both call
// this, and the second finds nothing to do.
void CProjPlanView::MakeTiles() {
    if (m_pending.empty() || !m_strip) return;
    int k = int(m_tiles.size());
    for (const PendingTile& t : m_pending) {
        CProjImageTile* tile = MakeImageTile(m_strip, k++, t.imageId);
        tile->SetCaptions(QStringLiteral("Id: %1").arg(t.jobNumber), QString());
        tile->SetThumbnails({t.planThumbnail, t.plainThumbnail});
        m_tiles.push_back(tile);
    }
    m_pending.clear();
}

// Builds queued tiles even while the page is hidden. The result refers to the live member, so the
// next ShowImages empties it under the caller.
const std::vector<CCaptionTile*>& CProjPlanView::Tiles() {
    MakeTiles();
    return m_tiles;
}

void CProjPlanView::showEvent(QShowEvent* e) {
    MakeTiles();
    QWidget::showEvent(e);
}

// The page removes nothing itself; it asks, and on Yes passes the request to the list view.
void CProjPlanView::OnDelete() {
    const QString blank = QStringLiteral(" ");
    if (ProgramMessageBox(LookupString("IDS_DELTE_PLAN_DATA"), &blank, MB_YESNO) == IDYES)
        SendAppMessage(m_listView, WM_PROJ_DELETEPLAN);
}

void CProjPlanView::Paint() {
    // A negative id means that no image has been selected.
    if (m_selectedImageId < 0) return;
    ControlsToData();
    SendAppMessage(m_listView, WM_PROJ_PAINTIMAGE);
}

// The meaning of lParam depends on the message: a pointer to the plan or project for the two show
// messages, an image id for the two tile messages. Handled messages return 1, except
// WM_PROJ_SHOWIMAGES, which returns the number of images, so 0 there can also mean an empty strip.
intptr_t CProjPlanView::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_PROJ_SHOWPLAN:
        if (lParam) ShowPlan(*reinterpret_cast<const CPlanData*>(lParam));
        return 1;
    case WM_PROJ_SHOWIMAGES:
        return lParam ? ShowImages(*reinterpret_cast<const CProjectData*>(lParam)) : 0;
    case WM_PROJ_SETTABINDEX:
        // Later messages name this page by its index, so it must follow when the tab's position
        // changes.
        m_pageIndex = int(wParam);
        return 1;
    case WM_PROJ_IMAGESELECTED:
        return 0;
    case WM_TILE_CLICKED:
        m_selectedImageId = int32_t(lParam);
        SendAppMessage(m_listView, WM_PROJ_SELECTIMAGE, m_pageIndex, m_selectedImageId);
        return 1;
    case WM_OPEN_IMAGE:
        // The id is stored before Paint runs, because Paint takes no argument and gives up when no
        // image is selected.
        m_selectedImageId = int32_t(lParam);
        Paint();
        return 1;
    default:
        return 0;
    }
}
