#pragma once
// A one-connection TCP peer on 127.0.0.1 for framing tests: it accepts one client on a thread
// and runs a script that writes and reads raw bytes, so the client is checked against bytes
// written by hand rather than against another implementation of the framing.
#include "service/core/protocol.h"

#include <arpa/inet.h>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class ScriptedPeer {
public:
    using Script = std::function<void(ScriptedPeer& peer)>;

    explicit ScriptedPeer(Script script) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_listen, 1);
        socklen_t len = sizeof sa;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
        m_thread = std::thread([this, script] {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return;
            m_fd = ::accept(m_listen, nullptr, nullptr);
            if (m_fd < 0) return;
            script(*this);
            ::shutdown(m_fd, SHUT_WR);
            // Hold the connection until the client closes it, so "closed" is the client's doing;
            // a test disconnects its client before the peer goes.
            char c;
            pollfd q{m_fd, POLLIN, 0};
            while (::poll(&q, 1, 5000) > 0 && ::recv(m_fd, &c, 1, 0) > 0) {
                received.push_back(c);
            }
            ::close(m_fd);
        });
    }
    ~ScriptedPeer() {
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listen);
    }
    // Waits until the script ended and the client closed the connection.
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    int Port() const { return m_port; }

    void Write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    void WriteInt(int32_t v) {
        const uint32_t u = uint32_t(v);
        Write(std::string{char(u), char(u >> 8), char(u >> 16), char(u >> 24)});
    }
    void WriteStr8(const std::string& s) {
        WriteInt(int32_t(s.size()));
        Write(s);
    }
    // Reads exactly n bytes (less when the client closed), appending them to `received`.
    std::string Read(size_t n) {
        std::string out;
        char buffer[4096];
        while (out.size() < n) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            ssize_t r = ::recv(m_fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (r <= 0) break;
            out.append(buffer, size_t(r));
        }
        received += out;
        return out;
    }
    // The server's half of the handshake with the right answer.
    void Handshake(int32_t answer = service::kHelloAnswer) {
        WriteStr8("hello from the test peer");
        Read(4 + service::kHelloLength);
        WriteInt(answer);
        received.clear();
    }

    std::string received;

private:
    int m_listen = -1;
    int m_fd = -1;
    int m_port = 0;
    std::thread m_thread;
};

inline std::string IntBytes(int32_t v) {
    const uint32_t u = uint32_t(v);
    return std::string{char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}
