// The development server's reading of what a client sends: the hello, then any
// bytes as commands and their fields. One connection per input, read to its end.
#include "fuzz/fuzzsupport.h"
#include "service/core/protocol.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
devserver::DevServer* g_server = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    devserver::Options opt;
    opt.samplesDir = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples");
    opt.stateDir = QDir(FuzzProgramFolder()).filePath(QStringLiteral("devserver"));
    opt.updatesDir = opt.stateDir;
    g_server = new devserver::DevServer(opt);
    if (!g_server->Start()) abort();
    return 0;
}

namespace {

// libFuzzer's timer signal may interrupt any of the calls below; each goes on where it was.
bool ConnectLoopback(int fd, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
    if (errno != EINTR) return false;
    // An interrupted connect goes on by itself: wait for it, then ask how it ended.
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, -1);
        if (r > 0) break;
        if (r < 0 && errno != EINTR) return false;
    }
    int error = 0;
    socklen_t len = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

void SendEverything(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            return; // the server closed early: it read what it wanted
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || !ConnectLoopback(fd, g_server->Port())) abort();
    QByteArray out(4, '\0');
    out[0] = char(service::kHelloLength);
    out += service::kHelloText;
    out += FuzzBytes(data, size);
    SendEverything(fd, out);
    shutdown(fd, SHUT_WR);
    // The server has finished with the input when it closes the connection.
    char buf[65536];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    close(fd);
    return 0;
}
