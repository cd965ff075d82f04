#pragma once
// A picture or text static that tells its owner of a double-click
// (WM_STATIC_DBLCLK, both parameters 0).
#include <QLabel>

class CNotifyStatic : public QLabel {
    Q_OBJECT
public:
    explicit CNotifyStatic(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
