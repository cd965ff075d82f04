#include "app/mainapp.h"

#include "app/maindlg.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/stringtable.h"
#include "ui/reportwindows.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <csignal>

void CMainApp::StartReportsAndTexts() {
    // From here on the program reports through its own message box and notices;
    // the language file's own errors are fixed English texts.
    InstallReportWindows();
    LoadStringTable();
}

bool CMainApp::InitInstance() {
    // Processor faults are not translated into exceptions here; a crash is a crash.

    // The current directory at start is the program folder; it is never changed.
    SetProgramFolder(QDir::currentPath());

    // One copy per user: a second copy brings the first to the front and ends.
    static SingleInstanceGuard guard(QStringLiteral("Pintavo.exe"));
    if (guard.AnotherIsRunning()) return false;

    // An update's install that did not finish is Refreno's to complete first.
    if (StartPendingInstall(GetProgramFolder(), LaunchDetached)) return false;

    // Temporary files of writers that a killed run left behind.
    RemoveLeftoversOfKilledRuns(GetProgramFolder());

    // Sockets need no start-up; a peer that goes away must not kill the program.
    std::signal(SIGPIPE, SIG_IGN);

    // No control containment, 3-D controls or COM to initialise.

    StartReportsAndTexts();

    // Dialogs and message boxes: grey 0xD1D1D1 with black text.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, QColor(0xD1, 0xD1, 0xD1));
    pal.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(pal);

    CMainDlg dlg;
    QObject::connect(&guard, &SingleInstanceGuard::activateRequested, &dlg, &CMainDlg::BringToFront);
    QObject::connect(&guard, &SingleInstanceGuard::endRequested, &dlg, &CMainDlg::EndWithoutQuestions);
    dlg.exec();
    return false;
}
