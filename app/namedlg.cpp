/*
 * Builds a small fixed-size dialog from a table of control rows, then finds the controls again by
 * their ids to wire them up. The first button accepts and the second rejects, so a caller can tell
 * the outcome from QDialog's result and then read the text through Name().
 */
#include "app/namedlg.h"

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

// The constructor finds these rows by id, so an id changed here must change there too. In the 340
// x 116 window they keep a margin of 12: the right button ends at 242 + 86 = 328.
const DlgItemTemplate kName[] = {
    {1085, CtlClass::Static, QRect(12, 12, 316, 20), nullptr},
    {1200, CtlClass::Edit, QRect(12, 36, 316, 24), nullptr},
    {1, CtlClass::DefPushButton, QRect(148, 72, 86, 32), nullptr},
    {2, CtlClass::PushButton, QRect(242, 72, 86, 32), nullptr},
};
} // namespace

CNameDlg::CNameDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(340, 116);
    // The rows must be built before the lookups below can find them.
    BuildDialogItems(this, kName, ButtonsOnly);
    m_label = DlgItemAs<QLabel>(this, 1085);
    m_edit = DlgItemAs<QLineEdit>(this, 1200);
    if (auto* ok = DlgItemAs<CImageButton>(this, 1)) {
        SetUpImageButton(ok, 308, 0, 0, QString(), QStringLiteral("Ok"));
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    }
    if (auto* cancel = DlgItemAs<CImageButton>(this, 2)) {
        SetUpImageButton(cancel, 308, 0, 0, QString(), LookupString("IDS_CANCEL"));
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    }
    SetName(LookupString("IDS_IMAGE"));
    SetLabel(QString());
    if (m_edit) m_edit->setFocus();
}

void CNameDlg::SetName(const QString& name) {
    if (m_edit) m_edit->setText(name);
}
QString CNameDlg::Name() const {
    return m_edit ? m_edit->text() : QString();
}
void CNameDlg::SetLabel(const QString& label) {
    if (m_label) m_label->setText(label);
}
QString CNameDlg::Label() const {
    return m_label ? m_label->text() : QString();
}
