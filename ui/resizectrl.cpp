/*
 * Moves and stretches a window's controls by fixed shares of each change in its size. After Create
 * and Add, an event filter on the window passes new sizes to Layout, which works on the difference
 * from the last size. Each control edge carries its own rounding remainder, so many small resizes
 * add up like one large one.
 */
#include "ui/resizectrl.h"

#include "platform/widgets/dlgtemplate.h"

#include <QEvent>
#include <QResizeEvent>
#include <cstdlib>

// Shares are parts of the partition. With partition 100 and share 50, a delta of 3 makes 150:
// value grows by 1 and 50 is carried. Another 3 makes 200: value grows by 2, nothing is carried,
// and 6 pixels have given exactly 3.
bool ApplyResizeShare(int delta, int share, int& remainder, int& value, bool isSize, int partition) {
    if (share <= 0 || partition < 1) return false;
    const int64_t a = int64_t(delta) * share;
    int64_t r = remainder;
    if (std::llabs(r) == std::llabs(a)) r += 1;
    const int64_t t = r + a;
    if (t == 0) {
        remainder = 0;
        return false;
    }
    int64_t v = int64_t(value) + t / partition;
    r = t % partition;
    // A size stops at 0 and the shortfall goes into the remainder. Size 2 with full share and
    // delta -10 becomes 0 with -800 carried at partition 100; growing by 10 again brings back 2.
    if (isSize && v < 0) {
        r += v * partition;
        v = 0;
    }
    value = int(v);
    remainder = int(r);
    return true;
}

CResizeCtrl::CResizeCtrl() = default;

CResizeCtrl::~CResizeCtrl() {
    Enable(false);
}

// Works once per controller and must precede Add, as it empties the item list and sets the
// partition that shares are checked against.
bool CResizeCtrl::Create(QWidget* window, bool enable, int partition) {
    if (!window || m_created || partition < 1) return false;
    m_created = true;
    m_items.clear();
    m_partition = partition;
    m_window = window;
    m_enabled = false;
    m_inLayout = false;
    m_maxWidth = m_maxHeight = m_minWidth = m_minHeight = -1;
    // The controller stops when its window goes.
    connect(window, &QObject::destroyed, this, [this] {
        m_enabled = false;
        m_window = nullptr;
    });
    if (enable) Enable(true);
    return true;
}

bool CResizeCtrl::Enable(bool on) {
    if (on == m_enabled) return false;
    if (on) {
        if (!m_window) return false;
        // The baseline for the next Layout; size changes made while disabled are therefore not
        // applied to the controls.
        m_lastWidth = m_window->width();
        m_lastHeight = m_window->height();
        m_window->installEventFilter(this);
    } else if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_enabled = on;
    return true;
}

bool CResizeCtrl::Add(int controlId, int leftShare, int topShare, int widthShare, int heightShare) {
    return Add(m_window ? DlgItem(m_window, controlId) : nullptr, leftShare, topShare, widthShare,
               heightShare);
}

bool CResizeCtrl::Add(QWidget* control, int leftShare, int topShare, int widthShare, int heightShare) {
    const int p = m_partition;
    auto bad = [p](int s) { return s < 0 || s > p; };
    if (bad(leftShare) || bad(topShare) || bad(widthShare) || bad(heightShare)) return false;
    // Keeps a control's right or bottom edge from moving further than the window's. At partition
    // 100, 50 + 50 is accepted and 60 + 50 refused.
    if (leftShare + widthShare > p || topShare + heightShare > p) return false;
    if (!control) return false;
    Item item;
    item.control = control;
    item.leftShare = leftShare;
    item.topShare = topShare;
    item.widthShare = widthShare;
    item.heightShare = heightShare;
    m_items.push_back(item);
    return true;
}

void CResizeCtrl::SetMinTrackSize(int width, int height) {
    m_minWidth = width;
    m_minHeight = height;
    // A negative value is stored but leaves the window's present minimum in place.
    if (m_window && width >= 0 && height >= 0) m_window->setMinimumSize(width, height);
}

void CResizeCtrl::SetMinTrackSizeFromWindow() {
    if (!m_window) return;
    SetMinTrackSize(m_window->width(), m_window->height());
}

void CResizeCtrl::Layout(int width, int height) {
    // setGeometry below can set off further events; a nested call would reuse the old baseline and
    // apply the same change twice.
    if (m_inLayout) return;
    if (m_items.empty() || (width == m_lastWidth && height == m_lastHeight)) return;
    m_inLayout = true;
    const int dx = width - m_lastWidth, dy = height - m_lastHeight;
    for (Item& item : m_items) {
        QWidget* c = item.control;
        if (!c) continue;
        // Edges in the window's coordinates, even for a control inside a frame.
        QWidget* parent = c->parentWidget();
        const QPoint origin =
            (parent && m_window && parent != m_window) ? parent->mapTo(m_window, QPoint(0, 0)) : QPoint(0, 0);
        int l = c->x() + origin.x(), t = c->y() + origin.y(), w = c->width(), h = c->height();
        bool changed = false;
        // Must stay |= and not become a short-circuit ||, which would skip the remaining edges
        // after the first change.
        changed |= ApplyResizeShare(dx, item.leftShare, item.leftRemainder, l, false, m_partition);
        changed |= ApplyResizeShare(dx, item.widthShare, item.widthRemainder, w, true, m_partition);
        changed |= ApplyResizeShare(dy, item.topShare, item.topRemainder, t, false, m_partition);
        changed |= ApplyResizeShare(dy, item.heightShare, item.heightRemainder, h, true, m_partition);
        if (changed) c->setGeometry(l - origin.x(), t - origin.y(), w, h);
    }
    m_lastWidth = width;
    m_lastHeight = height;
    m_inLayout = false;
}

bool CResizeCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (m_enabled && watched == m_window && event->type() == QEvent::Resize) {
        const auto* re = static_cast<QResizeEvent*>(event);
        Layout(re->size().width(), re->size().height());
    }
    // The event is only observed, so the window still gets its own resize handling.
    return QObject::eventFilter(watched, event);
}
