// The reference of bench_startup: a bare Qt program that shows one empty window,
// launched and timed exactly like Pintavo.
#include "platform/startupprobe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallStartupProbe();
    QWidget w;
    w.resize(800, 600);
    w.show();
    return app.exec();
}
