#include "service/ownimagesctrl.h"

#include "platform/messages.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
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
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 4;
constexpr int kGap = 1;
constexpr int kPictureHeight = 70;

// How far one line of `text` reaches above and below its baseline as drawn: the fallback fonts
// it takes count, so a Chinese name reaches further than the digits of its price.
void LineExtent(const QFont& font, const QString& text, int& ascent, int& descent) {
    const QFontMetrics fm(font);
    ascent = std::max(ascent, fm.ascent());
    descent = std::max(descent, fm.descent());
    if (text.isEmpty()) return;
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    ascent = std::max(ascent, int(std::ceil(line.ascent())));
    descent = std::max(descent, int(std::ceil(line.descent())));
}
} // namespace

// One cell of the price list: a single line on the panel's grey, drawn on the baseline the row
// gives, cut short with "…" (the whole text as tooltip) when it is wider than the cell.
class CPriceRowCell : public QLabel {
public:
    CPriceRowCell(QWidget* parent, bool rightAligned) : QLabel(parent), m_right(rightAligned) {
        setFont(CColorLabel::ControlFont());
        setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    void SetWholeText(const QString& text) {
        m_whole = text;
        Fit();
    }
    QString WholeText() const { return m_whole; }
    // The cell's place in the list and the row's baseline from its top.
    void Place(const QRect& rect, int baseline) {
        setGeometry(rect);
        m_baseline = baseline;
        Fit();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(COwnImagesCtrl::kPanelColor));
        p.setFont(font());
        p.setPen(Qt::black);
        const int x = m_right ? width() - fontMetrics().horizontalAdvance(text()) : 0;
        p.drawText(QPointF(x, m_baseline), text());
    }

private:
    void Fit() {
        const QString shown = fontMetrics().elidedText(m_whole, Qt::ElideRight, width());
        setText(shown);
        setToolTip(shown == m_whole ? QString() : m_whole);
    }

    bool m_right;
    QString m_whole;
    int m_baseline = 0;
};

COwnImagesCtrl::COwnImagesCtrl() = default;

void COwnImagesCtrl::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setGeometry(rect);
    SetDlgItemId(this, id);
    hide();
    // Form 309: the picture, the help texts and the send button; the price list comes with the
    // texts.
    auto* picture = new QLabel(this);
    SetDlgItemId(picture, IDC_PICTURE);
    picture->setPixmap(QPixmap::fromImage(LoadResourceBitmap(256)));
    picture->setAlignment(Qt::AlignCenter);
    m_help1 = new CColorLabel(this);
    SetDlgItemId(m_help1, IDC_HELP1);
    m_help3 = new CColorLabel(this);
    SetDlgItemId(m_help3, IDC_HELP3);
    m_send = new CImageButton(this, BS_PUSHBUTTON);
    SetDlgItemId(m_send, IDC_SEND);
    m_send->setFont(CColorLabel::ControlFont());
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
    for (CColorLabel* l : {m_help3, m_help1})
        l->SetBkColor(kPanelColor);
    AttachBackgroundPicture(this);
    SetLanguageTexts();
}

CColorLabel* COwnImagesCtrl::Label(int id) const {
    switch (id) {
    case IDC_HELP1:
        return m_help1;
    case IDC_HELP3:
        return m_help3;
    default:
        return nullptr;
    }
}

void COwnImagesCtrl::SetLanguageTexts() {
    if (!m_send) return;
    m_help1->setText(LookupString("IDS_SEND_HELP1"));
    m_rowNames = LookupString(IsFinnishUser() ? "IDS_SEND_HELP2" : "IDS_SEND_HELP4");
    m_help3->setText(LookupString("IDS_SEND_HELP3"));
    m_send->setText(LookupString("IDS_SEND_IMAGE"));
    m_send->SetTipText(LookupString("IDS_SEND_TO_SERVICEL"), true);
    FitCaptionBesideIcon(m_send, false);
    FillPriceRows();
    for (CColorLabel* l : {m_help3, m_help1})
        l->update();
}

void COwnImagesCtrl::SetPriceText(const QString& text) {
    m_priceText = text;
    if (m_send) FillPriceRows();
}

