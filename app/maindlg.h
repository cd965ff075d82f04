#pragma once
// The main window. It owns the program's state and runs modally for the life of the program.
#include "platform/messages.h"

#include <QDialog>

class CMainDlg : public QDialog, public AppMessageTarget {
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* parent = nullptr);
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
