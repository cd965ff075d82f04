#include "platform/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {
class ExposeProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (m_seen || e->type() != QEvent::Expose) return false;
        auto* w = qobject_cast<QWindow*>(watched);
        if (!w || !w->isVisible()) return false;
        m_seen = true;
        // The window paints while this expose event is handled; the mark follows on the
        // next turn of the event loop, after the painted picture has gone to the screen.
        QTimer::singleShot(0, this, [] {
            std::fputs("exposed\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};
} // namespace

void InstallStartupProbe() {
    if (qEnvironmentVariableIsEmpty("PINTAVO_EXIT_ON_EXPOSE") || !QCoreApplication::instance()) return;
    auto* app = QCoreApplication::instance();
    app->installEventFilter(new ExposeProbe(app));
}
