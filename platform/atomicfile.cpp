#include "platform/atomicfile.h"

#include <QSaveFile>

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    // Unbuffered, so a write that a full disk cuts short is seen here: commit()
    // does not notice a buffered one and would rename a short file into place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) *error = f.errorString();
        return false;
    }
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0) break;
        done += n;
    }
    if (done != data.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
