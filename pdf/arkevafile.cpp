#include "pdf/arkevafile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemText(int error) {
    return std::strerror(error);
}

// A name of our own beside the target: hidden, short and of one fixed shape whatever the
// target is called (".arkeva-XXXXXX.tmp"), so that every name the file system allows can be
// written, and the program's start-up knows a killed export's file by its name alone.
std::string TemporaryName(const std::string& path) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};
    unsigned char random[6];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // No random source yet: the process and a count still make names differ, and a name
        // that is taken is tried again.
        unsigned v = unsigned(getpid()) * 2654435761u + counter++;
        for (unsigned char& c : random) {
            c = static_cast<unsigned char>(v >> 24);
            v = v * 1103515245u + 12345u;
        }
    }
    std::string name = ".arkeva-";
    for (unsigned char c : random)
        name += letters[c % (sizeof letters - 1)];
    name += ".tmp";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

} // namespace

bool ArkevaWriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason,
                          bool& opened) {
    opened = false;
    std::string temporary;
    int fd = -1;
    // Mode 0666 less the umask, as any new file; a file that is replaced keeps its own mode.
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(path);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = SystemText(errno);
        return false;
    }
    opened = true;
    // Held while it is written, so that a start-up of the program meanwhile leaves it alone.
    flock(fd, LOCK_EX | LOCK_NB);
    struct stat old {};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

    int error = 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += std::size_t(n);
    }
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        reason = SystemText(error);
        return false;
    }
    return true;
}
