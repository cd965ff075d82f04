// The development server's reading of what a client sends: the hello, then any
// bytes as commands and their fields. One connection per input, read to its end.
#include "fuzz/fuzzsupport.h"
#include "service/core/protocol.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <arpa/inet.h>
#include <netinet/in.h>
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(g_server->Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) abort();
    QByteArray out(4, '\0');
    out[0] = char(service::kHelloLength);
    out += service::kHelloText;
    out += FuzzBytes(data, size);
    (void)!send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    // The server has finished with the input when it closes the connection.
    char buf[65536];
    while (recv(fd, buf, sizeof buf, 0) > 0) {
    }
    close(fd);
    return 0;
}
