#include "projects/projectlayout.h"

#include <QFontMetrics>
#include <QLabel>

QRect DluRect(int x, int y, int w, int h) {
    // Arial 8 on a 96-dpi screen: 6 x 14 base units, a dialog unit is a quarter and an eighth of them.
    return QRect(x * 6 / 4, y * 14 / 8, w * 6 / 4, h * 14 / 8);
}

void FitLabelText(QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label) return;
    QString text = label->toolTip().isEmpty() ? label->text() : label->toolTip();
    label->setWordWrap(false);
    QFont f = label->font();
    const int room = label->width();
    const int start = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    for (int px = start; px >= 9 && QFontMetrics(f).horizontalAdvance(text) > room; --px)
        f.setPixelSize(px);
    label->setFont(f);
    const QFontMetrics fm(f);
    if (fm.horizontalAdvance(text) > room) {
        label->setToolTip(text);
        label->setText(fm.elidedText(text, Qt::ElideRight, room));
    } else {
        label->setToolTip(QString());
        label->setText(text);
    }
}
