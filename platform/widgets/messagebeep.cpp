#include "platform/widgets/messagebeep.h"

#include "platform/report.h"

#include <QApplication>
#include <QSet>
#include <canberra.h>
#include <utility>

namespace {
BeepHandler g_handler;

// One context for the whole run, made at the first sound.
ca_context* SoundContext() {
    static ca_context* const context = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Pintavo", nullptr);
        return c;
    }();
    return context;
}
} // namespace

const char* MessageSoundName(unsigned iconFlags) {
    switch (iconFlags & MB_ICONMASK) {
    case MB_ICONHAND:
        return "dialog-error";
    case MB_ICONQUESTION:
        return "dialog-question";
    case MB_ICONEXCLAMATION:
        return "dialog-warning";
    case MB_ICONASTERISK:
        return "dialog-information";
    default:
        return "";
    }
}

void MessageBeep(unsigned iconFlags) {
    if (g_handler) {
        g_handler(iconFlags & MB_ICONMASK);
        return;
    }
    // A sound that failed once rings the bell for the rest of the run: a machine without
    // a sound device would otherwise try (and complain on the console) at every box.
    static QSet<QByteArray> failed;
    const char* name = MessageSoundName(iconFlags);
    if (*name && !failed.contains(name)) {
        ca_context* c = SoundContext();
        if (c && ca_context_play(c, 0, CA_PROP_EVENT_ID, name, CA_PROP_EVENT_DESCRIPTION, "Message box",
                                 nullptr) == CA_SUCCESS)
            return;
        failed.insert(name);
    }
    QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler) {
    std::swap(g_handler, handler);
    return handler;
}
