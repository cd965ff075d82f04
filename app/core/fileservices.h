#pragma once
// Small file and text services shared by the whole program.
#include "platform/dib.h"
#include "platform/jpeg.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The program's data folder (DataBase, whatever case it was unpacked with) and paths in it.
QString DataBaseFolder();
QString DataBasePath(const QString& name);

// True when the file exists and can be opened for reading.
bool FileExists(const QString& path);
// Deletes the folder with everything in it. Drops one trailing slash from the
// caller's string. False only when the folder is still there because something in it could not be removed.
bool DeleteFolderTree(QString& folder);
// Decodes a JPEG file into a picture in memory. 1 on success (also after a
// decoder warning or with the data ending early, either shown as a notice), 0
// when the path is empty or decoding failed, with a notice that says why.
int JpgOpen(const QString& jpegPath, Dib& out, JpegScaling scaling = JpegScaling::FitUnderLimit);
// Writes the picture as a JPEG file at quality 0..100. 1 on success, 0 on failure; silent.
int SaveAsJpeg(const Dib& image, const QString& path, int quality);
// UTF-16 to 8-bit Windows-1252; characters it cannot hold become `replacement`.
QByteArray UnicodeToAnsi(const QString& text, char replacement = '?');
// 8-bit text widened byte by byte (Latin-1).
QString AnsiToUnicode(const QByteArray& text);
// Crossing test along the vertical line through the point; false for fewer than 3 points.
struct PolyPoint {
    int32_t x;
    int32_t y;
};
bool PointInPolygon(int32_t x, int32_t y, int count, const PolyPoint* points);
// Opens a web address, a mailto: address or one of our own files with the desktop's handler.
void OpenInBrowser(const QString& address);
