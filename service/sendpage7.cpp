/*
 * Shows the closing text of the run, worded by the payment method chosen on page 6, and leaves
 * Finish as the one sheet button in view.
 */
#include "service/sendpage7.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/sendpage6.h"

#include <QLabel>

namespace {
const DlgItemTemplate kPage7[] = {
    {CReadyPropertyPage7::IDC_TEXT, CtlClass::Static, QRect(10, 10, 760, 120), "IDS_READYPAGE1"},
};
} // namespace

CReadyPropertyPage7::CReadyPropertyPage7(CWizardSheet* sheet) : CSendPage(sheet, 7) {}

void CReadyPropertyPage7::OnInitDialog() {
    BuildDialogItems(this, kPage7);
    if (auto* text = DlgItemAs<QLabel>(this, IDC_TEXT)) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Read once, as the page is built, so the method must be settled by then.
    const bool invoice = Sheet()->Page6()->paymentMethod == 2;
    SetDlgItemText(this, IDC_TEXT, LookupString(invoice ? "IDS_READYPAGE1_INVOICE" : "IDS_READYPAGE1"));
}

void CReadyPropertyPage7::OnSetActive() {
    // Only Finish is left.
    Sheet()->ShowButton(CWizardSheet::kBack, false);
    Sheet()->ShowButton(CWizardSheet::kNext, false);
    Sheet()->ShowButton(CWizardSheet::kCancel, false);
    // This call shows Finish but hides nothing, hence the three calls before it.
    Sheet()->SetWizardButtons(CWizardSheet::kWizFinish);
}
