/*
 * Shows a picture at a whole-number percentage in a scroll area, with drag scrolling and a zoom
 * menu. Zoom, scroll bar values and alignment together give ImageOrigin, which painting and
 * ClientToImage share, so what is drawn and what is pointed at agree. While m_fitted is set, the
 * zoom is worked out anew for a new picture, a refresh or a resize; SetZoomLevel ends that. A
 * change of zoom must be followed by UpdateScrollBars, as the ranges come from the scaled size.
 */
#include "platform/zoomviewer.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// The index of a step is also its command's offset from kCmdZoomFirst, and BuildZoomMenu and
// OnZoomCommand both count to 13; a change in length has to be made there too.
const int ZoomViewer::kZoomSteps[13] = {10, 25, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

ZoomViewer::ZoomViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Qt no longer clears the viewport before painting, so paintEvent has to fill the exposed area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

ZoomViewer::~ZoomViewer() = default;

// Keeps the pointer, not a copy: the picture must live until another one is set.
void ZoomViewer::SetDib(const Dib* dib) {
    m_dib = dib;
    m_reducedDirty = true;
    if (m_fitted) m_zoom = FitZoom();
    UpdateScrollBars();
    viewport()->update();
}

void ZoomViewer::SetImage(Dib image) {
    m_own = std::move(image);
    // The address of m_own is the same for each picture, so it is SetDib's dirty mark that gets
    // the old halved copies dropped.
    SetDib(&m_own);
}

QSize ZoomViewer::ImageSize() const {
    if (!m_dib || m_dib->IsEmpty()) return QSize(0, 0);
    return QSize(m_dib->Width(), m_dib->Height());
}

QSize ZoomViewer::ScaledSize() const {
    const QSize s = ImageSize();
    // Multiplied in 64 bits, then rounded down: a width of 1001 at 50 % gives 500.
    return QSize(int(int64_t(s.width()) * m_zoom / 100), int(int64_t(s.height()) * m_zoom / 100));
}

int ZoomViewer::FitZoom() const {
    const QSize s = ImageSize();
    if (s.isEmpty()) return 100;
    // The size the viewport has without scroll bars, so the result does not depend on whether bars
    // are showing now. A 4000 x 3000 picture in 1000 x 600 gives 25 and 20; the smaller one, 20,
    // makes 800 x 600.
    const QSize area = maximumViewportSize();
    const int64_t zx = int64_t(area.width()) * 100 / s.width();
    const int64_t zy = int64_t(area.height()) * 100 / s.height();
    // Pictures far larger than the screen may need less than 10 %.
    return int(std::clamp<int64_t>(std::min(zx, zy), 1, kMaxZoom));
}

void ZoomViewer::SetZoomLevel(int percent) {
    m_fitted = false;
    const QSize area = viewport()->size();
    // Keep the picture point at the centre of the window where it was.
    const QPoint centre = ClientToImage(QPoint(area.width() / 2, area.height() / 2));
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    UpdateScrollBars();
    // The new ranges must be in place first, as a scroll bar cuts a value to its range. With a
    // window 400 wide and picture point 300 at its centre, 200 % gives 600 - 200 = 400.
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
    m_alignment = alignment == kAlignTopLeft ? kAlignTopLeft : kAlignCenter;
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

QPoint ZoomViewer::ImageOrigin() const {
    const QSize scaled = ScaledSize();
    const QSize area = viewport()->size();
    int x = -horizontalScrollBar()->value();
    int y = -verticalScrollBar()->value();
    if (m_alignment == kAlignCenter) {
        // Each axis is centred by itself; one on which the picture is larger than the window keeps
        // its scrolled position.
        if (scaled.width() < area.width()) x = (area.width() - scaled.width()) / 2;
        if (scaled.height() < area.height()) y = (area.height() - scaled.height()) / 2;
    }
    return QPoint(x, y);
}

QPoint ZoomViewer::ClientToImage(const QPoint& client) const {
    QPoint p = client - ImageOrigin();
    // The result is not cut to the picture: a point left of or above it gives negative values.
    // With the origin at 50 and 200 %, client x 150 is picture x 50.
    if (m_zoom != 100) p = QPoint(int(int64_t(p.x()) * 100 / m_zoom), int(int64_t(p.y()) * 100 / m_zoom));
    return p;
}

// For a picture whose pixels or size changed behind the same pointer: the halved copies are made
// again at the next painting that needs them.
void ZoomViewer::Refresh() {
    m_reducedDirty = true;
    if (m_fitted) m_zoom = FitZoom();
    UpdateScrollBars();
    viewport()->update();
}

void ZoomViewer::UpdateScrollBars() {
    const QSize scaled = ScaledSize();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(std::max(1, area.width() / 20));
    verticalScrollBar()->setSingleStep(std::max(1, area.height() / 20));
    // A picture 1000 wide in a window of 400 scrolls from 0 to 600. A new range can show or hide a
    // bar, which resizes the viewport and leads back here through resizeEvent.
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
            // At 200 % k is 0.5: an exposed part 100 pixels right of the origin and 50 wide comes
            // from picture x 50, width 25.
            const QRectF source((target.x() - origin.x()) * k, (target.y() - origin.y()) * k, target.width() * k,
                                target.height() * k);
            // Reduced pictures are filtered; enlarged ones show their pixels. Well below
            // half size, filtering alone would skip pixels: draw from a halved copy.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 100);
            const int level = m_zoom <= 25 ? 2 : m_zoom <= 50 ? 1 : 0;
            // At level 0 the reference is only bound to something; `level` is tested before the
            // image is used.
            const QImage& reduced = level ? Reduced(level) : m_reduced[0];
            if (level && !reduced.isNull()) {
                // Taken from the real sizes, as halving drops an odd column: a width of 101
                // becomes 50, and a plain factor of 0.5 would reach past the copy's edge.
                const double f = double(reduced.width()) / m_dib->Width();
                const double g = double(reduced.height()) / m_dib->Height();
                painter.drawImage(QRectF(target),
                                  reduced, QRectF(source.x() * f, source.y() * g, source.width() * f, source.height() * g));
            } else {
                m_dib->Draw(painter, QRectF(target), source);
            }
        }
    }
    DrawOverlay(painter);
}

