/*
 * Runs the server on a thread of its own, which serves one client at a time. Start opens the
 * listener and a wake pipe and launches Serve, which accepts a client and hands it to
 * HandleConnection for the handshake and the loop of commands. Waits on the listener and on
 * clients go through WaitFor, which also watches the pipe, so that Stop can end them. The mutex
 * guards what other threads touch: the log, the fault armed for the next connection and the
 * current client's descriptor. The rest finds sample files and makes masks for photographs.
 */
#include "tools/devserver/devserver.h"

#include "tools/devserver/connection.h"
#include "tools/devserver/listener.h"

#include "app/core/maskio.h"
#include "platform/dib.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "service/core/protocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace service;

namespace devserver {

namespace {

constexpr int kGridW = 16, kGridH = 12;
// A photograph whose grid differs from a sample's by less than this (mean
// absolute difference per channel) is taken as that sample re-encoded.
constexpr int kGridMatch = 10;

const int32_t kIndoorKeys[3] = {0x008080, 0x800080, 0x808000};  // (128,128,0) (128,0,128) (0,128,128)
const int32_t kOutdoorKeys[3] = {0x0000FF, 0x00FF00, 0xFF0000}; // (255,0,0) (0,255,0) (0,0,255)

// Averages the picture over 16 by 12 cells, giving 576 values whatever its size, so the same
// picture at two sizes can be compared. The picture must not be empty, since its width and height
// are divisors.
std::vector<int> Grid(const Dib& d) {
    std::vector<int> g(kGridW * kGridH * 3, 0);
    std::vector<int64_t> sum(g.size(), 0), count(kGridW * kGridH, 0);
    // Looks at about 240 points along the shorter side: 3600 pixels give a step of 15.
    const int step = std::max(1, std::min(d.Width(), d.Height()) / 240);
    for (int y = 0; y < d.Height(); y += step) {
        const uint8_t* row = d.TopRow(y);
        // Integer division keeps the row in range: the last line of 600 gives 599 * 12 / 600 = 11.
        const int gy = y * kGridH / d.Height();
        for (int x = 0; x < d.Width(); x += step) {
            const int cell = gy * kGridW + x * kGridW / d.Width();
            for (int c = 0; c < 3; ++c)
                sum[cell * 3 + c] += row[x * 3 + c];
            ++count[cell];
        }
    }
    // A very small picture can leave cells without a point. They count as 0 and are not divided.
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = count[i / 3] ? int(sum[i] / count[i / 3]) : 0;
    return g;
}

} // namespace

// The name has to match exactly, case included. An unknown one gives Fault::None, so a caller
// cannot tell it from no fault.
Fault FaultFromName(const std::string& n) {
    static const std::pair<const char*, Fault> names[] = {
        {"wrong-answer", Fault::WrongAnswer},
        {"absurd-greeting", Fault::AbsurdGreeting},
        {"stall", Fault::Stall},
        {"drop-file", Fault::DropFile},
        {"huge-string", Fault::HugeString},
        {"negative-file-size", Fault::NegativeFileSize},
        {"random-bytes", Fault::RandomBytes},
        {"other-job", Fault::OtherJob},
        {"slow-int", Fault::SlowInt},
        {"stall-upload", Fault::StallUpload},
        {"bad-signature", Fault::BadSignature},
        {"bad-hash", Fault::BadHash},
        {"bad-list", Fault::BadList},
        {"bad-names", Fault::BadNames},
        {"cut-set", Fault::CutSet},
        {"endless-list", Fault::EndlessList},
        {"trickle", Fault::Trickle},
        {"reset", Fault::Reset},
        {"close", Fault::Close},
        {"steady", Fault::Steady},
    };
    for (const auto& [name, f] : names)
        if (n == name) return f;
    return Fault::None;
}

DevServer::DevServer(Options options) : m_opt(std::move(options)) {}

// Joins the thread before the members it uses are destroyed.
DevServer::~DevServer() {
    Stop();
}

bool DevServer::Start(std::string* error) {
    // The message is built first, because close() could overwrite errno.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (m_listen >= 0) close(m_listen);
        m_listen = -1;
        return false;
    };
    m_listen = OpenListener(m_opt.host, m_opt.port, 4, m_port, error);
    if (m_listen < 0) return false;
    if (m_opt.throttleBytesPerSecond > 0) {
        // A small receive buffer (the accepted sockets take it over), so that what the client
        // sees leave its side is what a slow link would carry, not what the kernel soaks up.
        const int bytes = int(std::clamp<int64_t>(m_opt.throttleBytesPerSecond, 4096, 64 * 1024));
        setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    // The pipe must exist before the thread starts, as the first wait in Serve already polls it.
    if (pipe2(m_wake, O_CLOEXEC) != 0) return fail("pipe");
    if (!m_opt.stateDir.isEmpty()) QDir().mkpath(m_opt.stateDir + "/orders");
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    AddLog("listening on " + m_opt.host + ":" + std::to_string(m_port));
    return true;
}

// Does not wait for the thread. The flag is set before the byte is written, so a wait woken by the
// pipe finds it already true. The byte's value means nothing.
void DevServer::RequestStop() {
    m_stop = true;
    if (m_wake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t r = write(m_wake[1], &c, 1);
    }
}

void DevServer::Stop() {
    RequestStop();
    // A thread cannot join itself, hence the comparison of ids.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    // Closed after the join, when the thread no longer polls them. Setting them to -1 lets Stop be
    // called again, as the destructor does.
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void DevServer::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

// The name is picked up only together with an armed fault. Call this before SetFault, or a client
// arriving in between gets the fault with the configured name.
void DevServer::SetFaultName(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_nextFaultName = name;
}

// Arms the fault for the next connection alone. Fault::None withdraws one still waiting and lets
// the configured fault apply.
void DevServer::SetFault(Fault fault, int command, int64_t afterBytes) {
    std::lock_guard lock(m_mutex);
    m_nextFault = fault;
    m_nextFaultCommand = command;
    m_nextFaultAfter = afterBytes;
}

std::vector<std::string> DevServer::Log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void DevServer::ClearLog() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

// `done` runs with the mutex held, so it must not call Log() or anything else that takes it. It is
// also tried at once, before any waiting. After a timeout the result is its last answer.
bool DevServer::WaitForLog(const std::function<bool(const std::vector<std::string>&)>& done,
                           int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_log); });
}

