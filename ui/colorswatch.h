#pragma once
// A swatch showing one colour (white by default). A click opens the colour
// dialog (always starting at black); a confirmed choice becomes the swatch's
// colour and is reported by colorPicked(). The 16 custom colours of the dialog
// are shared by all swatches for the rest of the run.
#include "platform/colors.h"

#include <QLabel>
#include <array>

class CColorSwatch : public QLabel {
    Q_OBJECT
public:
    explicit CColorSwatch(QWidget* parent = nullptr);

    ColorRef GetColor() const { return m_color; }
    // Stores and repaints; reports nothing.
    void SetColor(ColorRef colour);

    // The shared custom colours (all 0 at start).
    static std::array<ColorRef, 16>& CustomColors();

signals:
    // The user confirmed a colour in the dialog; carries the swatch's control id.
    void colorPicked(int controlId, ColorRef colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColorRef m_color = 0xFFFFFF;
};
