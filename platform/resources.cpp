#include "platform/resources.h"

#include <QDir>
#include <QFileInfo>

QString ResourcePath(const char* kind, int id) {
    const QDir dir(QStringLiteral(":/res/%1").arg(QLatin1String(kind)));
    const QStringList matches = dir.entryList({QStringLiteral("%1.*").arg(id)}, QDir::Files);
    if (matches.isEmpty()) return QString();
    return dir.filePath(matches.first());
}
