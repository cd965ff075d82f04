/*
 * Formats, signs, parses and checks the signed list of files that describes an update set.
 * VerifyUpdateSet works from the outside in: the key, the signature over the raw manifest bytes,
 * the parsed header, then the size and hash of the listed files, so the manifest is parsed only
 * after its signature has matched. InstalledSetVersion takes the same first steps on the copy in
 * the update folder, and ProgramVersionFloor weighs its answer against two other versions.
 */
#include "updater/core/updatemanifest.h"
#include "updater/core/fd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <set>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update {
namespace {

bool SodiumReady() {
    // The static runs sodium_init once and keeps the outcome; 0 means started now and 1 started
    // before, so both count as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// An empty string passes, so the caller sees to the length. Capitals are refused because the hash
// is later compared as text with the output of ToHex, which is lower case.
bool IsLowerHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A decimal number of 1 to `maxDigits` digits, no sign, no leading blanks.
template <typename T> bool ParseDecimal(std::string_view s, size_t maxDigits, T& out) {
    if (s.empty() || s.size() > maxDigits) return false;
    // from_chars would take a minus sign for a signed type, so every character has to be a digit
    // first. Leading zeros pass: 007 gives 7.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Returns false so that a caller can write it before a comma and std::nullopt: the reason is
// stored and the empty result returned in one statement.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Reads a whole small file, not following a symlink; false when it is missing, not a regular
// file or larger than `limit`.
bool ReadSmallFile(const std::filesystem::path& path, size_t limit, std::string& out) {
    Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (f.fd < 0) return false;
    struct stat st {};
    // Type and size come from the open descriptor, not from the path, so they describe the very
    // file that is read below.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > limit) return false;
    out.clear();
    out.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t r = ::read(f.fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        // A read of 0 here means the file shrank after the stat; it is refused rather than
        // returned short.
        if (r <= 0) return false;
        got += size_t(r);
    }
    char extra;
    return ::read(f.fd, &extra, 1) == 0; // grown since the stat: refused
}

// The old file is unlinked first, so the new one does not inherit its permissions, and O_EXCL
// fails if something else has appeared under the name since.
bool WriteFileMode(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    ::unlink(path.c_str());
    Fd f(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (f.fd < 0) return false;
    // The umask may cut down the mode given to open; fchmod sets it exactly, before the first byte
    // is written.
    if (::fchmod(f.fd, mode) != 0) return false;
    return WriteAll(f.fd, bytes.data(), bytes.size());
}

} // namespace

// The name is later joined to a folder, so it must stay a single path component.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // Bytes from 0x80 up pass, so UTF-8 names work. With a signed char they would be negative,
    // compare below 0x20 and be refused.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// The manifest and signature names must match whole; the journal name and the dotted ones match as
// prefixes. ParseManifest refuses these names in a list, and VerifyUpdateSet passes over them when
// it looks for unlisted files.
bool IsReservedName(std::string_view name) {
    return name == kManifestName || name == kSignatureName || name == kInstalledManifestName ||
           name == kInstalledSignatureName || name.substr(0, kJournalName.size()) == kJournalName ||
           name.substr(0, 9) == ".refreno-" || name.substr(0, 9) == ".pintavo-" ||
           name.substr(0, 8) == ".arkeva-";
}

// The pointer leads into files, so it goes stale when that list changes or the manifest goes.
const ManifestFile* Manifest::Find(std::string_view name) const {
    for (const ManifestFile& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

// The first bad line ends the parse with its reason in error, and no partial manifest is returned.
std::optional<Manifest> ParseManifest(std::string_view bytes, std::string* error) {
    if (bytes.size() > kMaxManifestBytes) return Fail(error, "manifest too large"), std::nullopt;
    Manifest m;
    // The views point into bytes, which outlives the set, so the duplicate check copies no names.
    std::set<std::string_view> names;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string_view line =
            bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A last line without a newline still counts, and a final newline adds no empty line,
        // because pos then equals the size and the loop ends. An empty line elsewhere is refused
        // as a bad line.
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        // Without this a CRLF ending would become part of the program or file name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNo;
        if (lineNo == 1) {
            if (line != "pintavo-update 1") return Fail(error, "not a manifest of this format"), std::nullopt;
        } else if (lineNo == 2) {
            if (line.substr(0, 8) != "program " || !IsPlainFileName(line.substr(8)))
                return Fail(error, "bad program line"), std::nullopt;
            m.program = std::string(line.substr(8));
        } else if (lineNo == 3) {
            int64_t v = 0;
            // Ten digits are enough for INT32_MAX, 2147483647, and fit in int64_t, so 9999999999
            // parses without overflow and is then refused by the range check.
            if (line.substr(0, 8) != "version " || !ParseDecimal(line.substr(8), 10, v) || v <= 0 ||
                v > INT32_MAX)
                return Fail(error, "bad version line"), std::nullopt;
            m.version = int(v);
        } else {
            if (m.files.size() >= kMaxManifestFiles) return Fail(error, "too many files"), std::nullopt;
            // <64 hex> <size> <name>; the name is the rest of the line.
            if (line.size() < 64 + 3 || line[64] != ' ') return Fail(error, "bad file line"), std::nullopt;
            ManifestFile f;
            f.sha256 = std::string(line.substr(0, 64));
            if (!IsLowerHex(f.sha256)) return Fail(error, "bad hash"), std::nullopt;
            // The hash takes positions 0 to 63 and the space 64, so the size starts at 65. Only
            // the first space after it splits: "12 my file.txt" gives size 12 and the name "my
            // file.txt".
            std::string_view rest = line.substr(65);
            size_t space = rest.find(' ');
            if (space == std::string_view::npos) return Fail(error, "bad file line"), std::nullopt;
            if (!ParseDecimal(rest.substr(0, space), 13, f.size) || f.size > kMaxFileSize)
                return Fail(error, "bad size"), std::nullopt;
            std::string_view name = rest.substr(space + 1);
            if (!IsPlainFileName(name) || IsReservedName(name))
                return Fail(error, "bad file name"), std::nullopt;
            // Names are compared byte by byte, so two that differ only in case count as two files.
            if (!names.insert(name).second) return Fail(error, "file listed twice"), std::nullopt;
            f.name = std::string(name);
            m.files.push_back(std::move(f));
        }
    }
    // Empty input never enters the loop and ends here. The three header lines without any file are
    // accepted.
    if (lineNo < 3) return Fail(error, "manifest incomplete"), std::nullopt;
    return m;
}

// Nothing is checked here, so names and hashes must already be ones ParseManifest accepts. Files
// keep their order, and a different order means different bytes and so a different signature.
std::string FormatManifest(const Manifest& m) {
    std::string out =
        "pintavo-update 1\nprogram " + m.program + "\nversion " + std::to_string(m.version) + "\n";
    for (const ManifestFile& f : m.files)
        out += f.sha256 + " " + std::to_string(f.size) + " " + f.name + "\n";
    return out;
}

std::string ToHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high four bits come first: 0x3f gives 3, then f.
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Wants exactly two digits per byte, so a trailing newline must be stripped beforehand. When a bad
// digit stops it, out already holds the bytes before that digit.
bool FromHex(std::string_view hex, unsigned char* out, size_t size) {
    if (hex.size() != size * 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < size; ++i) {
        int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // For 4a, hi is 4 and lo is 10, which makes 74.
        out[i] = (unsigned char)(hi * 16 + lo);
    }
    return true;
}

// Reads in pieces of 65536 bytes, so memory does not grow with the file. The size handed back
// counts the bytes really hashed, not what fstat said; on failure it is left untouched.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& file, uint64_t* size) {
    if (!SodiumReady()) return std::nullopt;
    Fd f(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (f.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> buffer(1 << 16);
    uint64_t total = 0;
    for (;;) {
        ssize_t r = ::read(f.fd, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;
        crypto_hash_sha256_update(&state, buffer.data(), size_t(r));
        total += uint64_t(r);
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    if (size) *size = total;
    return ToHex(digest, sizeof digest);
}

std::string Sha256Hex(std::string_view bytes) {
    SodiumReady();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return ToHex(digest, sizeof digest);
}

// The signature covers the bytes exactly as given, so even a changed line ending breaks it. It is
// detached: the manifest itself stays plain text.
Signature SignManifest(std::string_view manifestBytes, const SecretKey& secretKey) {
    SodiumReady();
    Signature sig{};
    crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(manifestBytes.data()),
                         manifestBytes.size(), secretKey.data());
    return sig;
}

bool VerifyManifestSignature(std::string_view manifestBytes, std::string_view signatureBytes,
                             const PublicKey& publicKey) {
    // libsodium gets only a pointer to the signature and reads crypto_sign_BYTES from it, so a
    // shorter one has to be turned away first.
    if (!SodiumReady() || signatureBytes.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signatureBytes.data()),
                                       reinterpret_cast<const unsigned char*>(manifestBytes.data()),
                                       manifestBytes.size(), publicKey.data()) == 0;
}

KeyPair GenerateKeyPair() {
    SodiumReady();
    KeyPair k;
    crypto_sign_keypair(k.publicKey.data(), k.secretKey.data());
    return k;
}

bool WriteKeyPair(const std::filesystem::path& folder, const KeyPair& keys) {
    std::error_code ec;
    // The error is not looked at because without the folder the first write below fails anyway.
    std::filesystem::create_directories(folder, ec);
    // The secret half goes first; if it cannot be stored, update.pub is left as it was.
    return WriteFileMode(folder / "update.sec", ToHex(keys.secretKey.data(), keys.secretKey.size()) + "\n",
                         0600) &&
           WriteFileMode(folder / "update.pub", ToHex(keys.publicKey.data(), keys.publicKey.size()) + "\n",
                         0644);
}

// Halves that do not belong together are refused here; otherwise the mismatch would show only
// later, as signatures that do not verify.
std::optional<KeyPair> LoadKeyPair(const std::filesystem::path& folder) {
    std::string pub, sec;
    if (!ReadSmallFile(folder / "update.pub", 256, pub) || !ReadSmallFile(folder / "update.sec", 256, sec))
        return std::nullopt;
    // WriteKeyPair ends each file with a newline, which FromHex would refuse as a wrong length.
    auto strip = [](std::string& s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
            s.pop_back();
    };
    strip(pub);
    strip(sec);
    KeyPair k;
    if (!FromHex(pub, k.publicKey.data(), k.publicKey.size()) ||
        !FromHex(sec, k.secretKey.data(), k.secretKey.size()))
        return std::nullopt;
    // libsodium's secret key carries its public half in its last 32 bytes.
    if (!std::equal(k.publicKey.begin(), k.publicKey.end(), k.secretKey.begin() + 32)) return std::nullopt;
    return k;
}

const char* VerifyResultName(VerifyResult r) {
    switch (r) {
    case VerifyResult::Ok:
        return "ok";
    case VerifyResult::NoKey:
        return "no update key";
    case VerifyResult::NoManifest:
        return "no manifest";
    case VerifyResult::BadSignature:
        return "bad signature";
    case VerifyResult::BadManifest:
        return "bad manifest";
    case VerifyResult::FileMissing:
        return "file missing";
    case VerifyResult::UnlistedFile:
        return "unlisted file";
    case VerifyResult::SizeMismatch:
        return "size mismatch";
    case VerifyResult::HashMismatch:
        return "hash mismatch";
    case VerifyResult::VersionMismatch:
        return "version not the announced one";
    case VerifyResult::NotNewer:
        return "version not newer";
    case VerifyResult::OtherProgram:
        return "a set of another program";
    }
    return "?";
}

// Stops at the first check that fails. A negative announcedVersion or installedVersion, or an
// empty options.program, switches its own check off.
VerifyReport VerifyUpdateSet(const std::filesystem::path& folder, std::string_view publicKeyHex,
                             int announcedVersion, int installedVersion, const VerifyOptions& options) {
    VerifyReport report;
    PublicKey key{};
    if (publicKeyHex.empty() || publicKeyHex == "none" || !FromHex(publicKeyHex, key.data(), key.size())) {
        report.result = VerifyResult::NoKey;
        return report;
    }
    std::string manifestBytes, signature;
    if (!ReadSmallFile(folder / kManifestName, kMaxManifestBytes, manifestBytes)) {
        report.result = VerifyResult::NoManifest;
        return report;
    }
    // A missing or oversized signature file is reported as a bad signature too.
    if (!ReadSmallFile(folder / kSignatureName, 1024, signature) ||
        !VerifyManifestSignature(manifestBytes, signature, key)) {
        report.result = VerifyResult::BadSignature;
        return report;
    }
    // Parses the same buffer whose signature was checked, not a second read, so a change on disk
    // in between has no effect.
    std::optional<Manifest> m = ParseManifest(manifestBytes);
    if (!m) {
        report.result = VerifyResult::BadManifest;
        return report;
    }
    // From here on the caller gets the manifest even when a later check fails.
    report.manifest = std::move(*m);
    const Manifest& manifest = report.manifest;
    if (announcedVersion >= 0 && manifest.version != announcedVersion) {
        report.result = VerifyResult::VersionMismatch;
        return report;
    }
    if (!options.program.empty() && manifest.program != options.program) {
        report.result = VerifyResult::OtherProgram;
        return report;
    }
    // With version 12 installed, 11 is refused, 12 passes only with acceptEqual, and 13 passes.
    if (installedVersion >= 0 && (manifest.version < installedVersion ||
                                  (manifest.version == installedVersion && !options.acceptEqual))) {
        report.result = VerifyResult::NotNewer;
        return report;
    }
    for (const ManifestFile& f : manifest.files) {
        // Set before the checks, so that each failing return below names its file.
        report.file = f.name;
        struct stat st {};
        const std::filesystem::path path = folder / f.name;
        // lstat does not follow links, so a symlink is not a regular file and counts as missing.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            report.result = VerifyResult::FileMissing;
            return report;
        }
        if (uint64_t(st.st_size) != f.size) {
            report.result = VerifyResult::SizeMismatch;
            return report;
        }
        uint64_t read = 0;
        std::optional<std::string> hash = Sha256OfFile(path, &read);
        if (!hash) {
            report.result = VerifyResult::FileMissing;
            return report;
        }
        // Catches a file whose length changed between the lstat and the hashing.
        if (read != f.size) {
            report.result = VerifyResult::SizeMismatch;
            return report;
        }
        if (*hash != f.sha256) {
            report.result = VerifyResult::HashMismatch;
            return report;
        }
    }
    // All listed files matched, so the last name must not linger in the report.
    report.file.clear();
    if (options.refuseUnlisted) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeEc;
            // Real subfolders are passed over without a look inside. is_directory follows links,
            // so a symlink to a folder needs the second test to reach the name check.
            if (it->is_directory(typeEc) && !it->is_symlink(typeEc)) continue;
            if (IsReservedName(name) || manifest.Find(name)) continue;
            report.file = name;
            report.result = VerifyResult::UnlistedFile;
            return report;
        }
    }
    report.result = VerifyResult::Ok;
    return report;
}

// Any failure gives -1, which is below every version ParseManifest accepts and so never wins in
// ProgramVersionFloor.
int InstalledSetVersion(const std::filesystem::path& updateFolder, std::string_view publicKeyHex) {
    PublicKey key{};
    if (!FromHex(publicKeyHex, key.data(), key.size())) return -1;
    std::string manifestBytes, signature;
    if (!ReadSmallFile(updateFolder / kInstalledManifestName, kMaxManifestBytes, manifestBytes) ||
        !ReadSmallFile(updateFolder / kInstalledSignatureName, 1024, signature) ||
        !VerifyManifestSignature(manifestBytes, signature, key))
        return -1;
    const std::optional<Manifest> m = ParseManifest(manifestBytes);
    return m && m->program == kProgramName ? m->version : -1;
}

int ProgramVersionFloor(int declaredVersion, const std::filesystem::path& updateFolder,
                        std::string_view publicKeyHex) {
    // The highest wins, so a low value from one source cannot pull the floor down: 10, 12 and -1
    // give 12.
    return std::max(
        {declaredVersion, BuildProgramVersion(), InstalledSetVersion(updateFolder, publicKeyHex)});
}

bool PendingInstallJournal(const std::filesystem::path& programFolder) {
    struct stat st {};
    // Only the presence of the name counts; lstat also finds a symlink whose target is gone.
    return ::lstat((programFolder / kJournalName).c_str(), &st) == 0;
}

} // namespace update
