/*
 * Shows the state of a running transfer and lets the user cancel it. InstallProgressDialog gives
 * the client's controller a factory for the dialog and an event pump. Each Refresh takes a copy of
 * the controller's state, compares it with the copy before and changes only the controls that
 * differ, except on a full refresh. A cancel goes back through the controller and freezes the
 * dialog on its cancel text, since later refreshes return at once.
 */
#include "service/progressdlg.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/serverclient.h"
#include "ui/animatedpicture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

// Template 322: 216 x 164 dialog units.
constexpr int kWidth = 324;
// Width and height are the template's units times 1.5 and 1.625: 216 gives 324, and 164 gives
// 266.5, cut to 266.
constexpr int kHeight = 266;

// The lines and bars alternate downwards: line, bar, line, bar, line. Cancel is centred, as 119 +
// 86 / 2 is half of 324.
const DlgItemTemplate kProgress[] = {
    {1083, CtlClass::Custom, QRect(48, 12, 227, 50), nullptr},
    {1290, CtlClass::Static, QRect(12, 72, 300, 20), nullptr},
    {1289, CtlClass::Custom, QRect(12, 96, 300, 18), nullptr},
    {1291, CtlClass::Static, QRect(12, 124, 300, 20), nullptr},
    {1293, CtlClass::Custom, QRect(12, 148, 300, 18), nullptr},
    {1292, CtlClass::Static, QRect(12, 176, 300, 20), nullptr},
    {2, CtlClass::PushButton, QRect(119, 218, 86, 30), "IDS_CANCEL"},
};

// Null leaves the labels and the button to the builder. The range of 0 to 100 is a start value
// that the constructor's first Refresh replaces.
QWidget* MakeProgressItem(const DlgItemTemplate& row, QWidget* parent) {
    if (row.id == 1083) return new CAnimatedPicture(parent);
    if (row.id == 1289 || row.id == 1293) {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        return bar;
    }
    return nullptr;
}

} // namespace

// A dialog of 324 x 266 over a parent of 800 x 600 at (100, 100) goes to x = 100 + 400 - 162 = 338
// and y = 100 + 300 - 133 = 267. A parent that is equal in either dimension counts as too small.
QPoint CentredDialogPosition(const QRect& dialog, const QRect& parent, const QRect& desktop) {
    const QRect& ref =
        (parent.height() > dialog.height() && parent.width() > dialog.width()) ? parent : desktop;
    return QPoint(ref.left() + ref.width() / 2 - dialog.width() / 2,
                  ref.top() + ref.height() / 2 - dialog.height() / 2);
}

