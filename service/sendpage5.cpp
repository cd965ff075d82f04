#include "service/sendpage5.h"

#include "platform/dlgtemplate.h"
#include "platform/stringtable.h"
#include "ui/imagebutton.h"

#include <QLabel>

namespace {
using P = CAddPropertyPage5;
const DlgItemTemplate kPage5[] = {
    {P::IDC_TEXT, CtlClass::Static, QRect(10, 10, 760, 60), "IDS_SEND_MORE"},
    {P::IDC_MORE_IMAGES, CtlClass::Custom, QRect(10, 90, 300, 40), nullptr},
};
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
    CWizardSheet::SetUpImageButton(m_more, 263, LookupString("IDS_MORE_IMAGES"), QString(), 1);
    connect(m_more, &QAbstractButton::clicked, this, &CAddPropertyPage5::OnMoreImages);
}

void CAddPropertyPage5::OnSetActive() {
    // Next comes back here after a send hid it.
    Sheet()->ShowButton(CWizardSheet::kNext, true);
}

void CAddPropertyPage5::OnMoreImages() {
    Sheet()->SetActivePage(0);
}
