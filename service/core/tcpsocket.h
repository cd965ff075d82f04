#pragma once
// A blocking TCP client on POSIX sockets. Every wait goes through poll() with a time-out,
// cut into slices of at most kPumpSliceMs that call the pump hook, so a window can be kept
// alive during a long exchange. Reads are exact: a read answers true only when every byte
// it asked for arrived.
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

    // Sends every byte or fails (time-out, error); false closes nothing by itself.
    bool SendAll(const void* data, size_t size, int timeoutMs);
    // Receives exactly `size` bytes within `timeoutMs` in all; false on time-out, error or
    // end of stream.
    bool ReceiveExact(void* data, size_t size, int timeoutMs);
    // Receives between 1 and `size` bytes; waits at most `idleTimeoutMs` for the first.
    // Answers the count, or -1 on time-out, error or end of stream.
    long ReceiveSome(void* data, size_t size, int idleTimeoutMs);
    // Reads and drops everything already waiting on the socket.
    void Drain();

    // Time-outs in milliseconds; tests shorten them.
    int connectTimeoutMs = kConnectTimeoutMs;
    int ioTimeoutMs = kIoTimeoutMs;
    int pieceTimeoutMs = kFilePieceTimeoutMs;
    // Called at least every kPumpSliceMs while a wait goes on (none: waits are not sliced).
    std::function<void()> pump;

private:
    // Waits until the socket is ready for `events` or `timeoutMs` passed; 1 ready, 0 time-out, -1 error.
    int Wait(short events, int timeoutMs);
    int m_fd = -1;
};

} // namespace service
