#include "app/mainapp.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The embedded browser shares its drawing context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmaro Ltd"));
    CMainApp theApp;
    theApp.InitInstance();
    return theApp.ExitCode();
}
