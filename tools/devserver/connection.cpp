/*
 * Moves the bytes of one client connection and applies the armed fault on the way. Replies go from
 * Int, Str8 and the file senders through SendRaw, which counts the bytes of the reply and decides
 * where a fault strikes, down to Write, which knows no faults. Requests are built from Read in the
 * same layered way. BeginReply has to precede a reply, because it sets the command and the
 * counters that the faults are measured by. Failures and finished faults throw Abort, which
 * HandleConnection catches.
 */
#include "tools/devserver/connection.h"

#include "service/core/protocol.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace service;

namespace devserver {

namespace {

// A client request string above this many bytes ends the connection.
constexpr int32_t kMaxRequestString = 64 * 1024;

} // namespace

// A steady clock, so a change of the system time neither stretches nor cuts a wait. The value
// serves only for differences.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits until the bytes already counted have had their time, then counts the new ones. At 1000
// bytes a second with 500 counted, the next piece is due 500 ms after the start.
void DevServer::Conn::Throttle(Pace& pace, int64_t n) {
    if (Rate() <= 0) return;
    const int64_t now = NowMs();
    // More than 200 ms behind schedule counts as idle, and a new schedule starts. Smaller delays
    // are caught up.
    if (pace.start == 0 || now > pace.start + pace.bytes * 1000 / Rate() + 200) {
        pace.start = now;
        pace.bytes = 0;
    }
    const int64_t due = pace.start + pace.bytes * 1000 / Rate();
    // Without a descriptor WaitFor is a plain sleep that a stop can still interrupt.
    if (due > now && server.WaitFor(-1, 0, int(due - now)) < 0) throw Abort{};
    pace.bytes += n;
}

// A used fault no longer matches. kAnyCommand matches non-negative commands only.
bool DevServer::Conn::FaultHere(Fault f) const {
    return fault == f && !faultUsed &&
           (faultCommand == command || (faultCommand == kAnyCommand && command >= 0));
}

void DevServer::Conn::Stall() {
    // The result does not matter, as each outcome ends the connection. POLLRDHUP reports that the
    // client has hung up, while data it merely sends does not end the stall.
    server.WaitFor(fd, POLLRDHUP, server.m_opt.stallMs);
    throw Abort{};
}

void DevServer::Conn::SendRaw(const char* data, int64_t n) {
    // The fault strikes inside the piece that would pass `faultAfter`. With 10, 8 bytes sent and a
    // piece of 4, two more bytes go out before the silence. Reset and Close below count the same
    // way.
    if (FaultHere(Fault::Stall) && replyBytes + n > faultAfter) {
        const int64_t part = std::max<int64_t>(0, faultAfter - replyBytes);
        Write(data, part);
        faultUsed = true;
        Stall();
    }
    if (FaultHere(Fault::Reset) && replyBytes + n > faultAfter) {
        Write(data, std::max<int64_t>(0, faultAfter - replyBytes));
        faultUsed = true;
        ResetConnection();
    }
    if (FaultHere(Fault::Close) && replyBytes + n > faultAfter) {
        Write(data, std::max<int64_t>(0, faultAfter - replyBytes));
        faultUsed = true;
        throw Abort{};
    }
    // This fault is never marked as used, so it paces each matching reply of the connection.
    if (FaultHere(Fault::Steady)) {
        // A twentieth of a second's worth at a time, each when its time since the start of the
        // reply has come, until the reply is out, the client hangs up or the server stops.
        const int64_t rate = std::max<int64_t>(1, server.m_opt.steadyBytesPerSecond);
        const int64_t bite = std::max<int64_t>(1, rate / 20);
        for (int64_t i = 0; i < n; i += bite) {
            // Reckoned from the start of the reply, so small delays do not add up. At 2000 bytes a
            // second, byte 500 is due 250 ms after the start.
            const int64_t wait = replyStart + (replyBytes + i) * 1000 / rate - NowMs();
            if (wait > 0 && server.WaitFor(fd, POLLRDHUP, int(wait)) != 0) throw Abort{};
            Write(data + i, std::min(bite, n - i));
        }
        replyBytes += n;
        return;
    }
    if (FaultHere(Fault::Trickle) && replyBytes + n > faultAfter) {
        // The first `faultAfter` bytes at once, then one byte at a time, until the reply is out,
        // the client hangs up or the server stops.
        const int64_t part = std::max<int64_t>(0, faultAfter - replyBytes);
        Write(data, part);
        for (int64_t i = part; i < n; ++i) {
            // The very first byte of a reply goes without a wait. Only a timeout, 0, lets the
            // sending go on.
            if (replyBytes + i > 0 && server.WaitFor(fd, POLLRDHUP, server.m_opt.trickleMs) != 0)
                throw Abort{};
            Write(data + i, 1);
        }
        replyBytes += n;
        return;
    }
    Write(data, n);
    replyBytes += n;
}

void DevServer::Conn::ResetConnection() {
    // Lingering for zero seconds turns the later close() in Serve into a reset instead of an
    // orderly end.
    const linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    throw Abort{};
}

// send() may take only part of the data, so the loop goes on from where it stopped.
void DevServer::Conn::Write(const char* data, int64_t n) {
    while (n > 0) {
        const int64_t bite = Bite(std::min<int64_t>(n, 1 << 20));
        Throttle(sendPace, bite);
        // A client that takes nothing for a minute is dropped.
        if (server.WaitFor(fd, POLLOUT, 60000) <= 0) throw Abort{};
        // MSG_NOSIGNAL makes a vanished client an error here; otherwise SIGPIPE would end the
        // process.
        const ssize_t k = send(fd, data, size_t(bite), MSG_NOSIGNAL);
        if (k <= 0) {
            if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            throw Abort{};
        }
        data += k;
        n -= k;
    }
}

// Least significant byte first: 0x12345678 goes out as 78 56 34 12.
void DevServer::Conn::Int(int32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    // Tests the fault directly, not through FaultHere, so it slows every integer of the
    // connection, string lengths and the handshake included.
    if (fault == Fault::SlowInt) {
        for (char c : b) {
            SendRaw(&c, 1);
            usleep(5000);
        }
        return;
    }
    SendRaw(b, 4);
}

void DevServer::Conn::Str8(const std::string& s) {
    if (FaultHere(Fault::HugeString)) {
        faultUsed = true;
        // Announces 1048576 bytes and sends none of them.
        Int(1 << 20);
        throw Abort{};
    }
    Int(int32_t(s.size()));
    SendRaw(s.data(), int64_t(s.size()));
}

void DevServer::Conn::File(const QByteArray& bytes) {
    if (FaultHere(Fault::NegativeFileSize)) {
        faultUsed = true;
        Int(-5);
        throw Abort{};
    }
    Int(int32_t(bytes.size()));
    if (FaultHere(Fault::DropFile)) {
        faultUsed = true;
        // Limited to the size of the data, so a large `faultAfter` sends everything and then ends
        // the connection.
        Write(bytes.constData(), std::min<int64_t>(faultAfter, bytes.size()));
        throw Abort{};
    }
    SendRaw(bytes.constData(), bytes.size());
}

void DevServer::Conn::FileFrom(const QString& path) {
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        Int(kNone);
        return;
    }
    if (FaultHere(Fault::NegativeFileSize)) {
        faultUsed = true;
        Int(-5);
        throw Abort{};
    }
    const int64_t size = in.size();
    Int(int32_t(size));
    const bool drop = FaultHere(Fault::DropFile);
    int64_t sent = 0;
    QByteArray buf(kFilePiece, '\0');
    while (sent < size) {
        const qint64 n = in.read(buf.data(), std::min<int64_t>(kFilePiece, size - sent));
        // The announced size is fixed by now, so a file that has become shorter can only end the
        // connection. One that has grown is sent up to the old size.
        if (n <= 0) throw Abort{};
        if (drop && sent + n >= faultAfter) {
            faultUsed = true;
            Write(buf.constData(), faultAfter - sent);
            throw Abort{};
        }
        SendRaw(buf.constData(), n);
        sent += n;
    }
}

