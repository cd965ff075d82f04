#include "platform/report.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>

namespace {
MessageBoxHandler g_box;
MessageBoxHandler g_systemBox;
NoticeHandler g_notice;

// Used until the program's own message box is installed (early start-up), and for the
// reports that the platform's box shows.
int PlainMessageBox(const QString& text, const QString* caption, unsigned flags) {
    if (!qApp || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return IDOK;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(caption ? *caption : (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString()));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_RETRYCANCEL: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    default: return IDOK;
    }
}
} // namespace

int ProgramMessageBox(const QString& text, const QString* caption, unsigned flags) {
    if (g_box) return g_box(text, caption, flags);
    return PlainMessageBox(text, caption, flags);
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
    return PlainMessageBox(text, caption, flags);
}

MessageBoxHandler SetSystemMessageBoxHandler(MessageBoxHandler handler) {
    std::swap(g_systemBox, handler);
    return handler;
}
