#include "pdf/arkevafile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemText(int error) {
    return std::strerror(error);
}

// A name of our own beside the target: hidden, and unique for this process and attempt.
std::string TemporaryName(const std::string& path, unsigned attempt) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".arkeva-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

} // namespace

bool ArkevaWriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason, bool& opened) {
    opened = false;
    std::string temporary;
    int fd = -1;
    // Mode 0666 less the umask, as any new file; a file that is replaced keeps its own mode.
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(path, attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = SystemText(errno);
        return false;
    }
    opened = true;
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
