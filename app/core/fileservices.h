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

// Deletes the folder with everything in it. Drops one trailing slash from the
// caller's string. False only when the folder is still there because something in it could not be removed.
bool DeleteFolderTree(QString& folder);
// Crossing test along the vertical line through the point; false for fewer than 3 points.
struct PolyPoint {
    int32_t x;
    int32_t y;
};
bool PointInPolygon(int32_t x, int32_t y, int count, const PolyPoint* points);
// Opens a web address, a mailto: address or one of our own files with the desktop's handler.
void OpenInBrowser(const QString& address);
