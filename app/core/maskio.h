#pragma once
// Reading and writing the masks that lie beside the photographs: ".ms2" is an RGB
// TIFF (LZW), ".msk" a BMP. A mask is a Dib like the photograph, bottom-up.
#include "platform/dib.h"

#include <QSize>
#include <QString>
#include <cstdint>

// Reads an RGB TIFF into `out`, each pixel's red, green and blue into the
// picture's blue, green and red bytes: a TIFF pixel (r, g, b) is the key of the
// colour R = b, G = g, B = r, the layout the masking service and the colour
// databases name the parts of TIFF masks by (a BMP pixel keeps R = r). 1 on
// success; 0 (and `out` untouched) when the file is missing, not a TIFF, above
// kMaxPicturePixels, declares more than the file can hold, is compressed in a way
// nothing bounds (JPEG of either style, fax codings, any compression not known
// here), or any part of it fails to decode (a truncated file is refused, not half
// read). Errors go to libtiff's
// error report. Given the size of its photograph, a mask that declares another
// size is refused before anything of it is decoded.
int ReadTiffMask(Dib& out, const QString& path, const QSize& photograph = QSize());
// Reads a BMP file (any bit depth the BMP format has) into `out`. 1 on success; 0
// (and `out` untouched) otherwise: above kMaxPicturePixels, of another size than
// `photograph` (when given), more than its data can hold (rows missing from an
// uncompressed file, runs that cannot paint the picture), or not a BMP.
int ReadBmpMask(Dib& out, const QString& path, const QSize& photograph = QSize());
// Writes the picture as an RGB TIFF with LZW compression, one row per strip, top
// row first, the picture's blue, green and red bytes as the file's red, green and
// blue (the inverse of ReadTiffMask), with no resolution unit, reference range
// 0..255 and the transfer curve of MaskTransferEntry on all three channels. The
// file is made in memory and written whole through WriteFileAtomic. True when
// written; on false the old file is as it was and the user was told which file
// could not be written and why.
bool WriteTiffMask(const Dib& mask, const QString& path);
// Entry i (0..255) of the transfer tables: 0 for 0, else trunc((i/255)^(1/2.2) * 65535 + 0.5).
uint16_t MaskTransferEntry(int i);
