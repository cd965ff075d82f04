#pragma once
// CPaintView: the window in which the user paints a photograph. It shows the
// painted photograph, turns a click into the mask key of the part under the
// pointer (WM_PART_PICKED to the owner, wParam = key), offers the zoom menu on
// the right button, and saves the painted photograph. The pixel work lives in
// CPaintCore (app/core/paintcore.h); this class holds it and the mask-colour list.
#include "app/core/colorrecords.h"
#include "app/core/paintcore.h"
#include "platform/zoomviewer.h"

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
    // name as JPEG with ".jpg" appended. 1 when written.
    int SaveImage(const QString& path);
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
    int32_t PaintColor() const { return m_core.paintColor; }
    int32_t PartKey() const { return m_core.partKey; }
    int32_t Brightness() const { return m_core.brightness; }
    int32_t PatternIndex() const { return m_core.patternIndex; }
    bool HasImage() const { return !m_core.Image().IsEmpty(); }
    CPaintCore& Core() { return m_core; }
    const CPaintCore& Core() const { return m_core; }

    // Replaces the keyboard probe that says whether Shift is held (tests).
    void SetShiftKeyProbe(std::function<bool()> probe) { m_core.SetShiftKeyProbe(std::move(probe)); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Left button up: picks the part under the pointer.
    void OnLButtonUp(const QPoint& clientPoint);

private:
    CPaintCore m_core;
    std::vector<CMaskPart> m_maskParts;
    QPoint m_clickPoint{-1, -1};
};
