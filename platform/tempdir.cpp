/*
 * Builds unique paths by counting up inside one folder made on first use: ".png" first gives
 * "t1.png".
 */
#include "platform/tempdir.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>

QString PrivateTempDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pintavo-XXXXXX"));
    return dir.path();
}

QString PrivateTempPath(const QString& suffix) {
    static std::atomic<int> counter{0};
    return PrivateTempDir() + QStringLiteral("/t%1%2").arg(++counter).arg(suffix);
}
