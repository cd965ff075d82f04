// The export check: a name as the save dialog gives it, with the file type chosen there (the
// first byte), becomes the files an export writes, which are checked against the open
// photograph, its masks and the program's folders. Whatever the name, a file the check lets
// through is none of those as the system reads its name.
#include "fuzz/fuzzsupport.h"
#include "output/htmlprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
QStringList g_keep;      // the open photograph and its masks
QStringList g_protected; // every file the check must refuse, by its canonical path
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    const QString folder = FuzzProgramFolder();
    QDir(folder).mkpath(QStringLiteral("Home"));
    for (const char* f : {"Home/House.jpg", "Home/House.ms2", "Samples/wood_house.jpg",
                          "Samples/wood_house.ms2", "Help/print3_eng.jpg", "DataBase/lang_eng.xml"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(f);
        FuzzWriteFile(QLatin1String(f), reinterpret_cast<const uint8_t*>("x"), 1);
        g_protected << QFileInfo(path).canonicalFilePath();
    }
    g_keep << folder + QStringLiteral("/Home/House.jpg") << folder + QStringLiteral("/Home/House.ms2")
           << folder + QStringLiteral("/Home/House.msk");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    static const char* const filters[] = {"PDF File, (*.pdf)", "HTML File, (*.htm)", "JPG File, (*.jpg)",
                                          "BMP File (*.bmp)"};
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString path =
        typed.startsWith(QLatin1Char('/')) ? typed : FuzzProgramFolder() + QLatin1Char('/') + typed;
    ExportNameReadsWhole(path); // the program refuses here; the check below must hold without it too
    // The steps of the save command between the dialog and the check.
    path = WithTypeExtension(path, FilterExtension(QLatin1String(filters[data[0] % 4])));
    const SaveKind kind = SaveKindOf(path);
    if (kind != SaveKind::Image) path = LowerCaseFileName(path);
    const QStringList targets = ExportTargetFiles(kind, path, QStringLiteral("eng"));
    const ExportConflicts conflicts = CheckExportTargets(targets, g_keep);
    for (const QString& t : targets) {
        if (conflicts.refused.contains(t)) continue;
        // The name as the system reads it: up to the first NUL.
        const QString asRead = QFile::decodeName(QFile::encodeName(t).constData());
        const QString canonical = QFileInfo(asRead).canonicalFilePath();
        if (!canonical.isEmpty() && g_protected.contains(canonical)) __builtin_trap();
    }
    return 0;
}
