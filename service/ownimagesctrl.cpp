#include "service/ownimagesctrl.h"

#include "platform/dlgtemplate.h"
#include "platform/messages.h"
#include "platform/stringtable.h"
#include "service/core/orderdata.h"
#include "service/wizardsheet.h"
#include "ui/backgroundpicture.h"
#include "ui/colorlabel.h"
#include "ui/controlstyles.h"
#include "ui/imagebutton.h"
#include "ui/resourcebitmap.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kMargin = 4;
constexpr int kGap = 1;
} // namespace

COwnImagesCtrl::COwnImagesCtrl() = default;

void COwnImagesCtrl::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setGeometry(rect);
    SetDlgItemId(this, id);
    hide();
    // Form 309: the picture, the four labels and the send button.
    auto* picture = new QLabel(this);
    SetDlgItemId(picture, IDC_PICTURE);
    picture->setPixmap(QPixmap::fromImage(LoadResourceBitmap(256)));
    picture->setAlignment(Qt::AlignCenter);
    m_help1 = new CColorLabel(this);
    SetDlgItemId(m_help1, IDC_HELP1);
    m_help2 = new CColorLabel(this);
    SetDlgItemId(m_help2, IDC_HELP2);
    m_help3 = new CColorLabel(this);
    SetDlgItemId(m_help3, IDC_HELP3);
    m_send = new CImageButton(this, BS_PUSHBUTTON);
    SetDlgItemId(m_send, IDC_SEND);
    m_send->setFont(CColorLabel::ControlFont());
    m_prices = new CColorLabel(this);
    SetDlgItemId(m_prices, IDC_PRICES);
    connect(m_send, &QAbstractButton::clicked, this, &COwnImagesCtrl::OnSendImage);
    OnInitialUpdate();
}

void COwnImagesCtrl::OnInitialUpdate() {
    // Normal bitmap only, black text, caption left and centred vertically, flat; the grey of
    // the panel in every state.
    SetUpImageButton(m_send, 264, 0, 0, QString(), QString(), DT_LEFT, 9);
    // The button is as large as its picture (the panel's set-up does not size it to its content).
    m_send->resize(m_send->ImageSize() + QSize(6, 6));
    for (int slot :
         {CImageButton::SLOT_NORMAL_BK, CImageButton::SLOT_HOVER_BK, CImageButton::SLOT_PRESSED_BK})
        m_send->SetColor(slot, kPanelColor);
    for (CColorLabel* l : {m_help3, m_prices, m_help2, m_help1})
        l->SetBkColor(kPanelColor);
    AttachBackgroundPicture(this);
    SetLanguageTexts();
}

CColorLabel* COwnImagesCtrl::Label(int id) const {
    switch (id) {
    case IDC_HELP1:
        return m_help1;
    case IDC_HELP2:
        return m_help2;
    case IDC_HELP3:
        return m_help3;
    case IDC_PRICES:
        return m_prices;
    default:
        return nullptr;
    }
}

void COwnImagesCtrl::SetLanguageTexts() {
    if (!m_send) return;
    m_help1->setText(LookupString("IDS_SEND_HELP1"));
    m_help2->setText(LookupString(IsFinnishUser() ? "IDS_SEND_HELP2" : "IDS_SEND_HELP4"));
    m_help3->setText(LookupString("IDS_SEND_HELP3"));
    m_send->setText(LookupString("IDS_SEND_IMAGE"));
    m_send->SetTipText(LookupString("IDS_SEND_TO_SERVICEL"), true);
    FitCaptionBesideIcon(m_send, false);
    LayOut();
    for (CColorLabel* l : {m_help3, m_prices, m_help2, m_help1})
        l->update();
}

void COwnImagesCtrl::OnSendImage() {
    SendToOwner(this, WM_SEND_OWN_IMAGE, 0, 0);
}

void COwnImagesCtrl::LayOut() {
    if (!m_send) return;
    const int w = width() - 2 * kMargin;
    int y = kMargin;
    if (QWidget* picture = DlgItem(this, IDC_PICTURE)) {
        picture->setGeometry(kMargin, y, w, 70);
        y += 70 + kGap;
    }
    for (CColorLabel* l : {m_help1, m_help3}) {
        const int h =
            QFontMetrics(l->font()).boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, l->text()).height();
        l->setGeometry(kMargin, y, w, h);
        y += h + kGap;
    }
    m_send->move((width() - m_send->width()) / 2, y);
    y += m_send->height() + 2 * kGap;
    // The second help text names the rows of the price text line by line (its lines follow the
    // same locale rule as the prices), so the two stand side by side: names on the left, the
    // prices right-aligned in a column of their own.
    const int column = PriceColumnWidth();
    m_help2->setGeometry(kMargin, y, std::max(0, w - column - kGap), std::max(0, height() - kMargin - y));
    m_prices->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_prices->setGeometry(kMargin + w - column, y, column, std::max(0, height() - kMargin - y));
}

int COwnImagesCtrl::PriceColumnWidth() const {
    // Room for a delivery time or an amount with a currency symbol of a few letters.
    return QFontMetrics(m_prices->font()).horizontalAdvance(QStringLiteral("8888.88 MMM")) + 2;
}

void COwnImagesCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void COwnImagesCtrl::paintEvent(QPaintEvent*) {
    // The panel's own grey over its whole area; the controls paint themselves.
    QPainter p(this);
    p.fillRect(rect(), ToQColor(kPanelColor));
}
