#pragma once
// The development server: speaks the masking and update service protocol on
// 127.0.0.1 so that the client can be tried and tested without the maker's
// server. One client at a time; every request is logged with its decoded
// fields. Its wire reading and writing are its own (only the constants of
// protocol.h are shared), so a framing fault of the client cannot hide behind
// the same code on both sides. Runs on a thread of its own, in-process in tests.
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Dib;

namespace devserver {

// What the server does wrong on purpose, so that the client's failure paths can be tried.
enum class Fault {
    None,
    WrongAnswer,      // the handshake answer is not the agreed one
    AbsurdGreeting,   // the greeting announces 0x7FFFFFF0 bytes, then the connection closes
    Stall,            // sends `faultAfterBytes` bytes of the chosen reply, then goes silent
    DropFile,         // closes after `faultAfterBytes` bytes of a file
    HugeString,       // the first 8-bit string of the reply announces 1 MiB, then closes
    NegativeFileSize, // the first file size of the reply is -5, then closes
    RandomBytes,      // the reply is 64 random bytes, then closes
    OtherJob,         // a fetch reply names another job number
    SlowInt,          // every integer goes out a byte at a time
    StallUpload,      // stops reading an order's photograph after `faultAfterBytes` bytes
    // Faults of the update sets (the program set unless named otherwise):
    BadSignature, // the manifest's signature goes out with a byte changed
    BadHash,      // the first listed file goes out with a byte changed, its size kept
    BadList,      // the first listed file is left out of the set
    BadNames,     // the first file of any update set goes out under `faultName`
    CutSet,       // any update set breaks off after `faultAfterBytes` whole files
    EndlessList,  // any update set lists empty files without end
    // Faults of any reply:
    Trickle, // every byte of the chosen replies after the first `faultAfterBytes` goes out
             // `trickleMs` after the one before
    Reset,   // resets the connection after `faultAfterBytes` bytes of the reply
    Close,   // closes the connection after `faultAfterBytes` bytes of the reply (the request is
             // read and done, as a server that stops just then)
    Steady,  // the chosen reply goes out evenly at `steadyBytesPerSecond`, however long it is
};
// "wrong-answer", "absurd-greeting", ... ; Fault::None for an unknown name.
Fault FaultFromName(const std::string& name);

// The command whose reply carries a fault: any number of the protocol, kAnyCommand
// for the first reply of the connection, kHandshake for the greeting (Stall only).
constexpr int kAnyCommand = -1;
constexpr int kHandshake = -2;

struct Prices {
    int32_t normalHours = 48, normalMinutes = 0, fastHours = 4, fastMinutes = 30;
    std::string indoor = "19.90", outdoor = "24.90", fastImage = "9.90";
    std::string currency = "Euro"; // the currency's English name, as the maker's server gives it
    std::string vatPercent = "24", conversion = "1", housing = "14.90", unused = "0";
    std::string economy = "9.90", good = "19.90", high = "29.90", fastSurcharge = "5.00";
};

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;       // 0: a free port
    QString samplesDir; // photographs (.jpg), masks (.msk BMP, .ms2 TIFF), thumbnails (.tbn)
    QString updatesDir; // file sets: Program/, Database/, Help/
    QString stateDir;   // orders, the job counter and the record of notes
    int32_t programVersion = 1000, databaseVersion = 1000, helpVersion = 1000;
    Prices prices;
    std::vector<std::string> payCodes{"KSR-1000", "KSR-2000"};
    int readyDelayMs = 0;      // a sent order is "not ready" this long
    Fault fault = Fault::None; // applied to every connection
    int faultCommand = kAnyCommand;
    int64_t faultAfterBytes = 0;
    std::string faultName = "../x";      // the file name Fault::BadNames sends
    int stallMs = 120000;                // how long a stall lasts unless the server stops first
    int trickleMs = 1000;                // the pause between two bytes of Fault::Trickle
    int64_t steadyBytesPerSecond = 2048; // the rate of Fault::Steady
    int dropIdleMs = -1;                 // >= 0: a client silent this long between requests is dropped
    int64_t throttleBytesPerSecond = 0;  // > 0: each direction moves at most this fast
    int idleExitMs = -1;                 // >= 0: stop this long after the last client left
    std::function<void(const std::string&)> onLog; // each log line as it is made
};

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds, listens and starts the serving thread. False with `error` when it cannot listen.
    bool Start(std::string* error = nullptr);
    // Ends the serving thread (a stalled reply ends too) and closes every socket.
    void Stop();
    // Asks the serving thread to end without waiting for it (safe from another thread
    // while Wait() blocks).
    void RequestStop();
    // Blocks until the server stops (by Stop or the idle exit).
    void Wait();
    int Port() const { return m_port; }

    // Arms a fault for the next connection only.
    void SetFault(Fault fault, int command = kAnyCommand, int64_t afterBytes = 0);
    // The file name the next Fault::BadNames sends.
    void SetFaultName(const std::string& name);
    std::vector<std::string> Log() const;
    void ClearLog();
    // Waits until `done` holds for the log, at most `timeoutMs`; answers whether it held. The
    // lines of commands without a reply are logged after the client has gone on, so a test
    // waits for them this way rather than reading the log at once.
    bool WaitForLog(const std::function<bool(const std::vector<std::string>&)>& done, int timeoutMs) const;
    // The lines that begin with `prefix`, once there are at least `count` of them (fewer when
    // `timeoutMs` passed first).
    std::vector<std::string> WaitForLines(const std::string& prefix, size_t count, int timeoutMs) const;
    // The number of connections accepted so far.
    int Connections() const { return m_connections; }
    // Ends the connection being served between two requests, as a restart of the server does:
    // the client's socket is left half-closed. Returns once the server has closed it; false
    // when no client was connected.
    bool DropClient();

    // Mask making, exposed for tests: the key picture (top-down keys R | G << 8 | B << 16
    // in a BMP) for an ordered photograph. A photograph that is an uncropped sample at
    // any size gets that sample's mask, nearest-scaled; anything else three clusters of
    // its colours in the keys of the first three indoor (product 200) or outdoor parts.
    QByteArray MakeMask(const QByteArray& jpeg, int32_t productCode);
    // The sample's own mask as BMP bytes, giving exactly the keys of its mask file.
    QByteArray SampleMaskBmp(const QString& photoPath);