std::vector<std::string> DevServer::WaitForLines(const std::string& prefix, size_t count,
                                                 int timeoutMs) const {
    auto matching = [&prefix](const std::vector<std::string>& log) {
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    };
    // The result of the wait is ignored: after a timeout the caller gets the lines found so far,
    // which may be fewer than `count`.
    WaitForLog([&](const std::vector<std::string>& log) { return matching(log).size() >= count; }, timeoutMs);
    return matching(Log());
}

void DevServer::AddLog(const std::string& line) {
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(line);
    }
    // Waiters and the callback are served after the lock is released, so the callback may read the
    // log itself.
    m_logChanged.notify_all();
    if (m_opt.onLog) m_opt.onLog(line);
}

// The line also goes to a file in the state folder, where it outlives ClearLog and the server's
// run.
void DevServer::Record(const std::string& line) {
    AddLog(line);
    if (m_opt.stateDir.isEmpty()) return;
    QFile f(m_opt.stateDir + "/notes.log");
    if (f.open(QIODevice::Append)) f.write(QByteArray::fromStdString(line) + "\n");
}

// Returns 1 when the descriptor is ready, 0 when the time is up and -1 on a stop or an error. A
// negative timeout waits without limit, and a negative `fd` makes it a sleep.
int DevServer::WaitFor(int fd, short events, int timeoutMs) {
    // The wake pipe is never drained: once Stop() wrote to it, every wait ends at once.
    const int64_t until = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    for (;;) {
        if (m_stop) return -1;
        const int left = until < 0 ? -1 : int(std::max<int64_t>(0, until - NowMs()));
        pollfd p[2] = {{m_wake[0], POLLIN, 0}, {fd, events, 0}};
        const int r = poll(p, fd >= 0 ? 2 : 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (m_stop || r < 0) return -1;
        if (r == 0) return 0;
        // poll() also reports errors and hang-ups that were not asked for. They count as ready,
        // and the following send() or recv() shows what happened.
        if (fd >= 0 && p[1].revents) return 1;
    }
}

void DevServer::Serve() {
    // Sleeps until a client comes or the server stops; with an idle exit, no longer than that.
    while (!m_stop) {
        // The idle time starts afresh after each client, so a long connection does not use it up.
        const int r = WaitFor(m_listen, POLLIN, m_opt.idleExitMs);
        if (r < 0) break;
        if (r == 0) {
            AddLog("idle: stopping");
            m_stop = true;
            break;
        }
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++m_connections;
        const int one = 1;
        // Small writes go out at once instead of being gathered, which the faults that send byte
        // by byte depend on.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard lock(m_mutex);
            m_clientFd = fd;
        }
        HandleConnection(fd);
        {
            // The descriptor is withdrawn and closed under one lock, so DropClient cannot shut
            // down a number that the system has already given to something else.
            std::lock_guard lock(m_mutex);
            m_clientFd = -1;
            close(fd);
            ++m_closed;
        }
        m_closedChanged.notify_all();
    }
}

