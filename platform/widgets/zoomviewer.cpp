/*
 * Paints a picture at a percentage zoom inside a scroll area and turns mouse, wheel and menu input
 * into changes of zoom and scroll position. The state is m_zoom plus the two scroll bar values;
 * ImageOrigin and ScaledSize derive the picture's place from them for both painting and hit
 * testing. Whatever changes the picture, zoom or window size must call UpdateScrollBars before
 * setting a scroll position, because the bars clamp to their current range. While m_fitted is set,
 * the zoom is worked out again whenever the picture or the window changes. Strong reductions are
 * drawn from cached halved copies, which m_reducedDirty marks as stale.
 */
#include "platform/widgets/zoomviewer.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>

// A menu command's offset from kCmdZoomFirst is the index here, so order and length must match the
// ids: kCmdZoom100 is 26793, offset 3, which is 100.
const int ZoomViewer::kZoomSteps[13] = {10, 25, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

ZoomViewer::ZoomViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Qt no longer clears the background, so paintEvent must fill the whole exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

ZoomViewer::~ZoomViewer() = default;

void ZoomViewer::SetDib(const Dib* dib) {
    m_dib = dib;
    m_reducedDirty = true;
    // The fit comes before the scroll bars, whose ranges depend on m_zoom.
    if (m_fitted) m_zoom = FitZoom();
    UpdateScrollBars();
    viewport()->update();
}

void ZoomViewer::SetImage(Dib image) {
    m_own = std::move(image);
    SetDib(&m_own);
}

QSize ZoomViewer::ImageSize() const {
    if (!m_dib || m_dib->IsEmpty()) return QSize(0, 0);
    return QSize(m_dib->Width(), m_dib->Height());
}

// Multiplied in 64 bits, since a large side times 1000 can pass the range of int. Fractions are
// cut: 333 pixels at 50 % give 166.
QSize ZoomViewer::ScaledSize() const {
    const QSize s = ImageSize();
    return QSize(int(int64_t(s.width()) * m_zoom / 100), int(int64_t(s.height()) * m_zoom / 100));
}

int ZoomViewer::FitZoom() const {
    const QSize s = ImageSize();
    if (s.isEmpty()) return 100;
    // The size without scroll bars, so that bars coming and going can't change the fit and set off
    // another round.
    const QSize area = maximumViewportSize();
    const int64_t zx = int64_t(area.width()) * 100 / s.width();
    const int64_t zy = int64_t(area.height()) * 100 / s.height();
    // Pictures far larger than the screen may need less than 10 %.
    return int(std::clamp<int64_t>(std::min(zx, zy), 1, kMaxZoom));
}

// The centre point must be read before m_zoom changes, because ClientToImage divides by it. With a
// viewport 1000 wide, scrolled to 100 at 100 %, the centre is picture column 600; at 200 % that is
// 1200, so the new position is 1200 - 500 = 700.
void ZoomViewer::SetZoomLevel(int percent) {
    m_fitted = false;
    const QSize area = viewport()->size();
    // Keep the picture point at the centre of the window where it was.
    const QPoint centre = ClientToImage(QPoint(area.width() / 2, area.height() / 2));
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    // Ranges first: the old, smaller maximum would cut off the new position when zooming in.
    UpdateScrollBars();
    SetScrollPosition(QPoint(int(int64_t(centre.x()) * m_zoom / 100) - area.width() / 2,
                             int(int64_t(centre.y()) * m_zoom / 100) - area.height() / 2));
    viewport()->update();
}

void ZoomViewer::ZoomToWindow() {
    m_fitted = true;
    m_zoom = FitZoom();
    UpdateScrollBars();
    viewport()->update();
}

void ZoomViewer::SetImageAlignment(int alignment) {
    m_alignment = alignment == kAlignTopLeft       ? kAlignTopLeft
                  : alignment == kAlignBottomRight ? kAlignBottomRight
                                                   : kAlignCenter;
    viewport()->update();
}

void ZoomViewer::SetBackgroundColor(const QColor& color) {
    m_background = color;
    viewport()->update();
}

QPoint ZoomViewer::ScrollPosition() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ZoomViewer::SetScrollPosition(const QPoint& position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

// Each axis is placed on its own, and alignment counts only where the picture is smaller than the
// viewport. A picture 300 wide in 800 starts at 250 centred, 500 at bottom-right and 0 at
// top-left, where the scroll value is 0 as well.
QPoint ZoomViewer::ImageOrigin() const {
    const QSize scaled = ScaledSize();
    const QSize area = viewport()->size();
    int x = -horizontalScrollBar()->value();
    int y = -verticalScrollBar()->value();
    if (m_alignment == kAlignCenter) {
        if (scaled.width() < area.width()) x = (area.width() - scaled.width()) / 2;
        if (scaled.height() < area.height()) y = (area.height() - scaled.height()) / 2;
    } else if (m_alignment == kAlignBottomRight) {
        if (scaled.width() < area.width()) x = area.width() - scaled.width();
        if (scaled.height() < area.height()) y = area.height() - scaled.height();
    }
    return QPoint(x, y);
}

// Not clamped: a point beyond the picture can come out negative or past its size, so callers check
// it against ImageSize. At 400 %, 7 pixels from the origin is picture column 1.
QPoint ZoomViewer::ClientToImage(const QPoint& client) const {
    QPoint p = client - ImageOrigin();
    if (m_zoom != 100) p = QPoint(int(int64_t(p.x()) * 100 / m_zoom), int(int64_t(p.y()) * 100 / m_zoom));
    return p;
}

void ZoomViewer::Refresh() {
    // The Dib pointer stays the same when its bytes change, so only this flag tells Reduced that
    // its copies are old.
    m_reducedDirty = true;
    if (m_fitted) m_zoom = FitZoom();
    UpdateScrollBars();
    viewport()->update();
}

// The range is the part that doesn't fit: 2000 scaled pixels in a viewport of 800 give 0 to 1200,
// and a picture that fits gives 0 to 0. Shrinking the range also pulls the current value back
// inside it.
void ZoomViewer::UpdateScrollBars() {
    const QSize scaled = ScaledSize();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(std::max(1, area.width() / 20));
    verticalScrollBar()->setSingleStep(std::max(1, area.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, scaled.width() - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, scaled.height() - area.height()));
}

void ZoomViewer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    if (m_dib && !m_dib->IsEmpty()) {
        const QPoint origin = ImageOrigin();
        const QSize scaled = ScaledSize();
        const QRect target = QRect(origin, scaled).intersected(event->rect());
        if (!target.isEmpty()) {
            // Only the exposed part: source rectangle in picture pixels.
            const double k = 100.0 / m_zoom;
            // At 200 % with the origin at -100, viewport column 0 reads from picture column 50.
            const QRectF source((target.x() - origin.x()) * k, (target.y() - origin.y()) * k,
                                target.width() * k, target.height() * k);
            // Reduced pictures are filtered; enlarged ones show their pixels. Well below
            // half size, filtering alone would skip pixels: draw from a halved copy.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 100);
            // Up to 25 % uses the quarter copy, up to 50 % the half copy, above that the Dib
            // itself. At level 0 the reference below is bound to the first slot only to have
            // something to name, and nothing is built.
            const int level = m_zoom <= 25 ? 2 : m_zoom <= 50 ? 1 : 0;
            const QImage& reduced = level ? Reduced(level) : m_reduced[0];
            if (level && !reduced.isNull()) {
                // The true ratio rather than 1/2 or 1/4, because halving drops odd columns and
                // rows: 101 wide becomes 50, a factor of about 0.495.
                const double f = double(reduced.width()) / m_dib->Width();
                const double g = double(reduced.height()) / m_dib->Height();
                painter.drawImage(
                    QRectF(target), reduced,
                    QRectF(source.x() * f, source.y() * g, source.width() * f, source.height() * g));
            } else {
                m_dib->Draw(painter, QRectF(target), source);
            }
        }
    }
    DrawOverlay(painter);
    if (m_tracking) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        // Normalized because a drag up or to the left gives a negative size; one pixel less
        // because drawRect's outline falls one pixel beyond the width and height.
        painter.drawRect(m_track.normalized().adjusted(0, 0, -1, -1));
    }
}

