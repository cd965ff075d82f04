#include "updater/install.h"
#include "updater/core/fd.h"

#include "updater/core/updatemanifest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update {
namespace {

constexpr std::string_view kJournalHeader = "refreno-journal 1";
constexpr size_t kMaxJournalBytes = 4 << 20;

// The copy of the i-th file of a set and the kept old target, beside the targets.
std::string NewName(size_t i) {
    return ".refreno-new-" + std::to_string(i);
}
std::string OldName(size_t i) {
    return ".refreno-old-" + std::to_string(i);
}

struct JournalEntry {
    bool existed = false; // the target existed before the install
    std::string name;
};

// Copies `source` to `name` in the folder `dirFd` with the source's permission bits, flushed
// to disk; the bytes copied must be `expected`'s. An empty string on success, else the reason.
std::string CopyBeside(const std::filesystem::path& source, int dirFd, const std::string& name,
                       const ManifestFile& expected) {
    Fd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return "cannot read " + source.string();
    ::unlinkat(dirFd, name.c_str(), 0);
    Fd out(::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd < 0) return std::string("cannot write: ") + std::strerror(errno);
    // Held while it is made: a second updater's clean-up leaves it alone.
    ::flock(out.fd, LOCK_EX | LOCK_NB);
    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    uint64_t copied = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t r = ::read(in.fd, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::string("cannot read: ") + std::strerror(errno);
        if (r == 0) break;
        copied += uint64_t(r);
        if (copied > expected.size) return "not the file that was checked";
        crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char*>(buffer.data()), size_t(r));
        if (!WriteAll(out.fd, buffer.data(), size_t(r)))
            return std::string("cannot write: ") + std::strerror(errno);
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&hash, digest);
    if (copied != expected.size || ToHex(digest, sizeof digest) != expected.sha256)
        return "not the file that was checked";
    if (::fchmod(out.fd, st.st_mode & 0777) != 0 || ::fsync(out.fd) != 0)
        return std::string("cannot write: ") + std::strerror(errno);
    return {};
}

bool WriteJournal(int dirFd, const std::vector<JournalEntry>& entries) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const JournalEntry& e : entries)
        text += (e.existed ? "old " : "new ") + e.name + "\n";
    const std::string temp = std::string(kJournalName) + ".part";
    ::unlinkat(dirFd, temp.c_str(), 0);
    Fd out(::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.fd < 0 || !WriteAll(out.fd, text.data(), text.size()) || ::fsync(out.fd) != 0) return false;
    return ::renameat(dirFd, temp.c_str(), dirFd, std::string(kJournalName).c_str()) == 0 &&
           ::fsync(dirFd) == 0;
}

// The journal's entries; false when it is not one this program wrote.
bool ReadJournal(int dirFd, std::vector<JournalEntry>& entries) {
    Fd in(::openat(dirFd, std::string(kJournalName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        size_t(st.st_size) > kMaxJournalBytes)
        return false;
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t r = ::read(in.fd, text.data() + got, text.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += size_t(r);
    }
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) return false; // cut short: every line ends with "\n"
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kJournalHeader) return false;
            first = false;
            continue;
        }
        if (line.size() < 5 || (line.substr(0, 4) != "old " && line.substr(0, 4) != "new ")) return false;
        JournalEntry e{line.substr(0, 4) == "old ", std::string(line.substr(4))};
        if (!IsPlainFileName(e.name)) return false;
        entries.push_back(std::move(e));
    }
    return !first;
}

