#pragma once
// Signed program sets. A program set is a folder (UpdateFiles) holding the downloaded files,
// `update.manifest` and `update.manifest.sig`. The manifest is UTF-8 text:
//
//     pintavo-update 1
//     program <name>
//     version <thousandths>
//     <sha256 hex> <size> <name>        one line per file
//
// and the signature is the detached Ed25519 signature of the manifest's bytes. A set is
// installed only when the signature is valid for the build's key and the folder holds exactly
// the listed files with their sizes and hashes. Plain C++ over libsodium, no Qt: Pintavo's
// download check, the updater Refreno and the development server share it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

inline constexpr std::string_view kManifestName = "update.manifest";
inline constexpr std::string_view kSignatureName = "update.manifest.sig";
// The manifest of the set installed last, kept with its signature: the version floor that no
// later set may fall to, trusted only while its signature holds.
inline constexpr std::string_view kInstalledManifestName = "update.manifest.installed";
inline constexpr std::string_view kInstalledSignatureName = "update.manifest.installed.sig";
// The journal of an install in progress, in the program folder.
inline constexpr std::string_view kJournalName = "refreno.journal";
// The program whose sets this build installs: a manifest that names another is refused.
inline constexpr std::string_view kProgramName = "Pintavo";

// Bounds of what is read from outside: larger manifests, more files or larger declared sizes
// are refused before anything is allocated for them.
inline constexpr size_t kMaxManifestBytes = 1 << 20;
inline constexpr size_t kMaxManifestFiles = 10000;
inline constexpr uint64_t kMaxFileSize = uint64_t(1) << 40;

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;
using Signature = std::array<unsigned char, 64>;

// True for a plain file name: not empty, not "." or "..", no slash of either kind, no colon
// (drive), no control character, at most 255 bytes.
bool IsPlainFileName(std::string_view name);
// Names the program keeps for itself, which no received or listed file may take: the manifest,
// its signature, the installed manifest and its signature, the install journal (and its
// companions) and anything starting with ".refreno-", ".pintavo-" or ".arkeva-" (temporary files).
bool IsReservedName(std::string_view name);

struct ManifestFile {
    std::string sha256; // 64 lowercase hex digits
    uint64_t size = 0;
    std::string name; // a plain file name
};

struct Manifest {
    std::string program;
    int version = 0; // thousandths
    std::vector<ManifestFile> files;
    const ManifestFile* Find(std::string_view name) const;
};

// Parses the manifest's bytes. Refuses (nullopt, with a reason in *error when given): a wrong
// first line, a missing or non-plain program name, a version that is not a positive decimal
// below 2^31, a file line without a lowercase 64-digit hash, a size above kMaxFileSize, a name
// that is not plain or is reserved (IsReservedName), a name listed twice, blank lines, more than
// kMaxManifestFiles files or more than kMaxManifestBytes. Lines end with "\n" (a "\r" before it is allowed);
// the last line end may be missing.
std::optional<Manifest> ParseManifest(std::string_view bytes, std::string* error = nullptr);
// The manifest text for `m` (the inverse of ParseManifest).
std::string FormatManifest(const Manifest& m);

// Hex of bytes and back; FromHex fails on odd length, a non-hex digit or a size other than `size`.
std::string ToHex(const unsigned char* data, size_t size);
bool FromHex(std::string_view hex, unsigned char* out, size_t size);

// SHA-256 of a file's contents, read in blocks; nullopt when it cannot be read (a symlink is
// not followed). The size it read comes back in *size when given.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& file, uint64_t* size = nullptr);
std::string Sha256Hex(std::string_view bytes);

// Ed25519 over the manifest's bytes.
Signature SignManifest(std::string_view manifestBytes, const SecretKey& secretKey);
bool VerifyManifestSignature(std::string_view manifestBytes, std::string_view signatureBytes,
                             const PublicKey& publicKey);

