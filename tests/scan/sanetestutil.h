#pragma once
// SANE in the tests: the "test" backend configured in a private folder, and the event loop
// run while the scanner's worker answers.
#include "tests/common/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>

// Whether libsane and its "test" backend are installed.
inline bool HaveSaneTestBackend() {
    void* sane = dlopen("libsane.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!sane) return false;
    dlclose(sane);
    return QFile::exists(QStringLiteral("/etc/sane.d/test.conf")) &&
           (QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1")) ||
            QFile::exists(QStringLiteral("/usr/lib/sane/libsane-test.so.1")));
}

// Points SANE at `config`: a dll.conf listing `backends` and the test backend's own settings.
inline bool UseSaneTestConfig(const QTemporaryDir& config, const QByteArray& backends = "test\n") {
    if (!config.isValid()) return false;
    WriteAll(config.filePath(QStringLiteral("dll.conf")), backends);
    if (!QFile::copy(QStringLiteral("/etc/sane.d/test.conf"), config.filePath(QStringLiteral("test.conf"))))
        return false;
    qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
    return true;
}

// Runs the event loop until `done` holds. The minute guards against a hung backend; it
// measures nothing.
template <class F> bool WaitForScanner(F done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}
