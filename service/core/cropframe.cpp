/*
 * Keeps the four corners of a crop frame rectangular while one is dragged, and turns them into a
 * cut inside the picture.
 */
#include "service/core/cropframe.h"

#include <algorithm>
#include <cstdlib>

void RestoreFrame(CropCorners& c, int moved) {
    if (moved == 1 || moved == 3) {
        // 1 and 3 are opposite: 1 gives the frame's top and 2's x, 3 its bottom and 0's x.
        c[0] = QPoint(c[3].x(), c[1].y());
        c[2] = QPoint(c[1].x(), c[3].y());
    } else {
        // With 0 at (10, 20) and 2 at (110, 80), 1 becomes (110, 20) and 3 (10, 80).
        c[1] = QPoint(c[2].x(), c[0].y());
        c[3] = QPoint(c[0].x(), c[2].y());
    }
}

QRect CropRect(const CropCorners& corners, int width, int height) {
    if (width < 1 || height < 1) return QRect();
    CropCorners c = corners;
    for (QPoint& p : c)
        p = QPoint(std::clamp(p.x(), 0, width - 1), std::clamp(p.y(), 0, height - 1));
    // Absolute differences allow a frame dragged inside out.
    const int w = std::abs(c[0].x() - c[1].x());
    const int h = std::abs(c[0].y() - c[3].y());
    if (w < 1 || h < 1) return QRect();
    return QRect(std::min(c[0].x(), c[1].x()), std::min(c[0].y(), c[3].y()), w, h);
}
