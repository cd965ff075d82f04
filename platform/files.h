#pragma once
// Path helpers shared by every subsystem.
#include <QString>
#include <QStringList>

// True when the name is a plain file name: not empty, no folder part (neither
// kind of slash), not "." or "..", no drive letter, no control characters.
bool IsPlainFileName(const QString& name);
// Extension comparison without regard to case ("photo.JPG" has ".jpg").
bool HasExtension(const QString& path, const QString& dotExtension);
// Finds an existing path whose components match `path` without regard to case
// (the data folder is written both "DataBase" and "Database"). Answers `path`
// itself when it exists or when no match is found.
QString ResolvePathCase(const QString& path);
// The path below `folder` (taken as it is) that parts[first..] name, each part found as
// ResolvePathCase finds it; empty as soon as one of them is missing, so that a path costs
// only the folders it reaches, however long it is.
QString ResolvePartsBelow(const QString& folder, const QStringList& parts, qsizetype first = 0);
// True when the file exists and can be opened for reading.
bool FileExists(const QString& path);
