/*
 * Animates a slide-up notice and computes the colour gradient behind it. Show places the popup and
 * starts a timer; each Tick moves the top edge and repaints, until the height is back to zero and
 * Close schedules the deletion. The gradient splits its length into segments between stops and
 * each segment into bands of one colour, which Draw fills side by side. The popups share one
 * unlocked list whose size sets the next popup's horizontal offset, so they belong on the GUI
 * thread.
 */
#include "ui/notifypopup.h"

#include "platform/fonts.h"
#include "platform/syscolors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdlib>

// ---- gradient --------------------------------------------------------------

CColorGradient::~CColorGradient() = default;

// Shares are percentages: three stops give two segments of 50 each. With fewer than two stops
// there are no shares, and SplitSegments returns before it would read one.
void CColorGradient::SetColors(const std::vector<ColorRef>& stops) {
    m_stops = stops;
    m_shares.clear();
    if (stops.size() > 1) m_shares.assign(stops.size() - 1, 100.0 / double(stops.size() - 1));
}

std::vector<CColorGradient::Band> CColorGradient::Bands(int length, int start, int end,
                                                        unsigned maxBands) const {
    std::vector<Band> bands;
    if (end < 0) end = length;
    SplitSegments(bands, length, start, end, maxBands);
    return bands;
}

void CColorGradient::ApplyOffset(std::vector<Band>& bands, int offset) const {
    // Turns the band list by `offset` pixels; 0 leaves it as it is.
    if (offset <= 0 || bands.empty()) return;
    int total = 0;
    for (const Band& b : bands)
        total += b.width;
    if (total <= 0) return;
    // Wrapping by the total lets the offset exceed the length. With widths 4 and 6 and offset 5,
    // the first loop keeps the last 5 pixels of the second band, then the second loop appends the
    // skipped 4 and 1, so the total stays 10.
    offset %= total;
    std::vector<Band> turned;
    int pos = 0;
    for (const Band& b : bands) {
        if (pos + b.width > offset) {
            const int skip = std::max(0, offset - pos);
            turned.push_back({b.color, b.width - skip});
        }
        pos += b.width;
    }
    pos = 0;
    for (const Band& b : bands) {
        if (pos >= offset) break;
        turned.push_back({b.color, std::min(b.width, offset - pos)});
        pos += b.width;
    }
    bands = std::move(turned);
}

void CColorGradient::SplitSegments(std::vector<Band>& out, int length, int start, int end,
                                   unsigned maxBands) const {
    const size_t n = m_stops.size();
    if (n == 0) return;
    if (n == 1) {
        out.push_back({m_stops[0], end - start});
        return;
    }
    const unsigned perSegment = maxBands / unsigned(n - 1);
    double sum = 0;
    int segStart = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        sum += m_shares[i];
        // The last segment ends at the length itself, so rounding of the percentages cannot leave
        // a gap there.
        const int segEnd = i + 2 == n ? length : int(double(length) * sum * 0.01);
        if (segEnd >= start) {
            // AppendBands counts from the start of its segment, so the requested range is clipped
            // and made relative to it.
            const int from = std::max(segStart, start) - segStart;
            const int to = std::min(segEnd, end) - segStart;
            AppendBands(out, m_stops[i], m_stops[i + 1], segEnd - segStart, from, to, perSegment);
        }
        if (segEnd >= end) break;
        segStart = segEnd;
    }
}

