#pragma once
// A picture or text static that tells its owner of a double-click
// (WM_STATIC_DBLCLK, both parameters 0) and reports left clicks.
#include <QLabel>

class CNotifyStatic : public QLabel {
    Q_OBJECT
public:
    explicit CNotifyStatic(QWidget* parent = nullptr);

signals:
    // A left button pressed and released over the static. The second click of a
    // double-click is the double-click, not another click.
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_leftPressed = false;
};
