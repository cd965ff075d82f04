#include "tools/devserver/devserver.h"

#include "tools/devserver/connection.h"
#include "tools/devserver/listener.h"

#include "app/core/maskio.h"
#include "platform/dib.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "service/core/protocol.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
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
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

using namespace service;

namespace devserver {

namespace {

constexpr int kGridW = 16, kGridH = 12;
// A photograph whose grid differs from a sample's by less than this (mean
// absolute difference per channel) is taken as that sample re-encoded.
constexpr int kGridMatch = 10;
// Ordered photographs above this size are refused.
constexpr int32_t kMaxOrderFile = 512 * 1024 * 1024;

const int32_t kIndoorKeys[3] = {0x008080, 0x800080, 0x808000};  // (128,128,0) (128,0,128) (0,128,128)
const int32_t kOutdoorKeys[3] = {0x0000FF, 0x00FF00, 0xFF0000}; // (255,0,0) (0,255,0) (0,0,255)

std::string Quote(const QString& s) {
    return "\"" + s.toStdString() + "\"";
}

std::vector<int> Grid(const Dib& d) {
    std::vector<int> g(kGridW * kGridH * 3, 0);
    std::vector<int64_t> sum(g.size(), 0), count(kGridW * kGridH, 0);
    const int step = std::max(1, std::min(d.Width(), d.Height()) / 240);
    for (int y = 0; y < d.Height(); y += step) {
        const uint8_t* row = d.TopRow(y);
        const int gy = y * kGridH / d.Height();
        for (int x = 0; x < d.Width(); x += step) {
            const int cell = gy * kGridW + x * kGridW / d.Width();
            for (int c = 0; c < 3; ++c)
                sum[cell * 3 + c] += row[x * 3 + c];
            ++count[cell];
        }
    }
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = count[i / 3] ? int(sum[i] / count[i / 3]) : 0;
    return g;
}

} // namespace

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
    };
    for (const auto& [name, f] : names)
        if (n == name) return f;
    return Fault::None;
}

DevServer::DevServer(Options options) : m_opt(std::move(options)) {}

DevServer::~DevServer() {
    Stop();
}

bool DevServer::Start(std::string* error) {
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
    if (pipe2(m_wake, O_CLOEXEC) != 0) return fail("pipe");
    if (!m_opt.stateDir.isEmpty()) QDir().mkpath(m_opt.stateDir + "/orders");
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    AddLog("listening on " + m_opt.host + ":" + std::to_string(m_port));
    return true;
}

void DevServer::RequestStop() {
    m_stop = true;
    if (m_wake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t r = write(m_wake[1], &c, 1);
    }
}

void DevServer::Stop() {
    RequestStop();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void DevServer::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

void DevServer::SetFaultName(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_nextFaultName = name;
}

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
    WaitForLog([&](const std::vector<std::string>& log) { return matching(log).size() >= count; }, timeoutMs);
    return matching(Log());
}

void DevServer::AddLog(const std::string& line) {
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(line);
    }
    m_logChanged.notify_all();
    if (m_opt.onLog) m_opt.onLog(line);
}

void DevServer::Record(const std::string& line) {
    AddLog(line);
    if (m_opt.stateDir.isEmpty()) return;
    QFile f(m_opt.stateDir + "/notes.log");
    if (f.open(QIODevice::Append)) f.write(QByteArray::fromStdString(line) + "\n");
}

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
        if (fd >= 0 && p[1].revents) return 1;
    }
}

