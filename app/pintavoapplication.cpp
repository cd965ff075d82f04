#include "app/pintavoapplication.h"

#include <QByteArray>
#include <QEvent>
#include <cstdio>
#include <exception>

namespace {
// One line on standard error: which event was dropped and why. The exception's
// text is kept to one short line whatever it holds.
void ReportDroppedEvent(QObject* receiver, QEvent* event, const char* what) {
    QByteArray reason(what ? what : "");
    if (reason.size() > 200) reason.truncate(200);
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    const char* cls = receiver ? receiver->metaObject()->className() : "no receiver";
    std::fprintf(stderr, "Pintavo: an event handler failed (event %d for %s): %s\n",
                 event ? int(event->type()) : -1, cls, reason.constData());
}
} // namespace

CPintavoApplication::CPintavoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CPintavoApplication::notify(QObject* receiver, QEvent* event) {
    // A failed handler loses only its own action; handlers that must tell the
    // user of a failure catch their exceptions themselves.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportDroppedEvent(receiver, event, e.what());
    } catch (...) {
        ReportDroppedEvent(receiver, event, "unknown exception");
    }
    return false;
}