void ZoomViewer::DrawOverlay(QPainter&) {}

namespace {
// Each output byte the mean of a 2 x 2 block of input bytes; an odd last row or
// column is dropped. `swap` turns blue, green, red into red, green, blue.
void HalveRows(const uint8_t* a, const uint8_t* b, uint8_t* out, int outWidth, bool swap) {
    for (int x = 0; x < outWidth; ++x, a += 6, b += 6, out += 3) {
        // Adding 2 before the shift rounds to the nearest value: 1, 2, 2, 2 add up to 7, and 9 >>
        // 2 is 2.
        const int v0 = (a[0] + a[3] + b[0] + b[3] + 2) >> 2;
        const int v1 = (a[1] + a[4] + b[1] + b[4] + 2) >> 2;
        const int v2 = (a[2] + a[5] + b[2] + b[5] + 2) >> 2;
        out[0] = uint8_t(swap ? v2 : v0);
        out[1] = uint8_t(v1);
        out[2] = uint8_t(swap ? v0 : v2);
    }
}

QImage Halve(const QImage& from) {
    QImage out(std::max(1, from.width() / 2), std::max(1, from.height() / 2), QImage::Format_RGB888);
    // A side of one pixel has no second row or column to average; the null image makes paintEvent
    // draw the picture itself.
    if (from.width() < 2 || from.height() < 2) return QImage();
    for (int y = 0; y < out.height(); ++y)
        HalveRows(from.constScanLine(2 * y), from.constScanLine(2 * y + 1), out.scanLine(y), out.width(), false);
    return out;
}
} // namespace

// Makes the copies only when asked for and keeps them until m_reducedDirty is set: the first from
// the picture, the second from the first, so a width of 4000 goes to 2000 and 1000.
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
    if (level == 2 && m_reduced[1].isNull()) m_reduced[1] = Halve(m_reduced[0]);
    return level == 2 ? m_reduced[1] : m_reduced[0];
}

void ZoomViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_fitted) m_zoom = FitZoom();
    UpdateScrollBars();
}

void ZoomViewer::scrollContentsBy(int, int) { viewport()->update(); }

void ZoomViewer::mousePressEvent(QMouseEvent* event) {
    if (m_dragScroll && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStart = event->position().toPoint();
        m_dragScrollStart = ScrollPosition();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ZoomViewer::mouseMoveEvent(QMouseEvent* event) {
    // Reckoned from where the drag began, not from the last move, so a drag past the edge and back
    // returns to the same place.
    if (m_dragging) SetScrollPosition(m_dragScrollStart - (event->position().toPoint() - m_dragStart));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ZoomViewer::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button does not end the drag.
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
        // A fitted zoom between two steps, such as 37 %, leaves none checked.
        a->setChecked(kZoomSteps[i] == m_zoom);
    }
    QAction* size = menu->addAction(QStringLiteral("Size to content"));
    size->setData(kCmdSizeToContent);
    if (m_zoom != 100 && !m_fitted) menu->addAction(QStringLiteral("Zoom 100%"))->setData(kCmdZoom100);
    if (m_fitted) {
        zoom->menuAction()->setEnabled(false);
        size->setEnabled(false);
    }
    // One connection is enough, as Qt emits `triggered` of the outer menu for actions of its
    // submenu too; the action's data holds the command id.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        if (a->data().isValid()) OnZoomCommand(a->data().toInt());
    });
    return menu;
}

bool ZoomViewer::OnZoomCommand(int commandId) {
    if (commandId >= kCmdZoomFirst && commandId < kCmdZoomFirst + 13) {
        // The offset picks the step: kCmdZoomFirst + 3 gives kZoomSteps[3], 100 %.
        SetZoomLevel(kZoomSteps[commandId - kCmdZoomFirst]);
        return true;
    }
    if (commandId == kCmdSizeToContent) {
        ZoomToWindow();
        return true;
    }
    return false;
}

void ZoomViewer::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_menuEnabled) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    QMenu* menu = BuildZoomMenu(this);
    // popup() returns while the menu is still open, so it cannot be deleted here; it deletes
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
