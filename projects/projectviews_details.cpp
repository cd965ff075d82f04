/*
 * Runs the page that edits one project's details and shows its image strip. ShowProject copies a
 * project into m_details and from there into the controls; an edit goes the other way through
 * OnEdited, which refreshes m_details and tells the list view, and that view reads Details() and
 * does the storing. ShowImages rebuilds the strip's tiles as a whole and needs OnInitialUpdate to
 * have made the strip. A scanner is made at the first scan and from then on sees the page's events
 * first.
 */
#include "projects/projectlayout.h"
#include "projects/projectviews.h"
#include "projects/projectviews_shared.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectscanner.h"
#include "ui/backgroundpicture.h"
#include "ui/imagebutton.h"
#include "ui/viewctrl.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

using namespace projectviews;

namespace {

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
// One table drives three loops: connecting textChanged, filling the controls and reading them
// back. A field added here joins all three, but ShowProject still has to copy it from the project.
// The ready date sits in a date control and is handled separately.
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

} // namespace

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
        // Single-line and multi-line edits share no common textChanged signal, so the type is
        // tested before connecting.
        QWidget* w = DlgItem(this, e.id);
        if (auto* l = qobject_cast<QLineEdit*>(w))
            connect(l, &QLineEdit::textChanged, this, &CProjDetailsView::OnEdited);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connect(m, &QPlainTextEdit::textChanged, this, &CProjDetailsView::OnEdited);
    }
    if (auto* d = DlgItemAs<QDateEdit>(this, IDC_PROJ_READYDATE))
        connect(d, &QDateEdit::dateChanged, this, &CProjDetailsView::OnEdited);
    // The click handler copies msg, as the parameter is gone by then, but reads m_listView at the
    // click; being a QPointer, that is null once the view has been deleted.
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

// The scanner keeps a bare pointer to this page, so it must be gone before the page is. The
// destructor stands in this file because the header only declares CProjScanner, and unique_ptr
// needs the full type to delete it.
CProjDetailsView::~CProjDetailsView() {
    DestroyTiles();
    m_scanner.reset(); // unloads the source manager
}

void CProjDetailsView::OnScan() {
    // Made at the first scan and kept afterwards, because event() has to pass it the messages that
    // arrive once Scan has returned.
    if (!m_scanner) m_scanner = std::make_unique<CProjScanner>(this);
    m_scanner->Scan();
}

bool CProjDetailsView::event(QEvent* e) {
    // True from the scanner means the event was its own and goes no further. Before the first scan
    // events take the normal way.
    if (m_scanner && m_scanner->ProcessMessage(e)) return true;
    return QWidget::event(e);
}

void CProjDetailsView::OnInitialUpdate() {
    // The strip, the buttons and the background are set up once; a repeated call would otherwise
    // make a second strip. The label texts below are set on each call.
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
    // Set through Quietly because a dateChanged reaching OnEdited here would send the data just
    // shown back to the list view as an edit by the user.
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
    // The list view calls Details() while handling the message, so m_details has to be current
    // before it is sent. This runs at each change of text, so the row in the list follows the
    // typing.
    ControlsToData();
    SendAppMessage(m_listView, WM_PROJ_DETAILSCHANGED);
}

void CProjDetailsView::DestroyTiles() {
    // A tile may be the one whose double-click got us here.
    DestroyStripTiles(m_tiles, m_strip);
    // Indexes in this list match m_tiles, so the two are emptied together; a stale id would let a
    // tile's index lead to an image of the project shown before.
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
    // The stored seconds since 1970 become local time here and are split into the date control and
    // two text fields. A project due at 9:05 shows "9" and "05": the minute is padded to two
    // digits, the hour is not.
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
        // Only the value 1 counts as finished; other values show the image as still being masked.
        const bool ready = image.record.received == 1;
        tile->SetCaptions(QStringLiteral("Id: %1").arg(image.record.jobNumber),
                          LookupString(ready ? "IDS_READY" : "IDS_UNDER_MASKING"));
        tile->SetCaption2Color(ready ? 0x00FF00 : 0xC80000);
        tile->SetThumbnails({ProjectImagePath(project.id, image.imageId, "tbn")});
        m_tiles.push_back(tile);
        // Stored in step with m_tiles, so position k gives the image id. For images 12 and 7 a
        // double-click on the second tile reports 1, and index 1 here leads back to image 7.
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
        // Answers the number of tiles now in the strip; a null project leaves them as they were.
        return intptr_t(m_tiles.size());
    case WM_FETCH_OWN_IMAGE: {
        // From a tile: its index; the list view wants the image id.
        const int k = int(wParam);
        if (k < 0 || k >= int(m_tileImageIds.size())) return 0;
        // If the image has arrived, the list view sends WM_PROJ_SHOWIMAGES back during this call
        // and the tiles, the clicked one included, are replaced; nothing after it may rely on k or
        // on a tile.
        return SendAppMessage(m_listView, WM_FETCH_OWN_IMAGE, m_tileImageIds[size_t(k)]);
    }
    default:
        return 0;
    }
}
