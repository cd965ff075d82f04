/*
 * Joins a zoomable image view to the paint core: painting calls go to the core, and the view adds
 * zoom, refresh and the list of mask parts. Mouse input takes one of two paths. Normally a left
 * release becomes an image point, then a mask key, then a message to the owner; with editing on,
 * press, move and release span a rectangle that is filled into the edit mask. The outline and the
 * waiting and dragging flags decide between them.
 */
#include "app/paintview.h"

#include "app/core/fileservices.h"
#include "app/core/maskedit.h"
#include "app/core/maskio.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/resources.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <unordered_set>

CPaintView::CPaintView(QWidget* parent) : ZoomViewer(parent) {
    SetBackgroundColor(Qt::white);
    SetImageAlignment(kAlignCenter);
    // The left button picks parts; it must not scroll.
    SetDragScrollEnabled(false);
    // The address of the core's image is handed over once, here; LoadImage does not repeat it.
    SetDib(&m_core.Image());
    m_core.SetShiftKeyProbe(
        [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); });
}

CPaintView::~CPaintView() = default;

int CPaintView::LoadImage(const QString& path, int loadMask, int redraw) {
    if (!m_core.LoadImage(path, loadMask == 1)) return 0;
    const QSize area = viewport()->size();
    // For 100 % the viewport must be larger in both directions: an 800 x 600 photograph in an 800
    // x 700 viewport goes to ZoomToWindow.
    if (area.width() > m_core.Width() && area.height() > m_core.Height()) {
        SetZoomedToWindow(false);
        SetZoomLevel(100);
        SetScrollPosition(QPoint(0, 0));
    } else {
        ZoomToWindow();
    }
    if (redraw == 1) Refresh();
    ClearMaskParts();
    return 1;
}

int CPaintView::SaveImage(const QString& path, QString* error) {
    const Dib& image = m_core.Image();
    if (image.IsEmpty() || path.isEmpty()) {
        if (error)
            *error =
                image.IsEmpty() ? QStringLiteral("No photograph is open") : QStringLiteral("No file name");
        return 0;
    }
    if (HasExtension(path, QStringLiteral(".bmp"))) return image.SaveBmp(path, error) ? 1 : 0;
    if (HasExtension(path, QStringLiteral(".jpg"))) return SaveAsJpeg(image, path, 85, error);
    // The name written then differs from the one passed in: "photo.png" becomes "photo.png.jpg".
    return SaveAsJpeg(image, path + QStringLiteral(".jpg"), 85, error);
}

int CPaintView::ReadTiffMask(Dib& container, const QString& path) {
    // Without the leading :: this would call itself.
    return ::ReadTiffMask(container, path);
}

void CPaintView::ScanMaskParts() {
    const std::vector<int32_t> keys = m_core.ScanMaskKeys();
    // Starting from the keys already listed keeps a second scan from adding duplicates. New
    // entries get flag 0, so CountEditorParts does not count them.
    std::unordered_set<int32_t> present;
    for (const CMaskPart& part : m_maskParts)
        present.insert(part.maskColor);
    m_maskParts.reserve(m_maskParts.size() + keys.size());
    for (int32_t key : keys)
        if (present.insert(key).second) m_maskParts.emplace_back(key, 0);
}

// An existing entry keeps its own flag. The reference points into m_maskParts, so a later append
// or ClearMaskParts can invalidate it.
CMaskPart& CPaintView::FindOrAddMaskPart(int32_t key, int32_t addedByEditor) {
    for (CMaskPart& part : m_maskParts)
        if (part.maskColor == key) return part;
    m_maskParts.emplace_back(key, addedByEditor);
    return m_maskParts.back();
}

int32_t CPaintView::GetMaskKeyAt() const {
    return m_core.GetMaskKeyAt(m_clickPoint.x(), m_clickPoint.y());
}

void CPaintView::SetCurrentPart(int32_t key, int32_t color) {
    m_core.partKey = key;
    m_core.paintColor = color;
}

void CPaintView::SetPartColor(int32_t key, int32_t color, int32_t redraw) {
    m_core.SetPartColor(key, color);
    if (key != kNoPartKey && redraw == 1) Refresh();
}

int32_t CPaintView::SetPartPattern(int32_t key, int32_t base, int32_t top, int32_t pattern, int32_t redraw) {
    const int32_t result = m_core.SetPartPattern(key, base, top, pattern);
    if (result != -1 && key != kNoPartKey && redraw == 1) Refresh();
    return result;
}

void CPaintView::SetBrightness(int32_t offset, int32_t repaint, int32_t paintMode) {
    m_core.SetBrightness(offset, repaint == 1, paintMode);
}

void CPaintView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_waiting && m_outline.empty()) {
        OnLButtonDown(event->position().toPoint());
        return;
    }
    ZoomViewer::mousePressEvent(event);
}

