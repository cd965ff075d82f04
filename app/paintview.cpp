#include "app/paintview.h"

#include "app/core/fileservices.h"
#include "app/core/maskio.h"
#include "platform/files.h"
#include "platform/messages.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <unordered_set>

CPaintView::CPaintView(QWidget* parent) : ZoomViewer(parent) {
    SetBackgroundColor(Qt::white);
    SetImageAlignment(kAlignCenter);
    // The left button picks parts; it must not scroll.
    SetDragScrollEnabled(false);
    SetDib(&m_core.Image());
    m_core.SetShiftKeyProbe(
        [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); });
}

CPaintView::~CPaintView() = default;

int CPaintView::LoadImage(const QString& path, int loadMask, int redraw) {
    if (!m_core.LoadImage(path, loadMask == 1)) return 0;
    const QSize area = viewport()->size();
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

int CPaintView::SaveImage(const QString& path) {
    const Dib& image = m_core.Image();
    if (image.IsEmpty() || path.isEmpty()) return 0;
    if (HasExtension(path, QStringLiteral(".bmp"))) return image.SaveBmp(path) ? 1 : 0;
    if (HasExtension(path, QStringLiteral(".jpg"))) return SaveAsJpeg(image, path, 85);
    return SaveAsJpeg(image, path + QStringLiteral(".jpg"), 85);
}

int CPaintView::ReadTiffMask(Dib& container, const QString& path) { return ::ReadTiffMask(container, path); }

void CPaintView::ScanMaskParts() {
    const std::vector<int32_t> keys = m_core.ScanMaskKeys();
    std::unordered_set<int32_t> present;
    for (const CMaskPart& part : m_maskParts) present.insert(part.maskColor);
    m_maskParts.reserve(m_maskParts.size() + keys.size());
    for (int32_t key : keys)
        if (present.insert(key).second) m_maskParts.emplace_back(key, 0);
}

CMaskPart& CPaintView::FindOrAddMaskPart(int32_t key, int32_t addedByEditor) {
    for (CMaskPart& part : m_maskParts)
        if (part.maskColor == key) return part;
    m_maskParts.emplace_back(key, addedByEditor);
    return m_maskParts.back();
}

int32_t CPaintView::GetMaskKeyAt() const { return m_core.GetMaskKeyAt(m_clickPoint.x(), m_clickPoint.y()); }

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

void CPaintView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
    ZoomViewer::mouseReleaseEvent(event);
}

void CPaintView::OnLButtonUp(const QPoint& clientPoint) {
    m_clickPoint = ClientToImage(clientPoint);
    const int x = m_clickPoint.x(), y = m_clickPoint.y();
    if (x < 0 || y < 0 || x >= m_core.Width() || y >= m_core.Height()) return;
    const int32_t key = GetMaskKeyAt();
    if (key == kNoPartKey) return;
    m_core.partKey = key;
    SendToOwner(this, WM_PART_PICKED, key, 0);
}
