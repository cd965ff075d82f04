/*
 * Runs a blocking-style TCP client on a descriptor kept non-blocking throughout. Each transfer
 * first tries the system call and goes to Wait only when the kernel answers that it would block,
 * so data already at hand is taken even after a deadline. Wait sleeps in short poll slices,
 * running the hooks between them and restarting the idle limit while the send queue drains.
 * Failures leave their cause in m_error, which Close does not touch, so it can still be read after
 * the descriptor is gone. Connect or Adopt must come before any transfer, and both close the
 * earlier connection and drop its deadline.
 */
#include "service/core/tcpsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace service {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds and never answers a negative number: with 0.9 ms left it gives
// 0, which callers take as expired. A deadline long past also gives 0, so the result can go
// straight to poll, where a negative time-out would mean waiting for ever.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Name resolution cannot be cut into slices, so it runs on a short-lived thread of its own;
// when the caller stops waiting, the thread finishes alone and drops its result.
struct Resolution {
    // Guards the fields below. The thread fills in ok and address before it sets finished, all
    // under this lock, so a waiter that sees finished also sees the complete answer.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    in_addr address{};
};

// A dotted address is parsed on the spot and starts no thread. Otherwise the caller waits on the
// shared state for at most timeoutMs, and false means either a failed lookup or a wait that ran
// out.
bool ResolveIPv4(const std::string& host, in_addr& out, int timeoutMs, const std::function<void()>& pump) {
    if (inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
    auto state = std::make_shared<Resolution>();
    // The state and the host name are captured by value. The detached thread may outlive this
    // call, so a reference to a local of the caller would dangle once the wait is given up.
    std::thread([state, host] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &list) == 0 && list;
        in_addr found{};
        // Takes the first address in the list only; later ones are not tried if connecting to it
        // fails. The cast holds because the hints restrict the answer to AF_INET.
        if (ok) found = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
        if (list) freeaddrinfo(list);
        std::lock_guard lock(state->mutex);
        state->ok = ok;
        state->address = found;
        state->finished = true;
        state->done.notify_all();
    }).detach();
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(state->mutex);
    while (!state->finished) {
        int left = MsLeft(deadline);
        if (left == 0) return false;
        // Without a pump there is nothing to run between slices, so a single wait covers all the
        // time left; the thread's notify ends it early.
        int slice = pump ? std::min(left, kPumpSliceMs) : left;
        state->done.wait_for(lock, std::chrono::milliseconds(slice));
        if (pump && !state->finished) {
            // The lock is released around the hook so the resolver thread can store its result
            // meanwhile, and so a slow hook does not hold it up. The loop condition is read again
            // only after relocking.
            lock.unlock();
            pump();
            lock.lock();
        }
    }
    out = state->address;
    return state->ok;
}

// The cause a failed system call's errno stands for.
SocketError ErrorOf(int error) {
    switch (error) {
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
    case ENOTCONN:
    case ENETRESET:
        return SocketError::Reset;
    case ETIMEDOUT:
        return SocketError::TimedOut;
    case ECONNREFUSED:
        return SocketError::Refused;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case EADDRNOTAVAIL:
        return SocketError::Unreachable;
    default:
        return SocketError::Other;
    }
}

} // namespace

CTcpSocket::CTcpSocket() = default;

CTcpSocket::~CTcpSocket() {
    Close();
}

