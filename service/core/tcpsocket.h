#pragma once
// A blocking TCP client on POSIX sockets. Every wait goes through poll() in slices of at most
// kPumpSliceMs that call the pump hook, so a window can be kept alive during a long exchange,
// and ask the interrupt hook whether the user gave up. Reads are exact: a read answers true
// only when every byte it asked for arrived.
//
// The time-outs are idle time-outs: a wait fails only when no byte moved in either direction
// for the whole limit (a byte received, or a byte of ours taken off the send queue by the
// peer), however long the whole exchange takes. A slow link works; a dead one fails.
#include "service/core/protocol.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace service {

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

    // Time-outs in milliseconds; tests shorten them.
    int connectTimeoutMs = kConnectTimeoutMs;
    // Integers and strings.
    int ioTimeoutMs = kIoTimeoutMs;
    // The bytes of a file.
    int fileIdleTimeoutMs = kFileIdleTimeoutMs;
    // Called at least every kPumpSliceMs while a wait goes on.
    std::function<void()> pump;
    // Asked at every slice of a wait: true ends the wait as a failure with Interrupted() set.
    std::function<bool()> interrupt;

private:
    // Waits until the socket is ready for `events`; 1 ready, 0 idle time-out, -1 error or
    // interrupt. Bytes of ours leaving the send queue count as activity and restart the limit.
    int Wait(short events, int idleTimeoutMs);
    int m_fd = -1;
    bool m_interrupted = false;
};

} // namespace service
