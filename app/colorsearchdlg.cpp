/*
 * Shows one edit field and one picture button, and keeps the typed text when the dialog is
 * accepted. The constructor builds the controls from a table and puts the focus in the field.
 * SetCode writes the field, while Code returns the copy taken on acceptance.
 */
#include "app/colorsearchdlg.h"

#include "platform/fonts.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/imagebutton.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Picture buttons for the button rows; the other rows are plain controls.
QWidget* ButtonsOnly(const DlgItemTemplate& row, QWidget* parent) {
    if (row.cls != CtlClass::PushButton && row.cls != CtlClass::DefPushButton) return nullptr;
    return MakeImageButton(row, parent);
}

const DlgItemTemplate kSearch[] = {
    {1085, CtlClass::Static, QRect(12, 12, 236, 20), nullptr},
    {1200, CtlClass::Edit, QRect(12, 36, 236, 24), nullptr},
    {1, CtlClass::DefPushButton, QRect(148, 70, 100, 34), nullptr},
};
} // namespace

CColorSearchDlg::CColorSearchDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(260, 116);
    BuildDialogItems(this, kSearch, ButtonsOnly);
    if (auto* l = DlgItemAs<QLabel>(this, 1085)) {
        // A label leaves its background unpainted by default, so the grey set below needs this
        // switch.
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(0xD1, 0xD1, 0xD1));
        l->setPalette(pal);
        l->setFont(MakeFont(QStringLiteral("Arial"), 14));
    }
    setWindowTitle(LookupString("IDS_SEARCH"));
    SetDlgItemText(this, 1085, LookupString("IDS_SEARCH_CODE"));
    if (auto* b = DlgItemAs<CImageButton>(this, 1)) {
        SetUpImageButton(b, 308, 0, 0, LookupString("IDS_SEARCH_CODE"), LookupString("IDS_SEARCH"));
        connect(b, &QAbstractButton::clicked, this, &CColorSearchDlg::accept);
    }
    if (QWidget* e = DlgItem(this, 1200)) e->setFocus();
}

void CColorSearchDlg::SetCode(const QString& code) {
    SetDlgItemText(this, 1200, code);
}

// The field is read before the base class closes the dialog. After a cancel Code still returns its
// earlier value.
void CColorSearchDlg::accept() {
    m_code = GetDlgItemText(this, 1200);
    QDialog::accept();
}