private:
    struct Conn;
    void Serve();
    // Waits for `events` on `fd` (none: -1), at most `timeoutMs` (-1: no limit). 1 ready,
    // 0 timed out, -1 stopped or failed.
    int WaitFor(int fd, short events, int timeoutMs);
    void HandleConnection(int fd);

    // One handler per command of the protocol (commands.cpp), found by HandleConnection in a
    // table: each reads its request's fields, logs them and sends its reply.
    using Handler = void (DevServer::*)(Conn& c, int32_t cmd);
    // Null for a command the protocol does not have.
    static Handler HandlerFor(int32_t cmd);
    // The versions of the program, the colour database and the help.
    void OnCheckVersions(Conn& c, int32_t cmd);
    // The program set, or kNone when there is none.
    void OnProgramUpdate(Conn& c, int32_t cmd);
    // The database set or the help set.
    void OnDataSetUpdate(Conn& c, int32_t cmd);
    // An order's fields and photograph, answered with its job number and date.
    void OnSendOrder(Conn& c, int32_t cmd);
    // A finished photograph and its mask (made at the first fetch), or kNone while not ready.
    void OnFetchImage(Conn& c, int32_t cmd);
    void OnGetSample(Conn& c, int32_t cmd);
    void OnGetSampleThumb(Conn& c, int32_t cmd);
    // A pay code checked, or redeemed (used up): 0 when known, 1 when not.
    void OnPayCode(Conn& c, int32_t cmd);
    void OnGetPrices(Conn& c, int32_t cmd);
    // The commands without a reply, recorded in the state folder.
    void OnImageReceived(Conn& c, int32_t cmd);
    void OnOrderPaid(Conn& c, int32_t cmd);
    void OnChangeOrderType(Conn& c, int32_t cmd);
    void OnPaymentReference(Conn& c, int32_t cmd);
    void OnSystemInfo(Conn& c, int32_t cmd);
    // The files of an update set's folder under `updatesDir` ("Program", "Database", "Help").
    QFileInfoList SetFiles(const QString& set) const;
    // An update set: its total size, each file's size, name and bytes, then kNone; the set
    // faults change, leave out or rename a file on the way.
    void SendSet(Conn& c, int32_t cmd, QFileInfoList list);
    void AddLog(const std::string& line);
    // Logs and keeps the line in the state folder (payments, receipts, order changes).
    void Record(const std::string& line);
    bool SampleKeys(const QString& photoPath, Dib& keys, QString* bmpFile);
    QString FindFile(const QString& folder, const QString& name) const;

    Options m_opt;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    int m_clientFd = -1; // the connection being served, under m_mutex
    int m_closed = 0;    // connections ended so far, under m_mutex
    std::condition_variable m_closedChanged;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_logChanged;
    std::vector<std::string> m_log;
    Fault m_nextFault = Fault::None;
    int m_nextFaultCommand = kAnyCommand;
    int64_t m_nextFaultAfter = 0;
    std::string m_nextFaultName;
    std::mutex m_gridMutex;                            // masks are also made on a test's own thread
    std::map<QString, std::vector<int>> m_sampleGrids; // 16 x 12 mean colours per sample
};

} // namespace devserver
