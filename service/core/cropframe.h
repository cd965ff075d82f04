#pragma once
// The crop viewer's frame without the window: four corners in picture pixels
// kept an axis-parallel rectangle, and the cut they describe.
#include <QPoint>
#include <QRect>
#include <array>

using CropCorners = std::array<QPoint, 4>;

// After corner `moved` went to a new place, the corner opposite it stays and the
// other two follow, so that 0 and 2 stay opposite, 1 lies at (2.x, 0.y) and 3 at
// (0.x, 2.y): the frame is the rectangle between the moved corner and its opposite.
void RestoreFrame(CropCorners& corners, int moved);

// The rectangle the frame cuts from a width x height picture: corners moved
// into the picture first; the far edge (the larger x and y) is not included.
// Empty when the frame is less than one pixel wide or high.
QRect CropRect(const CropCorners& corners, int width, int height);
