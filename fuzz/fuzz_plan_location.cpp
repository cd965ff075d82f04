// The plan photograph search: a photograph's or thumbnail's path as Plans.xml keeps it, looked
// for where it was and then at the same place in the program folder. Whatever the path, the
// answer is nothing, the stored file itself, or an existing file inside the program folder.
#include "app/core/plans.h"
#include "fuzz/fuzzsupport.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString g_folder; // canonical, with a slash at the end
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    const QString folder = FuzzProgramFolder();
    for (const char* d : {"Download", "Pintavo/Samples"})
        QDir(folder).mkpath(QLatin1String(d));
    for (const char* f : {"Samples/house.jpg", "Samples/house_3.tbn", "Download/17.jpg",
                          "Pintavo/Samples/twin.jpg", "Samples/twin.jpg"})
        FuzzWriteFile(QLatin1String(f), reinterpret_cast<const uint8_t*>("x"), 1);
    g_folder = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString found = LocatePlanFile(stored, FuzzProgramFolder());
    if (found.isEmpty()) return 0;
    if (!FileExists(found)) __builtin_trap();
    const bool itself = found == ResolvePathCase(stored);
    if (!itself && !QFileInfo(found).canonicalFilePath().startsWith(g_folder)) __builtin_trap();
    return 0;
}