// Call it before the first byte of a reply. The junk comes from a generator with a fixed seed, so
// it is the same on each connection.
void DevServer::Conn::BeginReply(int cmd) {
    command = cmd;
    replyBytes = 0;
    replyStart = NowMs();
    if (FaultHere(Fault::RandomBytes)) {
        faultUsed = true;
        char junk[64];
        for (char& c : junk)
            c = char(random() & 0xFF);
        Write(junk, sizeof junk);
        throw Abort{};
    }
    if (FaultHere(Fault::Stall) && faultAfter == 0) {
        faultUsed = true;
        Stall();
    }
}

void DevServer::Conn::Read(char* data, int64_t n) {
    while (n > 0) {
        if (server.WaitFor(fd, POLLIN, 60000) <= 0) throw Abort{};
        const ssize_t k = recv(fd, data, size_t(Bite(n)), 0);
        if (k <= 0) {
            if (k < 0 && errno == EINTR) continue;
            throw Abort{};
        }
        // Charged after the receive, when the number of bytes is known.
        Throttle(readPace, k);
        data += k;
        n -= k;
    }
}

int32_t DevServer::Conn::ReadInt() {
    unsigned char b[4];
    Read(reinterpret_cast<char*>(b), 4);
    // Widened to unsigned before shifting, since a top byte of 0x80 or more would not fit a signed
    // int.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

QByteArray DevServer::Conn::ReadBytes() {
    const int32_t n = ReadInt();
    // Checked before the buffer is allocated, so a client cannot make the server reserve more than
    // the limit.
    if (n < 0 || n > kMaxRequestString) throw Abort{};
    QByteArray b(n, '\0');
    Read(b.data(), n);
    return b;
}

QString DevServer::Conn::ReadStr8() {
    auto decode = QStringDecoder("windows-1252");
    return decode(ReadBytes());
}

QString DevServer::Conn::ReadStr16() {
    const QByteArray b = ReadBytes();
    // An odd length cannot hold whole 16-bit units.
    if (b.size() % 2) throw Abort{};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

} // namespace devserver
