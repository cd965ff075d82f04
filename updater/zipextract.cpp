/*
 * Unpacks zip archives into a folder and deletes, when working through a whole folder, those in
 * which no entry was refused or failed. ExtractZipFiles lists the archives, and ExtractZipArchive
 * then takes each entry through name normalising, the refusal rules, opening its folder and
 * writing through a temporary file. Folders are reached by descriptors opened one level below
 * another, so a link inside the target is not followed. One bad entry does not stop the rest: the
 * outcome gathers in the caller's ExtractReport, while the returned bool decides whether the
 * archive may go.
 */
#include "updater/zipextract.h"
#include "updater/core/fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

namespace update {
namespace {

// Size of one read, 65536 bytes, both for hashing an archive and for copying an entry.
constexpr size_t kBufferSize = 1 << 16;

// Splits at every slash and keeps empty parts: "a/b" gives "a" and "b", an empty path gives one
// empty part. Callers pass normalised names, which contain no empty parts.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Opens (creating when missing) the folder `parts[0..count)` under `root`, one level at a time
// and never through a symlink; the folders it made are added to `made` as relative paths. -1
// when a part is a symlink, a file or cannot be made.
int OpenFolderChain(int root, const std::vector<std::string>& parts, size_t count,
                    std::vector<std::string>& made) {
    // Works on a duplicate, so the caller's `root` stays open, and a `count` of 0 simply returns a
    // new descriptor for the root itself.
    Fd current(::dup(root));
    if (current.fd < 0) return -1;
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        path += (i ? "/" : "") + parts[i];
        int next = ::openat(current.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            // EEXIST means that something else made the name since the openat above; it is not
            // added to `made`, and the second open decides whether it is a real folder.
            if (::mkdirat(current.fd, parts[i].c_str(), 0755) == 0)
                made.push_back(path);
            else if (errno != EEXIST)
                return -1;
            next = ::openat(current.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) return -1;
        current.reset(next);
    }
    // Takes the descriptor out of its holder, which would otherwise close it on return; the caller
    // owns it from here.
    int result = current.fd;
    current.fd = -1;
    return result;
}

std::string TempName() {
    // The process id keeps two running updaters apart and the counter keeps the files of one
    // process apart, as in ".refreno-4711-0.part". RemoveUpdaterLeftovers recognises this shape,
    // so the two must change together.
    static std::atomic<unsigned> counter{0};
    return ".refreno-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

// Writes entry `index` (declared `size` bytes) as `name` in the open folder `dirFd`, through a
// temporary file in `rootFd`; its SHA-256 as written comes back in `sha256` when given.
// An empty string on success, else the reason.
std::string WriteEntry(zip_t* za, zip_uint64_t index, zip_uint64_t size, int rootFd, int dirFd,
                       const std::string& name, mode_t mode, std::vector<char>& buffer, std::string* sha256) {
    // An entry that cannot fit costs nothing: it fails before a byte is written.
    struct statvfs fs {};
    // The division rounds down, so an entry that would take up the last free block is refused too:
    // with 4096-byte blocks and 10 free, 40959 bytes pass (9) and 40960 do not (10). When the file
    // system gives no figures the check is skipped.
    if (::fstatvfs(dirFd, &fs) == 0 && fs.f_frsize > 0 && size / fs.f_frsize >= fs.f_bavail)
        return "not enough room on the disk";
    zip_file_t* zf = zip_fopen_index(za, index, 0);
    if (!zf) return zip_strerror(za);
    const std::string temp = TempName();
    // Made with O_EXCL, so an existing file of that name is an error and is never written into.
    // Mode 0600 keeps the unfinished content private until fchmod sets the final mode.
    Fd out(::openat(rootFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd < 0) {
        zip_fclose(zf);
        return std::string("cannot write: ") + std::strerror(errno);
    }
    // Held while it is written: a second updater's clean-up leaves it alone.
    ::flock(out.fd, LOCK_EX | LOCK_NB);
    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    std::string error;
    zip_uint64_t total = 0;
    for (;;) {
        zip_int64_t r = zip_fread(zf, buffer.data(), buffer.size());
        if (r < 0) {
            error = zip_file_strerror(zf);
            break;
        }
        if (r == 0) break;
        total += zip_uint64_t(r);
        // Tested before the write, so no more than `size` bytes reach the disk. With 100000
        // declared, a second full read brings the total to 131072 and none of that read is
        // written.
        if (total > size) {
            error = "data longer than declared";
            break;
        }
        if (!WriteAll(out.fd, buffer.data(), size_t(r))) {
            error = std::string("cannot write: ") + std::strerror(errno);
            break;
        }
        if (sha256)
            crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char*>(buffer.data()),
                                      size_t(r));
    }
    zip_fclose(zf);
    if (error.empty() && total != size) error = "data shorter than declared";
    if (error.empty() && ::fchmod(out.fd, mode) != 0)
        error = std::string("cannot set mode: ") + std::strerror(errno);
    // Closed by hand because a write error may show up only at close, and it must be known before
    // the rename. The holder is emptied first so that the descriptor is not closed twice.
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0 && error.empty()) error = std::string("cannot write: ") + std::strerror(errno);
    // The rename comes last, so the final name gets a complete file or keeps what it had. A
    // symlink of that name is itself replaced, not written through.
    if (error.empty() && ::renameat(rootFd, temp.c_str(), dirFd, name.c_str()) != 0)
        error = std::string("cannot replace: ") + std::strerror(errno);
    if (!error.empty()) {
        ::unlinkat(rootFd, temp.c_str(), 0);
        return error;
    }
    if (sha256) {
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final(&hash, digest);
        *sha256 = ToHex(digest, sizeof digest);
    }
    return error;
}

// Why the name of an entry is refused, or empty when it is not. `parts` is its normalised path.
std::string RefusalOf(const std::optional<std::string>& name, const std::vector<std::string>& parts,
                      long nameMax, const ExtractOptions& options) {
    // Has to come first: without a name `parts` is empty, and parts.front() below would be
    // undefined.
    if (!name) return "not a plain relative name within the folder";
    for (const std::string& part : parts)
        if (nameMax > 0 && part.size() > size_t(nameMax)) return "a name longer than the file system allows";
    // Looks at the first part alone, so a reserved name also bars a folder so called with all it
    // holds, while the same name deeper down is allowed.
    if (options.reservedTopLevel.count(parts.front()) ||
        (options.refuseReservedNames && IsReservedName(parts.front())))
        return "a name this program keeps for itself";
    return {};
}

// Opens the archive, when `expected` is given only after the very file opened was found to be
// the verified one. Null with the reason in `error` otherwise.
zip_t* OpenArchive(const std::filesystem::path& archive, const std::optional<ManifestFile>& expected,
                   std::string& error) {
    Fd fd(::open(archive.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fd.fd < 0 ? std::strerror(errno) : "not a file";
        return nullptr;
    }
    // Hashes through the descriptor that libzip is given afterwards, so swapping the file at that
    // path in between changes nothing. The offset is then set back to the start for the reading.
    if (expected) {
        crypto_hash_sha256_state hash;
        crypto_hash_sha256_init(&hash);
        std::vector<unsigned char> buffer(kBufferSize);
        uint64_t size = 0;
        for (;;) {
            const ssize_t r = ::read(fd.fd, buffer.data(), buffer.size());
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                error = std::strerror(errno);
                return nullptr;
            }
            if (r == 0) break;
            crypto_hash_sha256_update(&hash, buffer.data(), size_t(r));
            size += uint64_t(r);
        }
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final(&hash, digest);
        if (size != expected->size || ToHex(digest, sizeof digest) != expected->sha256) {
            error = "not the archive its manifest lists";
            return nullptr;
        }
        ::lseek(fd.fd, 0, SEEK_SET);
    }
    int err = 0;
    // ZIP_CHECKCONS makes libzip refuse an archive whose directory and entry headers disagree. On
    // failure libzip does not take the descriptor, so `fd` still closes it.
    zip_t* za = zip_fdopen(fd.fd, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    fd.fd = -1; // the archive owns it now
    return za;
}

} // namespace

// Setting bit 0x20 folds the letters to lower case, so ".ZIP" and ".Zip" match too. A bare ".zip"
// with nothing before it does not count.
bool IsZipName(std::string_view name) {
    if (name.size() <= 4) return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'z' && (ext[2] | 0x20) == 'i' && (ext[3] | 0x20) == 'p';
}

// Turns a stored name into a relative path with single forward slashes: "a\b//./c.txt" becomes
// "a/b/c.txt". Absolute paths, drive letters, "..", colons, control characters and names that come
// to nothing, such as "./", give nullopt. A closing slash is lost here, so the caller must look at
// the stored name to recognise a folder.
std::optional<std::string> NormalizeZipEntryName(std::string_view stored) {
    if (stored.empty() || stored.size() > 4096) return std::nullopt;
    if (stored[0] == '/' || stored[0] == '\\') return std::nullopt;
    if (stored.size() >= 2 && stored[1] == ':' && ((stored[0] | 0x20) >= 'a' && (stored[0] | 0x20) <= 'z'))
        return std::nullopt;
    std::string out;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = stored.size();
        std::string_view part = stored.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || part.size() > 255) return std::nullopt;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == ':') return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// True when no entry was refused for its name and none failed; entries skipped for their type do
// not count against it. `report` is added to, not cleared, so one report can serve several
// archives.
bool ExtractZipArchive(const std::filesystem::path& archive, const std::filesystem::path& target,
                       std::ostream& console, ExtractReport& report, const ExtractOptions& options) {
    std::string openError;
    zip_t* za = OpenArchive(archive, options.expected, openError);
    if (!za) {
        console << "Cannot open " << archive.string() << ": " << openError << "\n";
        return false;
    }
    Fd root(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0) {
        zip_discard(za);
        console << "Cannot open " << target.string() << "\n";
        return false;
    }
    const long nameMax = ::fpathconf(root.fd, _PC_NAME_MAX);
    std::vector<char> buffer(kBufferSize);
    bool whole = true;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char* rawName = zip_get_name(za, index, ZIP_FL_ENC_RAW);
        const std::string stored = rawName ? rawName : "";
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, index, 0, &opsys, &attributes);
        // Unix archives keep the st_mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal
        // 100644, a regular file with mode 0644. For other systems it stays 0, and the entry
        // counts as a file unless its name ends in a slash.
        const mode_t unixMode = opsys == ZIP_OPSYS_UNIX ? mode_t(attributes >> 16) : 0;
        const mode_t type = unixMode & S_IFMT;
        // Leaves out symlinks, devices and the like, so an archive cannot plant a link for later
        // entries to pass through.
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            console << "Skipped (not a file): " << stored << "\n";
            report.refused.push_back(stored);
            continue;
        }
        const std::optional<std::string> name = NormalizeZipEntryName(stored);
        const bool isFolder =
            type == S_IFDIR || (!stored.empty() && (stored.back() == '/' || stored.back() == '\\'));
        const std::vector<std::string> parts = name ? SplitPath(*name) : std::vector<std::string>();
        if (const std::string why = RefusalOf(name, parts, nameMax, options); !why.empty()) {
            // Not unpacked, so the archive is not unpacked whole: it stays.
            console << "Refused: " << stored << " (" << why << ")\n";
            report.refused.push_back(stored);
            report.nameRefused = true;
            whole = false;
            continue;
        }
        // For a file the last part is its own name and is left off: "a/b/c.txt" opens "a/b". A
        // folder entry opens, and so makes, all its parts.
        Fd dir(
            OpenFolderChain(root.fd, parts, isFolder ? parts.size() : parts.size() - 1, report.madeFolders));
        if (dir.fd < 0) {
            console << "Failed: " << stored << ": a folder on its way cannot be made or is a link\n";
            report.failed.push_back(stored);
            whole = false;
            continue;
        }
        if (isFolder) continue;
        zip_stat_t st;
        zip_stat_init(&st);
        // WriteEntry measures the data against the declared size, so an entry without one cannot
        // be checked and fails.
        if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            console << "Failed: " << stored << ": no size\n";
            report.failed.push_back(stored);
            whole = false;
            continue;
        }
        // Permission bits from a Unix archive, without set-id bits or write access for others;
        // the owner can always read and write.
        const mode_t mode = unixMode & 0777 ? ((unixMode & 0755) | 0600) : 0644;
        std::string sha256;
        const std::string error = WriteEntry(za, index, st.size, root.fd, dir.fd, parts.back(), mode, buffer,
                                             options.hashWritten ? &sha256 : nullptr);
        if (!error.empty()) {
            console << "Failed: " << stored << ": " << error << "\n";
            report.failed.push_back(stored);
            whole = false;
            continue;
        }
        // Written files are reported under their normalised names, refused and failed entries
        // under the names stored in the archive.
        report.written.push_back(*name);
        if (options.hashWritten) report.writtenFiles.push_back({sha256, st.size, *name});
    }
    zip_discard(za);
    return whole;
}

