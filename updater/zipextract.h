#pragma once
// Unpacking the ZIP archives of a download folder. Every entry name is checked before anything
// is written: nothing lands outside the target folder, nothing is written through a symlink, and
// each file appears under its name only when it was written whole.
#include "updater/core/updatemanifest.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The stored name of a ZIP entry as a relative path with '/' separators, or nullopt when it is
// refused. Both kinds of slash separate; empty and "." parts are dropped ("./a", "a//b").
// Refused: an empty result, an absolute name ("/x", "\x"), a drive ("C:x", "c:/x"), a ".." part
// anywhere, a part longer than 255 bytes or control characters. A trailing slash (a folder entry)
// is dropped; the caller tells folders from files.
std::optional<std::string> NormalizeZipEntryName(std::string_view stored);

struct ExtractReport {
    std::vector<std::string> written;       // entries written, as relative paths
    std::vector<ManifestFile> writtenFiles; // the same, with the size and hash written (hashWritten)
    std::vector<std::string> refused;       // entries refused or skipped (stored names)
    bool nameRefused = false;               // an entry was refused for its name (not only skipped)
    std::vector<std::string> madeFolders;   // folders the entries made, as relative paths, in order
    std::vector<std::string> failed;        // entries that could not be written whole
    std::vector<std::string> keptArchives;  // archives left in place because of a failure
    std::vector<std::string> deletedArchives;
};

struct ExtractOptions {
    // Top-level names no entry may take (the program set's manifest and signature).
    std::set<std::string> reservedTopLevel;
    // Top-level names the program keeps for itself (IsReservedName) are refused as well.
    bool refuseReservedNames = false;
    // When given: the archive's size and hash as its verified manifest lists them, checked on
    // the very file that is then read.
    std::optional<ManifestFile> expected;
    // Hash each file as it is written (ExtractReport::writtenFiles), for a later check of it.
    bool hashWritten = false;
};

// Unpacks `archive` into `target`, which must exist. Returns true when the archive opened and
// every entry but the skipped ones was written whole: a refused entry (a name NormalizeZipEntryName
// refuses, a part longer than the target's file system allows, a reserved top-level name) makes
// it false, as does a failed one. Folder entries become folders; symlinks and other entries that
// are neither files nor folders are skipped; a folder on the way that is a symlink or a file
// fails the entry. Each file is written under a temporary name (".refreno-<pid>-<n>.part" in
// `target` itself, so a killed run's leftovers lie in one known place) and renamed over its
// target, so an existing file is replaced, a symlink in its place is replaced and not followed,
// and a failed entry (CRC error, data longer or shorter than declared, a write error) leaves no
// half file. Refused and failed entries are named on `console` with the reason.
bool ExtractZipArchive(const std::filesystem::path& archive, const std::filesystem::path& target,
                       std::ostream& console, ExtractReport& report, const ExtractOptions& options = {});

// The folder's archives: sets the owner's write bit on the folder's entries (symlinks are left
// alone), then unpacks every "*.zip" (any case) of the folder into it, in name order, writing
// "Extracting: <path>" for each. An archive is deleted only when ExtractZipArchive succeeded,
// that is when all of it was unpacked; otherwise it is kept ("Kept: <path>"). A missing folder
// does nothing.
ExtractReport ExtractZipFiles(const std::filesystem::path& folder, std::ostream& console);

// Sets the owner's write bit on every entry of the folder that is not a symlink; the names of
// its regular "*.zip" files (any case), sorted.
std::vector<std::string> AddOwnerWriteBits(const std::filesystem::path& folder);

// True for a name ending in ".zip" in any case, with something before it.
bool IsZipName(std::string_view name);

} // namespace update
