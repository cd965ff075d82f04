// File transfers of the service client over loopback, 100 MB each way: ReceiveFile with its
// progress active and SendOrderFile, each beside a plain socket copy of the same bytes with a
// 64 KiB buffer (recv into the buffer and write it to a file; read the file and send it).
// Then the peak memory of receiving 10 MB and 100 MB, which must not grow with the file.
#include "bench/peakmemory.h"
#include "bench/ratioreporter.h"
#include "service/core/serverclient.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Measures a client's transfers against bare socket loops, each with a server thread of its own in
// the same process. An iteration starts a server, connects to its port, moves the bytes and
// closes; leaving the scope joins the server's thread, so the time covers both ends. main sets the
// shared temporary folder before anything asks for a path in it, compares the medians by name, and
// then measures memory with separate transfers. The byte count also passes through int32_t, so it
// has to stay below 2 GiB.
constexpr int64_t kBytes = 100LL * 1024 * 1024;
QTemporaryDir* g_dir = nullptr;

// One send may take only part of the bytes, so the loop goes on from where the last one stopped.
// MSG_NOSIGNAL turns a closed peer into a failed call, where SIGPIPE would otherwise end the
// process.
bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// Fills exactly n bytes however the stream splits them; a peer that closes early makes recv return
// 0, and the result is false.
bool RecvAll(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// One connection of a server: optionally the handshake, then `send` bytes out or `receive` in.
class OneShotServer {
public:
    OneShotServer(bool handshake, int64_t send, int64_t receive) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, which lets the system pick a free one; getsockname then reads back
        // which.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_listen, 1);
        socklen_t len = sizeof sa;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
        // The arguments are captured by value because the thread runs on after the constructor
        // returns. The socket is already listening, so a client may connect before accept is
        // reached.
        m_thread = std::thread([=, this] {
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            std::vector<char> buffer(64 * 1024, 'b');
            if (handshake) {
                const int32_t greet = 0;
                SendAll(fd, reinterpret_cast<const char*>(&greet), 4);
                // The hello is read and dropped; its four bytes plus kHelloLength have to fit in
                // the 64 KiB buffer.
                RecvAll(fd, buffer.data(), 4 + service::kHelloLength);
                const int32_t answer = service::kHelloAnswer;
                SendAll(fd, reinterpret_cast<const char*>(&answer), 4);
            }
            for (int64_t done = 0; done < send;) {
                // The last block is cut to what is left: 100000 bytes would go out as 65536 and
                // then 34464.
                const size_t n = size_t(std::min<int64_t>(int64_t(buffer.size()), send - done));
                if (!SendAll(fd, buffer.data(), n)) break;
                done += int64_t(n);
            }
            for (int64_t done = 0; done < receive;) {
                ssize_t r = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (r <= 0) break;
                done += r;
            }
            ::close(fd);
        });
    }
    ~OneShotServer() {
        // The thread accepts on the listening socket, so it is joined before that is closed. A
        // client that closes early ends the transfer loops, which lets the join return.
        m_thread.join();
        ::close(m_listen);
    }
    int port = 0;

private:
    int m_listen = -1;
    std::thread m_thread;
};

int ConnectPlain(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    return fd;
}

QString Target(const char* name) {
    return g_dir->filePath(QString::fromLatin1(name));
}

