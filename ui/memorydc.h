#pragma once
// Off-screen drawing: a picture of a given size cleared to a colour, with a
// painter on it. The print page renders a whole page into one for its JPEG
// output, and the receipt is drawn into one.
#include "platform/colors.h"

#include <QImage>
#include <QPainter>
#include <memory>

class CMemoryDC {
public:
    // False from IsValid() for sizes that are not positive or too large.
    CMemoryDC(int width, int height, ColorRef fill = 0xFFFFFF);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    bool IsValid() const { return !m_image.isNull(); }
    // Null after DetachBitmap or when invalid.
    QPainter* Painter() { return m_painter.get(); }
    QPainter& operator*() { return *m_painter; }
    QPainter* operator->() { return m_painter.get(); }
    // Ends the drawing and hands the picture to the caller; the object keeps none.
    QImage DetachBitmap();
    // The picture as drawn so far (drawing stays possible).
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// A picture file of any format Qt reads (JPEG, GIF, BMP, PNG, ...) loaded as an
// ordinary picture for static controls: the logos and the pattern previews.
class CPanoramaBitmap {
public:
    CPanoramaBitmap() = default;
    // Replaces any picture held so far. False, silently, when the file cannot be
    // opened or read as a picture; both sizes are then 0 and no picture is held.
    bool Load(const QString& path);
    bool IsNull() const { return m_image.isNull(); }
    void Clear();
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    QImage m_image;
    int m_width = 0;
    int m_height = 0;
};
