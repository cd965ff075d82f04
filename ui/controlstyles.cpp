#include "ui/controlstyles.h"

#include <QPainter>

int QtTextFlags(int dt) {
    int f = 0;
    if (dt & DT_RIGHT)
        f |= Qt::AlignRight;
    else if (dt & DT_CENTER)
        f |= Qt::AlignHCenter;
    else
        f |= Qt::AlignLeft;
    if (dt & DT_SINGLELINE) {
        if (dt & DT_BOTTOM)
            f |= Qt::AlignBottom;
        else if (dt & DT_VCENTER)
            f |= Qt::AlignVCenter;
        else
            f |= Qt::AlignTop;
        f |= Qt::TextSingleLine;
    } else {
        f |= Qt::AlignTop;
        if (dt & DT_WORDBREAK) f |= Qt::TextWordWrap;
    }
    return f;
}

int DrawTextFlags(QPainter& painter, const QRect& rect, const QString& text, int dtFlags) {
    QString shown = text;
    // '&' marks a mnemonic unless told otherwise; the mark itself is not drawn.
    if (!(dtFlags & DT_NOPREFIX)) {
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    QRect used;
    painter.drawText(rect, QtTextFlags(dtFlags), shown, &used);
    return used.height();
}
