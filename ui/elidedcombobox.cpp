/*
 * Paints a closed combo box with its label cut to the style's edit field and offers the whole text
 * as a tooltip; painting and tooltip both rest on ShownText, so they agree on whether anything was
 * cut.
 */
#include "ui/elidedcombobox.h"

#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

CElidedComboBox::CElidedComboBox(QWidget* parent) : QComboBox(parent) {}

int CElidedComboBox::TextRoom() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The label is drawn one pixel in from either side of the field.
    return std::max(0, field.width() - 2);
}

QString CElidedComboBox::ShownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextRoom());
}

QString CElidedComboBox::ElidedToolTip() const {
    const QString text = currentText();
    return ShownText() == text ? QString() : text;
}

// The frame comes first and the label over it. Replacing the text in the option alone leaves
// currentText() whole for the tooltip.
void CElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    opt.currentText = ShownText();
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

bool CElidedComboBox::event(QEvent* e) {
    // A tooltip set on the widget itself wins, as that event goes to the base class.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString tip = ElidedToolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this, rect());
        return true;
    }
    return QComboBox::event(e);
}
