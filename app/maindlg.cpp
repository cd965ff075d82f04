#include "app/maindlg.h"

#include "app/core/stringtable.h"

#include <QKeyEvent>

CMainDlg::CMainDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(LookupString("IDS_SOFTWARE_NAME"));
    resize(1280, 800);
}

intptr_t CMainDlg::OnAppMessage(int, intptr_t, intptr_t) { return 0; }

void CMainDlg::keyPressEvent(QKeyEvent* e) {
    // A stray Esc or Enter must not close the window and throw the painting away.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
