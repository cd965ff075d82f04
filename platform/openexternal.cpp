/*
 * Checks an address by its scheme, then hands it to the installed handler or, when none is set, to
 * the desktop. The text overload builds a QUrl and ends in the QUrl overload, so both forms pass
 * the same check.
 */
#include "platform/openexternal.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
OpenExternalHandler g_handler;
}

bool IsOpenableUrl(const QUrl& url, bool allowFile) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto")) return true;
    if (scheme == QLatin1String("file")) return allowFile && url.isLocalFile();
    return false;
}

bool OpenExternal(const QUrl& url, bool allowFile) {
    if (!IsOpenableUrl(url, allowFile)) return false;
    if (g_handler) return g_handler(url);
    return QDesktopServices::openUrl(url);
}

bool OpenExternal(const QString& address, bool allowFile) {
    const QString a = address.trimmed();
    // A plain path to one of our own files is opened as a file address.
    if (allowFile && !a.contains(QLatin1String("://")) &&
        !a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) && QFileInfo(a).isAbsolute())
        return OpenExternal(QUrl::fromLocalFile(a), true);
    // Strict parsing leaves a malformed address invalid instead of repairing it, so the check in
    // the other overload refuses it.
    return OpenExternal(QUrl(a, QUrl::StrictMode), allowFile);
}

void SetOpenExternalHandler(OpenExternalHandler handler) {
    g_handler = std::move(handler);
}
