#pragma once
// The program's two ways to report to the user: a modal message box and a
// notice that slides up and goes away by itself. The windows behind them are
// installed at start-up; tests install recorders instead. This is the interface
// alone: the windows live above it, so a library below the windows reports
// through it without linking any.
#include "platform/colors.h"

#include <QString>
#include <functional>

// Button and icon flags and the answers, with their usual values.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_CANCELTRYCONTINUE = 0x06,
    MB_TYPEMASK = 0x0F,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDTRYAGAIN = 10,
    IDCONTINUE = 11,
};

// A null caption means "no caption given": the box takes the active window's title.
using MessageBoxHandler = std::function<int(const QString& text, const QString* caption, unsigned flags)>;
using NoticeHandler = std::function<void(const QString& text, ColorRef background)>;

int ProgramMessageBox(const QString& text, const QString* caption, unsigned flags);
inline int ProgramMessageBox(const QString& text, unsigned flags) {
    return ProgramMessageBox(text, nullptr, flags);
}
void ShowNotice(const QString& text, ColorRef background = 0xD1D1D1);

// Installs the windows that show boxes and notices; returns the handler it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
NoticeHandler SetNoticeHandler(NoticeHandler handler);

// The platform's own message box, owned by the active window, for the few reports that do
// not go through the program's box (the picture loader's memory failures). A test may put
// its own in place; null puts the platform's back.
int SystemMessageBox(const QString& text, const QString* caption, unsigned flags);
MessageBoxHandler SetSystemMessageBoxHandler(MessageBoxHandler handler);

// The platform's own box behind both seams: shown by ProgramMessageBox until the program's
// box is installed, and by SystemMessageBox. The widget part puts a plain message box here
// at start (InstallPlainMessageBox). A process without one (a console program, the tests of
// the libraries without widgets) has nobody to ask: the text goes to the error output and
// the box gives UnattendedAnswer. Returns the handler it replaced.
MessageBoxHandler SetPlatformMessageBoxHandler(MessageBoxHandler handler);

// The answer of a box that nobody can answer: OK for a box with OK alone, otherwise the
// button that declines or stops (Cancel where the box has one, No, Abort), never one that
// confirms what the box asks about.
int UnattendedAnswer(unsigned flags);
