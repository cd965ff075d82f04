#pragma once
// CPaintView: the window in which the user paints a photograph. It shows the
// painted photograph, turns a click into the mask key of the part under the
// pointer (WM_PART_PICKED to the owner, wParam = key), offers the zoom menu on
// the right button, and saves the painted photograph. The pixel work lives in
// CPaintCore (app/core/paintcore.h); this class holds it and the mask-colour list.
#include "app/core/colorrecords.h"
#include "app/core/fileservices.h"
#include "app/core/paintcore.h"
#include "platform/widgets/zoomviewer.h"

#include <QPoint>
#include <functional>
#include <vector>

class CPaintView : public ZoomViewer {
    Q_OBJECT
public:
    explicit CPaintView(QWidget* parent = nullptr);
    ~CPaintView() override;

    // Loads the photograph (.jpg or .bmp) and, with loadMask, its mask (x.ms2, else
    // x.msk); resets brightness and clears the mask colours. 1 when the photograph was
    // loaded; 0 leaves everything as it was. With redraw the view is refreshed.
    int LoadImage(const QString& path, int loadMask, int redraw);
    // Writes the painted photograph: .bmp as BMP, .jpg as JPEG (quality 85), any other
    // name as JPEG with ".jpg" appended. 1 when written; 0 with the cause in `error`.
    int SaveImage(const QString& path, QString* error = nullptr);
    // Reads an RGB TIFF mask into `container`; 1 on success (see ReadTiffMask in maskio.h).
    static int ReadTiffMask(Dib& container, const QString& path);

    // Enters every colour of the mask into MaskParts() (first occurrence first; white and
    // the editor's new-part colours skipped). Call after LoadImage.
    void ScanMaskParts();
    // The entry with that key, appended with the given flag when missing.
    CMaskPart& FindOrAddMaskPart(int32_t key, int32_t addedByEditor);
    void ClearMaskParts() { m_maskParts.clear(); }
    std::vector<CMaskPart>& MaskParts() { return m_maskParts; }
    const std::vector<CMaskPart>& MaskParts() const { return m_maskParts; }

    // Mask key at the last click point; 0 with no mask.
    int32_t GetMaskKeyAt() const;
    QPoint ClickPoint() const { return m_clickPoint; }
    // Sets partKey and paintColor without painting (a part row was selected).
    void SetCurrentPart(int32_t key, int32_t color);

    // Painting (see CPaintCore). redraw 1 refreshes the view afterwards.
    void SetPartColor(int32_t key, int32_t color, int32_t redraw);
    // Returns the pattern's representative colour, -1 when its texture is missing.
    int32_t SetPartPattern(int32_t key, int32_t base, int32_t top, int32_t pattern, int32_t redraw);
    // Sets the brightness offset; repaint 1 repaints the part (paint mode 2 = pattern). No refresh.
    void SetBrightness(int32_t offset, int32_t repaint, int32_t paintMode);
    void ResetBrightness() { m_core.ResetBrightness(); }
    void PaintPartColor() { m_core.PaintPartColor(); }
    void PaintPartPattern() { m_core.PaintPartPattern(); }
    void SmoothPart(Dib& container) const { m_core.SmoothPart(container); }

    // State read by the main window, the plans and the print page.
    const Dib& Image() const { return m_core.Image(); }
    const Dib& Unpainted() const { return m_core.Unpainted(); }
    const Dib& Mask() const { return m_core.Mask(); }
    const QString& Path() const { return m_core.Path(); }
    const QString& FilePath() const { return m_core.FilePath(); }
    int32_t PaintColor() const { return m_core.paintColor; }
    int32_t PartKey() const { return m_core.partKey; }
    int32_t Brightness() const { return m_core.brightness; }
    int32_t PatternIndex() const { return m_core.patternIndex; }
    bool HasImage() const { return !m_core.Image().IsEmpty(); }
    CPaintCore& Core() { return m_core; }
    const CPaintCore& Core() const { return m_core; }

    // --- mask editor ------------------------------------------------------------------
    // While editing is on, a drag of the left button spans a rectangle; at the button's
    // release every pixel of the selected part (PartKey) inside it takes the colour of
    // the next new part in EditMask(). No part is picked while a rectangle exists.
    // on 1: editing starts waiting for a drag, EditMask() := a copy of the mask.
    void SetEditMode(int on);
    bool IsWaitingForOutline() const { return m_waiting; }
    bool IsDraggingOutline() const { return m_dragging; }
    // Image coordinates (x from the left, y from the top) of the outline's corners;
    // empty while no outline exists.
    const std::vector<PolyPoint>& Outline() const { return m_outline; }
    bool HasOutline() const { return !m_outline.empty(); }
    // Fills the outline into EditMask() with the colour EditorPartKey(CountEditorParts()).
    void FillOutline();
    // Drops the outline and resets the drag state.
    void ClearOutline();
    // ClearOutline, then refreshes the view.
    void CancelOutline();
    // Number of MaskParts() entries added by the editor.
    int CountEditorParts() const;
    // Writes EditMask() as the TIFF mask `path`; once written it becomes the mask and the
    // parts are indexed again. 1 when written; 0 leaves the mask as it was.
    int SaveMaskTiff(const QString& path);
    const Dib& EditMask() const { return m_core.EditMask(); }
    // Mouse steps of the editor in viewport coordinates (the mouse events call them).
    void OnLButtonDown(const QPoint& clientPoint);
    void OnMouseMove(const QPoint& clientPoint);

    // Replaces the keyboard probe that says whether Shift is held (tests).
    void SetShiftKeyProbe(std::function<bool()> probe) { m_core.SetShiftKeyProbe(std::move(probe)); }

    // Left button up: fills the outline while one exists, else picks the part under the pointer.
    void OnLButtonUp(const QPoint& clientPoint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void DrawOverlay(QPainter& painter) override;

private:
    // The outline in red, one pixel wide, its corners scaled by the zoom.
    void DrawOutline(QPainter& painter);

    CPaintCore m_core;
    std::vector<CMaskPart> m_maskParts;
    QPoint m_clickPoint{-1, -1};
    std::vector<PolyPoint> m_outline;
    bool m_waiting = false;  // editing is on and no rectangle is being dragged
    bool m_dragging = false; // a corner is being dragged
    int m_draggedCorner = 0;
};
