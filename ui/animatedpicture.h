#pragma once
// A static control that shows a picture and plays it when it is an animated
// GIF. The GIF is cut into one-frame GIFs that are decoded once at load; a
// timer on the user-interface thread then draws them one after the other into
// an off-screen picture, with their delays and disposal methods, and painting
// only copies that picture to the screen.
#include "platform/colors.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

// The frames of an animation and the picture they are drawn into. Each Tick
// disposes of the frame shown last, draws the next one and tells how long it
// stays; after the last frame the picture is cleared to the background and
// the first frame follows.
class CFrameAnimator {
public:
    struct Frame {
        QImage image;   // the frame's own rectangle, decoded
        QRect rect;     // where it goes within the logical screen
        int delay = -1; // hundredths of a second, -1 for none
        int disposal = 0;
    };

    void Reset(QSize size, QColor fill, QColor background);
    void Clear();
    void AddFrame(Frame frame) { m_frames.push_back(std::move(frame)); }
    int FrameCount() const { return int(m_frames.size()); }
    const Frame& FrameAt(int index) const { return m_frames[size_t(index)]; }

    // Draws the next frame; answers the milliseconds until the next tick, or -1 without frames.
    int Tick();
    // Back to the start: the next Tick draws the first frame over what is there.
    void Rewind();
    // Index of the frame drawn last, -1 before the first tick.
    int CurrentFrame() const { return m_current; }
    const QImage& Canvas() const { return m_canvas; }
    QImage& Canvas() { return m_canvas; }

    // How long a frame with this delay stays: delays below 5 hundredths, and
    // frames without a delay, show for 100 ms.
    static int DelayToMs(int delay);

private:
    void Dispose(const Frame& frame);

    std::vector<Frame> m_frames;
    QImage m_canvas;
    QColor m_background;
    QImage m_saved; // area under a frame with disposal 3
    int m_current = -1;
};

class CAnimatedPicture : public QWidget {
    Q_OBJECT
public:
    explicit CAnimatedPicture(QWidget* parent = nullptr);
    ~CAnimatedPicture() override;

    // Loads the picture of the compiled-in resource ("GIF", 255 is :/res/gif/255.gif).
    bool LoadFromResource(int id, const char* type);
    // Any picture Qt reads; a GIF with several frames becomes an animation.
    // Answers true when a picture was loaded and the off-screen picture prepared.
    bool Load(const QByteArray& data);
    // Starts the animation (answering false, as callers have always been told),
    // or draws the still picture (answering true). False when nothing is loaded.
    bool StartDisplay();
    void Stop();
    void Unload();

    bool IsAnimated() const { return m_animator.FrameCount() > 1; }
    bool IsRunning() const { return m_running; }
    QSize PictureSize() const { return QSize(m_width, m_height); }
    ColorRef BackgroundColor() const { return m_background; }
    const CFrameAnimator& Animator() const { return m_animator; }

    // Draws the next frame and arms the timer for the one after it.
    void Tick();
    // Test seam: receives each frame's wait instead of the timer; the test calls Tick itself.
    void SetTickScheduler(std::function<void(int ms)> scheduler) { m_scheduler = std::move(scheduler); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool PrepareCanvas();

    int m_width = 0;
    int m_height = 0;
    ColorRef m_background = 0xFFFFFF;
    bool m_ready = false;
    bool m_running = false;
    QImage m_single; // a still picture, or a GIF of one frame
    CFrameAnimator m_animator;
    QTimer m_timer;
    std::function<void(int)> m_scheduler;
};
