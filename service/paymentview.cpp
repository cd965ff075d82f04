/*
 * Builds one row per order on the payment page and turns clicks in a row into messages. A row
 * keeps its state in public members; SetOrderKind and SetPayCode change them and push them to the
 * controls, while a click pulls the controls back into the members first. OnOption then reports
 * the change through the view, which passes it to the page, and directly to the main window. The
 * view itself only supplies the scrolled canvas that the rows are children of, so it has to exist
 * before any row.
 */
#include "service/paymentview.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/picturefile.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/orderdata.h"
#include "service/core/ordersend.h"
#include "ui/backgroundpicture.h"
#include "ui/colorlabel.h"
#include "ui/imageradiobutton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

namespace {

using R = CPayCtrl;
// The columns follow the thumbnail, which ends at x = 132: the options take 140 to 380 and the pay
// code 390 to 525, just inside the row's width of 530.
constexpr int kColumnA = 140, kColumnAW = 240;
constexpr int kColumnB = 390, kColumnBW = 135;
// Slots are 22 pixels apart and 20 high, so neighbours keep a gap of 2. Slot 3 starts at y = 76,
// and the fast delivery line, placed by the same sum for slot 4, at 98.
QRect OptionRect(int slot) {
    return QRect(kColumnA, 10 + 22 * slot, kColumnAW, 20);
}

// Form 278. The two sets of kinds share their rows: a user sees one set only.
const DlgItemTemplate kRow[] = {
    {R::IDC_INDOOR, CtlClass::Custom, OptionRect(0), "IDS_INDOOR_IMAGE"},
    {R::IDC_OUTDOOR, CtlClass::Custom, OptionRect(1), "IDS_OUTDOOR_IMAGE"},
    {R::IDC_FAST_IMAGE, CtlClass::Custom, OptionRect(2), "IDS_FAST_DELIVERY"},
    {R::IDC_ECONOMY, CtlClass::Custom, OptionRect(0), "IDS_ECONOMY_QUALITY"},
    {R::IDC_GOOD, CtlClass::Custom, OptionRect(1), "IDS_GOOD_QUALITY"},
    {R::IDC_HIGH, CtlClass::Custom, OptionRect(2), "IDS_HIGH_QUALITY"},
    {R::IDC_HOUSING, CtlClass::Custom, OptionRect(3), "IDS_HOUSING_ORGANIZATION"},
    {R::IDC_FAST_DELIVERY, CtlClass::CheckBox, QRect(kColumnA, 10 + 22 * 4, 20, 20), nullptr},
    {R::IDC_FAST_LABEL, CtlClass::Custom, QRect(kColumnA + 20, 10 + 22 * 4, kColumnAW - 20, 20),
     "IDS_FAST_DELIVERY"},
    {R::IDC_PAY_CODE_LABEL, CtlClass::Custom, QRect(kColumnB, 10, kColumnBW, 20), "IDS_PAY_CODE"},
    {R::IDC_PAY_CODE, CtlClass::Edit, QRect(kColumnB, 32, kColumnBW, 24), nullptr},
};
// The kind options by their index (OrderKind 0 to 6).
constexpr int kKindControls[kOrderKindCount] = {R::IDC_INDOOR,  R::IDC_OUTDOOR, R::IDC_FAST_IMAGE,
                                                R::IDC_ECONOMY, R::IDC_GOOD,    R::IDC_HIGH,
                                                R::IDC_HOUSING};
// A thumbnail is small; a file that declares more pixels than this is not read.
constexpr int64_t kMaxThumbnailPixels = 1024 * 1024;

} // namespace

// --- CPayThumbnail ---------------------------------------------------------------------------------

CPayThumbnail::CPayThumbnail(QWidget* parent) : QWidget(parent) {
    // The tile can take focus by click and by Tab, besides receiving it from OnOption.
    setFocusPolicy(Qt::StrongFocus);
}

// The result replaces the former image even when nothing could be read, so a failed load never
// leaves an earlier picture in the row.
bool CPayThumbnail::LoadImage(const QString& path) {
    PictureOptions options;
    options.maxPixels = kMaxThumbnailPixels;
    m_image = ReadPictureFile(path, options);
    update();
    return !m_image.isNull();
}

void CPayThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull()) {
        // Fitted to the tile inside its border, centred.
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        // Small pictures are enlarged too. In the 122 x 100 tile the inner area is 120 x 98, so a
        // 400 x 300 picture becomes 120 x 90 and starts at y = 1 + (98 - 90) / 2 = 5.
        const QSize size = m_image.size().scaled(inner.size(), Qt::KeepAspectRatio);
        const QRect target(inner.x() + (inner.width() - size.width()) / 2,
                           inner.y() + (inner.height() - size.height()) / 2, size.width(), size.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height; without the -1
    // the right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- CPayCtrl --------------------------------------------------------------------------------------

CPayCtrl::CPayCtrl(CPaymentView* view, const QRect& rect, QWidget* mainWindow)
    : QWidget(view->Canvas()), m_view(view), m_mainWindow(mainWindow) {
    // The canvas may already be on screen when a row is added, and Qt keeps such a late child
    // hidden until it is shown explicitly.
    setGeometry(rect);
    OnInitialUpdate();
    show();
}

void CPayCtrl::OnInitialUpdate() {
    const QFont font = MakeFont(QStringLiteral("Arial"), 14, FW_NORMAL);
    setFont(font);
    // The two label ids are tested first because their rows are Custom as well and would otherwise
    // become radio buttons. Null leaves the check box and the edit field to the builder.
    BuildDialogItems(this, kRow, [](const DlgItemTemplate& row, QWidget* parent) -> QWidget* {
        if (row.id == IDC_FAST_LABEL || row.id == IDC_PAY_CODE_LABEL) return new CColorLabel(parent);
        if (row.cls == CtlClass::Custom) return new CImageRadioButton(parent, true);
        return nullptr;
    });
    // The check box is its mark alone; its label stands beside it.
    QWidget* fastBox = DlgItem(this, IDC_FAST_DELIVERY);
    fastBox->resize(std::max(fastBox->width(), fastBox->sizeHint().width()), fastBox->height());
    m_thumbnail = new CPayThumbnail(this);
    SetDlgItemId(m_thumbnail, IDC_THUMBNAIL);
    m_thumbnail->setGeometry(10, 10, 122, 100);
    m_thumbnail->show();

    // Runs after the thumbnail is made so that it covers every child. Controls without a text key,
    // such as the pay code field, get the font only. An option 240 wide gets its tooltip once the
    // text exceeds 222 pixels.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setFont(font);
        const QString key = GetDlgItemTextKey(w);
        if (key.isEmpty()) continue;
        const QString text = LookupString(key);
        if (auto* label = qobject_cast<CColorLabel*>(w))
            label->SetWindowText(text);
        else
            SetControlText(w, text);
        // A text too long for its place shows whole as a tooltip.
        if (w->fontMetrics().horizontalAdvance(text) > w->width() - 18) w->setToolTip(text);
    }
    if (auto* label = qobject_cast<CColorLabel*>(DlgItem(this, IDC_PAY_CODE_LABEL)))
        label->SetBkColor(0xD1D1D1);
    // The code is for display: UpdateData writes it to the field but never reads it back.
    if (auto* edit = DlgItemAs<QLineEdit>(this, IDC_PAY_CODE)) edit->setReadOnly(true);

    // Controls of the set not shown are hidden, not removed, so UpdateData can still go through
    // all seven kinds without a null check.
    const bool finnish = IsFinnishUser();
    for (int id : {IDC_INDOOR, IDC_OUTDOOR, IDC_FAST_IMAGE})
        DlgItem(this, id)->setVisible(finnish);
    for (int id : {IDC_ECONOMY, IDC_GOOD, IDC_HIGH, IDC_FAST_DELIVERY, IDC_FAST_LABEL})
        DlgItem(this, id)->setVisible(!finnish);
    DlgItem(this, IDC_HOUSING)->setVisible(true);

    // The clicked signal comes after the button's state has changed, so OnOption reads the new
    // choice. Setting a check mark from code does not emit it, so UpdateData(false) cannot be
    // mistaken for a user's click.
    for (int id : kKindControls)
        connect(DlgItemAs<QAbstractButton>(this, id), &QAbstractButton::clicked, this,
                [this, id] { OnOption(id); });
    connect(DlgItemAs<QAbstractButton>(this, IDC_FAST_DELIVERY), &QAbstractButton::clicked, this,
            [this] { OnOption(IDC_FAST_DELIVERY); });
    AttachBackgroundPicture(this);
}

// For example, 4 gives kind 4 without fast delivery and 104 gives kind 4 with it. A value outside
// both ranges, such as 101, leaves the members as they were and only rewrites the controls.
void CPayCtrl::SetOrderKind(int32_t k) {
    if (k >= 0 && k < kOrderKindCount) {
        kind = k;
        fastDelivery = 0;
    } else if (k >= 100 + KIND_ECONOMY && k <= 100 + KIND_HOUSING) {
        kind = k - 100;
        fastDelivery = 1;
    }
    UpdateData(false);
}

// Only the enabled state of the fast options changes, not the kind or the fast delivery flag, so
// this and SetOrderKind can be called in either order. An empty code enables nothing again.
void CPayCtrl::SetPayCode(const QString& code) {
    payCode = code;
    if (!payCode.isEmpty()) {
        // The code pays for standard delivery only.
        DlgItem(this, IDC_FAST_IMAGE)->setEnabled(false);
        DlgItem(this, IDC_FAST_DELIVERY)->setEnabled(false);
        DlgItem(this, IDC_FAST_LABEL)->setEnabled(false);
    }
    UpdateData(false);
}

// When reading, a row with no option checked keeps its former kind, which is -1 in a new row. When
// writing, signals are blocked so that listeners do not see the update as a change.
void CPayCtrl::UpdateData(bool fromControls) {
    auto* fast = DlgItemAs<QCheckBox>(this, IDC_FAST_DELIVERY);
    if (fromControls) {
        for (int k = 0; k < kOrderKindCount; ++k)
            if (DlgItemAs<QAbstractButton>(this, kKindControls[k])->isChecked()) kind = k;
        fastDelivery = fast->isChecked() ? 1 : 0;
        return;
    }
    for (int k = 0; k < kOrderKindCount; ++k) {
        auto* b = DlgItemAs<QAbstractButton>(this, kKindControls[k]);
        const QSignalBlocker block(b);
        b->setChecked(k == kind);
    }
    {
        const QSignalBlocker block(fast);
        fast->setChecked(fastDelivery != 0);
    }
    SetDlgItemText(this, IDC_PAY_CODE, payCode);
}

// The members must be read from the controls first, since the new order type is worked out from
// them. The page receives the kind and the main window the product code, both with the job number;
// when no change results, neither is told.
void CPayCtrl::OnOption(int control) {
    UpdateData(true);
    const auto change = service::OrderTypeForControl(control, kind, fastDelivery != 0);
    if (change) {
        SendAppMessage(m_view, WM_ORDER_TYPE_CHANGED, jobNumber, change->kind);
        if (m_mainWindow) SendAppMessage(m_mainWindow, WM_ORDER_TYPE_CHANGED, jobNumber, change->productCode);
    }
    // Takes keyboard focus off the clicked option, so that a following key press such as Space
    // does not operate it again.
    m_thumbnail->setFocus();
    if (QWidget* w = DlgItem(this, control)) w->update();
}

// --- CPaymentView ----------------------------------------------------------------------------------

namespace {
// The rows' canvas, grey where no row covers it.
class PaymentCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(0xD1D1D1));
    }
};
} // namespace

