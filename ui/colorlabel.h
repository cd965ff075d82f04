#pragma once
// A text label on a solid background: Arial 14, black text, grey 0xD1D1D1 by
// default; wraps at word boundaries and aligns by the label's alignment
// (right, centred, else left).
#include "platform/colors.h"

#include <QFont>
#include <QLabel>

class CColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit CColorLabel(QWidget* parent = nullptr);

    // Stored only; the label shows it at its next painting.
    void SetBkColor(ColorRef colour) { m_bkColor = colour; }
    ColorRef BkColor() const { return m_bkColor; }
    // Sets the text and repaints the whole label, so no pixel of the old text stays.
    virtual void SetWindowText(const QString& text);

    // The font every small control uses: Arial, height 14, normal weight.
    static QFont ControlFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRef m_textColor = 0;
    ColorRef m_bkColor = 0xD1D1D1;
};
