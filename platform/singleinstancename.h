#pragma once
// The name of the local socket that keeps one copy of the program running per user and
// desktop. Pintavo's guard listens on it and Refreno asks the running copy to end through it,
// so both must make the same bytes: this header is the one definition. It needs QtCore alone
// and is inline, so that Refreno uses it without linking the platform library.
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QString>
#include <unistd.h>

// The key, the user id and the desktop: the X display of DISPLAY (":0", ":0.0" and "unix:0"
// are one display), else WAYLAND_DISPLAY, else XDG_SESSION_ID of the environment.
inline QString SingleInstanceName(const QString& key) {
    QString desktop;
    QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        if (display.startsWith(QLatin1String("unix:"))) display.remove(0, 4);
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
        if (colon >= 0 && dot > colon) display.truncate(dot);
        desktop = QStringLiteral("x") + display;
    } else if (const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY"); !wayland.isEmpty()) {
        desktop = QStringLiteral("w") + wayland;
    } else if (const QString session = qEnvironmentVariable("XDG_SESSION_ID"); !session.isEmpty()) {
        desktop = QStringLiteral("s") + session;
    }
    // The environment is outside data: a long or odd value becomes a short digest, so the name
    // always fits a local socket's address.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._:-]{0,40}$"));
    if (!plain.match(desktop).hasMatch())
        desktop = QString::fromLatin1(
            QCryptographicHash::hash(desktop.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return QStringLiteral("%1-%2-%3").arg(key).arg(uint(getuid())).arg(desktop);
}
