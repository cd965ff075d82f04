#pragma once
// Page 7 of the order wizard: the end of the run.
#include "service/sendsheet.h"

class CReadyPropertyPage7 : public CSendPage {
    Q_OBJECT
public:
    explicit CReadyPropertyPage7(CSendPropertySheet* sheet);

    void OnSetActive() override;
    // The last page closes at once.
    bool OnQueryCancel() override { return true; }
};
