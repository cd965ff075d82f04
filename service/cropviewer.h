#pragma once
// CCropViewer: the order photograph on the wizard's picture page. The user
// drags a rectangle over it and double-clicks to cut the picture down to it;
// the context menu aligns, zooms, rotates and flips it. The picture it holds is
// the one the wizard sends (always 24 bits).
#include "platform/packeddib.h"
#include "platform/widgets/zoomviewer.h"

#include <QPoint>
#include <QString>
#include <array>

class CCropViewer : public ZoomViewer {
    Q_OBJECT
public:
    // Context menu commands (the zoom items keep ZoomViewer's ids).
    enum : int {
        kCmdRotate90 = 26700,
        kCmdRotate180 = 26771,
        kCmdRotate270 = 26772,
        kCmdFlipVertically = 26773,
        kCmdFlipHorizontally = 26774,
        kCmdAlignTopLeft = 26775,
        kCmdAlignCenter = 26776,
        kCmdAlignBottomRight = 26777,
    };
    // Corners are hit within this many screen pixels.
    static constexpr double kHitRadius = 9.0;
    // Resource number of the cursor shown while a corner is dragged.
    static constexpr int kDragCursor = 274;

    enum class LoadError {
        None,
        Unreadable,  // the file cannot be read (missing, not allowed)
        Damaged,     // damaged, far shorter than it claims, not a picture we read, or an unknown extension
        Unsupported, // a kind of JPEG we do not decode
        TooLarge,    // too large to hold even scaled down
        OneBit,      // a 1-bit picture: the service needs colour or grey
    };
    // The reason, in the user's language.
    static QString LoadErrorText(LoadError error);

    explicit CCropViewer(QWidget* parent = nullptr);
    ~CCropViewer() override;

    // Loads a ".jpg" (decoded in memory) or ".bmp" file; the extension is compared
    // without regard to case. Palette and 16/32-bit pictures become 24-bit; a JPEG
    // above the picture limit comes in scaled down. On success the frame is
    // cleared and the path kept as given, and `incomplete` says whether the file
    // ended before the picture did (the rest is grey); on failure the previous
    // path and picture stay and `error` says why.
    bool LoadImage(const QString& path, LoadError* error = nullptr, bool* incomplete = nullptr);
    // Takes a packed DIB (from the scanner) as the picture, converted to 24 bits;
    // the crop state and the frame stay as they are. False, and nothing changed,
    // when the picture cannot be used; `error` says why: OneBit, TooLarge (more
    // pixels than a picture may have, or no memory for them) or Damaged.
    bool ConvertTo24Bit(const uint8_t* packedDib, size_t size, LoadError* error = nullptr);

    // The picture that will be sent (empty when none).
    const Dib& Image() const { return m_image; }
    bool HasImage() const { return !m_image.IsEmpty(); }
    // Empties the picture (after a send); the crop flag and any frame stay.
    void EmptyImage();
    // The path last loaded, as given.
    QString Path() const { return m_path; }

    // With a picture: switches cropping on or off (off also clears the frame) and
    // repaints. Without a picture it does nothing.
    void EnableCrop(bool on);
    bool IsCropEnabled() const { return m_cropEnabled; }
    void ClearFrame();
    // Cuts the picture to the frame (the far edge excluded); nothing without four
    // corners, with cropping off, or for a frame less than one pixel wide or high.
    void CropToFrame();
    int CornerCount() const { return m_cornerCount; }
    // Corner i (0..3) in picture pixels from the top-left.
    QPoint Corner(int i) const { return m_corners[size_t(i)]; }
    bool IsDraggingCorner() const { return m_dragging; }

    // Rotates clockwise by 90, 180 or 270 degrees; flips top to bottom
    // (vertically) or left to right. They change the picture that will be sent.
    void Rotate(int degrees);
    void Flip(bool vertically);

    // The context menu: nullptr without a picture.
    QMenu* BuildContextMenu(QWidget* parent) override;
    bool OnZoomCommand(int commandId) override;

protected:
    void DrawOverlay(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void TakePicture(Dib picture);
    QPoint ToImage(const QPointF& client) const;

    Dib m_image;
    int m_activeCorner = 0;
    bool m_dragging = false;
    int m_cornerCount = 0;
    std::array<QPoint, 4> m_corners{};
    QString m_path;
    bool m_cropEnabled = false;
};
