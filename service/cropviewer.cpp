/*
 * Shows a picture that the user can crop with a red frame, rotate and flip. Loaded files and
 * packed bitmaps are decoded into a local Dib first and then moved into m_image, the single
 * picture that the base viewer is pointed at through SetDib. Mouse positions are converted to
 * picture pixels, and the frame's corners are kept in those units, so the frame follows zooming
 * and scrolling. A press starts or grabs the frame, moves drag a corner, and a double click crops
 * and removes it. Menu entries carry command ids that come back through OnZoomCommand, which
 * passes the ones it does not know to the base class.
 */
#include "service/cropviewer.h"

#include "platform/jpeg.h"
#include "platform/picturefile.h"
#include "platform/resources.h"
#include "platform/stringtable.h"
#include "service/core/cropframe.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// A BMP file larger than the largest picture we accept at 32 bits, with room
// for headers, is not read at all.
constexpr qint64 kMaxBmpFileBytes = kMaxPicturePixels * 4 + 4096;

// Built on the first call and shared afterwards, so the pixmap is not created before the
// application object exists. If the picture cannot be loaded, the system's cross takes its place;
// otherwise the hot spot is at (15, 15).
const QCursor& CornerCursor() {
    static const QCursor cursor = [] {
        const QPixmap picture(ResourcePath("cur", CCropViewer::kDragCursor));
        return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, 15, 15);
    }();
    return cursor;
}

// The bit count a BMP file declares, 0 when it is too short to say.
int BmpBitCount(const QByteArray& file) {
    // The count is a little-endian 16-bit number at offsets 28 and 29, hence the 30 bytes
    // required. Bytes 24 and 0 give 24. The casts to uint8_t keep a byte above 127 from being read
    // as negative.
    if (file.size() < 30 || file[0] != 'B' || file[1] != 'M') return 0;
    return uint8_t(file[28]) | uint8_t(file[29]) << 8;
}

// A failure without a case of its own is shown as damage, so a reader's error never turns into
// None.
CCropViewer::LoadError LoadErrorOf(JpegFailure failure) {
    switch (failure) {
    case JpegFailure::Unreadable:
        return CCropViewer::LoadError::Unreadable;
    case JpegFailure::Unsupported:
        return CCropViewer::LoadError::Unsupported;
    case JpegFailure::TooLarge:
        return CCropViewer::LoadError::TooLarge;
    default:
        return CCropViewer::LoadError::Damaged;
    }
}

// The id travels in the action's data, where the handler connected in BuildContextMenu reads it.
// An action added without an id would do nothing there.
QAction* AddCommand(QMenu* menu, const QString& text, int id, bool checkable = false, bool checked = false) {
    QAction* a = menu->addAction(text);
    a->setData(id);
    if (checkable) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
    return a;
}
} // namespace

CCropViewer::CCropViewer(QWidget* parent) : ZoomViewer(parent) {
    // Away from the frame's corners the left button scrolls or track-zooms as in any viewer.
    SetDib(&m_image);
}

CCropViewer::~CCropViewer() = default;

// BMP and packed bitmap failures share the JPEG reader's texts; only the two-colour case has a
// string of its own.
QString CCropViewer::LoadErrorText(LoadError error) {
    switch (error) {
    case LoadError::None:
        return QString();
    case LoadError::Unreadable:
        return JpegFailureText(JpegFailure::Unreadable);
    case LoadError::Damaged:
        return JpegFailureText(JpegFailure::Damaged);
    case LoadError::Unsupported:
        return JpegFailureText(JpegFailure::Unsupported);
    case LoadError::TooLarge:
        return JpegFailureText(JpegFailure::TooLarge);
    case LoadError::OneBit:
        return LookupString("IDS_COLOR_ERROR");
    }
    return QString();
}

