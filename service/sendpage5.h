#pragma once
// Page 5 of the order wizard: another photograph, or on to the payment.
#include "service/wizardsheet.h"

class CImageButton;

class CAddPropertyPage5 : public CSendPage {
    Q_OBJECT
public:
    enum : int { IDC_TEXT = 1085, IDC_MORE_IMAGES = 1236 };
    explicit CAddPropertyPage5(CWizardSheet* sheet);

    void OnInitDialog() override;
    void OnSetActive() override;
    // The more-images button: back to page 1 for the next photograph.
    void OnMoreImages();

    CImageButton* MoreButton() const { return m_more; }

private:
    CImageButton* m_more = nullptr;
};
