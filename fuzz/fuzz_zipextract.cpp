// A downloaded archive unpacked into a fresh folder: nothing may land outside it, and no
// symlink may appear in it.
#include "fuzz/fuzzsupport.h"
#include "updater/zipextract.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = FuzzProgramFolder().toStdString() + "/zipfuzz";
    const fs::path target = root / "Help";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(target);
    FuzzWriteFile("zipfuzz/Help/input.zip", data, size);
    std::ostringstream console;
    update::ExtractZipFiles(target, console);
    // Everything written is below the target; the folder beside it stays empty.
    for (auto& e : fs::directory_iterator(root))
        if (e.path() != target) __builtin_trap();
    for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_symlink()) __builtin_trap();
    fs::remove_all(root, ec);
    return 0;
}
