/*
 * Gives the fuzz targets one offscreen QApplication and one temporary folder, kept in file-level
 * pointers for the whole process. FuzzInit has to run first, since FuzzWriteFile opens its files
 * inside the folder made there. At exit the folder is deleted, while the application object is
 * left alive.
 */
#include "fuzz/fuzzsupport.h"

#include "platform/report.h"
#include "platform/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// Held for the whole run and reachable from here, so the leak checker does not count them.
QApplication* g_app = nullptr;
QTemporaryDir* g_folder = nullptr;

void RemoveFolder() {
    delete g_folder; // removes the folder and what the inputs left in it
    g_folder = nullptr;
}
} // namespace

void FuzzInit() {
    if (g_app) return;
    // Both variables must be set before the QApplication is built, which reads them as it starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);

    g_folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pintavo-fuzz-XXXXXX"));
    if (!g_folder->isValid()) std::abort();
    std::atexit(RemoveFolder);
    QDir folder(g_folder->path());
    folder.mkpath(QStringLiteral("DataBase"));
    folder.mkpath(QStringLiteral("Help"));
    folder.mkpath(QStringLiteral("Samples"));
    SetProgramFolder(g_folder->path());
    UseSettingsFileForTesting(g_folder->filePath(QStringLiteral("settings.ini")));
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9); // English

    SetMessageBoxHandler([](const QString&, const QString*, unsigned) { return int(IDOK); });
    SetNoticeHandler([](const QString&, ColorRef) {});
}

QString FuzzProgramFolder() {
    return g_folder ? g_folder->path() : QString();
}

QString FuzzWriteFile(const QString& relative, const uint8_t* data, size_t size) {
    const QString path = g_folder->filePath(relative);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    // An empty input skips the write and leaves an empty file.
    if (size && file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) std::abort();
    file.close();
    return path;
}
