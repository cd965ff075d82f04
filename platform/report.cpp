#include "platform/report.h"

#include <cstdio>

namespace {
MessageBoxHandler g_box;
MessageBoxHandler g_systemBox;
MessageBoxHandler g_defaultBox;
NoticeHandler g_notice;

// Used until the program's own message box is installed (early start-up), and for the
// reports that the platform's box shows. The widget part installs its plain box here; a
// process without one (a console program, a test of a core) has nobody to ask: the text goes
// to the error output and the box answers as if nobody chose anything.
int DefaultMessageBox(const QString& text, const QString* caption, unsigned flags) {
    if (g_defaultBox) return g_defaultBox(text, caption, flags);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return UnattendedAnswer(flags);
}
} // namespace

int UnattendedAnswer(unsigned flags) {
    // The answer that goes on without anything the question offered: never Yes, Retry or
    // Continue, so a box nobody sees cannot confirm what it asks about.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

int ProgramMessageBox(const QString& text, const QString* caption, unsigned flags) {
    if (g_box) return g_box(text, caption, flags);
    return DefaultMessageBox(text, caption, flags);
}

void ShowNotice(const QString& text, ColorRef background) {
    if (g_notice) {
        g_notice(text, background);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::swap(g_box, handler);
    return handler;
}

NoticeHandler SetNoticeHandler(NoticeHandler handler) {
    std::swap(g_notice, handler);
    return handler;
}

int SystemMessageBox(const QString& text, const QString* caption, unsigned flags) {
    if (g_systemBox) return g_systemBox(text, caption, flags);
    return DefaultMessageBox(text, caption, flags);
}

MessageBoxHandler SetSystemMessageBoxHandler(MessageBoxHandler handler) {
    std::swap(g_systemBox, handler);
    return handler;
}

MessageBoxHandler SetPlatformMessageBoxHandler(MessageBoxHandler handler) {
    std::swap(g_defaultBox, handler);
    return handler;
}
