#include "platform/singleinstance.h"
#include "platform/singleinstancename.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Tells the updater that asked this copy to end that it ends. The updater holds its connection
// open while it waits and closes its reading side when it stops waiting, after which this fails:
// a request it gave up on (this copy was stopped, say) must not end the copy with nobody left
// to start it again.
bool AnswerEnding(QLocalSocket* socket) {
    static const char answer[] = "ending\n";
    const int fd = int(socket->socketDescriptor());
    if (fd < 0) return false;
    ssize_t sent;
    do
        sent = ::send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent == ssize_t(sizeof answer - 1);
}

// True when the process at the other end of the connection runs as this user.
bool PeerIsThisUser(QLocalSocket* socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent) : QObject(parent) {
    m_name = SingleInstanceName(key);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::AnotherIsRunning() {
    {
        QLocalSocket probe;
        probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500)) {
            probe.write("activate\n");
            probe.flush();
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return true;
        }
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!m_server->listen(m_name)) {
        // Nobody answered but the name is taken: a copy that is just ending. Run anyway.
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            // Who is asking is read while the connection is surely open.
            const bool sameUser = PeerIsThisUser(s);
            connect(s, &QLocalSocket::readyRead, this, [this, s, sameUser] {
                const QByteArray request = s->readAll();
                if (request.startsWith("activate")) emit activateRequested();
                const bool end = request.startsWith("quit") && sameUser && AnswerEnding(s);
                s->disconnectFromServer();
                if (end) emit endRequested();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return false;
}
