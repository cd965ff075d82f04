#include "platform/settings.h"

#include "platform/report.h"
#include "platform/stringtable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace {
QString g_programFolder;
QString g_testIniPath;

std::unique_ptr<QSettings> OpenSettings() {
    std::unique_ptr<QSettings> s;
    if (!g_testIniPath.isEmpty()) {
        s = std::make_unique<QSettings>(g_testIniPath, QSettings::IniFormat);
    } else {
        // The application part of the key is the base name of the running file,
        // so a renamed copy keeps settings of its own.
        QString app = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (app.isEmpty()) app = QStringLiteral("Pintavo");
        s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("Velmaro Ltd"), app);
    }
    s->beginGroup(QStringLiteral("Pintavo"));
    return s;
}

// Writes the settings out and tells whether they reached the disk. A settings
// file or folder that cannot be written (read-only, full disk) would otherwise
// lose every change at the next start while the program looks as if it saved
// them, so the user hears of it once per run; the program goes on either way.
bool Stored(QSettings& s) {
    s.sync();
    if (s.status() == QSettings::NoError) return true;
    static bool told = false;
    if (!told) {
        told = true;
        ShowNotice(LookupString("IDS_SETTINGS_NOT_SAVED"));
    }
    return false;
}
} // namespace

void SetProgramFolder(const QString& folder) {
    g_programFolder = folder;
    while (g_programFolder.size() > 1 && g_programFolder.endsWith('/'))
        g_programFolder.chop(1);
}

QString GetProgramFolder() {
    return g_programFolder;
}

QString ProgramPath(const QString& relative) {
    return g_programFolder + QLatin1Char('/') + relative;
}

int GetSettingInt(const QString& name, int defaultValue) {
    auto s = OpenSettings();
    QVariant v = s->value(name);
    if (!v.isValid()) return defaultValue;
    bool ok = false;
    int i = v.toInt(&ok);
    return ok ? i : defaultValue;
}

bool WriteSettingInt(const QString& name, int value) {
    auto s = OpenSettings();
    s->setValue(name, value);
    return Stored(*s);
}

QString GetSettingString(const QString& name, const QString& defaultValue) {
    auto s = OpenSettings();
    QVariant v = s->value(name);
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

bool WriteSettingString(const QString& name, const QString& value) {
    auto s = OpenSettings();
    s->setValue(name, value);
    return Stored(*s);
}

QString UseSettingsFileForTesting(const QString& iniPath) {
    QString previous = g_testIniPath;
    g_testIniPath = iniPath;
    return previous;
}
