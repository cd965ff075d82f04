#pragma once
// A radio button or check box drawn from a small strip of three 12-pixel marks
// (unchecked, checked, indeterminate) with its text beside it in Arial 14.
// Clicks work as on the plain control: a radio button checks itself and unchecks
// its siblings, a check box toggles (or cycles through three states when tri-state).
#include <QCheckBox>
#include <QImage>
#include <array>

class CImageRadioButton : public QCheckBox {
    Q_OBJECT
public:
    // `radio`: behave as a radio button (exclusive among sibling radio buttons).
    explicit CImageRadioButton(QWidget* parent = nullptr, bool radio = true);
    explicit CImageRadioButton(const QString& text, QWidget* parent = nullptr, bool radio = true);

    // 0 unchecked, 1 checked, 2 indeterminate.
    int GetCheck() const;
    void SetCheck(int state);
    static const std::array<QImage, 3>& Marks();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    bool m_radio = true;
};
