#include "app/mainapp.h"
#include "app/pintavoapplication.h"

int main(int argc, char** argv) {
    // The embedded browser shares its drawing context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Exceptions that escape an event handler stop in the application object.
    CPintavoApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmaro Ltd"));
    CMainApp theApp;
    theApp.InitInstance();
    return theApp.ExitCode();
}