// The canvas keeps the size given by SetScrollSizes because the area may not resize it, and it
// must be set before that call, which works on widget(). The viewport gets the same grey to cover
// whatever the canvas leaves free.
CPaymentView::CPaymentView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::StyledPanel);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* canvas = new PaymentCanvas;
    setWidget(canvas);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, ToQColor(0xD1D1D1));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    SetScrollSizes(100, 100);
}

// The page is remembered only after the placeholder was replaced; until then OnAppMessage drops
// order changes and answers 0.
bool CPaymentView::CreateInPlace(int id, QWidget* parent) {
    if (!ReplaceDlgItem(this, id, parent)) return false;
    m_page = parent;
    show();
    return true;
}

// With rows of 530 the width is at least 550; a viewport of 640 makes it 640. The width is
// measured at the call, so a view that grows later shows the viewport's grey beside the canvas.
void CPaymentView::SetScrollSizes(int width, int height) {
    // Nothing scrolls sideways: the canvas is as wide as the view and the rows with their margins.
    widget()->resize(std::max({width, viewport()->width(), CPayCtrl::kWidth + 20}), height);
}

intptr_t CPaymentView::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    if (msg == WM_ORDER_TYPE_CHANGED && m_page) return SendAppMessage(m_page, msg, wParam, lParam);
    return 0;
}