// Everything is decoded into a local picture, so after a failure the former picture, path and
// frame are still in place. Only the suffixes jpg and bmp are accepted, in upper or lower case;
// others end as Damaged. Both output pointers may be null.
bool CCropViewer::LoadImage(const QString& path, LoadError* error, bool* incomplete) {
    const auto fail = [&](LoadError why) {
        if (error) *error = why;
        return false;
    };
    // Reset before the first possible failure, so the caller never reads a leftover value. It
    // turns true only for a picture that loaded but whose data was cut short.
    if (incomplete) *incomplete = false;
    // The extension decides the reader; the path itself keeps its case.
    const QString ext = QFileInfo(path).suffix().toLower();
    Dib picture;
    bool cut = false;
    if (ext == QLatin1String("jpg")) {
        const JpegResult r = DecodeJpegFile(path, picture);
        if (!r.ok) return fail(LoadErrorOf(r.failure));
        cut = r.truncated;
    } else if (ext == QLatin1String("bmp")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return fail(LoadError::Unreadable);
        // The size is checked before readAll, so an oversized file is refused without being
        // brought into memory.
        if (file.size() > kMaxBmpFileBytes) return fail(LoadError::TooLarge);
        const QByteArray bytes = file.readAll();
        // Two colours are no photograph to paint on.
        if (BmpBitCount(bytes) == 1) return fail(LoadError::OneBit);
        // Our own reader handles palette, 16-, 24- and 32-bit rows exactly; compressed files,
        // and whatever else the name hides, go to the picture reader, which judges the bytes.
        if (!BmpFileToDib(bytes, picture)) {
            const PictureResult r = ReadPicture(bytes, picture);
            if (!r.ok) return fail(LoadErrorOf(r.failure));
            cut = r.truncated;
        }
    } else {
        return fail(LoadError::Damaged);
    }
    if (picture.IsEmpty()) return fail(LoadError::Damaged);
    m_path = path;
    TakePicture(std::move(picture));
    ClearFrame();
    if (error) *error = LoadError::None;
    if (incomplete) *incomplete = cut;
    return true;
}

// Checks the header against the buffer before any pixel is converted, and replaces the current
// picture only when the conversion succeeded. m_path is not changed, since the data comes from
// memory.
bool CCropViewer::ConvertTo24Bit(const uint8_t* packedDib, size_t size, LoadError* error) {
    const auto fail = [&](LoadError why) {
        if (error) *error = why;
        return false;
    };
    PackedDibInfo info;
    if (!ParsePackedDib(packedDib, size, info))
        return fail(PackedDibDeclaresTooManyPixels(packedDib, size) ? LoadError::TooLarge
                                                                    : LoadError::Damaged);
    if (info.bitCount == 1) return fail(LoadError::OneBit);
    Dib picture;
    // The header fitted the buffer: only the memory for the picture can be missing.
    if (!PackedDibToDib(packedDib, size, picture)) return fail(LoadError::TooLarge);
    TakePicture(std::move(picture));
    if (error) *error = LoadError::None;
    return true;
}

// SetDib gets the same address each time, but the pixels and size behind it are new. In this class
// every change to m_image is followed by that call, and new code that alters the picture needs it
// too.
void CCropViewer::TakePicture(Dib picture) {
    m_image = std::move(picture);
    SetDib(&m_image);
}

void CCropViewer::EmptyImage() {
    m_image.Clear();
    m_dragging = false;
    SetDib(&m_image);
}

// Switching off also discards a frame being drawn. Without a picture the call is ignored and the
// switch keeps its former value.
void CCropViewer::EnableCrop(bool on) {
    if (!HasImage()) return;
    m_cropEnabled = on;
    if (!on) ClearFrame();
    viewport()->update();
}

void CCropViewer::ClearFrame() {
    m_cornerCount = 0;
    m_corners = {};
    m_activeCorner = 0;
    // The mouse was grabbed only if a drag was under way, so only then are the grab and the cursor
    // given back. This lets the frame be removed in the middle of a drag.
    if (m_dragging) {
        m_dragging = false;
        viewport()->releaseMouse();
        viewport()->unsetCursor();
    }
}

