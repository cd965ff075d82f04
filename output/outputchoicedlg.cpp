/*
 * Asks through three radio buttons how a page is to go out and hands the answer back as an index.
 * The controls are built once, in the constructor, and found by id afterwards. Each exec fills
 * them from the caller's fields and the current language, so text and choice must be set before
 * it. OK writes the checked button back into choice, while Cancel leaves it as it was.
 */
#include "output/outputchoicedlg.h"

#include "platform/fonts.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

namespace {
constexpr int kWidth = 300, kHeight = 178;
const DlgItemTemplate kTemplate[] = {
    {1085, CtlClass::Static, QRect(12, 8, 276, 40), "Static"},
    {1256, CtlClass::RadioButton, QRect(12, 52, 276, 22), "Tulosta"},
    {1258, CtlClass::RadioButton, QRect(12, 78, 276, 22), "Tallenna PDF tiedosto"},
    {1259, CtlClass::RadioButton, QRect(12, 104, 276, 22), "Tallenna JPG tiedosto"},
    {1, CtlClass::DefPushButton, QRect(60, 138, 108, 28), "OK"},
    {2, CtlClass::PushButton, QRect(180, 138, 108, 28), "Peruuta"},
};
// The position here is the value of choice, so 1258 stands for 1. The keys in OnInitDialog follow
// the same order and must move with it.
const int kRadios[] = {1256, 1258, 1259};
} // namespace

COutputChoiceDlg::COutputChoiceDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(kWidth, kHeight);
    setFont(MakeFont(QStringLiteral("Arial"), 14));
    BuildDialogItems(this, kTemplate);
    if (auto* l = DlgItemAs<QLabel>(this, 1085)) l->setWordWrap(true);
    if (auto* ok = DlgItemAs<QAbstractButton>(this, 1))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto* c = DlgItemAs<QAbstractButton>(this, 2))
        connect(c, &QAbstractButton::clicked, this, &QDialog::reject);
}

void COutputChoiceDlg::OnInitDialog() {
    // The fields into the controls first, then the texts of the language.
    SetDlgItemText(this, 1085, text);
    for (int i = 0; i < 3; ++i)
        if (auto* r = DlgItemAs<QRadioButton>(this, kRadios[i])) r->setChecked(i == choice);
    SetDlgItemText(this, 2, LookupString("IDS_CANCEL"));
    const char* const keys[] = {"IDS_PRINT", "IDS_SAVE_PDF", "IDS_SAVE_JPG"};
    for (int i = 0; i < 3; ++i) {
        QWidget* r = DlgItem(this, kRadios[i]);
        const QString t = LookupString(keys[i]);
        // A text too long for its row ends with an ellipsis and shows whole as the tooltip.
        const QFontMetrics fm(r->font());
        // A row 276 wide leaves 248 pixels for its text.
        const int room = r->width() - 28;
        if (fm.horizontalAdvance(t) > room) {
            SetControlText(r, fm.elidedText(t, Qt::ElideRight, room));
            r->setToolTip(t);
        } else {
            SetControlText(r, t);
            // The same dialog may run again, so a tooltip left by an earlier, longer text is
            // cleared.
            r->setToolTip(QString());
        }
    }
}

int COutputChoiceDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void COutputChoiceDlg::accept() {
    // With no button checked, choice keeps its value.
    for (int i = 0; i < 3; ++i)
        if (auto* r = DlgItemAs<QRadioButton>(this, kRadios[i]); r && r->isChecked()) choice = i;
    QDialog::accept();
}
