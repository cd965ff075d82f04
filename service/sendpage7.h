#pragma once
// Page 7 of the order wizard: the end of the run.
#include "service/wizardsheet.h"

class CReadyPropertyPage7 : public CSendPage {
    Q_OBJECT
public:
    enum : int { IDC_TEXT = 1085 };
    explicit CReadyPropertyPage7(CWizardSheet* sheet);

    void OnInitDialog() override;
    void OnSetActive() override;
    // The last page closes at once.
    bool OnQueryCancel() override { return true; }
};