// Leaves the picture alone unless cropping is on and a frame encloses an area. The corners still
// hold coordinates of the uncropped picture afterwards, so the caller has to clear the frame.
void CCropViewer::CropToFrame() {
    if (m_cornerCount != 4 || !m_cropEnabled || !HasImage()) return;
    const QRect rect = CropRect(m_corners, m_image.Width(), m_image.Height());
    if (rect.isEmpty()) return;
    m_image.CropInPlace(rect);
    SetDib(&m_image);
}

void CCropViewer::Rotate(int degrees) {
    if (!HasImage()) return;
    // Brings any angle into 0 to 359: -90 becomes 270 and 450 becomes 90. The extra 360 is needed
    // because % keeps the sign of a negative number. Full turns and angles such as 45 then leave
    // the picture unchanged.
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees % 90 != 0 || degrees == 0) return;
    const int w = m_image.Width(), h = m_image.Height();
    // A quarter turn swaps width and height; a half turn keeps them.
    const bool quarter = degrees != 180;
    Dib turned(quarter ? h : w, quarter ? w : h);
    for (int y = 0; y < turned.Height(); ++y) {
        uint8_t* out = turned.TopRow(y);
        for (int x = 0; x < turned.Width(); ++x, out += 3) {
            // The source pixel that lands at (x, y) when turning clockwise.
            int sx, sy;
            if (degrees == 90) {
                // For a picture 4 wide and 3 high, the new top left pixel (0, 0) comes from (0,
                // 2), the old bottom left, as a clockwise turn requires.
                sx = y;
                sy = h - 1 - x;
            } else if (degrees == 180) {
                sx = w - 1 - x;
                sy = h - 1 - y;
            } else {
                // With the same 4 by 3 picture, the new (0, 0) comes from (3, 0), the old top
                // right.
                sx = w - 1 - y;
                sy = x;
            }
            std::memcpy(out, m_image.TopRow(sy) + size_t(sx) * 3, 3);
        }
    }
    // The frame was drawn on the picture as it stood; it would now cover another part.
    ClearFrame();
    TakePicture(std::move(turned));
}

// Vertically means that top and bottom change places, so whole rows can be copied. Both directions
// write to a second picture, because in place a row or pixel would be overwritten before it was
// read.
void CCropViewer::Flip(bool vertically) {
    if (!HasImage()) return;
    const int w = m_image.Width(), h = m_image.Height();
    Dib flipped(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = m_image.TopRow(vertically ? h - 1 - y : y);
        uint8_t* out = flipped.TopRow(y);
        if (vertically) {
            std::memcpy(out, in, size_t(w) * 3);
        } else {
            // Moves whole pixels of 3 bytes. Reversing the row byte by byte would also reverse the
            // colour channels.
            for (int x = 0; x < w; ++x)
                std::memcpy(out + 3 * x, in + 3 * (w - 1 - x), 3);
        }
    }
    ClearFrame();
    TakePicture(std::move(flipped));
}

