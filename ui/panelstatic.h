#pragma once
// A flat panel: filled with its colour (0xD1D1D1 by default) inside a 1-pixel
// frame of 0x99A8AC.
#include "platform/colors.h"

#include <QLabel>

class CPanelStatic : public QLabel {
    Q_OBJECT
public:
    static constexpr ColorRef kFrameColor = 0x99A8AC;

    explicit CPanelStatic(QWidget* parent = nullptr);
    // Stored only; shown at the next painting.
    void SetColor(ColorRef colour) { m_color = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRef m_color = 0xD1D1D1;
};
