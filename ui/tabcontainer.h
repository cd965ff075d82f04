#pragma once
// A tab container painted grey (0xD1D1D1), tabs along the bottom edge.
#include <QTabWidget>

class CTabContainer : public QTabWidget {
    Q_OBJECT
public:
    explicit CTabContainer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