// The inverse of the mapping in DrawOverlay. At 100 percent, a point half a pixel left of the
// picture gives -0.5 and so -1, whereas truncation would give 0 and count it as inside.
QPoint CCropViewer::ToImage(const QPointF& client) const {
    // Floor, not truncation: a point left of or above the picture stays outside it.
    const QPointF p = (client - QPointF(ImageOrigin())) * 100.0 / ZoomLevel();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

void CCropViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_cropEnabled && HasImage()) {
        const QPoint p = ToImage(event->position());
        // Turns the grab distance from screen pixels into picture pixels, so corners are equally
        // easy to hit at any zoom. At 50 percent the radius in picture pixels is twice kHitRadius.
        const double radius = kHitRadius * 100.0 / ZoomLevel();
        int hit = -1;
        if (m_cornerCount == 0) {
            // The frame starts where the button went down, kept inside the picture.
            const QPoint start(std::clamp(p.x(), 0, m_image.Width() - 1),
                               std::clamp(p.y(), 0, m_image.Height() - 1));
            // All four corners begin on one point. Corner 2 lies diagonally opposite corner 0 in
            // drawing order, so dragging it opens the frame away from the starting point.
            m_corners.fill(start);
            m_cornerCount = 4;
            hit = 2;
        } else {
            // The first corner within reach wins. If the frame was never pulled open and all
            // corners coincide, that is corner 0.
            for (int i = 0; i < 4 && hit < 0; ++i)
                if (std::abs(m_corners[size_t(i)].x() - p.x()) < radius &&
                    std::abs(m_corners[size_t(i)].y() - p.y()) < radius)
                    hit = i;
        }
        if (hit >= 0) {
            m_activeCorner = hit;
            m_dragging = true;
            // Keeps moves and the release coming here while the pointer is outside the viewport.
            // Each grab is paired with a releaseMouse in mouseReleaseEvent or ClearFrame.
            viewport()->grabMouse();
            viewport()->setCursor(CornerCursor());
            viewport()->update();
            event->accept();
            return;
        }
    }
    ZoomViewer::mousePressEvent(event);
}

void CCropViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        ZoomViewer::mouseMoveEvent(event);
        return;
    }
    const QPoint p = ToImage(event->position());
    // Positions outside the picture are skipped, not clamped: the corner stays at its last place
    // inside. The dragged corner therefore always names an existing pixel.
    if (p.x() >= 0 && p.y() >= 0 && p.x() < m_image.Width() && p.y() < m_image.Height()) {
        m_corners[size_t(m_activeCorner)] = p;
        // Receives the index of the corner just moved, so that the other corners can be adjusted
        // to it and not the reverse.
        RestoreFrame(m_corners, m_activeCorner);
        viewport()->update();
    }
    event->accept();
}

void CCropViewer::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag does not end it; that event goes to the base class.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        viewport()->releaseMouse();
        viewport()->unsetCursor();
        event->accept();
        return;
    }
    ZoomViewer::mouseReleaseEvent(event);
}

void CCropViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && HasImage()) {
        // The order matters, since CropToFrame reads the corners that ClearFrame erases. The frame
        // goes away even when nothing was cropped, so a double click also serves to dismiss it.
        CropToFrame();
        ClearFrame();
        Refresh();
    }
    event->accept();
}

void CCropViewer::DrawOverlay(QPainter& painter) {
    if (!HasImage() || m_cornerCount == 0) return;
    // Corners are scaled from picture pixels to the screen and moved by the picture's origin:
    // corner 40 at 50 percent with origin 10 is drawn at 30.
    const double zoom = ZoomLevel() / 100.0;
    const QPointF origin(ImageOrigin());
    QPointF at[4];
    for (int i = 0; i < 4; ++i)
        at[i] = origin + QPointF(m_corners[size_t(i)]) * zoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    for (int i = 0; i < 4; ++i)
        painter.drawLine(at[i], at[(i + 1) % 4]);
    for (int i = 0; i < 4; ++i) {
        // A square of 9 screen pixels around the corner, red outside, yellow inside.
        const int l = int(at[i].x() - 4.5), t = int(at[i].y() - 4.5);
        const int r = int(at[i].x() + 4.5), b = int(at[i].y() + 4.5);
        painter.setPen(QColor(255, 0, 0));
        painter.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
        painter.setPen(QColor(255, 255, 0));
        painter.drawRect(QRect(QPoint(l + 1, t + 1), QPoint(r - 2, b - 2)));
    }
    painter.restore();
}