void ZoomViewer::DrawOverlay(QPainter&) {}

namespace {
// Each output byte the mean of a 2 x 2 block of input bytes; an odd last row or
// column is dropped. `swap` turns blue, green, red into red, green, blue.
void HalveRows(const uint8_t* a, const uint8_t* b, uint8_t* out, int outWidth, bool swap) {
    for (int x = 0; x < outWidth; ++x, a += 6, b += 6, out += 3) {
        // Adding 2 rounds to the nearest: 10, 11, 11, 11 sum to 43, and 45 >> 2 is 11 where plain
        // truncation would give 10.
        const int v0 = (a[0] + a[3] + b[0] + b[3] + 2) >> 2;
        const int v1 = (a[1] + a[4] + b[1] + b[4] + 2) >> 2;
        const int v2 = (a[2] + a[5] + b[2] + b[5] + 2) >> 2;
        out[0] = uint8_t(swap ? v2 : v0);
        out[1] = uint8_t(v1);
        out[2] = uint8_t(swap ? v0 : v2);
    }
}

// Expects three bytes a pixel already in red, green, blue order, as Reduced makes them, hence no
// swap here.
QImage Halve(const QImage& from) {
    QImage out(std::max(1, from.width() / 2), std::max(1, from.height() / 2), QImage::Format_RGB888);
    // A null result makes paintEvent fall back to drawing from the Dib.
    if (from.width() < 2 || from.height() < 2) return QImage();
    for (int y = 0; y < out.height(); ++y)
        HalveRows(from.constScanLine(2 * y), from.constScanLine(2 * y + 1), out.scanLine(y), out.width(),
                  false);
    return out;
}
} // namespace

