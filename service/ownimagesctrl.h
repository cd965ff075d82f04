#pragma once
// COwnImagesCtrl: the panel beside the own-images thumbnails. A few texts explain how an own
// photograph is sent to the masking service, a label shows its prices, and the send button
// asks the main window (WM_SEND_OWN_IMAGE) to run the order wizard.
#include "platform/colors.h"

#include <QWidget>

class CImageButton;
class CColorLabel;

class COwnImagesCtrl : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDC_SEND = 1050,
        IDC_HELP1 = 1086,
        IDC_HELP2 = 1087,
        IDC_PICTURE = 1088,
        IDC_PRICES = 1128,
        IDC_HELP3 = 1129,
    };
    static constexpr ColorRef kPanelColor = 0xE6E6E6;
    // The panel's place in the main window.
    static constexpr int kId = 1265;

    COwnImagesCtrl();

    // Creates the panel as a hidden child of `parent` at `rect`, with the id `id`, and sets it up.
    void Create(const QRect& rect, QWidget* parent, int id);
    // The texts of the current language. The second help text follows the system's user
    // language (Finnish: "IDS_SEND_HELP2"), not the program's selected one.
    void SetLanguageTexts();
    // The send button: one WM_SEND_OWN_IMAGE to the main window.
    void OnSendImage();

    CImageButton* SendButton() const { return m_send; }
    CColorLabel* Label(int id) const;
    // Width of the price column beside the row names.
    int PriceColumnWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitialUpdate();
    // Stacks the picture, the help texts and the button from the top, each text as tall as it
    // needs in the current language; the price text takes the rest, its two leading empty
    // lines behind the button.
    void LayOut();

    CImageButton* m_send = nullptr;
    CColorLabel* m_help3 = nullptr;
    CColorLabel* m_prices = nullptr;
    CColorLabel* m_help2 = nullptr;
    CColorLabel* m_help1 = nullptr;
};
