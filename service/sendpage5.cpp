#include "service/sendpage5.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/imagebutton.h"
#include "ui/resourcebitmap.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {
using P = CAddPropertyPage5;
const DlgItemTemplate kPage5[] = {
    {P::IDC_TEXT, CtlClass::Static, QRect(10, 10, 760, 60), "IDS_SEND_MORE"},
    {P::IDC_MORE_IMAGES, CtlClass::Custom, QRect(10, 90, 300, 40), nullptr},
};
constexpr int kPillBitmap = 263;
constexpr ColorRef kMagenta = 0xFF00FF; // the transparent colour of the button pictures

// The pill `width` pixels wide: its rounded ends as drawn, its straight middle repeated.
QImage WidenedPill(const QImage& pill, int width) {
    if (pill.isNull() || width <= pill.width()) return pill;
    const int half = pill.width() / 2;
    QImage wide(width, pill.height(), pill.format());
    QPainter p(&wide);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), pill, QRect(0, 0, half, pill.height()));
    for (int x = half; x < width - (pill.width() - half); ++x)
        p.drawImage(QPoint(x, 0), pill, QRect(half, 0, 1, pill.height()));
    p.drawImage(QPoint(width - (pill.width() - half), 0), pill,
                QRect(half, 0, pill.width() - half, pill.height()));
    return wide;
}
} // namespace

CAddPropertyPage5::CAddPropertyPage5(CWizardSheet* sheet) : CSendPage(sheet, 5) {}

void CAddPropertyPage5::OnInitDialog() {
    BuildDialogItems(this, kPage5, [this](const DlgItemTemplate& row, QWidget* parent) -> QWidget* {
        if (row.id == IDC_MORE_IMAGES) return m_more = new CImageButton(parent);
        return nullptr;
    });
    if (auto* text = DlgItemAs<QLabel>(this, IDC_TEXT)) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    SetDlgItemText(this, IDC_TEXT, LookupString("IDS_SEND_MORE"));
    const QString caption = LookupString("IDS_MORE_IMAGES");
    m_more->setFont(Sheet()->SheetFont());
    CWizardSheet::SetUpImageButton(m_more, kPillBitmap, caption, QString(), 1);
    // A caption longer than the pill (Russian) would spill past both its ends: the pill
    // grows to hold it, and the button with it.
    // The caption stands between the rounded ends, each as wide as half the pill is high.
    const QImage pill = LoadResourceBitmap(kPillBitmap);
    const int width = QFontMetrics(m_more->font()).horizontalAdvance(caption) + pill.height();
    if (width > pill.width())
        m_more->SetImages(WidenedPill(pill, width), kMagenta, QImage(), 0, QImage(), 0, QImage(), 0);
    connect(m_more, &QAbstractButton::clicked, this, &CAddPropertyPage5::OnMoreImages);
}

void CAddPropertyPage5::OnSetActive() {
    // Next comes back here after a send hid it.
    Sheet()->ShowButton(CWizardSheet::kNext, true);
}

void CAddPropertyPage5::OnMoreImages() {
    Sheet()->SetActivePage(0);
}
