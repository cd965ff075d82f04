/*
 * Shows the program's message boxes and notices, moving calls from other threads to the main one.
 * A message box makes its caller wait for the answer, while a notice is queued and the caller goes
 * on at once.
 */
#include "ui/reportwindows.h"

#include "platform/report.h"
#include "ui/htmlmarkup.h"
#include "ui/htmlmessagebox.h"
#include "ui/notifypopup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {
// Windows live on the main thread; a report from another thread is handed over to it.
bool OnMainThread() {
    // Without an application object there is no thread to hand over to, so the call runs where it
    // is.
    return !qApp || QThread::currentThread() == qApp->thread();
}
} // namespace

QString ReportMarkup(const QString& text) {
    return IsHtmlMarkup(text) ? text : HtmlEscape(text);
}

int ShowProgramMessageBox(const QString& text, const QString* caption, unsigned flags) {
    if (!OnMainThread()) {
        // The answer if the call cannot be delivered.
        int answer = IDCANCEL;
        const bool hasCaption = caption != nullptr;
        const QString captionCopy = caption ? *caption : QString();
        // Blocks until the box closes, so the main thread must be processing events and not
        // waiting for this one. The flag keeps a null caption distinct from an empty one.
        QMetaObject::invokeMethod(
            qApp, [=] { return ShowProgramMessageBox(text, hasCaption ? &captionCopy : nullptr, flags); },
            Qt::BlockingQueuedConnection, &answer);
        return answer;
    }
    CHtmlMessageBox box;
    box.SetBackground(1, 0, 0xD1D1D1, kNoColor, kNoColor);
    return box.Show(ReportMarkup(text), caption, flags);
}

void ShowProgramNotice(const QString& text, ColorRef colour) {
    if (!OnMainThread()) {
        QMetaObject::invokeMethod(
            qApp, [=] { ShowProgramNotice(text, colour); }, Qt::QueuedConnection);
        return;
    }
    // The notice deletes itself when it has slid away; nobody keeps it.
    auto* popup = new CNotifyPopup(200, 100);
    popup->SetColor(colour);
    popup->SetText(text);
    popup->SetDuration(5);
    popup->Show();
}

void InstallReportWindows() {
    SetMessageBoxHandler(&ShowProgramMessageBox);
    SetNoticeHandler(&ShowProgramNotice);
}
