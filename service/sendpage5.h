#pragma once
// Page 5 of the order wizard: another photograph, or on to the payment.
#include "service/sendsheet.h"

class CAddPropertyPage5 : public CSendPage {
    Q_OBJECT
public:
    explicit CAddPropertyPage5(CSendPropertySheet* sheet);

    void OnSetActive() override;
};