void BM_PlainReceiveCopy(benchmark::State& state) {
    for (auto _ : state) {
        OneShotServer server(false, kBytes, 0);
        int fd = ConnectPlain(server.port);
        const QByteArray path = Target("plain_in.bin").toLocal8Bit();
        int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> buffer(64 * 1024);
        int64_t done = 0;
        while (done < kBytes) {
            ssize_t r = ::recv(fd, buffer.data(),
                               size_t(std::min<int64_t>(int64_t(buffer.size()), kBytes - done)), 0);
            if (r <= 0 || ::write(out, buffer.data(), size_t(r)) != r) break;
            done += r;
        }
        ::close(out);
        ::close(fd);
        if (done != kBytes) state.SkipWithError("plain copy fell short");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_ReceiveFile(benchmark::State& state) {
    for (auto _ : state) {
        OneShotServer server(true, kBytes, 0);
        service::CServerClient client;
        if (client.Connect(server.port, QStringLiteral("127.0.0.1")) != 1) {
            state.SkipWithError("no connection");
            break;
        }
        client.StartProgress();
        client.Progress().SetBar1Range(int32_t(kBytes));
        const int result = client.ReceiveFile(Target("client_in.bin"), int32_t(kBytes));
        client.StopProgress();
        client.Disconnect();
        if (result != 0) state.SkipWithError("ReceiveFile failed");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void MakeSourceFile() {
    const QString path = Target("source.bin");
    // The first call writes the file and later ones reuse it, so both send benchmarks read the
    // same bytes. It is written as 100 blocks of 1 MiB; kBytes must be a multiple of the block,
    // since the division drops a remainder.
    if (QFile::exists(path)) return;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QByteArray block(1024 * 1024, 's');
    for (int i = 0; i < kBytes / block.size(); ++i)
        f.write(block);
}

void BM_PlainSendCopy(benchmark::State& state) {
    MakeSourceFile();
    for (auto _ : state) {
        // A send returns once the kernel has the bytes, but the server reads them all and the join
        // waits for it, so the time covers their arrival.
        OneShotServer server(false, 0, kBytes);
        int fd = ConnectPlain(server.port);
        const QByteArray path = Target("source.bin").toLocal8Bit();
        int in = ::open(path.constData(), O_RDONLY);
        std::vector<char> buffer(64 * 1024);
        ssize_t r;
        while ((r = ::read(in, buffer.data(), buffer.size())) > 0)
            if (!SendAll(fd, buffer.data(), size_t(r))) break;
        ::close(in);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_SendOrderFile(benchmark::State& state) {
    MakeSourceFile();
    for (auto _ : state) {
        // The server reads up to four bytes more than the file holds, 104857604 in all, and stops
        // sooner if the client closes.
        OneShotServer server(true, 0, kBytes + 4);
        service::CServerClient client;
        if (client.Connect(server.port, QStringLiteral("127.0.0.1")) != 1) {
            state.SkipWithError("no connection");
            break;
        }
        const int result = client.SendOrderFile(Target("source.bin"));
        client.Disconnect();
        if (result != 0) state.SkipWithError("SendOrderFile failed");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// Real time is used because a transfer is partly waiting, and the server works in another thread
// that this thread's CPU time would leave out. Two iterations in five repetitions make ten
// transfers, and the aggregates include the median that main looks up.
BENCHMARK(BM_PlainReceiveCopy)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveFile)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSendCopy)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendOrderFile)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The process's peak resident size in KiB, after resetting it.
long PeakGrowthOfReceive(int64_t bytes) {
    // A peak does not fall by itself, so without the reset an earlier, larger one would hide this
    // transfer's growth.
    ResetPeakMemory();
    const long before = PeakMemoryKiB();
    {
        OneShotServer server(true, bytes, 0);
        service::CServerClient client;
        client.Connect(server.port, QStringLiteral("127.0.0.1"));
        client.StartProgress();
        client.ReceiveFile(Target("peak.bin"), int32_t(bytes));
        client.StopProgress();
        client.Disconnect();
    }
    return PeakMemoryKiB() - before;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of five runs: the machine is shared, single runs scatter.
    auto t = [&](const std::string& name) { return reporter.Seconds(name + "_median"); };
    std::printf("\n");
    // Plain time over client time gives a share of speed: 50 ms against 100 ms prints 0.50, half
    // as fast.
    if (t("BM_ReceiveFile") > 0 && t("BM_PlainReceiveCopy") > 0)
        std::printf("ReceiveFile (progress active), 100 MB: %.2f of a plain 64 KiB socket copy's speed\n",
                    t("BM_PlainReceiveCopy") / t("BM_ReceiveFile"));
    if (t("BM_SendOrderFile") > 0 && t("BM_PlainSendCopy") > 0)
        std::printf("SendOrderFile, 100 MB: %.2f of a plain 64 KiB socket copy's speed\n",
                    t("BM_PlainSendCopy") / t("BM_SendOrderFile"));
    PeakGrowthOfReceive(1024 * 1024); // warm-up: code and buffers touched once
    // A file held whole in memory would add about 10240 KiB here and 102400 KiB in the next call;
    // with a fixed buffer the two figures stay close.
    const long small = PeakGrowthOfReceive(10LL * 1024 * 1024);
    const long large = PeakGrowthOfReceive(100LL * 1024 * 1024);
    std::printf("Peak memory growth while receiving: 10 MB %ld KiB, 100 MB %ld KiB\n", small, large);
    benchmark::Shutdown();
    return 0;
}