// Builds the copies on demand and keeps them until the dirty flag drops both. The reference points
// into m_reduced, so it holds only until the next rebuild.
const QImage& ZoomViewer::Reduced(int level) {
    if (m_reducedDirty) {
        m_reduced[0] = QImage();
        m_reduced[1] = QImage();
        m_reducedDirty = false;
    }
    if (!m_dib || m_dib->IsEmpty() || m_dib->Width() < 2 || m_dib->Height() < 2) return m_reduced[0];
    if (m_reduced[0].isNull()) {
        QImage half(m_dib->Width() / 2, m_dib->Height() / 2, QImage::Format_RGB888);
        for (int y = 0; y < half.height(); ++y)
            HalveRows(m_dib->TopRow(2 * y), m_dib->TopRow(2 * y + 1), half.scanLine(y), half.width(), true);
        m_reduced[0] = std::move(half);
    }
    // The quarter is made from the half, so the full picture is read just once.
    if (level == 2 && m_reduced[1].isNull()) m_reduced[1] = Halve(m_reduced[0]);
    return level == 2 ? m_reduced[1] : m_reduced[0];
}

void ZoomViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Fitted zoom follows the new window size, and must be set before the ranges are computed.
    if (m_fitted) m_zoom = FitZoom();
    UpdateScrollBars();
}

// Qt calls this when a scroll bar value changes, so SetScrollPosition needs no repaint of its own.
void ZoomViewer::scrollContentsBy(int, int) {
    viewport()->update();
}

void ZoomViewer::SetTrackZoom(bool on) {
    m_trackZoom = on;
    // Switching the mode either way abandons a rectangle being dragged.
    m_tracking = false;
}

void ZoomViewer::ScrollTo(const QPoint& position) {
    // A glide still running would otherwise overwrite the new position with its next step.
    if (m_scrollAnimation) m_scrollAnimation->stop();
    if (!m_smooth) {
        SetScrollPosition(position);
        return;
    }
    // Clamped so the glide ends at a reachable place; wheelEvent also builds on this end value,
    // and an overshoot would have to be wound back first.
    const QPoint target(std::clamp(position.x(), 0, horizontalScrollBar()->maximum()),
                        std::clamp(position.y(), 0, verticalScrollBar()->maximum()));
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QVariantAnimation(this);
        m_scrollAnimation->setDuration(160);
        m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { SetScrollPosition(v.toPoint()); });
    }
    m_scrollAnimation->setStartValue(ScrollPosition());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void ZoomViewer::wheelEvent(QWheelEvent* event) {
    if (!m_smooth) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Three lines a notch, like the scroll bars' own wheel handling, but gliding.
    const QPoint notches = event->angleDelta() / 120;
    // During a glide, further notches add to its destination, not to the halfway position. With a
    // single step of 40, two quick notches down from 0 aim at 120 and then 240.
    const QPoint base = m_scrollAnimation && m_scrollAnimation->state() == QAbstractAnimation::Running
                            ? m_scrollAnimation->endValue().toPoint()
                            : ScrollPosition();
    const bool sideways = notches.y() == 0 || (event->modifiers() & Qt::AltModifier);
    // With Alt held the turn may arrive on either axis, so the one that isn't zero is taken.
    // Positive means up or left, hence the subtraction below.
    const int steps = sideways ? (notches.x() ? notches.x() : notches.y()) : notches.y();
    QPoint target = base;
    if (sideways)
        target.rx() -= steps * 3 * horizontalScrollBar()->singleStep();
    else
        target.ry() -= steps * 3 * verticalScrollBar()->singleStep();
    ScrollTo(target);
    event->accept();
}