QLabel* COwnImagesCtrl::RowNameCell(int row) const {
    return row >= 0 && row < PriceRowCount() ? m_rowNameCells[size_t(row)] : nullptr;
}

QLabel* COwnImagesCtrl::RowPriceCell(int row) const {
    return row >= 0 && row < PriceRowCount() ? m_rowPriceCells[size_t(row)] : nullptr;
}

void COwnImagesCtrl::FillPriceRows() {
    // The row names and the prices follow the same locale rule line by line, so line i of
    // each belongs to row i.
    const QStringList names = m_rowNames.split(QLatin1Char('\n'));
    const QStringList prices = m_priceText.isEmpty() ? QStringList() : m_priceText.split(QLatin1Char('\n'));
    const size_t rows = size_t(std::max(names.size(), prices.size()));
    while (m_rowNameCells.size() > rows) {
        delete m_rowNameCells.back();
        delete m_rowPriceCells.back();
        m_rowNameCells.pop_back();
        m_rowPriceCells.pop_back();
    }
    while (m_rowNameCells.size() < rows) {
        m_rowNameCells.push_back(new CPriceRowCell(this, false));
        m_rowPriceCells.push_back(new CPriceRowCell(this, true));
        m_rowNameCells.back()->show();
        m_rowPriceCells.back()->show();
    }
    for (size_t i = 0; i < rows; ++i) {
        m_rowNameCells[i]->SetWholeText(i < size_t(names.size()) ? names[qsizetype(i)] : QString());
        m_rowPriceCells[i]->SetWholeText(i < size_t(prices.size()) ? prices[qsizetype(i)] : QString());
    }
    LayOut();
}

void COwnImagesCtrl::OnSendImage() {
    SendToOwner(this, WM_SEND_OWN_IMAGE, 0, 0);
}

void COwnImagesCtrl::LayOut() {
    if (!m_send) return;
    const int w = width() - 2 * kMargin;
    int helpHeight[2];
    for (int i : {0, 1}) {
        const CColorLabel* l = i == 0 ? m_help1 : m_help3;
        helpHeight[i] =
            QFontMetrics(l->font()).boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, l->text()).height();
    }
    // One line height for every row, the tallest any of its lines needs: a row whose name is
    // drawn in another script's font is no taller than its neighbours, so the prices stay on
    // their names' rows.
    int ascent = 0, descent = 0;
    for (const auto* cells : {&m_rowNameCells, &m_rowPriceCells})
        for (const CPriceRowCell* cell : *cells)
            LineExtent(cell->font(), cell->WholeText(), ascent, descent);
    const int rowHeight = ascent + descent;
    const int belowPicture = helpHeight[0] + kGap + helpHeight[1] + kGap + m_send->height() + 2 * kGap +
                             int(m_rowNameCells.size()) * rowHeight;

    int y = kMargin;
    if (QWidget* picture = DlgItem(this, IDC_PICTURE)) {
        // The picture only decorates: where the texts and the price list need its room (Chinese
        // lines are taller), it makes way for them.
        const bool room = kMargin + kPictureHeight + kGap + belowPicture <= height() - kMargin;
        picture->setVisible(room);
        if (room) {
            picture->setGeometry(kMargin, y, w, kPictureHeight);
            y += kPictureHeight + kGap;
        }
    }
    for (int i : {0, 1}) {
        (i == 0 ? m_help1 : m_help3)->setGeometry(kMargin, y, w, helpHeight[i]);
        y += helpHeight[i] + kGap;
    }
    m_send->move((width() - m_send->width()) / 2, y);
    y += m_send->height() + 2 * kGap;
    const int column = PriceColumnWidth();
    const int nameWidth = std::max(0, w - column - kGap);
    for (size_t i = 0; i < m_rowNameCells.size(); ++i, y += rowHeight) {
        m_rowNameCells[i]->Place(QRect(kMargin, y, nameWidth, rowHeight), ascent);
        m_rowPriceCells[i]->Place(QRect(kMargin + w - column, y, column, rowHeight), ascent);
    }
}

int COwnImagesCtrl::PriceColumnWidth() const {
    // Room for a delivery time or an amount with a currency symbol of a few letters.
    return QFontMetrics(CColorLabel::ControlFont()).horizontalAdvance(QStringLiteral("8888.88 MMM")) + 2;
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
