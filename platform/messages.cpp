#include "platform/messages.h"

#include <QMetaObject>

intptr_t SendAppMessage(QObject* target, int msg, intptr_t wParam, intptr_t lParam) {
    if (!target) return 0;
    if (auto* t = dynamic_cast<AppMessageTarget*>(target)) return t->OnAppMessage(msg, wParam, lParam);
    return 0;
}

void PostAppMessage(QObject* target, int msg, intptr_t wParam, intptr_t lParam) {
    if (!target) return;
    // The call is queued on the target itself: it runs on the target's thread, and
    // Qt drops it with the target, so no helper object per thread has to outlive
    // its thread. A thread that ends with calls still queued frees them.
    QMetaObject::invokeMethod(
        target, [target, msg, wParam, lParam] { SendAppMessage(target, msg, wParam, lParam); },
        Qt::QueuedConnection);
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
