#pragma once
// A drop-down list whose closed box shows the chosen row on one line: a text too
// wide for the box ends with "…", and the whole text is the box's tooltip. The
// open list is as wide as its longest row, so its rows show whole.
#include <QComboBox>

class CElidedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CElidedComboBox(QWidget* parent = nullptr);

    // The current row's text as the closed box shows it.
    QString ShownText() const;
    // The box's tooltip: the current row's whole text when the box shows less, else empty.
    QString ElidedToolTip() const;
    // Width the closed box has for its text.
    int TextRoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
