#pragma once
// The program's Qt application object. Every event passes through its notify(),
// so an exception thrown by an event handler stops there instead of ending the
// program: the event counts as not handled and the program goes on.
#include <QApplication>

class CPintavoApplication : public QApplication {
    Q_OBJECT
public:
    CPintavoApplication(int& argc, char** argv);

    // Delivers the event. An exception escaping its handler is written to standard
    // error as one line and the event's result is false; the user sees nothing.
    bool notify(QObject* receiver, QEvent* event) override;
};