void CColorGradient::AppendBands(std::vector<Band>& out, ColorRef a, ColorRef b, int length, int from, int to,
                                 unsigned maxBands) const {
    const int dr = GetRValue(b) - GetRValue(a), dg = GetGValue(b) - GetGValue(a),
              db = GetBValue(b) - GetBValue(a);
    // One band per step of the channel that changes most, capped by the band limit and the pixels.
    // Equal colours give a single flat band; a largest difference of 101 over 100 pixels gives 100
    // bands of 1 pixel.
    unsigned k = unsigned(std::max({std::abs(dr), std::abs(dg), std::abs(db)}));
    k = std::min(k, maxBands);
    k = std::min(k, unsigned(std::max(0, length)));
    if (k == 0) k = 1;
    for (unsigned u = 0; u < k; ++u) {
        // Both edges use the same formula, so neighbouring bands meet without gaps; the 64-bit
        // product keeps u * length from overflowing.
        const int b0 = int((long long)u * length / k);
        const int b1 = u + 1 == k ? length : int((long long)(u + 1) * length / k);
        if (b1 < from) continue;
        const int c0 = std::max(b0, from), c1 = std::min(b1, to);
        // The first band has colour a and the last stops one step short of b, the colour the next
        // segment starts with.
        auto channel = [u, k](int base, int delta) { return base + int(float(int(u) * delta) / float(k)); };
        const ColorRef colour =
            MakeRgb(channel(GetRValue(a), dr), channel(GetGValue(a), dg), channel(GetBValue(a), db));
        out.push_back({colour, std::max(0, c1 - c0)});
        if (b1 >= to) break;
    }
}

void CColorGradient::Draw(QPainter& painter, const QRect& rect, int start, int end, int offset) {
    const int length = int(float(rect.width()) * m_scale);
    std::vector<Band> bands = Bands(length, start, end < 0 ? length : end);
    ApplyOffset(bands, offset);
    // One past the last column; QRect::right() would be a pixel less and shift the mirrored bands.
    const int right = rect.x() + rect.width();
    int pos = start;
    for (const Band& b : bands) {
        // Direction 1 runs from the right edge towards the left.
        const QRect band = m_direction == 1 ? QRect(right - (pos + b.width), rect.y(), b.width, rect.height())
                                            : QRect(rect.x() + pos, rect.y(), b.width, rect.height());
        painter.fillRect(band, ToQColor(b.color));
        pos += b.width;
    }
}

// ---- popup -------------------------------------------------------------------

namespace {
// Does not own the popups. Close and the destructor must take a popup out, or the list would keep
// a dangling pointer.
std::vector<CNotifyPopup*>& Open() {
    static std::vector<CNotifyPopup*> open;
    return open;
}
} // namespace

int CNotifyPopup::OpenCount() {
    return int(Open().size());
}
std::vector<CNotifyPopup*> CNotifyPopup::OpenPopups() {
    return Open();
}

CNotifyPopup::CNotifyPopup(int width, int height)
    // A tool-tip window: on top, outside the window manager's focus handling, never activated.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_width(width), m_height(height) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) m_workArea = screen->availableGeometry();
    m_font = MakeFont(QStringLiteral("Arial"), 14);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false); // a notice never keeps the program running
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CNotifyPopup::~CNotifyPopup() {
    // Still set only when the popup is destroyed without going through Close.
    if (m_counted) {
        auto& open = Open();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
    }
}

void CNotifyPopup::SetText(const QString& text) {
    m_text = text;
}

bool CNotifyPopup::Show() {
    const int wr = m_workArea.x() + m_workArea.width();
    const int wb = m_workArea.y() + m_workArea.height();
    // Counted before this popup joins the list, so the first notice gets no shift. In a work area
    // 1920 wide from x = 0, the right edges are 1910, 1900 and so on.
    m_right = wr - 10 - 10 * OpenCount();
    m_left = m_right - m_width;
    m_bottom = wb;
    m_top = wb; // zero height on the bottom edge; the first tick shows it
    Open().push_back(this);
    m_counted = true;
    m_gradient.SetDirection(1);
    m_gradient.SetColors({m_colour, m_colour, 0xFFFFFF});
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
    }
    m_timer->start(kTickMs);
    return true;
}

void CNotifyPopup::StopTimer() {
    if (m_timer) m_timer->stop();
}