bool DevServer::DropClient() {
    std::unique_lock lock(m_mutex);
    if (m_clientFd < 0) return false;
    // Both directions end: the serving thread reads the end of the stream and closes.
    shutdown(m_clientFd, SHUT_RDWR);
    // Compares a count of closed connections and not the descriptor, since the next client may be
    // accepted, even under the same number, before this thread wakes. The wait releases the lock,
    // which Serve needs in order to close.
    const int closed = m_closed;
    return m_closedChanged.wait_for(lock, std::chrono::seconds(30), [&] { return m_closed != closed; });
}

// Compares names without regard to case and returns the spelling on disk. An empty result means no
// folder, a refused name or no match.
QString DevServer::FindFile(const QString& folder, const QString& name) const {
    if (folder.isEmpty() || !IsPlainFileName(name)) return {};
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

// The keys of the sample's own mask file (".msk" BMP or ".ms2" TIFF), read the
// way the program reads them.
bool DevServer::SampleKeys(const QString& photoPath, Dib& keys, QString* bmpFile) {
    const QFileInfo photo(photoPath);
    const QString stem = photo.completeBaseName();
    // The BMP is preferred, and one that cannot be read is a failure without a try at the TIFF.
    // `bmpFile` is set even then, so it is to be trusted only when the result is true.
    if (const QString msk = FindFile(photo.path(), stem + ".msk"); !msk.isEmpty()) {
        if (bmpFile) *bmpFile = msk;
        return ReadBmpMask(keys, msk) == 1;
    }
    if (const QString ms2 = FindFile(photo.path(), stem + ".ms2"); !ms2.isEmpty())
        return ReadTiffMask(keys, ms2) == 1;
    return false;
}

QByteArray DevServer::SampleMaskBmp(const QString& photoPath) {
    Dib keys;
    QString bmpFile;
    if (!SampleKeys(photoPath, keys, &bmpFile)) return {};
    if (!bmpFile.isEmpty()) {
        QFile f(bmpFile); // already a BMP: sent as it is
        if (f.open(QIODevice::ReadOnly)) return f.readAll();
    }
    // A TIFF holds the key's blue in its red; the BMP holds the key itself.
    return keys.ToBmp();
}

// Tries first to recognise the photograph as one of the samples and use that sample's mask, and
// otherwise divides its colours into three groups. The result is empty only when the photograph
// cannot be decoded or ToBmp() yields nothing.
QByteArray DevServer::MakeMask(const QByteArray& jpeg, int32_t productCode) {
    Dib photo;
    if (!DecodeJpeg(jpeg, photo).ok || photo.IsEmpty()) return {};

    // A sample sent back at any size: its own mask, nearest-scaled.
    if (!m_opt.samplesDir.isEmpty()) {
        const std::vector<int> grid = Grid(photo);
        // Held for the whole search, because the loop both reads and fills the table of grids.
        std::lock_guard lock(m_gridMutex);
        const QDir dir(m_opt.samplesDir);
        for (const QString& name : dir.entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(name);
            auto it = m_sampleGrids.find(path);
            if (it == m_sampleGrids.end()) {
                Dib sample;
                std::vector<int> g;
                // A sample that cannot be decoded is stored with an empty grid. The size test
                // below then skips it, and it is not decoded again for later photographs.
                if (DecodeJpegFile(path, sample).ok && !sample.IsEmpty()) g = Grid(sample);
                it = m_sampleGrids.emplace(path, g).first;
            }
            if (it->second.size() != grid.size()) continue;
            int64_t diff = 0;
            for (size_t i = 0; i < grid.size(); ++i)
                diff += std::abs(grid[i] - it->second[i]);
            // The mean is compared without dividing: with 576 values the sum of differences must
            // stay below 5760.
            if (diff >= int64_t(kGridMatch) * int64_t(grid.size())) continue;
            Dib keys;
            // A sample without a readable mask is passed over, and the search goes on with the
            // next one.
            if (!SampleKeys(path, keys, nullptr)) continue;
            Dib out(photo.Width(), photo.Height());
            for (int y = 0; y < out.Height(); ++y) {
                // Takes the nearest row at or before the scaled position. With 600 key rows for
                // 1200 output rows, row 7 reads key row 3. Blending would produce colours that are
                // not keys.
                const int sy = int(int64_t(y) * keys.Height() / out.Height());
                for (int x = 0; x < out.Width(); ++x)
                    out.SetPixelAt(x, y, keys.PixelAt(int(int64_t(x) * keys.Width() / out.Width()), sy));
            }
            AddLog("  mask: sample " + name.toStdString());
            return out.ToBmp();
        }
    }

    // Anything else: three clusters of colour, found the same way every time.
    const int32_t* keys = productCode == 200 ? kIndoorKeys : kOutdoorKeys;
    // The groups are found on a thinned picture: a longer side of 4000 pixels gives a step of 20
    // and 200 points along it.
    const int step = std::max(1, std::max(photo.Width(), photo.Height()) / 200);
    std::vector<std::array<int, 3>> samples;
    for (int y = 0; y < photo.Height(); y += step)
        for (int x = 0; x < photo.Width(); x += step) {
            const uint8_t* p = photo.TopRow(y) + x * 3;
            samples.push_back({p[0], p[1], p[2]});
        }
    auto lum = [](const std::array<int, 3>& c) { return c[0] + c[1] * 2 + c[2]; };
    std::vector<std::array<int, 3>> sorted = samples;
    // A stable sort keeps points of equal brightness in scan order, so the starting centres are
    // the same at each run.
    std::stable_sort(sorted.begin(), sorted.end(), [&](auto& a, auto& b) { return lum(a) < lum(b); });
    double centre[3][3];
    // The centres start at one, three and five sixths of the brightness order: with 601 points, at
    // 100, 300 and 500. The first key therefore starts with the dark colours and the last with the
    // light ones.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            centre[k][c] = sorted[(sorted.size() - 1) * size_t(2 * k + 1) / 6][size_t(c)];
    auto nearest = [&](const int* p) {
        int best = 0;
        double bestD = 1e18;
        for (int k = 0; k < 3; ++k) {
            double d = 0;
            for (int c = 0; c < 3; ++c)
                d += (p[c] - centre[k][c]) * (p[c] - centre[k][c]);
            // On a tie the lower index wins, which also keeps the result repeatable.
            if (d < bestD) bestD = d, best = k;
        }
        return best;
    };
    // A fixed ten rounds, each assigning the points to their nearest centre and then moving the
    // centres to the mean of their points.
    for (int iter = 0; iter < 10; ++iter) {
        double sum[3][3] = {};
        int64_t n[3] = {};
        for (const auto& s : samples) {
            const int k = nearest(s.data());
            for (int c = 0; c < 3; ++c)
                sum[k][c] += s[size_t(c)];
            ++n[k];
        }
        // A group that got no points keeps its old centre, which avoids a division by zero.
        for (int k = 0; k < 3; ++k)
            if (n[k])
                for (int c = 0; c < 3; ++c)
                    centre[k][c] = sum[k][c] / double(n[k]);
    }
    Dib out(photo.Width(), photo.Height());
    // Now each pixel of the full picture is assigned, not just the sampled points, so the mask has
    // the photograph's size.
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) {
            const uint8_t* p = photo.TopRow(y) + x * 3;
            const int px[3] = {p[0], p[1], p[2]};
            out.SetPixelAt(x, y, keys[nearest(px)]);
        }
    AddLog("  mask: three clusters");
    return out.ToBmp();
}

