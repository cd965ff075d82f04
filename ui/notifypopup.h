#pragma once
// A small always-on-top notice that slides up at the bottom right of the
// screen's work area, stays for its duration, slides down and deletes itself.
// It never takes the keyboard focus. Time is counted in 20 ms ticks; tests stop
// the timer and call Tick themselves.
#include "platform/colors.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

class QPainter;
class QTimer;

// Colour bands between colour stops, drawn from the right edge (direction 1).
class CColorGradient {
public:
    struct Band {
        ColorRef color;
        int width;
        bool operator==(const Band&) const = default;
    };

    CColorGradient() = default;
    virtual ~CColorGradient();

    // The stops; each of the count - 1 segments gets an equal share.
    void SetColors(const std::vector<ColorRef>& stops);
    void SetDirection(int direction) { m_direction = direction; }
    void SetLengthScale(float scale) { m_scale = scale; }

    // Paints the rectangle; end -1 is the whole length.
    virtual void Draw(QPainter& painter, const QRect& rect, int start, int end, int offset);
    // The bands for a length, from position start to end, at most maxBands per gradient.
    std::vector<Band> Bands(int length, int start, int end, unsigned maxBands = ~0u) const;

protected:
    virtual void ApplyOffset(std::vector<Band>& bands, int offset) const;
    virtual void SplitSegments(std::vector<Band>& out, int length, int start, int end,
                               unsigned maxBands) const;
    virtual void AppendBands(std::vector<Band>& out, ColorRef a, ColorRef b, int length, int from, int to,
                             unsigned maxBands) const;

private:
    std::vector<ColorRef> m_stops;
    std::vector<double> m_shares;
    int m_direction = 0;
    float m_scale = 1.0f;
};

class CNotifyPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 20;
    static constexpr int kStep = 5;

    CNotifyPopup(int width, int height);
    ~CNotifyPopup() override;

    void SetColor(ColorRef colour) { m_colour = colour; }
    void SetText(const QString& text);
    void SetDuration(int seconds) { m_duration = unsigned(std::max(0, seconds)) * 1000u; }
    // Places the window at the bottom right (10 px further left for each notice still open)
    // and starts the slide.
    bool Show();

    // One 20 ms step. False once the popup has closed (it is then deleted later).
    bool Tick();
    // Stops the real timer so a test can drive the ticks.
    void StopTimer();

    // The window now: x, y, width and the current height (zero before the first tick).
    QRect CurrentRect() const { return QRect(m_left, m_top, m_right - m_left, m_bottom - m_top); }
    unsigned Elapsed() const { return m_elapsed; }
    bool Rising() const { return m_rising; }
    QString Text() const { return m_text; }
    ColorRef Colour() const { return m_colour; }

    // Notices on screen now, oldest first.
    static int OpenCount();
    static std::vector<CNotifyPopup*> OpenPopups();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Close();

    ColorRef m_colour = 0xFFBE9A;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0; // window edges, right and bottom exclusive
    QRect m_workArea;
    int m_width;
    int m_height;
    unsigned m_elapsed = 0;
    unsigned m_duration = 3000;
    bool m_rising = true;
    bool m_counted = false;
    QString m_text;
    CColorGradient m_gradient;
    QFont m_font;
    QTimer* m_timer = nullptr;
};
