#pragma once
// Small fixtures for the updater's tests: a temporary folder, files, ZIP archives written with
// libzip, and signed program sets.
#include "updater/core/updatemanifest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

// A folder of its own, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "updtest-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // Read-only folders made by a test must not stop the removal.
        for (auto it = fs::recursive_directory_iterator(m_path, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& rel) const { return m_path / rel; }

private:
    fs::path m_path;
};

inline void WriteFile(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
    fs::create_directories(path.parent_path());
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

inline unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The names in a folder (not recursive), sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct ZipEntry {
    enum Kind { File, Folder, Symlink } kind = File;
    std::string name;
    std::string data;   // a file's bytes or a symlink's target
    unsigned mode = 0;  // Unix permission bits; 0: none stored
    bool store = false; // stored uncompressed
};

// Writes a ZIP archive with libzip.
inline void MakeZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
    fs::create_directories(path.parent_path());
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (e.kind == ZipEntry::Folder) {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
        if (e.store) zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
        unsigned type = e.kind == ZipEntry::Symlink  ? S_IFLNK
                        : e.kind == ZipEntry::Folder ? S_IFDIR
                                                     : S_IFREG;
        if (e.kind == ZipEntry::Symlink || e.mode)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(type | (e.mode ? e.mode : 0777)) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A program set in `folder`: the files, a manifest listing them (or `listed` when given) with
// `version`, signed with `keys`.
inline void MakeSignedSet(const fs::path& folder, const std::map<std::string, std::string>& files,
                          int version, const update::KeyPair& keys, fs::perms mode = fs::perms(0644)) {
    update::Manifest m;
    m.program = "Pintavo";
    m.version = version;
    for (const auto& [name, bytes] : files) {
        WriteFile(folder / name, bytes, mode);
        m.files.push_back({update::Sha256Hex(bytes), bytes.size(), name});
    }
    const std::string text = update::FormatManifest(m);
    WriteFile(folder / std::string(update::kManifestName), text);
    const update::Signature sig = update::SignManifest(text, keys.secretKey);
    WriteFile(folder / std::string(update::kSignatureName), std::string(sig.begin(), sig.end()));
}

// The set's signature for the manifest as it is now in `folder`.
inline void Resign(const fs::path& folder, const update::KeyPair& keys) {
    const std::string text = ReadFile(folder / std::string(update::kManifestName));
    const update::Signature sig = update::SignManifest(text, keys.secretKey);
    WriteFile(folder / std::string(update::kSignatureName), std::string(sig.begin(), sig.end()));
}

inline std::string KeyHex(const update::KeyPair& keys) {
    return update::ToHex(keys.publicKey.data(), keys.publicKey.size());
}
