// The one write loop of the updater: all bytes through partial writes and interrupting
// signals, and a failed write told as one.
#include "updater/core/fd.h"

#include "tests/common/testutil.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>

using update::Fd;
using update::WriteAll;

namespace {

std::atomic<int> g_signals{0};
void CountSignal(int) {
    ++g_signals;
}

// The scheduler's state of a thread of this process: 'S' while it sleeps in a call such as a
// write to a full pipe.
char ThreadState(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

// A signal that interrupts a write in the middle (a handler without SA_RESTART): the write
// ends early with what it had written, or with EINTR when it had written nothing.
TEST(WriteAll, WritesEveryByteThroughPartialWritesAndInterruptions) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Fd in(ends[0]), out(ends[1]);
    const int capacity = ::fcntl(out.fd, F_SETPIPE_SZ, 4096) > 0 ? ::fcntl(out.fd, F_GETPIPE_SZ) : 65536;
    std::string bytes(size_t(capacity) * 8, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);

    std::atomic<pid_t> writer{0};
    std::atomic<bool> done{false}, written{false};
    std::thread t([&] {
        writer = pid_t(::syscall(SYS_gettid));
        written = WriteAll(out.fd, bytes.data(), bytes.size());
        done = true;
        out.reset(); // the reader below reads to the end
    });
    // The pipe is full and the writer sleeps in a write: once part-way through its first
    // write, then at the start of the next ones.
    const int interruptions = 4;
    for (int k = 0; k < interruptions && !done; ++k) {
        EXPECT_TRUE(WaitUntil([&] { return done || (writer != 0 && ThreadState(writer) == 'S'); })) << k;
        if (done) break;
        ::pthread_kill(t.native_handle(), SIGUSR1);
        EXPECT_TRUE(WaitUntil([&] { return g_signals == k + 1; })) << k;
    }
    EXPECT_EQ(g_signals, interruptions);
    std::string got;
    char buffer[1000];
    for (ssize_t r; (r = ::read(in.fd, buffer, sizeof buffer)) != 0;) {
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) break;
        got.append(buffer, size_t(r));
    }
    t.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    g_signals = 0;
    EXPECT_TRUE(written);
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
}

TEST(WriteAll, AFailedWriteIsFalseWithItsCause) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Fd closedReader(ends[1]);
    ::close(ends[0]);
    Fd readOnly(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(readOnly.fd, 0);
    const struct {
        const char* what;
        int fd;
        int error;
    } cases[] = {
        {"pipe without a reader", closedReader.fd, EPIPE},
        {"descriptor open for reading", readOnly.fd, EBADF},
        {"full device", full.fd, ENOSPC},
    };
    // A write into a pipe without a reader raises SIGPIPE; ignored, the write fails with EPIPE.
    void (*sigpipe)(int) = ::signal(SIGPIPE, SIG_IGN);
    for (const auto& c : cases) {
        if (c.fd < 0) continue; // no /dev/full here
        errno = 0;
        EXPECT_FALSE(WriteAll(c.fd, "abc", 3)) << c.what;
        EXPECT_EQ(errno, c.error) << c.what;
        // Nothing to write is done at once, whatever the descriptor.
        EXPECT_TRUE(WriteAll(c.fd, "abc", 0)) << c.what;
    }
    ::signal(SIGPIPE, sigpipe);
}

} // namespace