// Touches the top level of `folder` alone and returns the archives found there. A folder that
// cannot be read gives an empty list, not an exception.
std::vector<std::string> AddOwnerWriteBits(const std::filesystem::path& folder) {
    std::vector<std::string> archives;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Uses lstat and passes over links, since chmod would follow one and change a file
        // elsewhere.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (!(st.st_mode & S_IWUSR)) ::chmod(it->path().c_str(), (st.st_mode & 07777) | S_IWUSR);
        const std::string name = it->path().filename().string();
        if (S_ISREG(st.st_mode) && IsZipName(name)) archives.push_back(name);
    }
    // Directory order is arbitrary; sorting fixes which archive wins when two hold the same file,
    // namely the later name.
    std::sort(archives.begin(), archives.end());
    return archives;
}

// The list is made before anything is unpacked, so a zip file that comes out of an archive under a
// new name is not opened in this run.
ExtractReport ExtractZipFiles(const std::filesystem::path& folder, std::ostream& console) {
    ExtractReport report;
    const std::vector<std::string> archives = AddOwnerWriteBits(folder);
    for (const std::string& name : archives) {
        const std::filesystem::path archive = folder / name;
        console << "Extracting: " << archive.string() << "\n";
        // No entry may replace the archive that is being read.
        ExtractOptions options;
        options.reservedTopLevel.insert(name);
        // The unlink runs only after a whole extraction. If it fails, the archive is reported as
        // kept although its files were written.
        if (ExtractZipArchive(archive, folder, console, report, options) && ::unlink(archive.c_str()) == 0) {
            report.deletedArchives.push_back(archive.string());
        } else {
            console << "Kept: " << archive.string() << "\n";
            report.keptArchives.push_back(archive.string());
        }
    }
    console.flush();
    return report;
}

} // namespace update
