#pragma once
// Opening web addresses, mail addresses and our own saved files with the
// desktop's default handler. Only http, https and mailto are opened, and file:
// only where the caller says the file is our own output. Never a command line.
#include <QString>
#include <QUrl>
#include <functional>

bool IsOpenableUrl(const QUrl& url, bool allowFile = false);
// False when the address is refused or the desktop could not open it.
bool OpenExternal(const QUrl& url, bool allowFile = false);
bool OpenExternal(const QString& address, bool allowFile = false);

// Tests replace the desktop with a recorder.
using OpenExternalHandler = std::function<bool(const QUrl&)>;
void SetOpenExternalHandler(OpenExternalHandler handler);
