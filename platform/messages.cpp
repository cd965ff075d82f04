#include "platform/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <mutex>

namespace {
const QEvent::Type kAppMessageEvent = QEvent::Type(QEvent::registerEventType());

class AppMessageEvent : public QEvent {
public:
    AppMessageEvent(QObject* target, int msg, intptr_t w, intptr_t l)
        : QEvent(kAppMessageEvent), target(target), msg(msg), wParam(w), lParam(l) {}
    QPointer<QObject> target;
    int msg;
    intptr_t wParam, lParam;
};

// Receives the queued messages and hands each to its target, if that still lives.
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kAppMessageEvent) {
            auto* m = static_cast<AppMessageEvent*>(e);
            if (m->target) SendAppMessage(m->target, m->msg, m->wParam, m->lParam);
            return true;
        }
        return QObject::event(e);
    }
};

Dispatcher* DispatcherFor(QObject* target) {
    // One dispatcher per thread, so that a posted message runs where its target lives.
    static std::mutex lock;
    static QHash<QThread*, Dispatcher*> dispatchers;
    std::lock_guard<std::mutex> guard(lock);
    QThread* thread = target->thread();
    Dispatcher*& d = dispatchers[thread];
    if (!d) {
        d = new Dispatcher;
        d->moveToThread(thread);
    }
    return d;
}
} // namespace

intptr_t SendAppMessage(QObject* target, int msg, intptr_t wParam, intptr_t lParam) {
    if (!target) return 0;
    if (auto* t = dynamic_cast<AppMessageTarget*>(target)) return t->OnAppMessage(msg, wParam, lParam);
    return 0;
}

void PostAppMessage(QObject* target, int msg, intptr_t wParam, intptr_t lParam) {
    if (!target) return;
    QObject* d = DispatcherFor(target);
    QCoreApplication::postEvent(d, new AppMessageEvent(target, msg, wParam, lParam));
}

QObject* FindMessageTarget(QObject* from) {
    for (QObject* o = from; o; o = o->parent())
        if (dynamic_cast<AppMessageTarget*>(o)) return o;
    return nullptr;
}

intptr_t SendToOwner(QObject* self, int msg, intptr_t wParam, intptr_t lParam) {
    if (!self) return 0;
    return SendAppMessage(FindMessageTarget(self->parent()), msg, wParam, lParam);
}

void PostToOwner(QObject* self, int msg, intptr_t wParam, intptr_t lParam) {
    if (!self) return;
    PostAppMessage(FindMessageTarget(self->parent()), msg, wParam, lParam);
}
