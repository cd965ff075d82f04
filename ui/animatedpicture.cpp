/*
 * Turns picture bytes into an off-screen canvas and plays an animation on it. Load drops the old
 * picture, then keeps either one still image or a list of decoded frames; PrepareCanvas sizes the
 * canvas and sets the ready flag that StartDisplay and paintEvent test. StartDisplay draws a still
 * once, or sets the running flag and starts a chain in which Tick draws a frame and arms the wait
 * for the next. Stop breaks that chain.
 */
#include "ui/animatedpicture.h"

#include "platform/picturefile.h"
#include "platform/resources.h"
#include "platform/syscolors.h"
#include "ui/gifdecoder.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace {

// The kind comes from the bytes, as for every picture that may come from outside; no larger
// than the off-screen picture may be (CanvasSizeAllowed).
QImage DecodePicture(const QByteArray& bytes) {
    PictureOptions options;
    // The limit is in megabytes and a pixel takes 4 bytes, so 256 MB allows 67,108,864 pixels. A
    // limit of 0 means none and leaves the default of PictureOptions.
    if (const int limitMb = QImageReader::allocationLimit(); limitMb > 0)
        options.maxPixels = int64_t(limitMb) * 1024 * 1024 / 4;
    QImage image;
    ReadPicture(bytes, image, options);
    return image;
}

// The reader's own allocation limit also bounds the off-screen picture, so a
// forged screen size cannot make us allocate gigabytes.
bool CanvasSizeAllowed(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const int limitMb = QImageReader::allocationLimit();
    if (limitMb <= 0) return true;
    // Widened to 64 bits first: 65535 x 65535 x 4 does not fit in 32 bits.
    return qint64(width) * height * 4 <= qint64(limitMb) * 1024 * 1024;
}

} // namespace

// ---------------------------------------------------------------- animator

void CFrameAnimator::Reset(QSize size, QColor fill, QColor background) {
    // The frames stay, so Load can add them before this runs. A failed allocation leaves a null
    // image, which PrepareCanvas tests.
    m_canvas = QImage(size, QImage::Format_RGB32);
    m_canvas.fill(fill);
    m_background = background;
    Rewind();
}

void CFrameAnimator::Clear() {
    m_frames.clear();
    m_canvas = QImage();
    m_saved = QImage();
    m_current = -1;
}

void CFrameAnimator::Rewind() {
    m_saved = QImage();
    m_current = -1;
}

int CFrameAnimator::DelayToMs(int delay) {
    // No control extension (-1) would read as an enormous unsigned delay and
    // freeze the animation; such a frame shows for the default 100 ms.
    if (delay < 5) return 100;
    return delay * 10;
}

