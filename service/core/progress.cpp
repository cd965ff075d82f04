/*
 * Holds the progress of a transfer behind two locks, one for the displayed state and one for the
 * cancel flag. Setters go through Store, which changes the state, marks it dirty and pumps; the
 * pump refreshes the view and lets the GUI handle events. Initialise comes before Start, and End
 * stops a run that is still going.
 */
#include "service/core/progress.h"

#include "service/core/protocol.h"

#include <chrono>

namespace service {

namespace {

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A text of 130 UTF-16 units keeps its first 100; one of exactly 100 passes unchanged.
QString Cut(const QString& text) {
    return text.size() > kProgressTextMax ? text.left(kProgressTextMax) : text;
}

} // namespace

// Takes no lock itself, so Initialise and Stop call it with the display lock held.
void ProgressState::Reset() {
    title = QStringLiteral("Progress Dialog");
    showCancel = showBar1 = showBar2 = visible = false;
    bar1Pos = bar2Pos = 0;
}

CProgressController::CProgressController() : clock(SteadyMs) {}

CProgressController::~CProgressController() {
    if (m_active) End();
}

void CProgressController::Initialise(void* parent) {
    m_parent = parent;
    {
        std::lock_guard lock(m_displayLock);
        m_state.Reset();
        m_visibleCopy = m_state.visible;
    }
    m_active = true;
}

void CProgressController::Start() {
    {
        std::lock_guard lock(m_cancelLock);
        // A cancel left from the previous transfer would otherwise end this one at its first
        // check.
        m_cancelled = false;
    }
    m_running = true;
    m_dirty = false;
    if (viewFactory) m_view = viewFactory(*this, m_parent);
}

void CProgressController::Stop() {
    m_view.reset();
    m_running = false;
    m_dirty = false;
    std::lock_guard lock(m_displayLock);
    m_state.Reset();
    m_visibleCopy = m_state.visible;
}

void CProgressController::End() {
    m_active = false;
    if (m_running) Stop();
}

bool CProgressController::IsCancelled() {
    bool cancelled;
    {
        std::lock_guard lock(m_cancelLock);
        cancelled = m_cancelled;
    }
    // Pumped after the cancel lock is released, because an event handled here may call Cancel,
    // which takes the same non-recursive mutex. A cancel made during this pump is returned by the
    // next call.
    PumpMessages();
    return cancelled;
}

bool CProgressController::CancelRequested() const {
    std::lock_guard lock(m_cancelLock);
    return m_cancelled;
}

void CProgressController::Cancel() {
    std::lock_guard lock(m_cancelLock);
    m_cancelled = true;
}

template <typename F> void CProgressController::Store(F&& change) {
    {
        std::lock_guard lock(m_displayLock);
        change(m_state);
    }
    // The view is refreshed at the next pump, so a burst of setters costs one redraw.
    m_dirty = true;
    // The display lock must be free by now: a view that calls State while refreshing would
    // deadlock on it.
    PumpMessages();
}

void CProgressController::SetShowCancel(bool on) {
    Store([&](ProgressState& s) { s.showCancel = on; });
}
void CProgressController::SetShowBar1(bool on) {
    Store([&](ProgressState& s) { s.showBar1 = on; });
}
void CProgressController::SetShowBar2(bool on) {
    Store([&](ProgressState& s) { s.showBar2 = on; });
}
void CProgressController::SetVisible(bool on) {
    m_visibleCopy = on;
    Store([&](ProgressState& s) { s.visible = on; });
}
void CProgressController::SetBar1Pos(int32_t bytes) {
    Store([&](ProgressState& s) { s.bar1Pos = bytes; });
}
void CProgressController::SetBar2Pos(int32_t bytes) {
    Store([&](ProgressState& s) { s.bar2Pos = bytes; });
}
void CProgressController::SetBar1Range(int32_t bytes) {
    Store([&](ProgressState& s) { s.bar1Range = bytes; });
}
void CProgressController::SetBar2Range(int32_t bytes) {
    Store([&](ProgressState& s) { s.bar2Range = bytes; });
}
void CProgressController::SetTitle(const QString& text) {
    Store([&](ProgressState& s) { s.title = Cut(text); });
}
void CProgressController::SetLine(int index, const QString& text) {
    if (index < 0 || index > 2) return;
    Store([&](ProgressState& s) { s.lines[size_t(index)] = Cut(text); });
}

ProgressState CProgressController::State() const {
    std::lock_guard lock(m_displayLock);
    return m_state;
}

void CProgressController::PumpMessages() {
    int64_t now = clock();
    // After a pump at 1000 ms, a call at 1049 returns and one at 1050 goes on. A skipped change
    // stays dirty for a later pump.
    if (now - m_lastPump < kPumpSliceMs) return;
    // Set before the callbacks, so a nested call within the slice returns at once.
    m_lastPump = now;
    if (m_view && m_dirty) {
        // Cleared first, so a change stored during Refresh is still drawn later.
        m_dirty = false;
        m_view->Refresh(false);
    }
    if (eventPump) eventPump(m_view && m_view->IsShowing());
}

} // namespace service
