#pragma once
// COwnImagesCtrl: the panel beside the own-images thumbnails. A few texts explain how an own
// photograph is sent to the masking service, a price list shows what it costs, and the send
// button asks the main window (WM_SEND_OWN_IMAGE) to run the order wizard.
#include "platform/colors.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class CImageButton;
class CColorLabel;
class CPriceRowCell;
class QLabel;

class COwnImagesCtrl : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDC_SEND = 1050,
        IDC_HELP1 = 1086,
        IDC_PICTURE = 1088,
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

    // The service's prices, one per line, each on the line of its row name (the main window sets
    // them once it has asked the server; the first lines are empty beside the headings).
    void SetPriceText(const QString& text);
    QString PriceText() const { return m_priceText; }

    CImageButton* SendButton() const { return m_send; }
    // The help texts 1086 and 1129.
    CColorLabel* Label(int id) const;
    // The second help text as the language gives it: its lines name the price list's rows.
    QString RowNamesText() const { return m_rowNames; }
    // The price list: a grid of rows, the row's name at the left and its price right-aligned in
    // a column of its own, every row as high as the tallest line in the list whatever its script,
    // name and price on one baseline. A text too wide for its cell ends with "…" and shows the
    // whole text as its tooltip.
    int PriceRowCount() const { return int(m_rowNameCells.size()); }
    QLabel* RowNameCell(int row) const;
    QLabel* RowPriceCell(int row) const;
    // Width of the price column beside the row names.
    int PriceColumnWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitialUpdate();
    // Stacks the picture, the help texts, the button and the price list from the top, each text
    // as tall as it needs in the current language.
    void LayOut();
    // One row per line of the row names or of the prices, whichever has more.
    void FillPriceRows();

    CImageButton* m_send = nullptr;
    CColorLabel* m_help3 = nullptr;
    CColorLabel* m_help1 = nullptr;
    QString m_rowNames;
    QString m_priceText;
    std::vector<CPriceRowCell*> m_rowNameCells;
    std::vector<CPriceRowCell*> m_rowPriceCells;
};
