#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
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

// The desktop this copy shows its windows on. An X display names the same
// desktop with or without its screen number and with or without "unix" before
// the colon (":0", ":0.0" and "unix:0" are one display).
QString DesktopName() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        if (display.startsWith(QLatin1String("unix:"))) display.remove(0, 4);
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
        if (colon >= 0 && dot > colon) display.truncate(dot);
        return QStringLiteral("x") + display;
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) return QStringLiteral("w") + wayland;
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (!session.isEmpty()) return QStringLiteral("s") + session;
    return QString();
}
} // namespace

QString SingleInstanceGuard::NameFor(const QString& key) {
    // The environment is outside data: a long or odd value becomes a short digest,
    // so the name always fits a local socket's address.
    QString desktop = DesktopName();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._:-]{0,40}$"));
    if (!plain.match(desktop).hasMatch())
        desktop = QString::fromLatin1(
            QCryptographicHash::hash(desktop.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return QStringLiteral("%1-%2-%3").arg(key).arg(uint(getuid())).arg(desktop);
}

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent) : QObject(parent) {
    m_name = NameFor(key);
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
