#pragma once
// Every picture that comes from outside the program (a file the user picks, a download, a help
// page's pictures, the colour database's logos and icon) is read here. The kind comes from the
// bytes, never from the name: anything that starts like a JPEG (FF D8, whatever follows) is
// decoded by DecodeJpeg under all its limits; BMP, PNG, GIF and icons (ICO) go to Qt's reader
// of exactly that kind, held to a pixel limit before anything is decoded (a BMP also to its
// data; the others to Qt's allocation limit besides), and never to Qt's guess from the content
// (its JPEG reader knows no limits); every other kind is refused.
#include "platform/dib.h"
#include "platform/jpeg.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

enum class PictureKind { Unknown, Jpeg, Bmp, Png, Gif, Ico };

// The kind the first bytes of a picture say it is (a few bytes are enough).
PictureKind PictureKindOf(const QByteArray& head);

struct PictureOptions {
    // A picture that declares more pixels is refused before it is decoded (a JPEG over
    // kMaxPicturePixels comes scaled down instead, as `scaling` allows).
    int64_t maxPixels = kMaxPicturePixels;
    JpegScaling scaling = JpegScaling::FitUnderLimit;
    // The only kind taken; Unknown takes any of them.
    PictureKind only = PictureKind::Unknown;
    // When not empty, a picture of another size is refused before it is decoded (a mask must
    // match its photograph).
    QSize size;
};

struct PictureResult {
    bool ok = false;
    PictureKind kind = PictureKind::Unknown;
    // Why the picture was refused: Damaged also for a kind we do not read.
    JpegFailure failure = JpegFailure::None;
    bool truncated = false; // a JPEG whose data ended early: the rest is grey
    int scale = 1;          // a JPEG came at 1/scale of its size
};

PictureResult ReadPicture(const QByteArray& bytes, Dib& out, const PictureOptions& options = {});
PictureResult ReadPicture(const QByteArray& bytes, QImage& out, const PictureOptions& options = {});
PictureResult ReadPictureFile(const QString& path, Dib& out, const PictureOptions& options = {});
PictureResult ReadPictureFile(const QString& path, QImage& out, const PictureOptions& options = {});
// The picture, or a null image when it cannot be read.
QImage ReadPictureFile(const QString& path, const PictureOptions& options = {});
