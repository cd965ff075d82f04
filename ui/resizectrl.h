#pragma once
// Keeps the controls of a resizable window in proportion: for every registered
// control the left and top edges move, and the width and height change, by given
// shares of the change in the window's size. Shares are parts of the partition
// (100 in the program, so a share is a percentage); fractions of pixels are
// carried from one resize to the next, so many small changes add up exactly.
// Controls are placed absolutely by it; the window must not use Qt layouts for them.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <vector>

// The share rule for one edge or size. `delta` is the change of the window's
// size, `share` the control's share of it, `remainder` the carried fraction (in
// parts of the partition) and `value` the edge or size to adjust. A size that
// would become negative stays 0 and the missing pixels go into the remainder.
// Answers whether a change is reported (the control is then placed again).
// `partition` must be at least 1.
bool ApplyResizeShare(int delta, int share, int& remainder, int& value, bool isSize, int partition);

class CResizeCtrl : public QObject {
    Q_OBJECT
public:
    struct Item {
        QPointer<QWidget> control;
        int leftRemainder = 0, topRemainder = 0, widthRemainder = 0, heightRemainder = 0;
        int leftShare = 0, topShare = 0, widthShare = 0, heightShare = 0;
    };

    CResizeCtrl();
    ~CResizeCtrl() override;

    // False with no window, a partition below 1, or when created before.
    bool Create(QWidget* window, bool enable, int partition = 100);
    // Starts (on) or stops (off) following the window's size; false when the state does not change.
    bool Enable(bool on);
    bool IsEnabled() const { return m_enabled; }
    // The control with that id (DlgItem) or the control itself. False, without
    // adding, for a share below 0 or above the partition, left + width or
    // top + height above it, or no control.
    bool Add(int controlId, int leftShare, int topShare, int widthShare, int heightShare);
    bool Add(QWidget* control, int leftShare, int topShare, int widthShare, int heightShare);
    // The window cannot be made smaller than this.
    void SetMinTrackSize(int width, int height);
    void SetMinTrackSizeFromWindow();

    // Places the controls for a new client size (done on every resize of the window).
    void Layout(int width, int height);

    const std::vector<Item>& Items() const { return m_items; }
    QSize LastSize() const { return QSize(m_lastWidth, m_lastHeight); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_created = false;
    bool m_enabled = false;
    int m_partition = 100;
    int m_lastWidth = 0, m_lastHeight = 0;
    std::vector<Item> m_items;
    int m_maxWidth = -1, m_maxHeight = -1, m_minWidth = -1, m_minHeight = -1;
    bool m_inLayout = false;
};
