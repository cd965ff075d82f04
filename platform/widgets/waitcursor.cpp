/*
 * Sets the application's override cursor at most once per object and, guarded by m_shown, takes it
 * back exactly once.
 */
#include "platform/widgets/waitcursor.h"

#include <QApplication>

WaitCursor::WaitCursor() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
}

WaitCursor::~WaitCursor() {
    Restore();
}

void WaitCursor::Restore() {
    if (!m_shown) return;
    m_shown = false;
    QApplication::restoreOverrideCursor();
}