// The duration includes the rise. At height 100 and 5 seconds, the top is reached after 20 ticks
// (400 ms), the descent starts with tick 251 (5020 ms) and tick 270 closes the popup.
bool CNotifyPopup::Tick() {
    if (!m_counted) return false;
    m_elapsed += kTickMs;
    if (m_elapsed > m_duration) m_rising = false;
    if (m_rising)
        m_top = std::max(m_top - kStep, m_bottom - m_height);
    else
        m_top = std::min(m_top + kStep, m_bottom);
    // Rising has already moved the top by now, so this means the slide down is over. With a
    // duration of 0 the first tick lands here and the window is never shown.
    if (m_top == m_bottom) {
        Close();
        return false;
    }
    // Showing and moving must leave the keyboard focus where it was.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // QPointer turns null if the widget is destroyed during the calls below, so nothing dangling
    // is restored.
    QPointer<QWidget> active = QApplication::activeWindow();
    setGeometry(m_left, m_top, m_right - m_left, m_bottom - m_top);
    if (!isVisible()) show();
    update();
    // The window comes first, because setFocus takes effect only in the active window.
    if (active && QApplication::activeWindow() != active) active->activateWindow();
    if (focus && QApplication::focusWidget() != focus) focus->setFocus(Qt::OtherFocusReason);
    return true;
}

void CNotifyPopup::Close() {
    StopTimer();
    hide();
    auto& open = Open();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    m_counted = false;
    // Deletion has to wait for the event loop: Close runs inside Tick, which the popup's own child
    // timer may be calling.
    deleteLater();
}

void CNotifyPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r(0, 0, width(), height());
    m_gradient.Draw(p, r, 0, -1, 0);

    // A sunken client edge.
    auto line = [&p](int x1, int y1, int x2, int y2, int index) {
        p.setPen(ToQColor(GetSysColor(index)));
        p.drawLine(x1, y1, x2, y2);
    };
    const int w = width(), h = height();
    // Two nested one-pixel rings, dark at the top and left, light at the bottom and right. The
    // text area below is inset by 2 to stay clear of them.
    line(0, 0, w - 1, 0, COLOR_BTNSHADOW);
    line(0, 0, 0, h - 1, COLOR_BTNSHADOW);
    line(0, h - 1, w - 1, h - 1, COLOR_BTNHIGHLIGHT);
    line(w - 1, 0, w - 1, h - 1, COLOR_BTNHIGHLIGHT);
    line(1, 1, w - 2, 1, COLOR_3DDKSHADOW);
    line(1, 1, 1, h - 2, COLOR_3DDKSHADOW);
    line(1, h - 2, w - 2, h - 2, COLOR_3DLIGHT);
    line(w - 2, 1, w - 2, h - 2, COLOR_3DLIGHT);

    // The text as it stands, never read as markup: a path or a message may hold "<" or "&".
    const QRect area = r.adjusted(2, 2, -2, -2);
    p.setFont(m_font);
    // Measured with the same flags as the drawing and practically unlimited height, so the result
    // is the full wrapped height.
    const int textHeight =
        QFontMetrics(m_font)
            .boundingRect(QRect(0, 0, area.width(), INT_MAX / 4), Qt::AlignHCenter | Qt::TextWordWrap, m_text)
            .height();
    int top;
    // A popup of height 100 has 96 pixels for text at full size. Text 60 high appears once the
    // window is at least 64 high and is recentred as it grows, ending 18 below the area's top.
    if (textHeight <= area.height())
        top = (area.height() - textHeight) / 2;
    else if (textHeight > m_height - 4)
        top = 0; // taller than the notice: shown from its top, clipped
    else
        return; // still sliding up: shows once there is room
    p.setClipRect(area);
    p.setPen(Qt::black);
    p.drawText(QRect(area.x(), area.y() + top, area.width(), area.height() - top),
               Qt::AlignHCenter | Qt::TextWordWrap, m_text);
}
