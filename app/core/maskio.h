#pragma once
// Reading and writing the masks that lie beside the photographs: ".ms2" is an RGB
// TIFF (LZW), ".msk" a BMP. A mask is a Dib like the photograph, bottom-up.
#include "platform/dib.h"

#include <QString>

// Reads an RGB TIFF into `out`, each pixel's red, green and blue into the
// picture's red, green and blue bytes, so that a TIFF and a BMP mask of the same
// colours give the same keys. 1 on success; 0 (and `out` untouched) when the file is
// missing, not a TIFF, above kMaxPicturePixels, declares more than the file can
// hold, or any part of it fails to decode (a truncated file is refused, not half
// read). Errors go to libtiff's error report.
int ReadTiffMask(Dib& out, const QString& path);
// Reads a BMP file (any bit depth the BMP format has) into `out`. 1 on success; 0
// (and `out` untouched) otherwise: above kMaxPicturePixels, rows missing from an
// uncompressed file, or not a BMP.
int ReadBmpMask(Dib& out, const QString& path);
// Writes the picture as an RGB TIFF with LZW compression, one row per strip,
// top row first, each pixel red, green, blue (the inverse of ReadTiffMask). True
// when written.
bool WriteTiffMask(const Dib& mask, const QString& path);
