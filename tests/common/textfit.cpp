/*
 * Measures captions with each control's own font and compares them with its current size, so
 * layout must be done before the checks run. ExpectPageTextsFit walks all descendants of a page
 * and hands each to ExpectTextFits. The checks are non-fatal, so one run reports every control
 * that fails.
 */
#include "tests/common/textfit.h"

#include "platform/widgets/dlgtemplate.h"
#include "ui/imagebutton.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

void ExpectTextFits(const QWidget* w, const std::string& where, PictureButtons pictures) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty()) return;
        const QFontMetrics fm(l->font());
        const std::string text = " \"" + l->text().toStdString() + "\"";
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text());
            EXPECT_LE(need.height(), l->height()) << where << text;
        } else {
            EXPECT_LE(fm.horizontalAdvance(l->text()), l->width()) << where << text;
        }
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const std::string text = " \"" + b->text().toStdString() + "\"";
        // A caption 50 pixels wide needs 50 + 12 + 38 = 100.
        if (qobject_cast<const CImageButton*>(b) && pictures == PictureButtons::CaptionBesideIcon)
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 12 + 38, b->width())
                << where << text;
        else
            EXPECT_LE(b->sizeHint().width(), b->width()) << where << text;
    }
}

void ExpectPageTextsFit(const QWidget* page, const QRect& bounds, PictureButtons pictures) {
    // isHidden is true for a child only when it was hidden itself, so controls inside a hidden
    // parent are still checked.
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        // A popup's contents (a combo box's list) are not on the page.
        if (w->isHidden() || w->window() != page->window()) continue;
        const std::string id = std::to_string(GetDlgItemId(w));
        ExpectTextFits(w, id, pictures);
        EXPECT_TRUE(bounds.contains(QRect(w->mapTo(page, QPoint(0, 0)), w->size()))) << id;
    }
}