void CPaintView::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(event->position().toPoint());
    ZoomViewer::mouseMoveEvent(event);
}

void CPaintView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
    ZoomViewer::mouseReleaseEvent(event);
}

void CPaintView::OnLButtonDown(const QPoint& clientPoint) {
    if (!m_waiting || !m_outline.empty()) return;
    const QPoint p = ClientToImage(clientPoint);
    m_outline.assign(4, PolyPoint{p.x(), p.y()});
    m_waiting = false;
    m_dragging = true;
    m_draggedCorner = 2;
    // With the mouse grabbed, the release arrives even when the pointer has left the viewport.
    viewport()->grabMouse();
    static const QCursor corner = [] {
        const QPixmap picture(ResourcePath("cur", 274));
        return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, 15, 15);
    }();
    viewport()->setCursor(corner);
    viewport()->update();
}

void CPaintView::OnMouseMove(const QPoint& clientPoint) {
    if (m_outline.size() != 4 || !m_dragging) return;
    const QPoint p = ClientToImage(clientPoint);
    // The rectangle spanned by the first corner and the pointer, sides parallel to the axes.
    m_outline[2] = {p.x(), p.y()};
    // A press at (10, 20) and a pointer at (50, 60) give the corners (10, 20), (50, 20), (50, 60),
    // (10, 60).
    m_outline[1] = {p.x(), m_outline[0].y};
    m_outline[3] = {m_outline[0].x, p.y()};
    viewport()->update();
}

void CPaintView::OnLButtonUp(const QPoint& clientPoint) {
    if (!m_outline.empty()) {
        m_dragging = false;
        FillOutline();
        ClearOutline();
        viewport()->update();
        // Must follow ClearOutline, which resets the flag; set here, it lets the next drag start
        // without another SetEditMode(1), which would begin the mask edit anew.
        m_waiting = true;
        viewport()->releaseMouse();
        viewport()->unsetCursor();
        return;
    }
    // Stored before the bounds test, so ClickPoint() may lie outside the image after a click
    // beside it.
    m_clickPoint = ClientToImage(clientPoint);
    const int x = m_clickPoint.x(), y = m_clickPoint.y();
    if (x < 0 || y < 0 || x >= m_core.Width() || y >= m_core.Height()) return;
    const int32_t key = GetMaskKeyAt();
    if (key == kNoPartKey) return;
    // Set before the message goes out, so an owner that reads PartKey() in its handler finds the
    // new key.
    m_core.partKey = key;
    SendToOwner(this, WM_PART_PICKED, key, 0);
}

void CPaintView::SetEditMode(int on) {
    m_waiting = on == 1;
    if (on == 1) m_core.BeginMaskEdit();
}

// Only pixels of the current partKey are meant to change, so a part must be selected first. The
// new colour follows from CountEditorParts(): two rectangles in a row share it until an entry with
// addedByEditor 1 joins the list.
void CPaintView::FillOutline() {
    ::FillOutline(m_core.EditMask(), m_outline.data(), int(m_outline.size()), m_core.partKey,
                  CountEditorParts());
}

// Also ends a drag under way, giving back mouse and cursor. It leaves m_waiting false, so after
// CancelOutline a new rectangle needs SetEditMode(1).
void CPaintView::ClearOutline() {
    if (m_dragging) {
        viewport()->releaseMouse();
        viewport()->unsetCursor();
    }
    m_outline.clear();
    m_waiting = false;
    m_dragging = false;
    m_draggedCorner = 0;
}

void CPaintView::CancelOutline() {
    ClearOutline();
    Refresh();
}

int CPaintView::CountEditorParts() const {
    int n = 0;
    for (const CMaskPart& part : m_maskParts)
        if (part.addedByEditor == 1) ++n;
    return n;
}

int CPaintView::SaveMaskTiff(const QString& path) {
    return m_core.SaveEditMask(path) ? 1 : 0;
}

void CPaintView::DrawOverlay(QPainter& painter) {
    if (!m_outline.empty()) DrawOutline(painter);
}

void CPaintView::DrawOutline(QPainter& painter) {
    const double z = ZoomLevel() * 0.01;
    const QPoint origin = ImageOrigin();
    std::vector<QPoint> corners;
    corners.reserve(m_outline.size());
    // At zoom 50 and origin x 20, image x 11 lands at 20 + int(5.5) = 25.
    for (const PolyPoint& p : m_outline)
        corners.emplace_back(origin.x() + int(p.x * z), origin.y() + int(p.y * z));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 1; i < corners.size(); ++i)
        painter.drawLine(corners[i - 1], corners[i]);
    if (corners.size() > 2 && !m_waiting) painter.drawLine(corners.back(), corners.front());
    painter.restore();
}