struct KeyPair {
    PublicKey publicKey{};
    SecretKey secretKey{};
};
// A new key pair (libsodium's random source).
KeyPair GenerateKeyPair();
// Writes `update.pub` (hex, mode 0644) and `update.sec` (hex, mode 0600) into `folder`,
// creating it; false when a file cannot be written.
bool WriteKeyPair(const std::filesystem::path& folder, const KeyPair& keys);
// Reads the pair WriteKeyPair wrote (the build's development key lives in <build>/devkey/);
// nullopt when a file is missing or malformed, or the two halves do not belong together.
std::optional<KeyPair> LoadKeyPair(const std::filesystem::path& folder);

enum class VerifyResult {
    Ok,
    NoKey,           // the build has no update key: program sets are refused
    NoManifest,      // update.manifest missing, unreadable or too large
    BadSignature,    // update.manifest.sig missing, or not valid for the key
    BadManifest,     // signed, but not a manifest ParseManifest accepts
    FileMissing,     // a listed file is not in the folder as a regular file
    UnlistedFile,    // a file in the folder the manifest does not list
    SizeMismatch,    // a listed file's size differs
    HashMismatch,    // a listed file's SHA-256 differs
    VersionMismatch, // the manifest's version is not the announced one
    NotNewer,        // the manifest's version is not above the installed one
    OtherProgram,    // the manifest names another program
};
const char* VerifyResultName(VerifyResult r);

struct VerifyReport {
    VerifyResult result = VerifyResult::NoManifest;
    std::string file;  // the file a file result is about
    Manifest manifest; // filled once the manifest was parsed
    bool ok() const { return result == VerifyResult::Ok; }
};

struct VerifyOptions {
    // Refuse files in the folder the manifest does not list (the download's check). The
    // updater lets them be: it installs only what the manifest lists, and the folder may hold
    // what an earlier, interrupted run unpacked.
    bool refuseUnlisted = true;
    // The program the manifest must name.
    std::string program = std::string(kProgramName);
    // Whether a version equal to the installed one passes. The updater that installs a set came
    // with it and carries that set's version itself.
    bool acceptEqual = false;
};

// Checks the program set in `folder`. `publicKeyHex` is the build's key (BuildUpdatePublicKey);
// empty or "none" gives NoKey. `announcedVersion` < 0 skips the announced-version check,
// `installedVersion` < 0 the newer-than check. The signature is checked before the manifest is
// parsed; files are hashed one block at a time. Directories and reserved names are never
// "unlisted".
VerifyReport VerifyUpdateSet(const std::filesystem::path& folder, std::string_view publicKeyHex,
                             int announcedVersion, int installedVersion, const VerifyOptions& options = {});

// The version of the set installed last: the installed manifest in `updateFolder`, when its
// signature is valid for the key and it names this program; -1 otherwise (missing, forged or
// cut short by a killed run).
int InstalledSetVersion(const std::filesystem::path& updateFolder, std::string_view publicKeyHex);

// The version no program set may fall to: the highest of `declaredVersion` (what the colour
// database declares), BuildProgramVersion() and InstalledSetVersion(updateFolder, publicKeyHex).
// A set is new only above it; the download's check and the offer before it both use it.
int ProgramVersionFloor(int declaredVersion, const std::filesystem::path& updateFolder,
                        std::string_view publicKeyHex);

// True when `programFolder` holds the journal of an install that did not finish. Pintavo
// finding one at start starts Refreno (which restores the kept files and installs again) and ends.
bool PendingInstallJournal(const std::filesystem::path& programFolder);

// The build's update key: the CMake setting PINTAVO_UPDATE_PUBKEY as 64 hex digits, the
// development key's public half when the setting was empty, or "none" for a build without a key.
std::string_view BuildUpdatePublicKey();
// True unless BuildUpdatePublicKey() is "none".
bool BuildHasUpdateKey();
// The folder of the build's development key pair (<build>/devkey), or empty when the build
// trusts a key given in PINTAVO_UPDATE_PUBKEY or none.
std::string_view BuildDevKeyFolder();
// The program's version in thousandths, compiled in from the project's version; Pintavo and
// Refreno are built together and carry the same one.
int BuildProgramVersion();

} // namespace update
