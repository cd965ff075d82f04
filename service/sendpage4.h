#pragma once
// Page 4 of the order wizard: sending the order.
#include "service/wizardsheet.h"

class CImageButton;
class CAnimatedPicture;

class CSendPropertyPage4 : public CSendPage {
    Q_OBJECT
public:
    enum : int {
        IDC_STATUS = 1085, // "ready to send", or "sending" while the send runs
        IDC_ANIMATION = 1083,
        IDC_SEND = 1247,
    };
    explicit CSendPropertyPage4(CWizardSheet* sheet);

    void OnInitDialog() override;
    // The send button.
    void OnSendImage();

    CImageButton* SendButton() const { return m_send; }
    CAnimatedPicture* Animation() const { return m_animation; }

protected:
    // The animation runs only while the page shows: a hidden page wakes nobody.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CImageButton* m_send = nullptr;
    CAnimatedPicture* m_animation = nullptr;
};
