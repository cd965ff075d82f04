/*
 * Loops over write, moving the pointer past the bytes taken, so a short write resumes where it
 * stopped.
 */
#include "updater/core/fd.h"

#include <cerrno>

namespace update {

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = ::write(fd, p, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        size -= size_t(w);
    }
    return true;
}

} // namespace update
