#include "projects/projectviews.h"
#include "projects/projectlayout.h"

#include "app/core/colordatabase.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/waitcursor.h"
#include "projects/projectprint.h"
#include "projects/projectscanner.h"
#include "projects/substitutesdlg.h"
#include "ui/backgroundpicture.h"
#include "ui/colorlabel.h"
#include "ui/colorlistbox.h"
#include "ui/imagebutton.h"
#include "ui/resourcebitmap.h"
#include "ui/tabcontainer.h"
#include "ui/thumbnailtile.h"
#include "ui/viewctrl.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <utility>

namespace {

constexpr QRgb kGround = 0xFFD1D1D1;

// Static rows become the program's coloured labels, push buttons its picture buttons.
QWidget* MakeViewItem(const DlgItemTemplate& row, QWidget* parent) {
    if (row.cls == CtlClass::Static && row.id != IDC_PROJ_STRIP) return new CColorLabel(parent);
    if (row.cls == CtlClass::PushButton) return MakeImageButton(row, parent);
    return nullptr;
}

// Fills a control from data without running the handlers of its change signals: showing a
// project must not report an edit half-way through.
template <class W, class F> void Quietly(W* w, F&& f) {
    if (!w) return;
    const QSignalBlocker block(w);
    f(w);
}

void SetEditText(QWidget* page, int id, const QString& text) {
    QWidget* w = DlgItem(page, id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        Quietly(e, [&](QLineEdit* x) { x->setText(text); });
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        Quietly(m, [&](QPlainTextEdit* x) { x->setPlainText(text); });
}

void SetUpButton(QWidget* page, int id, int bitmap, const char* tipKey) {
    if (auto* b = DlgItemAs<CImageButton>(page, id))
        SetUpImageButton(b, bitmap, 0, 0, tipKey ? LookupString(tipKey) : QString(), QString());
}

void SetLabel(QWidget* page, int id, const char* key) {
    if (auto* l = DlgItemAs<CColorLabel>(page, id)) {
        l->SetWindowText(LookupString(key));
        FitLabelText(l);
    }
}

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

// Template 180: the details page.
const DlgItemTemplate kDetailsTemplate[] = {
    {IDC_PROJ_STRIP, CtlClass::Static, DluRect(0, 0, 449, 90), nullptr},
    {IDC_PROJ_NEWPLAN, CtlClass::PushButton, DluRect(7, 94, 20, 20), nullptr},
    {IDC_PROJ_PRODUCTS, CtlClass::PushButton, DluRect(7, 116, 20, 20), nullptr},
    {IDC_PROJ_PRINTINFO, CtlClass::PushButton, DluRect(7, 138, 20, 20), nullptr},
    {IDC_PROJ_SCAN, CtlClass::PushButton, DluRect(5, 159, 20, 20), nullptr},
    {IDC_PROJ_SEND, CtlClass::PushButton, DluRect(26, 159, 20, 20), nullptr},
    {1085, CtlClass::Static, DluRect(36, 94, 76, 9), nullptr},
    {1138, CtlClass::Edit, DluRect(114, 92, 112, 12), nullptr},
    {1086, CtlClass::Static, DluRect(36, 106, 76, 9), nullptr},
    {1141, CtlClass::Edit, DluRect(114, 104, 112, 12), nullptr},
    {1087, CtlClass::Static, DluRect(36, 119, 76, 9), nullptr},
    {1143, CtlClass::Edit, DluRect(114, 117, 112, 12), nullptr},
    {1128, CtlClass::Static, DluRect(36, 132, 76, 9), nullptr},
    {1144, CtlClass::Edit, DluRect(114, 130, 112, 12), nullptr},
    {1129, CtlClass::Static, DluRect(36, 146, 76, 9), nullptr},
    {IDC_PROJ_READYDATE, CtlClass::Custom, DluRect(113, 144, 64, 12), nullptr},
    {1135, CtlClass::Static, DluRect(178, 146, 14, 9), nullptr},
    {IDC_PROJ_HOUR, CtlClass::Edit, DluRect(193, 144, 14, 12), nullptr},
    {1136, CtlClass::Static, DluRect(208, 146, 4, 9), nullptr},
    {IDC_PROJ_MINUTE, CtlClass::Edit, DluRect(213, 144, 14, 12), nullptr},
    {1130, CtlClass::Static, DluRect(241, 94, 90, 9), nullptr},
    {1146, CtlClass::Edit, DluRect(333, 92, 110, 12), nullptr},
    {1131, CtlClass::Static, DluRect(241, 106, 90, 9), nullptr},
    {1147, CtlClass::Edit, DluRect(333, 104, 110, 12), nullptr},
    {1132, CtlClass::Static, DluRect(241, 119, 90, 9), nullptr},
    {1148, CtlClass::Edit, DluRect(333, 117, 110, 12), nullptr},
    {1133, CtlClass::Static, DluRect(241, 132, 90, 9), nullptr},
    {1149, CtlClass::Edit, DluRect(333, 130, 110, 12), nullptr},
    {1134, CtlClass::Static, DluRect(241, 146, 90, 9), nullptr},
    {1150, CtlClass::Edit, DluRect(333, 144, 54, 12), nullptr},
    {1151, CtlClass::Edit, DluRect(389, 144, 54, 12), nullptr},
    {1180, CtlClass::Static, DluRect(241, 159, 90, 9), nullptr},
    {1152, CtlClass::Edit, DluRect(333, 157, 110, 12), nullptr},
    {IDC_PROJ_NOTES, CtlClass::MultiEdit, DluRect(5, 172, 442, 75), nullptr},
};

// The details page's edits and the fields they hold.
struct DetailsEdit {
    int id;
    QString ProjectDetails::*field;
};
const DetailsEdit kDetailsEdits[] = {
    {1138, &ProjectDetails::name},
    {1141, &ProjectDetails::address},
    {1143, &ProjectDetails::postalCode},
    {1144, &ProjectDetails::postOffice},
    {1146, &ProjectDetails::contact},
    {1147, &ProjectDetails::contactAddress},
    {1148, &ProjectDetails::contactPostalCode},
    {1149, &ProjectDetails::contactPostOffice},
    {1150, &ProjectDetails::contactPhone},
    {1151, &ProjectDetails::contactPhone2},
    {1152, &ProjectDetails::email},
    {IDC_PROJ_NOTES, &ProjectDetails::notes},
    {IDC_PROJ_HOUR, &ProjectDetails::hourText},
    {IDC_PROJ_MINUTE, &ProjectDetails::minuteText},
};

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

// A project image's tile reads its thumbnail when it is first painted: a strip of many
// images reads only the ones scrolled into sight.
class CProjImageTile : public CCaptionTile {
public:
    using CCaptionTile::CCaptionTile;
    // The thumbnails to try, in order; the first that loads is shown.
    void SetThumbnails(const QStringList& paths) { m_thumbnails = paths; }

protected:
    void paintEvent(QPaintEvent* e) override {
        for (const QString& path : std::exchange(m_thumbnails, {}))
            if (LoadImage(path)) break;
        CCaptionTile::paintEvent(e);
    }

private:
    QStringList m_thumbnails;
};

// One project image tile of a strip at position k.
CProjImageTile* MakeImageTile(CViewCtrl* strip, int k, int32_t imageId) {
    auto* tile = new CProjImageTile(strip->Canvas());
    tile->setGeometry(QRect(QPoint(10 + 132 * k, 10), QPoint(131 + 132 * k, 131)));
    SetDlgItemId(tile, kFirstTileId + k);
    tile->SetIndex(k);
    tile->SetId(imageId);
    tile->SetBackground(0xFFFFFF);
    tile->show();
    return tile;
}

// A page's tiles go once the event that may have come from one of them is over.
void DestroyStripTiles(std::vector<CCaptionTile*>& tiles, CViewCtrl* strip) {
    for (CCaptionTile* t : tiles) {
        t->hide();
        t->deleteLater();
    }
    tiles.clear();
    if (strip) {
        strip->ClearSelection();
        strip->Canvas()->update();
    }
}

void SetStripSize(CViewCtrl* strip, int tiles) {
    strip->SetScrollSizes(tiles > 0 ? QSize(132 * tiles + 10, 10) : QSize(1, 1));
}

} // namespace

// --- details page --------------------------------------------------------------------------------

CProjDetailsView::CProjDetailsView(CProjectView* listView, QWidget* parent)
    : QWidget(parent), m_listView(listView) {
    setFixedSize(DluRect(0, 0, 450, 250).size());
    BuildDialogItems(this, kDetailsTemplate, [](const DlgItemTemplate& row, QWidget* p) -> QWidget* {
        if (row.id == IDC_PROJ_READYDATE) {
            auto* d = new QDateEdit(p);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            return d;
        }
        return MakeViewItem(row, p);
    });
    // Scanning and sending are in the template without being shown.
    for (int id : {IDC_PROJ_SCAN, IDC_PROJ_SEND})
        DlgItem(this, id)->hide();
    SetDlgItemText(this, 1136, QStringLiteral(":"));
    for (const DetailsEdit& e : kDetailsEdits) {
        QWidget* w = DlgItem(this, e.id);
        if (auto* l = qobject_cast<QLineEdit*>(w))
            connect(l, &QLineEdit::textChanged, this, &CProjDetailsView::OnEdited);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connect(m, &QPlainTextEdit::textChanged, this, &CProjDetailsView::OnEdited);
    }
    if (auto* d = DlgItemAs<QDateEdit>(this, IDC_PROJ_READYDATE))
        connect(d, &QDateEdit::dateChanged, this, &CProjDetailsView::OnEdited);
    auto sendOnClick = [this](int id, int msg) {
        if (auto* b = DlgItemAs<CImageButton>(this, id))
            connect(b, &CImageButton::clicked, this, [this, msg] { SendAppMessage(m_listView, msg); });
    };
    sendOnClick(IDC_PROJ_NEWPLAN, WM_PROJ_NEWPLAN);
    sendOnClick(IDC_PROJ_PRODUCTS, WM_PROJ_CHOOSEPRODUCTS);
    sendOnClick(IDC_PROJ_PRINTINFO, WM_PROJ_PRINTINFO);
    if (auto* b = DlgItemAs<CImageButton>(this, IDC_PROJ_SCAN))
        connect(b, &CImageButton::clicked, this, &CProjDetailsView::OnScan);
    DataToControls();
}

CProjDetailsView::~CProjDetailsView() {
    DestroyTiles();
    m_scanner.reset(); // unloads the source manager
}

void CProjDetailsView::OnScan() {
    if (!m_scanner) m_scanner = std::make_unique<CProjScanner>(this);
    m_scanner->Scan();
}

bool CProjDetailsView::event(QEvent* e) {
    if (m_scanner && m_scanner->ProcessMessage(e)) return true;
    return QWidget::event(e);
}

void CProjDetailsView::OnInitialUpdate() {
    if (!m_initialised) {
        m_initialised = true;
        SetUpButton(this, IDC_PROJ_SCAN, 248, "IDS_SCAN_IMAGE");
        SetUpButton(this, IDC_PROJ_PRODUCTS, 249, "IDS_SELECT_PRODUCTS");
        SetUpButton(this, IDC_PROJ_NEWPLAN, 185, "IDS_NEW_PLAN");
        SetUpButton(this, IDC_PROJ_PRINTINFO, 189, "IDS_PRINT_INFO");
        SetUpButton(this, IDC_PROJ_SEND, 187, "IDS_SEND_IMAGE");
        m_strip = new CViewCtrl(this);
        m_strip->CreateFromStatic(IDC_PROJ_STRIP, this);
        m_strip->SetLargeCells(1);
        m_strip->SetScrollSizes(QSize(1, 1));
        AttachBackgroundPicture(this);
    }
    const std::pair<int, const char*> texts[] = {
        {1085, "IDS_PROJ_NAME"},   {1086, "IDS_ADDR"},        {1087, "IDS_POST_NUMBER"},
        {1128, "IDS_POST_OFFICE"}, {1129, "IDS_READY_DATE"},  {1130, "IDS_CONTACT_PERSON"},
        {1131, "IDS_ADDR"},        {1132, "IDS_POST_NUMBER"}, {1133, "IDS_POST_OFFICE"},
        {1134, "IDS_PHONE"},       {1180, "IDS_EMAIL"},       {1135, "IDS_KLO"},
    };
    for (const auto& [id, key] : texts)
        SetLabel(this, id, key);
}

void CProjDetailsView::paintEvent(QPaintEvent* e) {
    if (!HasBackgroundPicture(this)) QPainter(this).fillRect(rect(), QColor::fromRgb(kGround));
    QWidget::paintEvent(e);
}

void CProjDetailsView::DataToControls() {
    for (const DetailsEdit& e : kDetailsEdits)
        SetEditText(this, e.id, m_details.*e.field);
    Quietly(DlgItemAs<QDateEdit>(this, IDC_PROJ_READYDATE),
            [&](QDateEdit* d) { d->setDate(m_details.readyDate); });
}

void CProjDetailsView::ControlsToData() {
    for (const DetailsEdit& e : kDetailsEdits) {
        QWidget* w = DlgItem(this, e.id);
        if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m_details.*e.field = m->toPlainText();
        else
            m_details.*e.field = ControlText(w);
    }
    if (auto* d = DlgItemAs<QDateEdit>(this, IDC_PROJ_READYDATE)) m_details.readyDate = d->date();
}

void CProjDetailsView::OnEdited() {
    ControlsToData();
    SendAppMessage(m_listView, WM_PROJ_DETAILSCHANGED);
}

void CProjDetailsView::DestroyTiles() {
    // A tile may be the one whose double-click got us here.
    DestroyStripTiles(m_tiles, m_strip);
    m_tileImageIds.clear();
}

void CProjDetailsView::Clear() {
    m_details = ProjectDetails();
    m_details.readyDate = QDate::currentDate();
    DestroyTiles();
    if (m_strip) SetStripSize(m_strip, 0);
    DataToControls();
}

void CProjDetailsView::ShowProject(const CProjectData& p) {
    m_details.name = p.name;
    m_details.address = p.address;
    m_details.postalCode = p.postalCode;
    m_details.postOffice = p.postOffice;
    m_details.contact = p.contact;
    m_details.contactAddress = p.contactAddress;
    m_details.contactPostalCode = p.contactPostalCode;
    m_details.contactPostOffice = p.contactPostOffice;
    m_details.contactPhone = p.contactPhone;
    m_details.contactPhone2 = p.contactPhone2;
    m_details.email = p.email;
    m_details.notes = p.notes;
    const QDateTime ready = QDateTime::fromSecsSinceEpoch(p.readyDate);
    m_details.readyDate = ready.date();
    m_details.hourText = QString::number(ready.time().hour());
    m_details.minuteText = QStringLiteral("%1").arg(ready.time().minute(), 2, 10, QLatin1Char('0'));
    DataToControls();
}

void CProjDetailsView::ShowImages(const CProjectData& project) {
    DestroyTiles();
    if (!m_strip) return;
    int k = 0;
    for (const CProjImageData& image : project.images) {
        CProjImageTile* tile = MakeImageTile(m_strip, k, image.imageId);
        // A double-click asks for the image's status: the tile reports it as an order to fetch.
        tile->SetOwnImage(1);
        tile->SetOrder(image.record.jobNumber, 0);
        const bool ready = image.record.received == 1;
        tile->SetCaptions(QStringLiteral("Id: %1").arg(image.record.jobNumber),
                          LookupString(ready ? "IDS_READY" : "IDS_UNDER_MASKING"));
        tile->SetCaption2Color(ready ? 0x00FF00 : 0xC80000);
        tile->SetThumbnails({ProjectImagePath(project.id, image.imageId, "tbn")});
        m_tiles.push_back(tile);
        m_tileImageIds.push_back(image.imageId);
        ++k;
    }
    SetStripSize(m_strip, k);
}

intptr_t CProjDetailsView::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_PROJ_CLEARDETAILS:
        Clear();
        return 1;
    case WM_PROJ_SHOWDETAILS:
        if (lParam) ShowProject(*reinterpret_cast<const CProjectData*>(lParam));
        return 1;
    case WM_PROJ_SHOWIMAGES:
        if (lParam) ShowImages(*reinterpret_cast<const CProjectData*>(lParam));
        return intptr_t(m_tiles.size());
    case WM_FETCH_OWN_IMAGE: {
        // From a tile: its index; the list view wants the image id.
        const int k = int(wParam);
        if (k < 0 || k >= int(m_tileImageIds.size())) return 0;
        return SendAppMessage(m_listView, WM_FETCH_OWN_IMAGE, m_tileImageIds[size_t(k)]);
    }
    default:
        return 0;
    }
}