// Can be called repeatedly: the descriptor is set to -1, so a second call, or the destructor after
// an Abort, does not close a number the system may have handed out again.
void CTcpSocket::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void CTcpSocket::Abort() {
    if (m_fd < 0) return;
    // Linger switched on with a time of 0 makes close discard the send queue and reset the
    // connection, instead of delivering the rest in the background.
    const linger hard{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    Close();
}

// The socket owns fd from here on and closes it later. Non-blocking mode is added to the flags
// already set, matching what Open asks for at creation.
void CTcpSocket::Adopt(int fd) {
    Close();
    m_fd = fd;
    m_interrupted = false;
    m_error = SocketError::None;
    m_deadline.reset();
    if (m_fd >= 0) ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

// Any failure reads as 0, the same as an empty queue, so callers see a drained queue rather than
// an error.
int64_t CTcpSocket::Unsent() const {
    int queued = 0;
    if (m_fd < 0 || ::ioctl(m_fd, SIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return queued;
}

void CTcpSocket::FailWith(int error) {
    m_error = ErrorOf(error);
}

int CTcpSocket::Wait(short events, int idleTimeoutMs) {
    // The idle limit starts afresh on each call. With a limit of 5000 ms and a queue that shrinks
    // after 4000 ms, the wait may last until 9000 ms, unless the fixed deadline comes first.
    auto idleEnd = Clock::now() + std::chrono::milliseconds(idleTimeoutMs);
    int64_t unsent = Unsent();
    for (;;) {
        if (interrupt && interrupt()) {
            m_interrupted = true;
            m_error = SocketError::Interrupted;
            return -1;
        }
        // The deadline is looked at before the poll, so a byte that comes just then does not
        // buy a trickle another round.
        if (m_deadline && Clock::now() >= *m_deadline) {
            m_error = SocketError::TimedOut;
            return 0;
        }
        const Clock::time_point end = m_deadline ? std::min(idleEnd, *m_deadline) : idleEnd;
        const int slice = std::min(MsLeft(end), kPumpSliceMs);
        pollfd p{m_fd, events, 0};
        int r = ::poll(&p, 1, slice);
        if (r < 0) {
            // A signal is no failure; going round again asks the interrupt hook and checks the
            // deadline before the next poll.
            if (errno == EINTR) continue;
            FailWith(errno);
            return -1;
        }
        // Also reached when poll reports only an error or hang-up. The caller's next send, recv or
        // SO_ERROR query then finds the real cause.
        if (r > 0) return 1;
        if (pump) pump();
        // The peer taking our bytes is activity too: an upload on a slow link waits for room
        // (or for its reply) while the queue drains.
        const int64_t now = Unsent();
        if (now < unsent) idleEnd = Clock::now() + std::chrono::milliseconds(idleTimeoutMs);
        unsent = now;
        // Tested after the poll, so even a limit of 0 gets one look at the socket before it counts
        // as timed out.
        if (MsLeft(m_deadline ? std::min(idleEnd, *m_deadline) : idleEnd) == 0) {
            m_error = SocketError::TimedOut;
            return 0;
        }
    }
}

int CTcpSocket::Connect(const std::string& host, int port) {
    m_deadline.reset();
    m_error = SocketError::None;
    // Open reports an errno value. An interrupt keeps the cause Wait noted, because EINTR would
    // otherwise be filed under Other.
    const int error = Open(host, port);
    if (error == 0)
        m_error = SocketError::None;
    else if (error == EINVAL)
        m_error = SocketError::Other;
    else if (m_error != SocketError::Interrupted)
        FailWith(error);
    return error;
}

int CTcpSocket::Open(const std::string& host, int port) {
    Close();
    m_interrupted = false;
    if (port <= 0 || port > 65535) return EINVAL;
    // Name lookup and connecting share one time limit. If the limit is 10000 ms and the lookup
    // took 1200 ms, 8800 ms remain for the connection.
    auto started = Clock::now();
    in_addr address{};
    if (!ResolveIPv4(host, address, connectTimeoutMs, pump)) return EHOSTUNREACH;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return errno ? errno : EIO;
    m_fd = fd;
    // Sends small writes at once instead of holding them back to be merged with later ones, which
    // would delay short request and reply exchanges.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr = address;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect. For anything else errno is
        // saved before Close, which may overwrite it.
        if (errno != EINPROGRESS) {
            int e = errno;
            Close();
            return e ? e : EIO;
        }
        int spent = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
        int r = Wait(POLLOUT, std::max(0, connectTimeoutMs - spent));
        if (r <= 0) {
            Close();
            return r == 0 ? ETIMEDOUT : m_interrupted ? EINTR : EIO;
        }
        // Becoming writable only means the attempt has ended. SO_ERROR tells whether it succeeded,
        // with 0 for connected.
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            Close();
            return error ? error : EIO;
        }
    }
    return 0;
}

bool CTcpSocket::IsConnected() const {
    if (m_fd < 0) return false;
    pollfd p{m_fd, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    if (r < 0) return false;
    if (p.revents & (POLLERR | POLLNVAL)) return false;
    if (p.revents & (POLLIN | POLLHUP)) {
        char c;
        // Peeking leaves the byte in place for the next receive. A result of 0 is the end of the
        // stream, while waiting data counts as connected even if the peer has hung up behind it.
        ssize_t n = ::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    }
    return true;
}

long CTcpSocket::SendSome(const void* data, size_t size, int idleTimeoutMs) {
    if (m_fd < 0 || size == 0) {
        m_error = m_fd < 0 ? SocketError::Closed : SocketError::Other;
        return -1;
    }
    for (;;) {
        // MSG_NOSIGNAL turns a broken connection into an EPIPE error; without it the signal would
        // end the process by default.
        ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) return static_cast<long>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            FailWith(errno);
            return -1;
        }
        if (Wait(POLLOUT, idleTimeoutMs) <= 0) return -1;
    }
}

// Each partial send gets a new idle limit. On failure some bytes may already be on their way, and
// the count is not reported. A size of 0 succeeds if a socket is open.
bool CTcpSocket::SendAll(const void* data, size_t size, int idleTimeoutMs) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const long n = SendSome(p, size, idleTimeoutMs);
        if (n < 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

long CTcpSocket::ReceiveSome(void* data, size_t size, int idleTimeoutMs) {
    if (m_fd < 0 || size == 0) {
        m_error = m_fd < 0 ? SocketError::Closed : SocketError::Other;
        return -1;
    }
    for (;;) {
        ssize_t n = ::recv(m_fd, data, size, MSG_DONTWAIT);
        if (n > 0) return static_cast<long>(n);
        if (n == 0) { // the peer closed the connection
            m_error = SocketError::Closed;
            return -1;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            FailWith(errno);
            return -1;
        }
        if (Wait(POLLIN, idleTimeoutMs) <= 0) return -1;
    }
}

// Bytes received before a failure stay in the buffer and are gone from the stream, so a failed
// read cannot simply be repeated from the start.
bool CTcpSocket::ReceiveExact(void* data, size_t size, int idleTimeoutMs) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const long n = ReceiveSome(p, size, idleTimeoutMs);
        if (n < 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

bool CTcpSocket::Flush(int idleTimeoutMs) {
    if (m_fd < 0) {
        m_error = SocketError::Closed;
        return false;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(idleTimeoutMs);
    int64_t unsent = Unsent();
    // Short slices first: on a fast link the queue empties at once.
    for (int slice = 1; unsent > 0; slice = std::min(slice * 2, kPumpSliceMs)) {
        if (interrupt && interrupt()) {
            m_interrupted = true;
            m_error = SocketError::Interrupted;
            return false;
        }
        pollfd p{m_fd, 0, 0}; // only errors and hang-ups end the sleep early
        // Acknowledgements do not wake this poll, so the queue is measured again after each sleep
        // of 1, 2, 4 ms and so on. The minimum of 1 ms avoids spinning as the limit runs out.
        const int r = ::poll(&p, 1, std::min(slice, std::max(1, MsLeft(deadline))));
        if (r < 0 && errno != EINTR) {
            FailWith(errno);
            return false;
        }
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
            if (error != 0)
                FailWith(error);
            else
                m_error = SocketError::Closed;
            return false;
        }
        if (pump) pump();
        const int64_t now = Unsent();
        if (now < unsent) deadline = Clock::now() + std::chrono::milliseconds(idleTimeoutMs);
        unsent = now;
        if (unsent > 0 && MsLeft(deadline) == 0) {
            m_error = SocketError::TimedOut;
            return false;
        }
    }
    return true;
}

// Never waits and leaves m_error alone. At most 4096 reads of 4096 bytes are made, 16 MiB in all;
// an interrupted read uses up one round.
void CTcpSocket::Drain() {
    if (m_fd < 0) return;
    char buffer[4096];
    // Bounded so that a peer that keeps sending cannot hold us here.
    for (int i = 0; i < 4096; ++i) {
        ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0 && !(n < 0 && errno == EINTR)) break;
    }
}

} // namespace service
