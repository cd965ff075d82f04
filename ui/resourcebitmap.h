#pragma once
// The program's compiled-in bitmaps by numeric id, and magenta-style mask
// colours turned into transparency.
#include "platform/colors.h"

#include <QImage>
#include <QString>

// The bitmap of resource id `id` (resources/bmp, then resources/png), read
// through QImageReader; null when there is none or it cannot be read.
QImage LoadResourceBitmap(int id);
// A picture file of any format Qt reads; null on failure.
QImage LoadPictureFile(const QString& path);
// ARGB32 copy in which every pixel of `maskColor` is fully transparent.
QImage ApplyMaskColor(const QImage& image, ColorRef maskColor);
