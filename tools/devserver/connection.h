#pragma once
// One client connection of the development server: the server's own wire reader and writer,
// with the armed fault applied where it belongs. Private to the server's own files.
#include "tools/devserver/devserver.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace devserver {

// Ends the current connection from deep inside a reply.
struct Abort {};

// The steady clock in milliseconds.
int64_t NowMs();

struct DevServer::Conn {
    DevServer& server;
    int fd;
    Fault fault;
    int faultCommand;
    int64_t faultAfter;
    std::string faultName;
    int command = kHandshake; // the command being answered
    int64_t replyBytes = 0;
    int64_t replyStart = 0; // when the reply began (ms)
    bool faultUsed = false;
    std::mt19937 random{12345};

    // A slow link: each direction keeps its own schedule of bytes against time. A direction
    // that was idle starts a new schedule, so a pause gives no credit for a burst afterwards.
    struct Pace {
        int64_t start = 0;
        int64_t bytes = 0;
    };
    Pace sendPace{}, readPace{};

    int64_t Rate() const { return server.m_opt.throttleBytesPerSecond; }
    // The most one send or receive may move at the throttled rate: a twentieth of a second's worth.
    int64_t Bite(int64_t n) const { return Rate() > 0 ? std::min(n, std::max<int64_t>(1, Rate() / 20)) : n; }
    // Sleeps until `n` more bytes fit the direction's schedule.
    void Throttle(Pace& pace, int64_t n);

    // The armed fault is `f` and is due in the reply being sent.
    bool FaultHere(Fault f) const;

    // Silent until the stall is over, the server stops or the client hangs up (then the next
    // client is served).
    void Stall();

    void SendRaw(const char* data, int64_t n);
    // Closes at once with a reset, dropping whatever is still queued.
    [[noreturn]] void ResetConnection();
    void Write(const char* data, int64_t n);
    void Int(int32_t v);
    void Str8(const std::string& s);
    void Num(const std::string& s) { Str8(s); }
    // A file: its size, then its bytes.
    void File(const QByteArray& bytes);
    // A file from disk: its size, then its bytes in pieces, never whole in memory.
    // -1 when it cannot be opened.
    void FileFrom(const QString& path);
    // Starts the reply to `cmd`; a fault that replaces the whole reply happens here.
    void BeginReply(int cmd);

    // Reading is exact; a client silent for a minute is dropped.
    void Read(char* data, int64_t n);
    int32_t ReadInt();
    QByteArray ReadBytes();
    QString ReadStr8();
    QString ReadStr16();
};

} // namespace devserver
