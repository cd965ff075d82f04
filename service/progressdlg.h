#pragma once
// The progress dialog of a transfer: a title, three lines, a bar for the file now moving, a bar
// for the whole transfer, the transfer animation and Cancel. It lives on the GUI thread and is
// application-modal while it shows; the controller refreshes it from the shared progress state
// at each pump, and the dialog writes one thing back, the cancel.
#include "service/core/progress.h"

#include <QDialog>
#include <QRect>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class CAnimatedPicture;

namespace service {
class CServerClient;
}

// Where a dialog of `dialog`'s size goes: centred over the parent when the parent is both taller
// and wider than the dialog, otherwise over the desktop.
QPoint CentredDialogPosition(const QRect& dialog, const QRect& parent, const QRect& desktop);

class CProgressDlg : public QDialog, public service::IProgressView {
    Q_OBJECT
public:
    CProgressDlg(service::CProgressController& controller, QWidget* parent);
    ~CProgressDlg() override;

    void Refresh(bool full) override;
    bool IsShowing() const override { return isVisible(); }

    // The cancel: the button, Escape and the close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetLineText(int index, const QString& text);
    static void ShowControl(QWidget* control, bool on);

    service::CProgressController& m_controller;
    service::ProgressState m_copy;
    bool m_cancelled = false;
    bool m_remembered = false;
    QLabel* m_lines[3] = {};
    QProgressBar* m_bar1 = nullptr;
    QProgressBar* m_bar2 = nullptr;
    QPushButton* m_cancel = nullptr;
    CAnimatedPicture* m_animation = nullptr;
};

// Gives the client's transfers the progress dialog (parented to `owner`) and the pump that keeps
// the program's windows alive while a transfer blocks the GUI thread.
void InstallProgressDialog(service::CServerClient& client, QWidget* owner);
