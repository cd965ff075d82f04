#pragma once
// A file descriptor closed when it goes out of scope, and the one loop that writes to one.
#include <cstddef>
#include <unistd.h>

namespace update {

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int f = -1) {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
};

// Writes all `size` bytes to `fd`, however few each write takes and through interrupting
// signals; false on an error (errno tells it) or on a write that takes nothing.
bool WriteAll(int fd, const void* data, size_t size);

} // namespace update
