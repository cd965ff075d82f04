// Run by the start-up tests: the program's application object with event
// handlers that throw. Prints what each delivery answered and whether the event
// loop went on after a throwing handler; every failure goes to standard error.
#include "app/pintavoapplication.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace {
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("plan file\nunreadable");
        return QObject::event(e);
    }
};

class ThrowingWidget : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw 42; }
};
} // namespace

int main(int argc, char** argv) {
    CPintavoApplication app(argc, argv);
    ThrowingObject object;
    QEvent direct(QEvent::User);
    std::printf("sent: %s\n", QCoreApplication::sendEvent(&object, &direct) ? "true" : "false");
    ThrowingWidget widget;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    std::printf("key: %s\n", QCoreApplication::sendEvent(&widget, &key) ? "true" : "false");
    // A posted event is delivered by the event loop, which must keep running after it.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QTimer::singleShot(0, &app, [] {
        std::printf("loop went on\n");
        QCoreApplication::exit(0);
    });
    const int rc = QCoreApplication::exec();
    std::printf("ended %d\n", rc);
    return rc;
}
