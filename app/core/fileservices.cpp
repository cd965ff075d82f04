#include "app/core/fileservices.h"

#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/openexternal.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DataBaseFolder() {
    return ResolvePathCase(ProgramPath(QStringLiteral("DataBase")));
}

QString DataBasePath(const QString& name) {
    return DataBaseFolder() + QLatin1Char('/') + name;
}

bool DeleteFolderTree(QString& folder) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    QDir dir(folder);
    if (!dir.exists()) return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink()) {
            QString sub = e.absoluteFilePath();
            DeleteFolderTree(sub);
        } else {
            QFile::remove(e.absoluteFilePath());
        }
    }
    QDir parent = QFileInfo(folder).dir();
    if (!parent.rmdir(QFileInfo(folder).fileName())) return !QFileInfo::exists(folder);
    return true;
}

bool PointInPolygon(int32_t x, int32_t y, int count, const PolyPoint* points) {
    if (count < 3 || !points) return false;
    bool inside = false;
    PolyPoint prev = points[count - 1];
    for (int i = 0; i < count; ++i) {
        const PolyPoint cur = points[i];
        // Signed: an outline drawn past the left edge has corners at negative x, and as
        // unsigned numbers they would stand far right and lose the whole left side.
        const bool prevLess = prev.x < x;
        const bool curLess = cur.x < x;
        if (prevLess != curLess) {
            const PolyPoint& l = prev.x < cur.x ? prev : cur;
            const PolyPoint& r = prev.x < cur.x ? cur : prev;
            // Differences of 32-bit coordinates need 33 bits, their products 66: computed
            // wide so that large coordinates cannot overflow and flip the answer.
            const __int128 lhs = __int128(int64_t(r.x) - l.x) * (int64_t(y) - l.y);
            const __int128 rhs = __int128(int64_t(r.y) - l.y) * (int64_t(x) - l.x);
            if (lhs < rhs) inside = !inside;
        }
        prev = cur;
    }
    return inside;
}

void OpenInBrowser(const QString& address) {
    // Only web and mail addresses, or one of our own files; never a command line.
    OpenExternal(address, true);
}
