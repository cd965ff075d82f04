#pragma once
// The install of a program set: the new files go in all together or not at all. Copies are
// written beside their targets under temporary names, the journal names the set, the old
// targets are kept as hard links, and renames put the copies in place. Only then do the journal
// and the kept files go. A run that finds a journal puts the kept files back first.
#include "updater/core/updatemanifest.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace update {

struct InstallHooks {
    // For tests: stop as if the process ended right after this many renames (journal, kept
    // files and copies are left as they are). -1: run to the end.
    int stopAfterRenames = -1;
};

// Installs the files `files` (plain names) from `sourceFolder` into `programFolder`, each with
// its source's permission bits, writing "Copying: <target>" for each. Each copy is hashed as it
// is made and must have the size and hash given for it: what lies in the source folder is
// trusted no further than that. False when a copy could not be made or was not what was given
// (nothing changed), a target is a folder (nothing changed), a rename failed (the kept files
// were put back) or the hook stopped it.
bool InstallFiles(const std::filesystem::path& sourceFolder, const std::filesystem::path& programFolder,
                  const std::vector<ManifestFile>& files, std::ostream& console,
                  const InstallHooks& hooks = {});

// When `programFolder` holds a journal: puts every kept file back over its target, removes the
// targets that did not exist before, the copies and the journal. True when a journal was found.
// A journal that cannot be read is set aside as "refreno.journal.bad" and reported.
bool RecoverInstall(const std::filesystem::path& programFolder, std::ostream& console);

} // namespace update
