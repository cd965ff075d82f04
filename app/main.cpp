#include "app/mainapp.h"
#include "app/pintavoapplication.h"
#include "platform/startupprobe.h"
#include "platform/widgets/plainmessagebox.h"

int main(int argc, char** argv) {
    // No shared OpenGL context (Qt::AA_ShareOpenGLContexts): it would load the OpenGL
    // stack at every start; the browser asks for one itself when its first page loads.
    // Exceptions that escape an event handler stop in the application object.
    CPintavoApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmaro Ltd"));
    // Reports before the program's own box is up go to the platform's plain box.
    InstallPlainMessageBox();
    InstallStartupProbe();
    CMainApp theApp;
    theApp.InitInstance();
    return theApp.ExitCode();
}
