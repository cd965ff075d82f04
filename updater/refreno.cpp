#include "updater/refreno.h"

#include "updater/core/fd.h"
#include "updater/core/updatemanifest.h"
#include "updater/zipextract.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace update {
namespace {

const std::string_view kLeftoverPrefix = ".refreno-";

// 1 to 10 decimal digits: a process id or a count as this program writes them.
bool IsNumber(std::string_view s) {
    return !s.empty() && s.size() <= 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An install's copy or kept file: ".refreno-new-<n>", ".refreno-old-<n>".
bool IsInstallLeftover(std::string_view name) {
    for (std::string_view prefix : {std::string_view(".refreno-new-"), std::string_view(".refreno-old-")})
        if (name.substr(0, prefix.size()) == prefix && IsNumber(name.substr(prefix.size()))) return true;
    return false;
}

// An unpacked file's temporary ".refreno-<pid>-<n>.part", or the installed manifest's.
bool IsUnpackLeftover(std::string_view name) {
    if (name == std::string(kLeftoverPrefix) + "installed.part") return true;
    const std::string_view suffix = ".part";
    if (name.size() <= kLeftoverPrefix.size() + suffix.size() ||
        name.substr(0, kLeftoverPrefix.size()) != kLeftoverPrefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return false;
    const std::string_view numbers =
        name.substr(kLeftoverPrefix.size(), name.size() - kLeftoverPrefix.size() - suffix.size());
    const size_t dash = numbers.find('-');
    return dash != std::string_view::npos && IsNumber(numbers.substr(0, dash)) &&
           IsNumber(numbers.substr(dash + 1));
}

// Removes the regular files of `folder` that `match` picks and no running process holds locked.
int RemoveUnheld(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& match) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return 0;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (match(name)) names.push_back(name);
    }
    int removed = 0;
    for (const std::string& name : names) {
        Fd f(::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (f.fd >= 0 && ::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(f.fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dir.fd, name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

// UpdateFiles keeps the installed manifest and its signature and nothing else of a set once
// the set was installed or refused, or when there is no set: anything else there is never
// trusted, and a later run would only stumble over it.
int ClearUpdateFiles(const std::filesystem::path& updates) {
    return RemoveUnheld(updates, [](const std::string& name) {
        return name != kInstalledManifestName && name != kInstalledSignatureName;
    });
}

bool WriteSmall(int dirFd, const std::string& name, const std::string& bytes) {
    const std::string temp = std::string(kLeftoverPrefix) + "installed.part";
    ::unlinkat(dirFd, temp.c_str(), 0);
    Fd out(::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.fd < 0 || !WriteAll(out.fd, bytes.data(), bytes.size())) return false;
    if (::fsync(out.fd) != 0 || ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
        ::unlinkat(dirFd, temp.c_str(), 0);
        return false;
    }
    return true;
}

// The set's manifest becomes the installed one, kept with its signature so that the next run
// can trust it as its floor. The signature goes first: a run killed in between leaves a pair
// that does not verify, and the set, still whole under its own manifest, installs again.
bool KeepInstalledManifest(const std::filesystem::path& updates) {
    Fd dir(::open(updates.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string signature;
    Fd in(dir.fd < 0
              ? -1
              : ::openat(dir.fd, std::string(kSignatureName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.fd < 0) return false;
    char buffer[1024];
    ssize_t r;
    while ((r = ::read(in.fd, buffer, sizeof buffer)) > 0 && signature.size() <= 4096)
        signature.append(buffer, size_t(r));
    if (r < 0 || !WriteSmall(dir.fd, std::string(kInstalledSignatureName), signature)) return false;
    return ::renameat(dir.fd, std::string(kManifestName).c_str(), dir.fd,
                      std::string(kInstalledManifestName).c_str()) == 0 &&
           ::fsync(dir.fd) == 0;
}

// A non-blocking stream socket connected to the abstract name, as Qt's local server holds it;
// the connect's errno otherwise (0 on success).
int ConnectToLocalName(const std::string& name, Fd& socket) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A name that does not fit an address cannot be held by anyone.
    if (name.empty() || name.size() + 1 > sizeof addr.sun_path) return ENOENT;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    socket.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd < 0) return errno;
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    int rc;
    do
        rc = ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&addr), size);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Removes the files the archives of a refused set wrote into `updates`, then the folders they
// made, the deepest first, when nothing else is in them.
void RemoveUnpacked(const std::filesystem::path& updates, const ExtractReport& unpacked) {
    std::error_code ec;
    for (const std::string& file : unpacked.written)
        std::filesystem::remove(updates / file, ec);
    for (auto folder = unpacked.madeFolders.rbegin(); folder != unpacked.madeFolders.rend(); ++folder)
        ::rmdir((updates / *folder).c_str());
}

} // namespace

int RemoveUpdaterLeftovers(const std::filesystem::path& programFolder) {
    int removed = 0;
    // The copies and kept files of an install belong to its journal while there is one (or one
    // set aside because it could not be read).
    struct stat st {};
    if (!PendingInstallJournal(programFolder) &&
        ::lstat((programFolder / (std::string(kJournalName) + ".bad")).c_str(), &st) != 0)
        removed += RemoveUnheld(programFolder, [](const std::string& name) {
            return IsInstallLeftover(name) || name == std::string(kJournalName) + ".part";
        });
    // Unpacked files are written through temporary files at the top of their folder.
    for (const char* name : kUnpackedFolders)
        removed +=
            RemoveUnheld(programFolder / name, [](const std::string& n) { return IsUnpackLeftover(n); });
    return removed;
}

std::filesystem::path GetCurrentFolder() {
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

bool UpdaterFileExists(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return file;
}

bool LocalNameHeld(const std::string& name) {
    Fd socket;
    const int error = ConnectToLocalName(name, socket);
    // Only nobody listening means the program has gone. A program that is stopped or too busy
    // to accept leaves its queue full (EAGAIN) and still runs; so does anything unexplained.
    return error != ECONNREFUSED && error != ENOENT;
}

bool EndRequest::Withdraw() {
    if (socket.fd < 0) return false;
    // From here on the program's answer fails (the socket takes nothing more), so it either
    // came before and is read below, or the program stays.
    ::shutdown(socket.fd, SHUT_RD);
    static const char answer[] = "ending\n";
    std::string got;
    char buffer[16];
    ssize_t n;
    while (got.size() < sizeof answer &&
           ((n = ::recv(socket.fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) got.append(buffer, size_t(n));
    socket.reset();
    return got.rfind(answer, 0) == 0;
}

bool AskLocalNameToEnd(const std::string& name, EndRequest& request) {
    request.Withdraw();
    if (ConnectToLocalName(name, request.socket) != 0) return false;
    // The request waits in the connection until the program takes it; the connection stays open
    // while the updater waits, and the program's answer comes back through it.
    static const char quit[] = "quit\n";
    ssize_t written;
    do
        written = ::send(request.socket.fd, quit, sizeof quit - 1, MSG_NOSIGNAL);
    while (written < 0 && errno == EINTR);
    if (written == ssize_t(sizeof quit - 1)) return true;
    request.socket.reset();
    return false;
}

bool StartDetached(const std::filesystem::path& program) {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0;
}

int RunRefreno(const RefrenoOptions& options, std::ostream& console) {
    const std::filesystem::path& folder = options.programFolder;
    const std::filesystem::path updates = folder / "UpdateFiles";

    // The old program is asked to end as its close box would end it, and waited for: it holds
    // its single-instance name until it has gone. Files are never replaced under a program
    // that still runs.
    if (options.programAnswers && options.programAnswers()) {
        if (options.askProgramToEnd) options.askProgramToEnd();
        const auto waitForEnd = [&options](int ms) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            bool answers = true;
            while ((answers = options.programAnswers()) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return answers;
        };
        bool answers = waitForEnd(options.waitMs);
        // The request goes with the wait: a program that took it before is on its way out and
        // gets its time; one that had not does not end on it later with nobody to restart it.
        const bool ending = options.withdrawEndRequest && options.withdrawEndRequest();
        if (answers && ending) answers = waitForEnd(options.endingWaitMs);
        if (answers) {
            console << "The program is still running: nothing was installed. The update stays for its next "
                       "start.\n";
            console.flush();
            return 0;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));

    // An install that did not finish is undone first; its set is installed again below.
    RecoverInstall(folder, console);
    if (const int removed = RemoveUpdaterLeftovers(folder))
        console << "Removed " << removed << " files an interrupted run left.\n";

    // UpdateFiles: nothing of it is unpacked or installed unless its manifest verifies, and
    // then only what the manifest lists: its plain files and the top-level files of its ZIPs,
    // each checked against the size and hash it was verified with when it is used. The set's
    // version must be above the installed one's (trusted only with its signature) and not
    // below this updater's own: the updater comes with the set it installs.
    std::vector<ManifestFile> installSet;
    bool verified = false;
    bool keepSet = false; // a verified set that could not be put in: it is tried again
    AddOwnerWriteBits(updates);
    const bool hasSet = UpdaterFileExists(updates / kManifestName);
    if (hasSet) {
        const int built = options.programVersion >= 0 ? options.programVersion : BuildProgramVersion();
        const int installed = InstalledSetVersion(updates, options.publicKey);
        VerifyOptions verify;
        verify.refuseUnlisted = false;
        verify.acceptEqual = installed < built;
        const VerifyReport report =
            VerifyUpdateSet(updates, options.publicKey, -1, std::max(installed, built), verify);
        if (!report.ok()) {
            console << "Program update refused: " << VerifyResultName(report.result)
                    << (report.file.empty() ? "" : " (" + report.file + ")") << "\n";
        } else {
            verified = true;
            ExtractReport allUnpacked; // what the set's archives unpacked so far
            auto add = [&installSet](const ManifestFile& f) {
                for (ManifestFile& known : installSet)
                    if (known.name == f.name) return void(known = f); // unpacked over a listed one
                installSet.push_back(f);
            };
            for (const ManifestFile& f : report.manifest.files) {
                if (!IsZipName(f.name)) {
                    add(f);
                    continue;
                }
                console << "Extracting: " << (updates / f.name).string() << "\n";
                ExtractOptions extract;
                extract.refuseReservedNames = true;
                extract.expected = f;
                extract.hashWritten = true;
                ExtractReport unpacked;
                const bool whole = ExtractZipArchive(updates / f.name, updates, console, unpacked, extract);
                allUnpacked.written.insert(allUnpacked.written.end(), unpacked.written.begin(),
                                           unpacked.written.end());
                allUnpacked.madeFolders.insert(allUnpacked.madeFolders.end(), unpacked.madeFolders.begin(),
                                               unpacked.madeFolders.end());
                if (!whole && unpacked.nameRefused) {
                    // No later run could unpack it either: the set is refused like any that fails
                    // its check, and what its archives unpacked goes with it.
                    console << "Program update refused: " << f.name << " holds a name no set may bring\n";
                    RemoveUnpacked(updates, allUnpacked);
                    verified = false;
                    break;
                }
                if (!whole) {
                    console << "Program update not installed: " << f.name << " could not be unpacked\n";
                    verified = false;
                    keepSet = true;
                    break;
                }
                for (const ManifestFile& written : unpacked.writtenFiles)
                    if (written.name.find('/') == std::string::npos) add(written);
            }
        }
    }
    for (const char* name : kUnpackedFolders)
        if (std::string_view(name) != "UpdateFiles") ExtractZipFiles(folder / name, console);

    // A new logo replaces only one that is already installed.
    if (!UpdaterFileExists(folder / kLogoName))
        installSet.erase(std::remove_if(installSet.begin(), installSet.end(),
                                        [](const ManifestFile& f) { return f.name == kLogoName; }),
                         installSet.end());

    console << "Finding update files: " << (updates / "*").string() << "\n";
    if (verified) {
        // The set is in once its manifest is the installed one: it installs once.
        keepSet = !InstallFiles(updates, folder, installSet, console, options.installHooks) ||
                  !KeepInstalledManifest(updates);
    }
    if (!keepSet) {
        // What a run killed after its install left, or files that never made a set.
        if (const int removed = ClearUpdateFiles(updates); removed && !hasSet)
            console << "Removed " << removed << " files that are no update from " << updates.string() << "\n";
    }
    console << "Done.\n";

    std::string program = options.programName.empty() ? std::string("Pintavo") : options.programName;
    if (!IsPlainFileName(program)) program = "Pintavo";
    const std::filesystem::path path = folder / program;
    console << "Starting client: " << path.string() << "\n";
    console.flush();
    if (options.startProgram) options.startProgram(path);
    return 0;
}

} // namespace update