// Puts the set of `entries` back as it was before the install and removes the journal.
void RollBack(int dirFd, const std::vector<JournalEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        const std::string old = OldName(i);
        if (entries[i].existed) {
            // The kept link goes back over the target. Where the target is still the old file,
            // the rename does nothing and the link is removed below.
            struct stat st {};
            if (::fstatat(dirFd, old.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                ::renameat(dirFd, old.c_str(), dirFd, name.c_str());
        } else {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
        ::unlinkat(dirFd, old.c_str(), 0);
        ::unlinkat(dirFd, NewName(i).c_str(), 0);
    }
    ::fsync(dirFd);
    ::unlinkat(dirFd, std::string(kJournalName).c_str(), 0);
    ::fsync(dirFd);
}

} // namespace

bool InstallFiles(const std::filesystem::path& sourceFolder, const std::filesystem::path& programFolder,
                  const std::vector<ManifestFile>& files, std::ostream& console, const InstallHooks& hooks) {
    Fd dir(::open(programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return false;
    std::vector<JournalEntry> entries;
    for (const ManifestFile& file : files) {
        const std::string& name = file.name;
        if (!IsPlainFileName(name) || IsReservedName(name)) return false;
        struct stat st {};
        const bool existed = ::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (existed && S_ISDIR(st.st_mode)) {
            console << "Cannot install " << name << ": a folder has its name\n";
            return false;
        }
        entries.push_back({existed, name});
    }
    // 1. The copies, beside their targets. A failure here changes nothing.
    for (size_t i = 0; i < entries.size(); ++i) {
        console << "Copying: " << (programFolder / entries[i].name).string() << "\n";
        const std::string error = CopyBeside(sourceFolder / entries[i].name, dir.fd, NewName(i), files[i]);
        if (!error.empty()) {
            console << "Cannot copy " << entries[i].name << ": " << error << "\n";
            for (size_t j = 0; j <= i; ++j)
                ::unlinkat(dir.fd, NewName(j).c_str(), 0);
            return false;
        }
    }
    // 2. No kept file of an earlier run may be taken for this set's, then the journal.
    for (size_t i = 0; i < entries.size(); ++i)
        ::unlinkat(dir.fd, OldName(i).c_str(), 0);
    if (!WriteJournal(dir.fd, entries)) {
        console << "Cannot write the install journal\n";
        for (size_t i = 0; i < entries.size(); ++i)
            ::unlinkat(dir.fd, NewName(i).c_str(), 0);
        ::unlinkat(dir.fd, std::string(kJournalName).c_str(), 0);
        return false;
    }
    // 3. The old targets kept as hard links.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].existed) continue;
        if (::linkat(dir.fd, entries[i].name.c_str(), dir.fd, OldName(i).c_str(), 0) != 0) {
            console << "Cannot keep " << entries[i].name << ": " << std::strerror(errno) << "\n";
            RollBack(dir.fd, entries);
            return false;
        }
    }
    ::fsync(dir.fd);
    // 4. The renames.
    int renames = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (::renameat(dir.fd, NewName(i).c_str(), dir.fd, entries[i].name.c_str()) != 0) {
            console << "Cannot install " << entries[i].name << ": " << std::strerror(errno) << "\n";
            RollBack(dir.fd, entries);
            return false;
        }
        if (++renames == hooks.stopAfterRenames) return false;
    }
    ::fsync(dir.fd);
    // 5. The set is in: the journal goes first, then the kept files.
    ::unlinkat(dir.fd, std::string(kJournalName).c_str(), 0);
    ::fsync(dir.fd);
    for (size_t i = 0; i < entries.size(); ++i)
        ::unlinkat(dir.fd, OldName(i).c_str(), 0);
    return true;
}

bool RecoverInstall(const std::filesystem::path& programFolder, std::ostream& console) {
    if (!PendingInstallJournal(programFolder)) return false;
    Fd dir(::open(programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return false;
    std::vector<JournalEntry> entries;
    if (!ReadJournal(dir.fd, entries)) {
        console << "The install journal cannot be read; it is kept as " << kJournalName << ".bad\n";
        ::renameat(dir.fd, std::string(kJournalName).c_str(), dir.fd,
                   (std::string(kJournalName) + ".bad").c_str());
        return true;
    }
    console << "Restoring the files of an interrupted install.\n";
    RollBack(dir.fd, entries);
    return true;
}

} // namespace update