// Answers null without a picture, so the caller must check before showing the menu. The check
// marks and disabled entries reflect the state at this moment; the menu has to be built anew each
// time it is opened.
QMenu* CCropViewer::BuildContextMenu(QWidget* parent) {
    if (!HasImage()) return nullptr;
    auto* menu = new QMenu(parent);
    const bool fitted = IsZoomedToWindow();

    QMenu* align = menu->addMenu(LookupString("IDS_ALIGN"));
    AddCommand(align, LookupString("IDS_ALIGNTOPLEFT"), kCmdAlignTopLeft, true,
               ImageAlignment() == kAlignTopLeft);
    AddCommand(align, LookupString("IDS_CENTER"), kCmdAlignCenter, true, ImageAlignment() == kAlignCenter);
    AddCommand(align, LookupString("IDS_ALIGNBOTTOMRIGHT"), kCmdAlignBottomRight, true,
               ImageAlignment() == kAlignBottomRight);
    align->menuAction()->setEnabled(!fitted);
    menu->addSeparator();

    QMenu* zoom = menu->addMenu(LookupString("IDS_ZOOM"));
    // The position in kZoomSteps is encoded in the id as kCmdZoomFirst + i, so the order of the
    // steps and the range of ids belong together. No step is ticked while the picture is fitted to
    // the window.
    for (int i = 0; i < 13; ++i)
        AddCommand(zoom, QStringLiteral("%1%").arg(kZoomSteps[i]), kCmdZoomFirst + i, true,
                   !fitted && kZoomSteps[i] == ZoomLevel());
    AddCommand(menu, LookupString("IDS_SIZETOCONTENT"), kCmdSizeToContent)->setEnabled(!fitted);
    AddCommand(menu, LookupString("IDS_ALWAYSFITWINDOW"), kCmdAlwaysFitWindow, true, fitted);
    AddCommand(menu, LookupString("IDS_USETRACKZOOM"), kCmdTrackZoom, true, IsTrackZoom());
    AddCommand(menu, LookupString("IDS_SMOOTHSCROLLING"), kCmdSmoothScrolling, true, IsSmoothScrolling());

    menu->addSeparator();
    QMenu* rotate = menu->addMenu(LookupString("IDS_ROTATE"));
    AddCommand(rotate, LookupString("IDS_ROTATE90"), kCmdRotate90);
    AddCommand(rotate, QStringLiteral("180"), kCmdRotate180);
    AddCommand(rotate, LookupString("IDS_ROTATE270"), kCmdRotate270);
    QMenu* flip = menu->addMenu(LookupString("IDS_FLIP"));
    AddCommand(flip, LookupString("IDS_VERTICALLY"), kCmdFlipVertically);
    AddCommand(flip, LookupString("IDS_HORIZONTALLY"), kCmdFlipHorizontally);

    // Choices in the submenus also arrive through the top menu's signal, so one connection is
    // enough. Naming this as the receiver ends the connection if the viewer is destroyed before
    // the menu.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        if (a->data().isValid()) OnZoomCommand(a->data().toInt());
    });
    return menu;
}

// True means that the command was recognised, not that the picture changed: Rotate and Flip return
// quietly when there is no picture.
bool CCropViewer::OnZoomCommand(int commandId) {
    switch (commandId) {
    case kCmdRotate90:
        Rotate(90);
        return true;
    case kCmdRotate180:
        Rotate(180);
        return true;
    case kCmdRotate270:
        Rotate(270);
        return true;
    case kCmdFlipVertically:
        Flip(true);
        return true;
    case kCmdFlipHorizontally:
        Flip(false);
        return true;
    case kCmdAlignTopLeft:
        SetImageAlignment(kAlignTopLeft);
        return true;
    case kCmdAlignCenter:
        SetImageAlignment(kAlignCenter);
        return true;
    case kCmdAlignBottomRight:
        SetImageAlignment(kAlignBottomRight);
        return true;
    default:
        return ZoomViewer::OnZoomCommand(commandId);
    }
}
