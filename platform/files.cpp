/*
 * Checks file names and finds files whose names differ from the given path only in upper and lower
 * case. ResolvePathCase picks the starting folder and ResolvePartsBelow walks down from it one
 * part at a time, reading a folder's list only where the exact name is missing.
 */
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // Backslash and colon are refused too, although a Unix file name may hold them.
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool HasExtension(const QString& path, const QString& dotExtension) {
    return path.endsWith(dotExtension, Qt::CaseInsensitive) && path.size() > dotExtension.size();
}

QString ResolvePartsBelow(const QString& folder, const QStringList& parts, qsizetype first) {
    QString current = folder;
    for (qsizetype i = first; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Root becomes an empty base, so the joined path does not start with "//".
        const QString base = current == QLatin1String("/") ? QString() : current;
        QString next = base + QLatin1Char('/') + part;
        // The exact name wins: with both "Photo" and "photo" present, the one asked for is taken.
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            const auto found = std::find_if(entries.cbegin(), entries.cend(), [&part](const QString& e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            // One part without a match ends the search with an empty string.
            if (found == entries.cend()) return QString();
            next = base + QLatin1Char('/') + *found;
        }
        current = next;
    }
    return current;
}

QString ResolvePathCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QString found = ResolvePartsBelow(absolute ? QStringLiteral("/") : QStringLiteral("."),
                                            path.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    // Without a match the caller gets its own path back, not an empty one.
    if (found.isEmpty()) return path;
    // Takes off the "./" of the starting folder: "Pics/a.jpg" found as "./pics/A.JPG" gives
    // "pics/A.JPG".
    if (!absolute && found.startsWith(QLatin1String("./"))) return found.mid(2);
    return found;
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    QFileInfo info(path);
    if (!info.isFile()) return false;
    QFile f(path);
    // Opening the file tests the right to read it; a file that exists but cannot be read gives
    // false.
    return f.open(QIODevice::ReadOnly);
}
