/*
 * Reads a picture from a path, or from a resource id that is first turned into a path, and can
 * clear the pixels of one colour; failures come back as null images.
 */
#include "ui/resourcebitmap.h"

#include "platform/resources.h"

#include <QImageReader>

QImage LoadPictureFile(const QString& path) {
    if (path.isEmpty()) return QImage();
    QImageReader reader(path);
    // Refuse absurd sizes before decoding: a corrupt header must not allocate gigabytes.
    reader.setAllocationLimit(256);
    QImage image = reader.read();
    return image;
}

QImage LoadResourceBitmap(int id) {
    if (id <= 0) return QImage();
    QString path = ResourcePath("bmp", id);
    if (path.isEmpty()) path = ResourcePath("png", id);
    return LoadPictureFile(path);
}

QImage ApplyMaskColor(const QImage& image, ColorRef maskColor) {
    if (image.isNull()) return QImage();
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (maskColor == kNoColor) return out;
    // A ColorRef has red in its low byte, an ARGB32 pixel has it in bits 16 to 23, so the channels
    // swap: 0x0000FF gives the key 0xFF0000.
    const uint32_t key = (uint32_t(GetRValue(maskColor)) << 16) | (uint32_t(GetGValue(maskColor)) << 8) |
                         uint32_t(GetBValue(maskColor));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == key) line[x] = 0;
    }
    return out;
}