void ZoomViewer::mousePressEvent(QMouseEvent* event) {
    // Track zoom wins over drag scrolling, but without a picture the press falls through to the
    // second case.
    if (m_trackZoom && event->button() == Qt::LeftButton && m_dib && !m_dib->IsEmpty()) {
        m_tracking = true;
        m_track = QRect(event->position().toPoint(), QSize(1, 1));
        viewport()->setCursor(Qt::CrossCursor);
    } else if (m_dragScroll && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStart = event->position().toPoint();
        m_dragScrollStart = ScrollPosition();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ZoomViewer::mouseMoveEvent(QMouseEvent* event) {
    if (m_tracking) {
        m_track.setBottomRight(event->position().toPoint());
        viewport()->update();
    }
    // Measured from the press, not from the last move, so clamping at an edge adds no drift.
    // Moving right by 30 lowers the scroll value by 30, and the picture follows the hand.
    if (m_dragging) SetScrollPosition(m_dragScrollStart - (event->position().toPoint() - m_dragStart));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ZoomViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tracking && event->button() == Qt::LeftButton) {
        m_tracking = false;
        viewport()->unsetCursor();
        const QRect r = m_track.normalized();
        // A click or a sliver is no rectangle to zoom to.
        if (r.width() >= 4 && r.height() >= 4) {
            // Both corners are converted before m_zoom changes, as they depend on the old zoom and
            // scroll position.
            const QPoint a = ClientToImage(r.topLeft());
            const QPoint b = ClientToImage(r.bottomRight());
            const QSize area = viewport()->size();
            // At high zoom a small rectangle can lie within one picture pixel; the minimum of 1
            // avoids dividing by zero.
            const int w = std::max(1, b.x() - a.x()), h = std::max(1, b.y() - a.y());
            // The smaller ratio keeps the whole rectangle visible. Corners 199 x 149 picture
            // pixels apart in an 800 x 600 viewport give 402 both ways.
            const int64_t zoom = std::min(int64_t(area.width()) * 100 / w, int64_t(area.height()) * 100 / h);
            m_fitted = false;
            m_zoom = int(std::clamp<int64_t>(zoom, kMinZoom, kMaxZoom));
            UpdateScrollBars();
            SetScrollPosition(QPoint(int(int64_t(a.x()) * m_zoom / 100), int(int64_t(a.y()) * m_zoom / 100)));
        }
        viewport()->update();
    }
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        viewport()->unsetCursor();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

QMenu* ZoomViewer::BuildZoomMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QMenu* zoom = menu->addMenu(QStringLiteral("Zoom"));
    for (int i = 0; i < 13; ++i) {
        QAction* a = zoom->addAction(QStringLiteral("%1%").arg(kZoomSteps[i]));
        a->setData(kCmdZoomFirst + i);
        a->setCheckable(true);
        // Only an exact match is checked, so a fitted or dragged zoom such as 402 % leaves all
        // steps unchecked.
        a->setChecked(kZoomSteps[i] == m_zoom);
    }
    QAction* size = menu->addAction(QStringLiteral("Size to content"));
    size->setData(kCmdSizeToContent);
    if (m_zoom != 100 && !m_fitted) menu->addAction(QStringLiteral("Zoom 100%"))->setData(kCmdZoom100);
    if (m_fitted) {
        zoom->menuAction()->setEnabled(false);
        size->setEnabled(false);
    }
    // The top menu also reports actions of its submenu, so one connection serves both. Actions
    // without an id are passed over.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        if (a->data().isValid()) OnZoomCommand(a->data().toInt());
    });
    return menu;
}

bool ZoomViewer::OnZoomCommand(int commandId) {
    // kCmdZoom100 lies inside this range and needs no case of its own.
    if (commandId >= kCmdZoomFirst && commandId < kCmdZoomFirst + 13) {
        SetZoomLevel(kZoomSteps[commandId - kCmdZoomFirst]);
        return true;
    }
    if (commandId == kCmdSizeToContent) {
        ZoomToWindow();
        return true;
    }
    if (commandId == kCmdAlwaysFitWindow) {
        // Leaving the fit keeps the present zoom; it just stops following the window.
        if (m_fitted)
            m_fitted = false;
        else
            ZoomToWindow();
        return true;
    }
    if (commandId == kCmdTrackZoom) {
        SetTrackZoom(!m_trackZoom);
        return true;
    }
    if (commandId == kCmdSmoothScrolling) {
        SetSmoothScrolling(!m_smooth);
        return true;
    }
    return false;
}

void ZoomViewer::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_menuEnabled) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    QMenu* menu = BuildContextMenu(this);
    if (!menu) {
        // Ignoring the event lets it travel on to the parent widget.
        event->ignore();
        return;
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