void DevServer::Serve() {
    // Sleeps until a client comes or the server stops; with an idle exit, no longer than that.
    while (!m_stop) {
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
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard lock(m_mutex);
            m_clientFd = fd;
        }
        HandleConnection(fd);
        {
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
    const int closed = m_closed;
    return m_closedChanged.wait_for(lock, std::chrono::seconds(30), [&] { return m_closed != closed; });
}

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

QByteArray DevServer::MakeMask(const QByteArray& jpeg, int32_t productCode) {
    Dib photo;
    if (!DecodeJpeg(jpeg, photo).ok || photo.IsEmpty()) return {};

    // A sample sent back at any size: its own mask, nearest-scaled.
    if (!m_opt.samplesDir.isEmpty()) {
        const std::vector<int> grid = Grid(photo);
        std::lock_guard lock(m_gridMutex);
        const QDir dir(m_opt.samplesDir);
        for (const QString& name : dir.entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(name);
            auto it = m_sampleGrids.find(path);
            if (it == m_sampleGrids.end()) {
                Dib sample;
                std::vector<int> g;
                if (DecodeJpegFile(path, sample).ok && !sample.IsEmpty()) g = Grid(sample);
                it = m_sampleGrids.emplace(path, g).first;
            }
            if (it->second.size() != grid.size()) continue;
            int64_t diff = 0;
            for (size_t i = 0; i < grid.size(); ++i)
                diff += std::abs(grid[i] - it->second[i]);
            if (diff >= int64_t(kGridMatch) * int64_t(grid.size())) continue;
            Dib keys;
            if (!SampleKeys(path, keys, nullptr)) continue;
            Dib out(photo.Width(), photo.Height());
            for (int y = 0; y < out.Height(); ++y) {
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
    const int step = std::max(1, std::max(photo.Width(), photo.Height()) / 200);
    std::vector<std::array<int, 3>> samples;
    for (int y = 0; y < photo.Height(); y += step)
        for (int x = 0; x < photo.Width(); x += step) {
            const uint8_t* p = photo.TopRow(y) + x * 3;
            samples.push_back({p[0], p[1], p[2]});
        }
    auto lum = [](const std::array<int, 3>& c) { return c[0] + c[1] * 2 + c[2]; };
    std::vector<std::array<int, 3>> sorted = samples;
    std::stable_sort(sorted.begin(), sorted.end(), [&](auto& a, auto& b) { return lum(a) < lum(b); });
    double centre[3][3];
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
            if (d < bestD) bestD = d, best = k;
        }
        return best;
    };
    for (int iter = 0; iter < 10; ++iter) {
        double sum[3][3] = {};
        int64_t n[3] = {};
        for (const auto& s : samples) {
            const int k = nearest(s.data());
            for (int c = 0; c < 3; ++c)
                sum[k][c] += s[size_t(c)];
            ++n[k];
        }
        for (int k = 0; k < 3; ++k)
            if (n[k])
                for (int c = 0; c < 3; ++c)
                    centre[k][c] = sum[k][c] / double(n[k]);
    }
    Dib out(photo.Width(), photo.Height());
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
        if (c.fault == Fault::AbsurdGreeting) {
            c.Int(0x7FFFFFF0);
            throw Abort{};
        }
        c.Str8("Pintavo development server");
        const QByteArray hello = c.ReadBytes();
        AddLog("hello " + hello.toStdString());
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
            std::ostringstream log;
            auto files = [&](const QString& set) {
                QFileInfoList list;
                if (!m_opt.updatesDir.isEmpty())
                    list = QDir(m_opt.updatesDir + "/" + set).entryInfoList(QDir::Files, QDir::Name);
                return list;
            };
            auto sendSet = [&](QFileInfoList list) {
                // The set faults: which file is changed, left out or renamed on the way.
                const bool program = cmd == CMD_PROGRAM_UPDATE;
                auto isManifest = [](const QFileInfo& f) {
                    return f.fileName().startsWith(QLatin1String("update.manifest"));
                };
                const auto firstListed =
                    std::find_if(list.begin(), list.end(), [&](auto& f) { return !isManifest(f); });
                QString changed, renamed;
                if (program && c.FaultHere(Fault::BadList) && firstListed != list.end()) {
                    c.faultUsed = true;
                    AddLog("  left out: " + firstListed->fileName().toStdString());
                    list.erase(firstListed);
                } else if (program && c.FaultHere(Fault::BadHash) && firstListed != list.end()) {
                    c.faultUsed = true;
                    changed = firstListed->fileName();
                } else if (program && c.FaultHere(Fault::BadSignature)) {
                    c.faultUsed = true;
                    changed = QStringLiteral("update.manifest.sig");
                } else if (c.FaultHere(Fault::BadNames) && !list.isEmpty()) {
                    c.faultUsed = true;
                    renamed = list.first().fileName();
                }
                int64_t total = 0;
                for (const QFileInfo& f : list)
                    total += f.size();
                c.Int(int32_t(total));
                if (c.FaultHere(Fault::EndlessList)) {
                    // Empty files, one after another, until the client goes away.
                    c.faultUsed = true;
                    AddLog("  endless list");
                    for (int64_t n = 0;; ++n) {
                        c.Int(0);
                        c.Str8("empty-" + std::to_string(n));
                    }
                }
                const bool cut = c.FaultHere(Fault::CutSet);
                int64_t whole = 0;
                for (const QFileInfo& f : list) {
                    if (cut && whole++ == c.faultAfter) {
                        c.faultUsed = true;
                        AddLog("  cut before: " + f.fileName().toStdString());
                        throw Abort{};
                    }
                    // The client reads 8-bit names as Windows-1252.
                    const QByteArray encoded = QStringEncoder("windows-1252")(f.fileName());
                    std::string name = encoded.toStdString();
                    if (f.fileName() == renamed) {
                        name = c.faultName;
                        AddLog("  sent as: \"" + name + "\"");
                    }
                    c.Int(int32_t(f.size()));
                    c.Str8(name);
                    QFile in(f.filePath());
                    if (!in.open(QIODevice::ReadOnly)) throw Abort{};
                    const bool drop = c.FaultHere(Fault::DropFile);
                    QByteArray buf(kFilePiece, '\0');
                    int64_t sent = 0;
                    for (qint64 n; (n = in.read(buf.data(), kFilePiece)) > 0; sent += n) {
                        if (sent == 0 && f.fileName() == changed) {
                            buf[0] = char(buf[0] ^ 0x01);
                            AddLog("  changed: " + name);
                        }
                        if (drop && sent + n >= c.faultAfter) {
                            c.faultUsed = true;
                            c.Write(buf.constData(), c.faultAfter - sent);
                            throw Abort{};
                        }
                        c.SendRaw(buf.constData(), n);
                    }
                }
                if (cut && whole == c.faultAfter) {
                    // Every file went out whole; the end of the list does not.
                    c.faultUsed = true;
                    AddLog("  cut before the end of the list");
                    throw Abort{};
                }
                c.Int(kNone);
            };
            switch (cmd) {
            case CMD_CHECK_VERSIONS: {
                // "<updates>/versions" (program, database and help version in thousandths)
                // overrides the configured versions, so a new file set can be offered by hand.
                int32_t v[3] = {m_opt.programVersion, m_opt.databaseVersion, m_opt.helpVersion};
                QFile vf(m_opt.updatesDir + "/versions");
                if (!m_opt.updatesDir.isEmpty() && vf.open(QIODevice::ReadOnly)) {
                    const QList<QByteArray> parts = vf.read(256).simplified().split(' ');
                    for (int i = 0; i < 3 && i < parts.size(); ++i) {
                        bool ok = false;
                        const int32_t n = parts[i].toInt(&ok);
                        if (ok) v[i] = n;
                    }
                }
                AddLog("CMD_CHECK_VERSIONS");
                c.BeginReply(cmd);
                c.Int(v[0]);
                c.Int(0);
                c.Int(v[1]);
                c.Int(v[2]);
            } break;
            case CMD_PROGRAM_UPDATE: {
                const QString app = c.ReadStr8();
                AddLog("CMD_PROGRAM_UPDATE app=" + Quote(app));
                c.BeginReply(cmd);
                const QFileInfoList list = files("Program");
                if (list.isEmpty())
                    c.Int(kNone);
                else
                    sendSet(list);
                break;
            }
            case CMD_DATABASE_UPDATE:
            case CMD_HELP_UPDATE:
                AddLog(cmd == CMD_DATABASE_UPDATE ? "CMD_DATABASE_UPDATE" : "CMD_HELP_UPDATE");
                c.BeginReply(cmd);
                sendSet(files(cmd == CMD_DATABASE_UPDATE ? "Database" : "Help"));
                break;
            case CMD_SEND_ORDER: {
                QString t[6];
                for (QString& s : t)
                    s = c.ReadStr16();
                const int32_t shop = c.ReadInt(), housing = c.ReadInt(), product = c.ReadInt();
                const int32_t size = c.ReadInt();
                if (size < 0 || size > kMaxOrderFile) throw Abort{};
                // The job number comes from a stored counter, so it keeps counting across runs.
                int32_t job = 1000;
                const QString counter = m_opt.stateDir + "/counter";
                {
                    QFile f(counter);
                    if (f.open(QIODevice::ReadOnly)) job = std::max(job, f.readAll().trimmed().toInt() + 1);
                }
                QFile fc(counter);
                if (fc.open(QIODevice::WriteOnly)) fc.write(QByteArray::number(job));
                fc.close();
                const QString base = m_opt.stateDir + "/orders/" + QString::number(job);
                {
                    // Received in pieces straight into the order's file.
                    QFile fp(base + ".jpg");
                    const bool open = fp.open(QIODevice::WriteOnly);
                    QByteArray buf(kFilePiece, '\0');
                    c.command = cmd;
                    const bool stall = c.FaultHere(Fault::StallUpload);
                    for (int64_t left = size; left > 0;) {
                        if (stall && size - left >= c.faultAfter) {
                            c.faultUsed = true;
                            c.Stall();
                        }
                        int64_t n = std::min<int64_t>(kFilePiece, left);
                        if (stall)
                            n = std::min<int64_t>(n, std::max<int64_t>(1, c.faultAfter - (size - left)));
                        c.Read(buf.data(), n);
                        if (open) fp.write(buf.constData(), n);
                        left -= n;
                    }
                }
                QFile fi(base + ".txt");
                if (fi.open(QIODevice::WriteOnly))
                    fi.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "\n" +
                             QByteArray::number(product) + "\n");
                fi.close();
                const QString date = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
                AddLog("CMD_SEND_ORDER street=" + Quote(t[0]) + " postal=" + Quote(t[1]) +
                       " city=" + Quote(t[2]) + " email=" + Quote(t[3]) + " country=" + Quote(t[4]) +
                       " type=" + Quote(t[5]) + " shop=" + std::to_string(shop) +
                       " housing=" + std::to_string(housing) + " product=" + std::to_string(product) +
                       " size=" + std::to_string(size) + " -> job=" + std::to_string(job));
                c.BeginReply(cmd);
                c.Int(job);
                c.Str8(date.toStdString());
                break;
            }
            case CMD_FETCH_IMAGE: {
                const int32_t job = c.ReadInt();
                const QString date = c.ReadStr8();
                const QString base = m_opt.stateDir + "/orders/" + QString::number(job);
                QFile fi(base + ".txt");
                bool ready = false;
                int32_t product = 0;
                if (!m_opt.stateDir.isEmpty() && job >= 0 && fi.open(QIODevice::ReadOnly)) {
                    const QList<QByteArray> lines = fi.readAll().split('\n');
                    const int64_t sent = lines.value(0).toLongLong();
                    product = lines.value(1).toInt();
                    ready = QDateTime::currentMSecsSinceEpoch() - sent >= m_opt.readyDelayMs;
                }
                AddLog("CMD_FETCH_IMAGE job=" + std::to_string(job) + " date=" + Quote(date) +
                       (ready ? "" : " -> not ready"));
                c.BeginReply(cmd);
                if (!ready) {
                    c.Int(kNone);
                    break;
                }
                const QString photoPath = base + ".jpg", maskPath = base + ".msk";
                if (!QFileInfo::exists(maskPath)) {
                    QFile fp(photoPath);
                    const QByteArray mask =
                        fp.open(QIODevice::ReadOnly) ? MakeMask(fp.readAll(), product) : QByteArray();
                    QFile fm(maskPath);
                    if (!mask.isEmpty() && fm.open(QIODevice::WriteOnly)) fm.write(mask);
                }
                const bool other = c.FaultHere(Fault::OtherJob);
                if (other) c.faultUsed = true;
                c.Int(other ? job + 1 : job);
                c.Int(int32_t(QFileInfo(photoPath).size() + QFileInfo(maskPath).size()));
                c.FileFrom(photoPath);
                c.FileFrom(maskPath);
                break;
            }
            case CMD_GET_SAMPLE: {
                const QString name = c.ReadStr8();
                const QString photoPath = FindFile(m_opt.samplesDir, name);
                AddLog("CMD_GET_SAMPLE name=" + Quote(name) + (photoPath.isEmpty() ? " -> none" : ""));
                c.BeginReply(cmd);
                if (photoPath.isEmpty()) {
                    c.Int(0);
                    c.Int(kNone);
                    break;
                }
                // A BMP mask goes from its file; a TIFF one is turned into BMP bytes.
                const QString bmpMask =
                    FindFile(QFileInfo(photoPath).path(), QFileInfo(photoPath).completeBaseName() + ".msk");
                const QByteArray tiffMask = bmpMask.isEmpty() ? SampleMaskBmp(photoPath) : QByteArray();
                c.Int(int32_t(QFileInfo(photoPath).size() +
                              (bmpMask.isEmpty() ? tiffMask.size() : QFileInfo(bmpMask).size())));
                c.FileFrom(photoPath);
                if (!bmpMask.isEmpty())
                    c.FileFrom(bmpMask);
                else if (tiffMask.isEmpty())
                    c.Int(kNone);
                else
                    c.File(tiffMask);
                break;
            }
            case CMD_GET_SAMPLE_THUMB: {
                const QString name = c.ReadStr8();
                const QString path = FindFile(m_opt.samplesDir, name);
                AddLog("CMD_GET_SAMPLE_THUMB name=" + Quote(name) + (path.isEmpty() ? " -> none" : ""));
                c.BeginReply(cmd);
                c.FileFrom(path);
                break;
            }
            case CMD_REDEEM_PAY_CODE:
            case CMD_CHECK_PAY_CODE: {
                const std::string code = c.ReadStr8().toStdString();
                auto it = std::find(m_opt.payCodes.begin(), m_opt.payCodes.end(), code);
                const bool known = it != m_opt.payCodes.end();
                // A redeemed code is used up.
                if (known && cmd == CMD_REDEEM_PAY_CODE) m_opt.payCodes.erase(it);
                AddLog(
                    std::string(cmd == CMD_REDEEM_PAY_CODE ? "CMD_REDEEM_PAY_CODE" : "CMD_CHECK_PAY_CODE") +
                    " code=\"" + code + "\" -> " + (known ? "0" : "1"));
                c.BeginReply(cmd);
                c.Int(known ? 0 : 1);
                break;
            }
            case CMD_GET_PRICES: {
                const QString currency = c.ReadStr16();
                AddLog("CMD_GET_PRICES currency=" + Quote(currency));
                c.BeginReply(cmd);
                const Prices& p = m_opt.prices;
                c.Int(p.normalHours);
                c.Int(p.normalMinutes);
                c.Int(p.fastHours);
                c.Int(p.fastMinutes);
                for (const std::string* s : {&p.indoor, &p.outdoor, &p.fastImage})
                    c.Num(*s);
                c.Str8(p.currency);
                for (const std::string* s : {&p.vatPercent, &p.conversion, &p.housing, &p.unused, &p.economy,
                                             &p.good, &p.high, &p.fastSurcharge})
                    c.Num(*s);
                break;
            }
            case CMD_IMAGE_RECEIVED: {
                const int32_t job = c.ReadInt();
                Record("CMD_IMAGE_RECEIVED job=" + std::to_string(job));
                break;
            }
            case CMD_ORDER_PAID: {
                const int32_t job = c.ReadInt(), method = c.ReadInt();
                Record("CMD_ORDER_PAID job=" + std::to_string(job) + " method=" + std::to_string(method));
                break;
            }
            case CMD_CHANGE_ORDER_TYPE: {
                const int32_t job = c.ReadInt(), product = c.ReadInt();
                Record("CMD_CHANGE_ORDER_TYPE job=" + std::to_string(job) +
                       " product=" + std::to_string(product));
                break;
            }
            case CMD_PAYMENT_REFERENCE: {
                const int32_t job = c.ReadInt();
                const QString ref = c.ReadStr8();
                Record("CMD_PAYMENT_REFERENCE job=" + std::to_string(job) + " reference=" + Quote(ref));
                break;
            }
            case CMD_SYSTEM_INFO: {
                const int32_t lang = c.ReadInt(), platform = c.ReadInt(), system = c.ReadInt();
                Record("CMD_SYSTEM_INFO language=" + std::to_string(lang) +
                       " platform=" + std::to_string(platform) + " system=" + std::to_string(system));
                break;
            }
            default:
                AddLog("unknown command " + std::to_string(cmd));
                throw Abort{};
            }
        }
    } catch (const Abort&) {
    }
    AddLog("closed");
}

} // namespace devserver
