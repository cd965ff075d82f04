/*
 * Goes from socket to bind to listen in one call and reads the port back, every checked step
 * leaving through the same failure path.
 */
#include "tools/devserver/listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

int OpenListener(const std::string& host, int port, int backlog, int& boundPort, std::string* error) {
    int fd = -1;
    // Builds the message before calling close, which may itself change errno; fd is still -1 when
    // socket() failed, so nothing is closed then.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return -1;
    };
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail("socket");
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return fail("address");
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("bind");
    if (listen(fd, backlog) != 0) return fail("listen");
    // With port 0 the kernel picks the port during bind, so the number is read back from the
    // socket.
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

} // namespace devserver
