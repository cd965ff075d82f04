/*
 * Shows a modal message box described by Windows-style flags: the icon bits choose the icon, the
 * type bits the buttons, and the button pressed is turned back into an ID code. Where no widgets
 * can be shown, the text goes to stderr and UnattendedAnswer supplies the result.
 */
#include "platform/widgets/plainmessagebox.h"

#include "platform/report.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>

int PlainMessageBox(const QString& text, const QString* caption, unsigned flags) {
    // A plain QCoreApplication can exist without widget support, so the instance's real type is
    // tested before a QMessageBox is made.
    if (!qApp || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return UnattendedAnswer(flags);
    }
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    // A null caption borrows the active window's title; an empty one is used as it is.
    box.setWindowTitle(
        caption ? *caption
                : (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString()));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_RETRYCANCEL:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    // Type bits not listed above get a lone OK, which the last switch answers with IDOK.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Retry:
        return IDRETRY;
    default:
        return IDOK;
    }
}

void InstallPlainMessageBox() {
    SetPlatformMessageBoxHandler(&PlainMessageBox);
}
