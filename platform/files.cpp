#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool HasExtension(const QString& path, const QString& dotExtension) {
    return path.endsWith(dotExtension, Qt::CaseInsensitive) && path.size() > dotExtension.size();
}

QString ResolvePathCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString result = absolute ? QStringLiteral("") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = current == QLatin1String("/") ? QLatin1Char('/') + part : current + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            QString found;
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
            if (found.isEmpty()) return path;
            next = current == QLatin1String("/") ? QLatin1Char('/') + found : current + QLatin1Char('/') + found;
        }
        current = next;
    }
    if (!absolute && current.startsWith(QLatin1String("./"))) current = current.mid(2);
    return current;
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    QFileInfo info(path);
    if (!info.isFile()) return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}
