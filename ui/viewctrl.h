#pragma once
// The scrolling strip of thumbnail tiles (samples, own images and plans, project
// images). It paints the grey ground and a red frame around the selected tile,
// remembers which tile was selected and passes the tiles' reports on to its owner.
#include "platform/messages.h"

#include <QScrollArea>
#include <QSize>

// Grid of the strips: 122-pixel tiles on a 132-pixel pitch, 10 pixels in from the corner.
inline constexpr int kTilePitch = 132;
inline constexpr int kTileSize = 122;
inline constexpr int kTileMargin = 10;
// Child-window id of the first tile; tile n gets kFirstTileId + n.
inline constexpr int kFirstTileId = 1186;

// The rectangle of tile n in a strip of `columns` columns (scrolled-area coordinates).
QRect TileRect(int index, int columns);
// Columns that fit in a client width: width / 132, at least 1.
int ColumnsForWidth(int clientWidth);

class CMyScrollView : public QScrollArea, public AppMessageTarget {
    Q_OBJECT
public:
    explicit CMyScrollView(QWidget* parent = nullptr);

    // Cell height 122 when set, else 100. No repaint.
    void SetLargeCells(int flag) { m_cellHeight = flag == 1 ? 122 : 100; }

    void SetColumns(int columns) { m_columns = columns < 1 ? 1 : columns; }
    int Columns() const { return m_columns; }
    // Width the fillers divide into columns (the visible part of the strip).
    int ClientWidth() const;

    int SelectedIndex() const { return m_selIndex; }
    int SelectedId() const { return m_selId; }
    int PreviousIndex() const { return m_prevIndex; }
    // Used by fillers that drop the selection (the sample filler sets -1).
    void SetSelectedIndex(int index) { m_selIndex = index; }
    void ClearSelection();

    // Total size of the scrolled area; the visible part grows to it with scroll bars.
    void SetScrollSizes(const QSize& total);
    QSize ScrollSize() const { return m_total; }

    // The widget the tiles are children of (it scrolls with the bars).
    QWidget* Canvas() const { return m_canvas; }
    // The frame rectangle of cell n (the tile grown by 5 on every side at cell height 122).
    QRect CellFrameRect(int index) const;

    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class CStripCanvas;
    void PaintCanvas(QPainter& p, const QRect& area);
    void FitCanvas();

    QWidget* m_canvas;
    QSize m_total;
    int m_cellHeight = 100;
    int m_columns = 1;
    int m_selIndex = -1;
    int m_selId = -1;
    int m_prevIndex = -1;
};

class CViewCtrl : public CMyScrollView {
    Q_OBJECT
public:
    explicit CViewCtrl(QWidget* parent = nullptr) : CMyScrollView(parent) {}
    // Takes the place of the parent's control with that id: its rectangle and id;
    // the placeholder goes. False when there is no such control.
    bool CreateFromStatic(int placeholderId, QWidget* parent);
};