CProgressDlg::CProgressDlg(service::CProgressController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setFixedSize(kWidth, kHeight);
    setWindowModality(Qt::ApplicationModal);
    BuildDialogItems(this, kProgress, MakeProgressItem);
    m_lines[0] = DlgItemAs<QLabel>(this, 1290);
    m_lines[1] = DlgItemAs<QLabel>(this, 1291);
    m_lines[2] = DlgItemAs<QLabel>(this, 1292);
    m_bar1 = DlgItemAs<QProgressBar>(this, 1289);
    m_bar2 = DlgItemAs<QProgressBar>(this, 1293);
    m_cancel = DlgItemAs<QPushButton>(this, 2);
    m_animation = qobject_cast<CAnimatedPicture*>(DlgItem(this, 1083));
    if (m_cancel) {
        m_cancel->setText(LookupString("IDS_CANCEL"));
        connect(m_cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
    }

    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Without an owner the rectangle is empty, which makes CentredDialogPosition choose the
    // desktop.
    const QRect parentRect = owner ? owner->frameGeometry() : QRect();
    move(CentredDialogPosition(QRect(QPoint(0, 0), size()), parentRect, desktop));

    // Comes after the controls are looked up and the dialog is placed, because this call fills
    // them and may already show the window.
    Refresh(true);
    if (m_animation && m_animation->LoadFromResource(255, "GIF")) m_animation->StartDisplay();
}

// The animation is a child widget, deleted only later by the base class, so the pointer is still
// valid here.
CProgressDlg::~CProgressDlg() {
    if (m_animation) m_animation->Stop();
}

void CProgressDlg::ShowControl(QWidget* control, bool on) {
    if (!control) return;
    control->setEnabled(on);
    control->setVisible(on);
}

// The index must be 0 to 2; it is not checked. The tooltip is cleared when the text fits, so that
// one from an earlier long line does not stay.
void CProgressDlg::SetLineText(int index, const QString& text) {
    QLabel* label = m_lines[index];
    if (!label) return;
    // A line too wide for the dialog ends with an ellipsis and shows the whole text as tooltip.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

// The former copy is kept aside before it is overwritten, because the comparisons below need both
// states. The first call counts as full whatever the caller asks.
void CProgressDlg::Refresh(bool full) {
    if (m_cancelled) return;
    const service::ProgressState s = m_controller.State();
    const service::ProgressState before = m_copy;
    m_copy = s;
    // Ranges are set before positions because QProgressBar ignores a value outside its current
    // range. A negative range becomes 0, which Qt draws as a busy bar.
    if (m_bar1) m_bar1->setRange(0, std::max(0, s.bar1Range));
    if (m_bar2) m_bar2->setRange(0, std::max(0, s.bar2Range));
    bool changed = false;
    const bool whole = full || !m_remembered;
    if (whole) {
        ShowControl(m_cancel, s.showCancel);
        ShowControl(m_bar1, s.showBar1);
        ShowControl(m_bar2, s.showBar2);
        setWindowTitle(s.title);
        changed = true;
        m_remembered = true;
    } else {
        if (s.showCancel != before.showCancel) {
            ShowControl(m_cancel, s.showCancel);
            changed = true;
        }
        if (s.showBar1 != before.showBar1) {
            ShowControl(m_bar1, s.showBar1);
            changed = true;
        }
        if (s.showBar2 != before.showBar2) {
            ShowControl(m_bar2, s.showBar2);
            changed = true;
        }
        if (s.title != before.title) {
            setWindowTitle(s.title);
            changed = true;
        }
    }
    // Positions are held within the range: with a range of 50, 70 becomes 50 and -5 becomes 0. The
    // inner max also keeps the upper bound from dropping below the lower one, which std::clamp
    // requires.
    if (m_bar1 && s.showBar1) m_bar1->setValue(std::clamp(s.bar1Pos, 0, std::max(0, s.bar1Range)));
    if (m_bar2 && s.showBar2) m_bar2->setValue(std::clamp(s.bar2Pos, 0, std::max(0, s.bar2Range)));
    for (int i = 0; i < 3; ++i)
        SetLineText(i, s.lines[size_t(i)]);
    // Shown only once it holds the state, so that its first paint shows nothing older.
    if (whole || s.visible != before.visible) {
        setVisible(s.visible);
        changed = true;
    }
    // Only a change of the dialog's make-up is drawn at once; positions and texts are drawn
    // with the next paint.
    if (changed && isVisible()) repaint();
}

// The base class is not called, so the window stays open. The flag is set before Cancel so that a
// refresh or second cancel arriving during that call does nothing. The repaint is immediate
// because the transfer may hold the GUI thread for a while.
void CProgressDlg::reject() {
    if (m_cancelled) return;
    m_cancelled = true;
    m_controller.Cancel();
    ShowControl(m_cancel, false);
    ShowControl(m_bar1, false);
    ShowControl(m_bar2, false);
    SetLineText(0, m_copy.cancelText);
    SetLineText(1, QString());
    SetLineText(2, QString());
    m_remembered = false;
    if (isVisible()) repaint();
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    // The dialog stays until the transfer side stops; the close box cancels.
    event->ignore();
    reject();
}

// The owner is held as a plain pointer and must live as long as the factory can be called. It is
// also the dialog's Qt parent and would delete it, so the returned unique_ptr must be released
// before the owner goes.
void InstallProgressDialog(service::CServerClient& client, QWidget* owner) {
    service::CProgressController& progress = client.Progress();
    progress.viewFactory = [owner](service::CProgressController& controller,
                                   void*) -> std::unique_ptr<service::IProgressView> {
        return std::make_unique<CProgressDlg>(controller, owner);
    };
    // Handlers run nested inside the transfer call: this is how a click on Cancel reaches reject
    // while the transfer is still on the stack.
    progress.eventPump = [](bool allEvents) {
        // While the application-modal dialog shows, input reaches only the dialog, so all events
        // can be handled; otherwise user input waits until the exchange is over.
        QCoreApplication::processEvents(allEvents ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
    };
}
