#pragma once
// The progress of a transfer: the state the progress dialog shows, the cancel flag the dialog
// sets, and the pump that keeps the program's window alive while a transfer blocks the GUI
// thread. Everything runs on the GUI thread; the dialog is a view the controller opens through
// a factory, so transfers run the same without one (headless, or when no dialog can be made).
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace service {

// The longest text a progress line or the title holds; longer texts are cut.
inline constexpr int kProgressTextMax = 100;

struct ProgressState {
    QString title;
    QString cancelText; // line 0 after a cancel; nothing sets it, so it stays empty
    std::array<QString, 3> lines;
    bool showCancel = false;
    bool showBar1 = false;
    bool showBar2 = false;
    bool visible = false;
    int32_t bar1Pos = 0;
    int32_t bar2Pos = 0;
    int32_t bar1Range = 0;
    int32_t bar2Range = 0;

    // Title "Progress Dialog", flags and positions 0; the other texts and the ranges stay.
    void Reset();
};

class CProgressController;

// The window side of the progress: made by the controller's factory at Start, destroyed at Stop.
class IProgressView {
public:
    virtual ~IProgressView() = default;
    // Copies the controller's state into the window; `full` at opening, partial afterwards.
    virtual void Refresh(bool full) = 0;
    // True while the view shows (it is application-modal then).
    virtual bool IsShowing() const = 0;
};

class CProgressController {
public:
    using ViewFactory = std::function<std::unique_ptr<IProgressView>(CProgressController&, void* parent)>;
    // Processes the GUI thread's events: all of them when `allEvents`, else all but user input.
    using EventPump = std::function<void(bool allEvents)>;
    using Clock = std::function<int64_t()>; // milliseconds, monotonic

    CProgressController();
    ~CProgressController();
    CProgressController(const CProgressController&) = delete;
    CProgressController& operator=(const CProgressController&) = delete;

    void Initialise(void* parent);
    void Start();
    void Stop();
    void End();
    bool IsActive() const { return m_active; }
    bool IsRunning() const { return m_running; }
    IProgressView* View() const { return m_view.get(); }

    // The cancel flag; pumps afterwards.
    bool IsCancelled();
    // The cancel flag alone, without a pump (asked between the slices of a socket's wait).
    bool CancelRequested() const;
    // The dialog's cancel: sets the flag the next progress callback reads.
    void Cancel();

    void SetShowCancel(bool on);
    void SetShowBar1(bool on);
    void SetShowBar2(bool on);
    void SetVisible(bool on);
    void SetBar1Pos(int32_t bytes);
    void SetBar2Pos(int32_t bytes);
    void SetBar1Range(int32_t bytes);
    void SetBar2Range(int32_t bytes);
    void SetTitle(const QString& text);
    // Index 0..2; any other index does nothing.
    void SetLine(int index, const QString& text);

    // A copy of the shared state, taken under the display lock (the view's refresh reads it).
    ProgressState State() const;

    // At most every kPumpSliceMs: applies the stored changes to the view and processes the
    // GUI thread's events. Within that time of the last pump it does nothing.
    void PumpMessages();

    ViewFactory viewFactory;
    EventPump eventPump;
    Clock clock;

private:
    template <typename F> void Store(F&& change);

    void* m_parent = nullptr;
    bool m_active = false;
    bool m_running = false;
    bool m_dirty = false;
    bool m_visibleCopy = false;
    bool m_cancelled = false;
    int64_t m_lastPump = INT64_MIN / 2;
    ProgressState m_state;
    std::unique_ptr<IProgressView> m_view;
    mutable std::mutex m_displayLock;
    mutable std::mutex m_cancelLock;
};

} // namespace service
