#include "service/sendpage5.h"

CAddPropertyPage5::CAddPropertyPage5(CSendPropertySheet* sheet) : CSendPage(sheet, 5) {}

void CAddPropertyPage5::OnSetActive() {
    // Next comes back here after a send hid it.
    Sheet()->ShowButton(CSendPropertySheet::kNext, true);
}
