#include "projects/projectscan.h"

#include "platform/jpeg.h"
#include "platform/packeddib.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
ScanHooks DefaultHooks() {
    ScanHooks h;
    h.launch = [](const QString& program) { return QProcess::startDetached(program, {}); };
    h.shiftHeld = [] { return QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    return h;
}
} // namespace

ScanHooks& ScanHooksInUse() {
    static ScanHooks hooks = DefaultHooks();
    return hooks;
}

void ResetScanHooks() {
    ScanHooksInUse() = DefaultHooks();
}

void RunScanSoftware(QWidget* parent) {
    const QString setting = QStringLiteral("ScanSoftware");
    const QString program = GetSettingString(setting);
    if (!ScanHooksInUse().shiftHeld() && !program.isEmpty()) {
        ScanHooksInUse().launch(program);
        return;
    }
    const QString blank = QStringLiteral(" ");
    if (ProgramMessageBox(LookupString("IDS_NO_SCANNER"), &blank, MB_YESNO) != IDYES) return;
    const QString cwd = QDir::currentPath();
    // Programs here carry no ".exe": every file is listed, and only one that can be run is kept.
    const QString chosen =
        AskOpenFileName(parent, QString(), QString(), QStringLiteral("%1 (*)").arg(LookupString("IDS_FILE")));
    const QFileInfo info(chosen);
    if (!chosen.isEmpty() && info.isFile() && info.isExecutable()) {
        WriteSettingString(setting, info.absoluteFilePath());
        ScanHooksInUse().launch(info.absoluteFilePath());
    }
    QDir::setCurrent(cwd);
}

bool SaveScannedPicture(const uint8_t* dib, size_t size, QWidget* parent) {
    const QString cwd = QDir::currentPath();
    // No "*.jpg" is put in as the name: this dialog would save a file of that name. It asks
    // before it replaces a file, so a slip cannot overwrite a picture.
    QString path = AskSaveFileName(parent, QString(), QString(),
                                   QStringLiteral("JPG %1, (*.jpg)").arg(LookupString("IDS_FILE")));
    bool saved = false;
    if (!path.isEmpty()) {
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".jpg");
        {
            WaitCursor wait;
            // Every depth becomes 24-bit first: the JPEG writer takes nothing else.
            Dib picture;
            saved = PackedDibToDib(dib, size, picture) && SaveAsJpeg(picture, path, 90) == 1;
        }
        if (!saved) ShowNotice(LookupString("IDS_SAVE_ERROR"));
    }
    QDir::setCurrent(cwd);
    return saved;
}