// Undoes a frame before its successor is drawn: 2 fills its rectangle with the background, 3 puts
// back the pixels saved by Tick, other values leave the frame in place.
void CFrameAnimator::Dispose(const Frame& frame) {
    if (frame.disposal == 2) {
        QPainter p(&m_canvas);
        p.fillRect(frame.rect, m_background);
    } else if (frame.disposal == 3 && !m_saved.isNull()) {
        QPainter p(&m_canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(frame.rect.topLeft(), m_saved);
    }
    m_saved = QImage();
}

int CFrameAnimator::Tick() {
    if (m_frames.empty() || m_canvas.isNull()) return -1;
    int next = m_current + 1;
    if (m_current >= 0) Dispose(m_frames[size_t(m_current)]);
    // With three frames, 2 is followed by 0 on a freshly filled canvas. The first pass does not
    // come through here, so it starts on the fill colour given to Reset.
    if (next >= FrameCount()) {
        next = 0;
        m_canvas.fill(m_background);
    }
    const Frame& f = m_frames[size_t(next)];
    // Must come before the drawing below, or the saved area would already hold this frame.
    if (f.disposal == 3) m_saved = m_canvas.copy(f.rect);
    {
        QPainter p(&m_canvas);
        p.drawImage(f.rect.topLeft(), f.image);
    }
    m_current = next;
    return DelayToMs(f.delay);
}

// ---------------------------------------------------------------- control

CAnimatedPicture::CAnimatedPicture(QWidget* parent) : QWidget(parent) {
    // Delays differ from frame to frame, so the timer fires once and Tick arms it again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAnimatedPicture::Tick);
}

CAnimatedPicture::~CAnimatedPicture() {
    Unload();
}

void CAnimatedPicture::Unload() {
    Stop();
    m_single = QImage();
    m_animator.Clear();
    m_ready = false;
    m_width = m_height = 0;
    m_background = 0xFFFFFF;
}

// A missing resource returns before Load is reached, so the picture shown until then stays loaded.
bool CAnimatedPicture::LoadFromResource(int id, const char* type) {
    const QString path = ResourcePath(QByteArray(type).toLower().constData(), id);
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return Load(file.readAll());
}

bool CAnimatedPicture::Load(const QByteArray& data) {
    Unload();
    if (!HasGifSignature(data)) {
        m_single = DecodePicture(data);
        if (m_single.isNull()) return false;
        m_width = m_single.width();
        m_height = m_single.height();
        return PrepareCanvas();
    }

    CGifWalker walker(data);
    const int count = walker.CountFrames();
    if (count == 0) return false;
    m_width = walker.Width();
    m_height = walker.Height();
    // Tested before decoding, because the frames are decoded on a canvas of this size.
    if (!CanvasSizeAllowed(m_width, m_height)) return false;
    if (count == 1) {
        m_single = DecodePicture(data);
        if (m_single.isNull()) return false;
        return PrepareCanvas();
    }

    for (GifFrame& f : walker.CutFrames()) {
        const QImage decoded = DecodePicture(f.gif);
        if (decoded.isNull()) continue; // a frame the decoder refuses is left out
        // The decoder gives the frame on a canvas of the logical screen; keep only its rectangle.
        const QRect rect(f.left, f.top, f.width, f.height);
        const QRect inside = rect.intersected(decoded.rect());
        if (inside.isEmpty()) continue;
        CFrameAnimator::Frame frame;
        // A frame that covers the whole screen shares the decoded pixels instead of copying them.
        frame.image = inside == decoded.rect() ? decoded : decoded.copy(inside);
        frame.rect = inside;
        frame.delay = f.delay;
        frame.disposal = f.disposal;
        m_animator.AddFrame(std::move(frame));
    }
    if (m_animator.FrameCount() == 0) return false;
    return PrepareCanvas();
}

bool CAnimatedPicture::PrepareCanvas() {
    if (!CanvasSizeAllowed(m_width, m_height)) return false;
    resize(m_width, m_height);
    m_background = GetSysColor(COLOR_BTNFACE);
    m_animator.Reset(QSize(m_width, m_height), ToQColor(GetSysColor(COLOR_MENU)), ToQColor(m_background));
    if (m_animator.Canvas().isNull()) return false;
    m_ready = true;
    return true;
}

bool CAnimatedPicture::StartDisplay() {
    if (!m_ready) return false;
    if (IsAnimated()) {
        // Stop clears the running flag and rewinds, so it has to precede setting the flag; Tick
        // returns at once without it.
        Stop();
        m_running = true;
        Tick();
        return false;
    }
    if (m_animator.FrameCount() == 1) { // only one frame of an animation survived decoding
        // Without the rewind a second call would count as a wrap and clear the canvas to the
        // background first.
        m_animator.Rewind();
        m_animator.Tick();
        update();
        return true;
    }
    if (m_single.isNull()) return false;
    {
        QPainter p(&m_animator.Canvas());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretches the image if its size differs from the logical screen of a one-frame GIF.
        p.drawImage(QRect(0, 0, m_width, m_height), m_single);
    }
    update();
    return true;
}

void CAnimatedPicture::Tick() {
    // A scheduled call that arrives after Stop ends here and arms nothing.
    if (!m_running) return;
    const int ms = m_animator.Tick();
    update();
    if (ms < 0) {
        m_running = false;
        return;
    }
    if (m_scheduler)
        m_scheduler(ms);
    else
        m_timer.start(ms);
}

// The canvas is left alone, so the frame drawn last stays visible.
void CAnimatedPicture::Stop() {
    m_timer.stop();
    m_running = false;
    m_animator.Rewind();
}

void CAnimatedPicture::paintEvent(QPaintEvent*) {
    if (!m_ready) return;
    QPainter p(this);
    p.drawImage(0, 0, m_animator.Canvas());
}
