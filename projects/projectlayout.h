#pragma once
// Layout helpers shared by the project pages and the substitutes dialog.
#include <QRect>

class QWidget;

// Dialog units of the views' templates (Arial 8) in pixels.
QRect DluRect(int x, int y, int w, int h);

// A label whose text is wider than it: smaller type down to 9 pixels, then the text ends
// with "…" and the whole text becomes its tooltip.
void FitLabelText(QWidget* label);
