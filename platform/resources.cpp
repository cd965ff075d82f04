#include "platform/resources.h"

#include <QDir>
#include <QHash>
#include <QMutex>

namespace {
// Name before the first dot -> path, for one folder of the resources; the first file
// in name order wins, as a directory listing would find it. Listed once per kind:
// the main window alone asks for some fifty pictures at start.
QHash<QString, QString> IndexOf(const QString& kind) {
    static QMutex mutex;
    static QHash<QString, QHash<QString, QString>> indexes;
    QMutexLocker lock(&mutex);
    auto it = indexes.constFind(kind);
    if (it != indexes.constEnd()) return *it;
    QHash<QString, QString> index;
    const QDir dir(QStringLiteral(":/res/") + kind);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot <= 0) continue;
        const QString id = name.left(dot);
        if (!index.contains(id)) index.insert(id, dir.filePath(name));
    }
    indexes.insert(kind, index);
    return index;
}
} // namespace

QString ResourcePath(const char* kind, int id) {
    return IndexOf(QLatin1String(kind)).value(QString::number(id));
}
