#include "platform/singleinstance.h"
#include "platform/singleinstancename.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
                const bool end = request.startsWith("quit") && sameUser;
                s->disconnectFromServer();
                if (end) emit endRequested();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return false;
}
