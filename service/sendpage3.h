#pragma once
// Page 3 of the order wizard: the photograph in the crop viewer, the kind of order, fast
// delivery and an optional pay code that the server checks before the page is left.
#include "service/wizardsheet.h"

class CCropViewer;

class CImagePropertyPage3 : public CSendPage {
    Q_OBJECT
public:
    enum : int {
        IDC_SOURCE_TITLE = 1085,
        IDC_SELECTED_LABEL = 1086,
        IDC_INSTRUCTION = 1087,
        IDC_PAY_CODE_LABEL = 1088,
        IDC_PAY_CODE = 1234,
        IDC_FAST_DELIVERY = 1275,
    };
    // The viewer's margins inside the page.
    static constexpr int kViewerLeft = 10, kViewerTop = 80, kViewerRight = 210, kViewerBottom = 10;

    explicit CImagePropertyPage3(CWizardSheet* sheet);

    void OnInitDialog() override;
    int OnWizardNext() override;
    // After a send: no picture, no pay code, none accepted; the kind and fast delivery stay.
    void ResetOrder();

    // Members and controls exchange their values (true: controls to members).
    void UpdateData(bool fromControls);

    int32_t kind;
    QString payCode;
    int32_t fastDelivery = 0;
    // The code the server accepted when the page was last left; empty when none. Being accepted
    // belongs to that code alone: a code changed or erased since is not, and nothing is redeemed
    // or recorded paid for it.
    QString acceptedPayCode;

    bool IsPayCodeAccepted(const QString& code) const { return !code.isEmpty() && code == acceptedPayCode; }
    // The pay code as the page shows it now, typed but perhaps not yet taken (the member until
    // the page exists).
    QString ShownPayCode() const;

    CCropViewer* Viewer() const { return m_viewer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CCropViewer* m_viewer = nullptr;
};