// --- plan page ---------------------------------------------------------------------------------------

CProjPlanView::CProjPlanView(CProjectView* listView, QWidget* parent)
    : QWidget(parent), m_listView(listView) {
    setFixedSize(DluRect(0, 0, 450, 260).size());
    BuildDialogItems(this, kPlanTemplate, [](const DlgItemTemplate& row, QWidget* p) -> QWidget* {
        if (row.id == IDC_PLAN_PARTS) return new CColorListBox(p);
        return MakeViewItem(row, p);
    });
    DlgItem(this, IDC_PLAN_PAINT)->hide();
    if (auto* e = DlgItemAs<QLineEdit>(this, IDC_PLAN_NAME))
        connect(e, &QLineEdit::textChanged, this, [this] {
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
    m_strip->SetScrollSizes(QSize(1, 1));
    update();
}

void CProjPlanView::paintEvent(QPaintEvent* e) {
    QPainter(this).fillRect(rect(), QColor::fromRgb(kGround));
    QWidget::paintEvent(e);
}

void CProjPlanView::DataToControls() {
    SetEditText(this, IDC_PLAN_NAME, m_planName);
    SetEditText(this, IDC_PROJ_NOTES, m_info);
}

void CProjPlanView::ControlsToData() {
    m_planName = GetDlgItemText(this, IDC_PLAN_NAME);
    if (auto* m = DlgItemAs<QPlainTextEdit>(this, IDC_PROJ_NOTES)) m_info = m->toPlainText();
}

void CProjPlanView::ShowPlan(const CPlanData& plan) {
    m_planName = plan.name;
    m_info = plan.info;
    m_planId = plan.id;
    m_pageIndex = plan.listPosition;
    DataToControls();
}

void CProjPlanView::DestroyTiles() {
    // A tile may be the one whose double-click got us here.
    DestroyStripTiles(m_tiles, m_strip);
    m_pending.clear();
}

int CProjPlanView::ShowImages(const CProjectData& project) {
    DestroyTiles();
    m_pending.clear();
    if (!m_strip) return 0;
    for (const CProjImageData& image : project.images) {
        if (image.record.received != 1) continue;
        m_pending.push_back({image.imageId, image.record.jobNumber,
                             ProjectPlanThumbnailPath(project.id, image.imageId, m_planId),
                             ProjectImagePath(project.id, image.imageId, "tbn")});
    }
    const int count = int(m_pending.size());
    SetStripSize(m_strip, count);
    if (isVisible()) MakeTiles();
    return count;
}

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

const std::vector<CCaptionTile*>& CProjPlanView::Tiles() {
    MakeTiles();
    return m_tiles;
}

void CProjPlanView::showEvent(QShowEvent* e) {
    MakeTiles();
    QWidget::showEvent(e);
}

void CProjPlanView::OnDelete() {
    const QString blank = QStringLiteral(" ");
    if (ProgramMessageBox(LookupString("IDS_DELTE_PLAN_DATA"), &blank, MB_YESNO) == IDYES)
        SendAppMessage(m_listView, WM_PROJ_DELETEPLAN);
}

void CProjPlanView::Paint() {
    if (m_selectedImageId < 0) return;
    ControlsToData();
    SendAppMessage(m_listView, WM_PROJ_PAINTIMAGE);
}

intptr_t CProjPlanView::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_PROJ_SHOWPLAN:
        if (lParam) ShowPlan(*reinterpret_cast<const CPlanData*>(lParam));
        return 1;
    case WM_PROJ_SHOWIMAGES:
        return lParam ? ShowImages(*reinterpret_cast<const CProjectData*>(lParam)) : 0;
    case WM_PROJ_SETTABINDEX:
        m_pageIndex = int(wParam);
        return 1;
    case WM_PROJ_IMAGESELECTED:
        return 0;
    case WM_TILE_CLICKED:
        m_selectedImageId = int32_t(lParam);
        SendAppMessage(m_listView, WM_PROJ_SELECTIMAGE, m_pageIndex, m_selectedImageId);
        return 1;
    case WM_OPEN_IMAGE:
        m_selectedImageId = int32_t(lParam);
        Paint();
        return 1;
    default:
        return 0;
    }
}

