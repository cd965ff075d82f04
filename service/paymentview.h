#pragma once
// The payment page's rows: CPaymentView, a grey scroll area in place of the page's placeholder,
// holds one CPayCtrl per order of the run. A row shows the order's thumbnail, its kind and fast
// delivery as options and its pay code; a click on an option tells the page the new kind
// (WM_ORDER_TYPE_CHANGED through the view) and the main window the new product code.
#include "platform/messages.h"

#include <QImage>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <cstdint>

class CPaymentView;

// The row's thumbnail: the picture fitted into a white, bordered tile and centred.
class CPayThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit CPayThumbnail(QWidget* parent = nullptr);
    // False (and an empty tile) when the file cannot be read.
    bool LoadImage(const QString& path);
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class CPayCtrl : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDC_FAST_LABEL = 1085,
        IDC_PAY_CODE_LABEL = 1088,
        IDC_HOUSING = 1096,
        IDC_FAST_IMAGE = 1095,
        IDC_INDOOR = 1202,
        IDC_PAY_CODE = 1234,
        IDC_OUTDOOR = 1235,
        IDC_FAST_DELIVERY = 1275,
        IDC_ECONOMY = 1276,
        IDC_GOOD = 1277,
        IDC_HIGH = 1278,
        IDC_THUMBNAIL = 1186,
    };
    static constexpr int kWidth = 530;
    static constexpr int kHeight = 150;

    // A row in the view at `rect` of its canvas; `mainWindow` gets the product code of a changed
    // order (may be null).
    CPayCtrl(CPaymentView* view, const QRect& rect, QWidget* mainWindow);

    // Kinds 0 to 6 check that option and clear fast delivery; 103 to 106 check the quality and
    // set fast delivery.
    void SetOrderKind(int32_t kind);
    // Shows the code; an order paid with a code can have no fast delivery.
    void SetPayCode(const QString& code);

    int32_t jobNumber = -1;
    int32_t kind = -1; // the checked option, 0 to 6
    int32_t fastDelivery = 0;
    QString payCode;

    CPayThumbnail* Thumbnail() const { return m_thumbnail; }
    // A click on the option or check box of that control, as the user's.
    void OnOption(int control);

private:
    void OnInitialUpdate();
    // Members and controls exchange their values (true: controls to members).
    void UpdateData(bool fromControls);

    CPaymentView* m_view;
    QWidget* m_mainWindow;
    CPayThumbnail* m_thumbnail = nullptr;
};

class CPaymentView : public QScrollArea, public AppMessageTarget {
    Q_OBJECT
public:
    explicit CPaymentView(QWidget* parent = nullptr);
    // Puts the view where the parent's control `id` stands. False when there is no such control.
    bool CreateInPlace(int id, QWidget* parent);
    // The widget the rows are children of; its size is the scroll size.
    QWidget* Canvas() const { return widget(); }
    void SetScrollSizes(int width, int height);

    // WM_ORDER_TYPE_CHANGED goes on to the parent (the page), whose answer it gives.
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

private:
    QWidget* m_page = nullptr;
};
