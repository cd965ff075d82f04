#include "ui/reportwindows.h"

#include "platform/report.h"
#include "ui/htmlmarkup.h"
#include "ui/htmlmessagebox.h"
#include "ui/notifypopup.h"

QString ReportMarkup(const QString& text) {
    return IsHtmlMarkup(text) ? text : HtmlEscape(text);
}

int ShowProgramMessageBox(const QString& text, const QString* caption, unsigned flags) {
    CHtmlMessageBox box;
    box.SetBackground(1, 0, 0xD1D1D1, kNoColor, kNoColor);
    return box.Show(ReportMarkup(text), caption, flags);
}

void ShowProgramNotice(const QString& text, ColorRef colour) {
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