void DevServer::HandleConnection(int fd) {
    Conn c{*this, fd, m_opt.fault, m_opt.faultCommand, m_opt.faultAfterBytes, m_opt.faultName};
    {
        std::lock_guard lock(m_mutex);
        // An armed fault replaces the configured one for this connection and is cleared here, so
        // the next connection returns to the configured fault.
        if (m_nextFault != Fault::None) {
            c.fault = m_nextFault;
            c.faultCommand = m_nextFaultCommand;
            c.faultAfter = m_nextFaultAfter;
            if (!m_nextFaultName.empty()) c.faultName = m_nextFaultName;
            m_nextFault = Fault::None;
            m_nextFaultName.clear();
        }
    }
    AddLog("connection");
    try {
        // Handshake.
        if (c.fault == Fault::Stall && c.faultCommand == kHandshake) c.Stall();
        // Announces a string of 2147483632 bytes and hangs up without sending any.
        if (c.fault == Fault::AbsurdGreeting) {
            c.Int(0x7FFFFFF0);
            throw Abort{};
        }
        c.Str8("Pintavo development server");
        const QByteArray hello = c.ReadBytes();
        AddLog("hello " + hello.toStdString());
        // The answer goes out before the client's text is checked, so a client with the wrong text
        // still receives it and is then disconnected.
        c.Int(c.fault == Fault::WrongAnswer ? kHelloAnswer ^ 0x5A5A : kHelloAnswer);
        if (hello != QByteArray(kHelloText)) throw Abort{};

        for (;;) {
            // Between requests a client may stay silent as long as it likes: the program keeps
            // its connection for the whole of its run. Only a stop or the client's leaving ends it,
            // or, when asked for, a silence as long as `dropIdleMs`.
            const int waited = WaitFor(fd, POLLIN, m_opt.dropIdleMs);
            if (waited == 0) AddLog("idle connection dropped");
            if (waited <= 0) throw Abort{};
            const int32_t cmd = c.ReadInt();
            const Handler handler = HandlerFor(cmd);
            // The length of an unknown command's fields is not known, so they cannot be skipped to
            // reach the next command.
            if (!handler) {
                AddLog("unknown command " + std::to_string(cmd));
                throw Abort{};
            }
            (this->*handler)(c, cmd);
        }
    } catch (const Abort&) {
    }
    // Each way out of a connection passes here. The descriptor stays open until Serve closes it,
    // which must remain the only place that does.
    AddLog("closed");
}

} // namespace devserver
