#pragma once
// JPEG decoding and encoding in memory through libjpeg-turbo, straight into and
// out of the bottom-up BGR layout of Dib.
#include "platform/dib.h"

#include <QByteArray>
#include <QString>

struct JpegResult {
    bool ok = false;
    QString warning; // set when the decoder finished but complained (stray bytes, say)
    QString error;   // set when the picture could not be decoded whole
};

// Decodes a whole picture. A file whose data ends early fails, as does one whose
// declared size is above kMaxPicturePixels or more than its data can describe.
JpegResult DecodeJpeg(const QByteArray& data, Dib& out);
JpegResult DecodeJpegFile(const QString& path, Dib& out);
// Encodes at quality 0..100. Fails on an empty picture.
JpegResult EncodeJpeg(const Dib& image, int quality, QByteArray& out);
// The same from a QImage of any format (32-bit RGB is encoded without a copy).
JpegResult EncodeJpeg(const QImage& image, int quality, QByteArray& out);
// Reads only the header: width, height and number of components.
bool ReadJpegHeader(const QByteArray& data, int& width, int& height, int& components);

// Decodes a JPEG file into a picture in memory. 1 on success (also after a
// decoder warning, which is shown as a notice), 0 when the path is empty or decoding failed.
int JpgOpen(const QString& jpegPath, Dib& out);
// Writes the picture as a JPEG file at quality 0..100. 1 on success, 0 on failure; silent.
int SaveAsJpeg(const Dib& image, const QString& path, int quality);
