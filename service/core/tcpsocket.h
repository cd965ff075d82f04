#pragma once
// A blocking TCP client on POSIX sockets. Every wait goes through poll() in slices of at most
// kPumpSliceMs that call the pump hook, so a window can be kept alive during a long exchange,
// and ask the interrupt hook whether the user gave up. Reads are exact: a read answers true
// only when every byte it asked for arrived.
//
// The time-outs are idle time-outs: a wait fails only when no byte moved in either direction
// for the whole limit (a byte received, or a byte of ours taken off the send queue by the
// peer), however long the whole exchange takes. A slow link works; a dead one fails. A
// deadline on top of them ends every wait at a fixed time, however many bytes trickle in.
#include "service/core/protocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace service {

// Why the last failed operation of the socket failed.
enum class SocketError {
    None,
    TimedOut,    // the idle limit, the deadline or the connect time-out passed
    Closed,      // the peer ended the connection (end of stream), or none is open
    Reset,       // the connection was reset or broke
    Refused,     // nothing listens at the address
    Unreachable, // the host's name or its network cannot be reached
    Interrupted, // the interrupt hook asked
    Other,
};

class CTcpSocket {
public:
    CTcpSocket();
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // Connects over IPv4 to a dotted address or a host name. 0 when connected, else a
    // non-zero error code (an errno value, or ETIMEDOUT when the connect time-out passed).
    int Connect(const std::string& host, int port);
    void Close();
    // Takes over an already connected stream socket (a socket pair in tests and fuzzing).
    void Adopt(int fd);
    bool IsOpen() const { return m_fd >= 0; }
    // True unless the socket reports an error or a look at waiting input shows the peer
    // closed the connection. Does not wait.
    bool IsConnected() const;

    // Sends every byte or fails (idle time-out, error, interrupt); false closes nothing by itself.
    bool SendAll(const void* data, size_t size, int idleTimeoutMs);
    // Hands between 1 and `size` bytes to the send queue; waits at most `idleTimeoutMs` without
    // progress for room. Answers the count, or -1 on time-out, error or interrupt.
    long SendSome(const void* data, size_t size, int idleTimeoutMs);
    // Receives exactly `size` bytes; false on idle time-out, error, interrupt or end of stream.
    bool ReceiveExact(void* data, size_t size, int idleTimeoutMs);
    // Receives between 1 and `size` bytes; waits at most `idleTimeoutMs` for the first.
    // Answers the count, or -1 on time-out, error, interrupt or end of stream.
    long ReceiveSome(void* data, size_t size, int idleTimeoutMs);
    // Bytes handed to the send queue that the peer has not yet acknowledged (0 when unknown).
    int64_t Unsent() const;
    // Waits until the peer has acknowledged every queued byte; false when the queue did not
    // shrink for `idleTimeoutMs`, the connection broke or the interrupt hook asked.
    bool Flush(int idleTimeoutMs);
    // Reads and drops everything already waiting on the socket.
    void Drain();
    // Closes at once, dropping what is still queued for sending (the peer sees a reset), so a
    // peer in the middle of a long reply or upload stops instead of finishing it.
    void Abort();
    // True when the last failed wait ended because the interrupt hook asked for it; cleared by
    // the next connection.
    bool Interrupted() const { return m_interrupted; }
    // The cause of the last failure of a connect, send, receive or flush.
    SocketError LastError() const { return m_error; }

    // Every wait from now on fails as a time-out once `when` has passed, whatever its idle
    // limit; bytes already waiting on the socket are still taken. Cleared by ClearDeadline and
    // by the next connection.
    void SetDeadline(std::chrono::steady_clock::time_point when) { m_deadline = when; }
    void ClearDeadline() { m_deadline.reset(); }
    bool HasDeadline() const { return m_deadline.has_value(); }
    std::optional<std::chrono::steady_clock::time_point> Deadline() const { return m_deadline; }

    // Time-outs in milliseconds; tests shorten them.
    int connectTimeoutMs = kConnectTimeoutMs;
    // Integers and strings.
    int ioTimeoutMs = kIoTimeoutMs;
    // The bytes of a file.
    int fileIdleTimeoutMs = kFileIdleTimeoutMs;
    // The limits of waits that show no progress dialog and so cannot be cancelled (the client
    // applies them): all the integers and strings of one request together (with the bytes of
    // a file it receives without the dialog), and the least average rate of such a file, in
    // bytes per second, after its first fileIdleTimeoutMs.
    int replyLimitMs = kReplyLimitMs;
    int64_t fileLeastRate = kFileLeastRate;
    // Called at least every kPumpSliceMs while a wait goes on.
    std::function<void()> pump;
    // Asked at every slice of a wait: true ends the wait as a failure with Interrupted() set.
    std::function<bool()> interrupt;

private:
    // Waits until the socket is ready for `events`; 1 ready, 0 idle time-out, -1 error or
    // interrupt. Bytes of ours leaving the send queue count as activity and restart the limit.
    int Wait(short events, int idleTimeoutMs);
    // Connect without the bookkeeping of the cause.
    int Open(const std::string& host, int port);
    // Notes the cause of a failed system call from its errno.
    void FailWith(int error);
    int m_fd = -1;
    bool m_interrupted = false;
    SocketError m_error = SocketError::None;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
};

} // namespace service