// --- list view ---------------------------------------------------------------------------------------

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
        m_store.Select(sel.isEmpty() ? -1 : m_list->indexOfTopLevelItem(sel.first()));
        ++m_selectionChanges;
        ShowSelectedProject(true);
    });
    // A click on the row that is already selected changes no selection; it shows the project
    // again, asking anew for its images still being masked. A click that selected the row has
    // shown it already.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] {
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
        delete m_list->takeTopLevelItem(row);
        m_list->clearSelection();
    }
    m_store.Select(-1);
    SendAppMessage(DetailsPage(), WM_PROJ_CLEARDETAILS);
}

void CProjectView::OnSaveProject() {
    m_store.SaveProject();
}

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
        CProjPlanView* page = PlanPage(plan.listPosition);
        SendAppMessage(page, WM_PROJ_SHOWPLAN, 0, reinterpret_cast<intptr_t>(&plan));
        SendAppMessage(page, WM_PROJ_SHOWIMAGES, 0, reinterpret_cast<intptr_t>(p));
    }
    if (fetch) {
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
    m_store.DetailsChanged(page->Details());
    SetRowTexts(row);
}

void CProjectView::OnNewPlan() {
    CPlanData* plan = m_store.NewPlan();
    if (!plan) return;
    const CPlanData shown = *plan;
    AddPlanPage(shown, true);
    SendAppMessage(PlanPage(shown.listPosition), WM_PROJ_SHOWPLAN, 0, reinterpret_cast<intptr_t>(plan));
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
    const int32_t planId = GetCurrentPlanId();
    m_tabs->setCurrentIndex(0);
    const std::vector<int> moved = m_store.DeletePlan(planId, a);
    // The page's own delete button is still in its click: the page goes after it.
    QWidget* page = m_tabs->widget(a);
    m_tabs->removeTab(a);
    page->hide();
    page->deleteLater();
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
    if (SendToOwner(this, WM_FETCH_IMAGE, image->record.jobNumber,
                    reinterpret_cast<intptr_t>(&image->record.orderDate)) != 1)
        return;
    m_store.LoadImageStatus(*p);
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
    dlg.SetEntries(&entries);
    dlg.SetProducts(m_db && m_db->IsOpen() ? DatabaseProducts(m_db->Root()) : QStringList());
    SubstitutesRunner()(dlg);
    m_store.SaveSubstitutes(entries);
}

void CProjectView::OnPrintProjectInfo() {
    if (m_store.SelectedRow() < 0 || !m_store.Current()) return;
    PrintProject(*m_store.Current(), this);
}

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
