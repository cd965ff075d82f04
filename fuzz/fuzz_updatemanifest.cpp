// The program set's manifest: whatever parses formats back to text that parses to the same.
#include "fuzz/fuzzsupport.h"
#include "updater/core/updatemanifest.h"

// Feeds raw bytes to the manifest parser and traps when an accepted manifest breaks a rule;
// rejected input just ends the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view carries its own length, so zero bytes inside the input reach the parser too.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<update::Manifest> m = update::ParseManifest(bytes);
    if (m) {
        const std::optional<update::Manifest> again = update::ParseManifest(update::FormatManifest(*m));
        // The empty case must be tested first, since the comparisons after it dereference the
        // result.
        if (!again || again->version != m->version || again->program != m->program ||
            again->files.size() != m->files.size())
            __builtin_trap();
        // A size equal to kMaxFileSize passes; one more traps.
        for (const update::ManifestFile& f : m->files)
            if (!update::IsPlainFileName(f.name) || f.size > update::kMaxFileSize) __builtin_trap();
    }
    return 0;
}
