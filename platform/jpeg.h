#pragma once
// JPEG decoding and encoding in memory through libjpeg-turbo, straight into and
// out of the bottom-up BGR layout of Dib.
#include "platform/dib.h"

#include <QByteArray>
#include <QString>

struct JpegResult {
    bool ok = false;
    QString warning; // set when the decoder finished but complained (a truncated file, say)
    QString error;   // set when nothing could be decoded
};

JpegResult DecodeJpeg(const QByteArray& data, Dib& out);
JpegResult DecodeJpegFile(const QString& path, Dib& out);
// Encodes at quality 0..100. Fails on an empty picture.
JpegResult EncodeJpeg(const Dib& image, int quality, QByteArray& out);
// Reads only the header: width, height and number of components.
bool ReadJpegHeader(const QByteArray& data, int& width, int& height, int& components);
