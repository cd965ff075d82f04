#include "updater/refreno.h"

#include "updater/core/updatemanifest.h"
#include "updater/zipextract.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace update {
namespace {

bool ReadSmall(const std::filesystem::path& p, std::string& out) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[4096];
    ssize_t r;
    while ((r = ::read(fd, buffer, sizeof buffer)) > 0 && out.size() <= kMaxManifestBytes)
        out.append(buffer, size_t(r));
    ::close(fd);
    return r == 0;
}

// The version of the set installed last, or -1.
int InstalledVersion(const std::filesystem::path& updateFolder) {
    std::string bytes;
    if (!ReadSmall(updateFolder / kInstalledManifestName, bytes)) return -1;
    std::optional<Manifest> m = ParseManifest(bytes);
    return m ? m->version : -1;
}

// Anything in the folder a program set would be made of.
bool HoldsFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().filename() != kInstalledManifestName && !it->is_directory(ec)) return true;
    return false;
}

void Remove(const std::filesystem::path& p) {
    ::unlink(p.c_str());
}

} // namespace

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

std::string SingleInstanceName(const std::string& key) {
    // The same name as the program's guard: key, user id and desktop (the X display without
    // its screen number, else the Wayland display, else the session), a digest when odd.
    QString desktop;
    QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        if (display.startsWith(QLatin1String("unix:"))) display.remove(0, 4);
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
        if (colon >= 0 && dot > colon) display.truncate(dot);
        desktop = QStringLiteral("x") + display;
    } else if (const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY"); !wayland.isEmpty()) {
        desktop = QStringLiteral("w") + wayland;
    } else if (const QString session = qEnvironmentVariable("XDG_SESSION_ID"); !session.isEmpty()) {
        desktop = QStringLiteral("s") + session;
    }
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._:-]{0,40}$"));
    if (!plain.match(desktop).hasMatch())
        desktop = QString::fromLatin1(
            QCryptographicHash::hash(desktop.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return QStringLiteral("%1-%2-%3")
        .arg(QString::fromStdString(key))
        .arg(uint(getuid()))
        .arg(desktop)
        .toStdString();
}

bool LocalNameAnswers(const std::string& name) {
    QLocalSocket probe;
    probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    probe.connectToServer(QString::fromStdString(name));
    const bool answered = probe.waitForConnected(300);
    probe.abort();
    return answered;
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

    // An install that did not finish is undone first; its set is installed again below.
    RecoverInstall(folder, console);

    // The old program holds its single-instance name until it has ended.
    if (options.programAnswers) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.waitMs);
        while (options.programAnswers() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));

    // UpdateFiles: nothing of it is unpacked or installed unless its manifest verifies, and
    // then only what the manifest lists: its plain files and the top-level files of its ZIPs.
    std::vector<std::string> installSet;
    std::vector<std::string> setArchives;
    bool verified = false;
    AddOwnerWriteBits(updates);
    if (UpdaterFileExists(updates / kManifestName) || HoldsFiles(updates)) {
        const VerifyReport report =
            VerifyUpdateSet(updates, options.publicKey, -1, InstalledVersion(updates), VerifyOptions{false});
        if (!report.ok()) {
            console << "Program update refused: " << VerifyResultName(report.result)
                    << (report.file.empty() ? "" : " (" + report.file + ")") << "\n";
        } else {
            verified = true;
            ExtractOptions extract;
            extract.reservedTopLevel = {std::string(kManifestName), std::string(kSignatureName),
                                        std::string(kInstalledManifestName)};
            for (const ManifestFile& f : report.manifest.files) {
                if (!IsZipName(f.name)) {
                    installSet.push_back(f.name);
                    continue;
                }
                setArchives.push_back(f.name);
                console << "Extracting: " << (updates / f.name).string() << "\n";
                ExtractReport unpacked;
                if (!ExtractZipArchive(updates / f.name, updates, console, unpacked, extract)) {
                    console << "Program update not installed: " << f.name << " could not be unpacked\n";
                    verified = false;
                    break;
                }
                for (const std::string& written : unpacked.written)
                    if (written.find('/') == std::string::npos &&
                        std::find(installSet.begin(), installSet.end(), written) == installSet.end())
                        installSet.push_back(written);
            }
        }
    }
    for (const char* name : kUnpackedFolders)
        if (std::string_view(name) != "UpdateFiles") ExtractZipFiles(folder / name, console);

    // A new logo replaces only one that is already installed.
    const bool logoInstalled = UpdaterFileExists(folder / kLogoName);
    if (!logoInstalled) {
        installSet.erase(std::remove(installSet.begin(), installSet.end(), std::string(kLogoName)),
                         installSet.end());
        if (!verified) Remove(updates / kLogoName);
    }

    console << "Finding update files: " << (updates / "*").string() << "\n";
    if (verified && InstallFiles(updates, folder, installSet, console, options.installHooks)) {
        // The set is in: it installs once. Its files leave UpdateFiles so that the next set's
        // check finds only its own.
        std::error_code ec;
        std::filesystem::rename(updates / kManifestName, updates / kInstalledManifestName, ec);
        Remove(updates / kSignatureName);
        for (const std::string& name : installSet)
            Remove(updates / name);
        for (const std::string& name : setArchives)
            Remove(updates / name);
        if (!logoInstalled) Remove(updates / kLogoName);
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
