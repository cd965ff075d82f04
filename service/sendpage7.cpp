#include "service/sendpage7.h"

CReadyPropertyPage7::CReadyPropertyPage7(CSendPropertySheet* sheet) : CSendPage(sheet, 7) {}

void CReadyPropertyPage7::OnSetActive() {
    // Only Finish is left.
    Sheet()->ShowButton(CSendPropertySheet::kBack, false);
    Sheet()->ShowButton(CSendPropertySheet::kNext, false);
    Sheet()->ShowButton(CSendPropertySheet::kCancel, false);
    Sheet()->SetWizardButtons(CSendPropertySheet::kWizFinish);
}
