#pragma once
// ZoomViewer: a zoomable, scrolling view of a Dib.
//
// The picture is shown at a zoom percentage (10..1000, 100 = one picture pixel
// per screen pixel), or fitted to the window. A picture smaller than the window
// is centred (alignment 4), drawn at the top-left (alignment 0) or at the
// bottom-right (alignment 8). With track zoom on, a rectangle dragged with the
// left button is zoomed to fill the window; with smooth scrolling on, the
// wheel and the scroll bars glide to their new position. The right
// button opens the zoom menu unless it is switched off; dragging with the left
// button scrolls when switched on. The viewer shows a Dib it does not own (the
// owner keeps it alive), or one of its own given by SetImage. Derived views draw
// on top of the picture in DrawOverlay and read points with ClientToImage.
#include "platform/dib.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QRect>

class QMenu;

class ZoomViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum : int { kAlignTopLeft = 0, kAlignCenter = 4, kAlignBottomRight = 8 };
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 1000;
    // Command ids of the zoom menu: 10 %, 25 %, 50 %, 100 % .. 1000 %, then "Size to content".
    static constexpr int kCmdZoomFirst = 26790;
    static constexpr int kCmdZoom100 = 26793;
    static constexpr int kCmdSizeToContent = 26803;
    static constexpr int kCmdAlwaysFitWindow = 26804;
    static constexpr int kCmdTrackZoom = 26805;
    static constexpr int kCmdSmoothScrolling = 26806;
    // The percentages of the zoom menu, in order.
    static const int kZoomSteps[13];

    explicit ZoomViewer(QWidget* parent = nullptr);
    ~ZoomViewer() override;

    // The picture shown; not owned, nullptr shows nothing. Call Refresh after its bytes change.
    void SetDib(const Dib* dib);
    // Shows a picture that the viewer keeps itself.
    void SetImage(Dib image);
    // Size of the shown picture in picture pixels (0 x 0 when none).
    QSize ImageSize() const;

    // Zoom percentage; SetZoomLevel clamps to 10..1000 and leaves fit-to-window mode.
    int ZoomLevel() const { return m_zoom; }
    void SetZoomLevel(int percent);
    // Fits the picture into the window and stays fitted across resizes.
    void ZoomToWindow();
    bool IsZoomedToWindow() const { return m_fitted; }
    // Only sets the flag (the caller zooms as it sees fit).
    void SetZoomedToWindow(bool fitted) { m_fitted = fitted; }

    // 4 = centred (kAlignCenter), 0 = top-left (kAlignTopLeft), 8 = bottom-right.
    void SetImageAlignment(int alignment);
    int ImageAlignment() const { return m_alignment; }
    void SetBackgroundColor(const QColor& color);
    QColor BackgroundColor() const { return m_background; }

    QPoint ScrollPosition() const;
    void SetScrollPosition(const QPoint& position);
    // Window (viewport) position of the picture's top-left corner: negative when
    // scrolled, an offset when centred in a larger window.
    QPoint ImageOrigin() const;
    // A viewport point in picture coordinates (x from the left, y from the top):
    // relative to ImageOrigin, times 100 / zoom with integer division.
    QPoint ClientToImage(const QPoint& client) const;

    void SetContextMenuEnabled(bool enabled) { m_menuEnabled = enabled; }
    bool IsContextMenuEnabled() const { return m_menuEnabled; }
    void SetDragScrollEnabled(bool enabled) { m_dragScroll = enabled; }
    bool IsDragScrollEnabled() const { return m_dragScroll; }
    // Track zoom: the left button drags a rectangle that is then zoomed to fill
    // the window (instead of drag scrolling). Off by default.
    void SetTrackZoom(bool on);
    bool IsTrackZoom() const { return m_trackZoom; }
    // Smooth scrolling: scrolling glides over a short time instead of jumping. Off by default.
    void SetSmoothScrolling(bool on) { m_smooth = on; }
    bool IsSmoothScrolling() const { return m_smooth; }
    // Scrolls to `position`, gliding when smooth scrolling is on.
    void ScrollTo(const QPoint& position);

    // Rebuilds the shown picture from the Dib and repaints.
    void Refresh();
    // The zoom menu, parented to `parent`: a "Zoom" submenu with the percentages (the
    // current one checked), "Size to content", and "Zoom 100%" when neither at 100 %
    // nor fitted; when fitted, the submenu and "Size to content" are greyed. Each
    // action's data() is its command id; triggering it runs OnZoomCommand.
    QMenu* BuildZoomMenu(QWidget* parent);
    // The menu the right button opens; nullptr shows none. ZoomViewer's is BuildZoomMenu.
    virtual QMenu* BuildContextMenu(QWidget* parent) { return BuildZoomMenu(parent); }
    // Runs a zoom menu command by id (also always-fit-window, track zoom and
    // smooth scrolling, which toggle); false for an unknown id.
    virtual bool OnZoomCommand(int commandId);

protected:
    // Drawn after the picture, with the painter in viewport coordinates.
    virtual void DrawOverlay(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize ScaledSize() const;
    int FitZoom() const;
    void UpdateScrollBars();
    // Halved copies of the picture (2 x 2 means) for drawing it small without
    // skipping pixels: level 1 is half size, level 2 a quarter. Built when needed.
    const QImage& Reduced(int level);

    QImage m_reduced[2];
    bool m_reducedDirty = true;

    Dib m_own;
    const Dib* m_dib = nullptr;
    int m_zoom = 100;
    bool m_fitted = false;
    int m_alignment = kAlignCenter;
    QColor m_background = Qt::white;
    bool m_menuEnabled = true;
    bool m_dragScroll = true;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_dragScrollStart;
    bool m_trackZoom = false;
    bool m_tracking = false;
    QRect m_track; // viewport rectangle being dragged for track zoom
    bool m_smooth = false;
    class QVariantAnimation* m_scrollAnimation = nullptr;
};
