/*
 * Places tiles on a grid inside a scrolled canvas and keeps track of the selected one. The canvas
 * paints by calling back into the view, which draws the ground and the selection frame. Tile
 * messages arrive in OnAppMessage, which records the selection and sends them on to the view's own
 * owner.
 */
#include "ui/viewctrl.h"

#include "platform/widgets/dlgtemplate.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

QRect TileRect(int index, int columns) {
    if (columns < 1) columns = 1;
    // Tiles fill row by row: with 3 columns, index 5 lands in column 2 of row 1.
    const int c = index % columns, r = index / columns;
    return QRect(kTilePitch * c + kTileMargin, kTilePitch * r + kTileMargin, kTileSize, kTileSize);
}

int ColumnsForWidth(int clientWidth) {
    const int c = clientWidth / kTilePitch;
    return c < 1 ? 1 : c;
}

// The scrolled area: it carries the tiles and draws the ground and the frame.
class CStripCanvas : public QWidget {
public:
    CStripCanvas(CMyScrollView* owner) : QWidget(nullptr), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        m_owner->PaintCanvas(p, e->rect());
    }

private:
    CMyScrollView* m_owner;
};

CMyScrollView::CMyScrollView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setWidgetResizable(false);
    m_canvas = new CStripCanvas(this);
    setWidget(m_canvas);
    // Plain grey, whatever the style would paint behind the tiles.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0xD1, 0xD1, 0xD1));
    viewport()->setPalette(pal);
    horizontalScrollBar()->setSingleStep(10);
    verticalScrollBar()->setSingleStep(10);
    FitCanvas();
}

int CMyScrollView::ClientWidth() const {
    return viewport()->width();
}

void CMyScrollView::ClearSelection() {
    m_selIndex = m_selId = m_prevIndex = -1;
    m_canvas->update();
}

void CMyScrollView::SetScrollSizes(const QSize& total) {
    m_total = total;
    FitCanvas();
}

void CMyScrollView::FitCanvas() {
    // The canvas is at least as large as the visible part, so the ground is grey everywhere.
    const QSize view = maximumViewportSize();
    QSize s(qMax(view.width(), m_total.width()), qMax(view.height(), m_total.height()));
    // Only the horizontal bar is needed here, and it takes some height. A canvas of the full
    // height would then bring up the vertical bar as well, so the height really left is used.
    if (m_total.width() > view.width() && m_total.height() <= view.height())
        s.setHeight(qMax(m_total.height(), viewport()->height()));
    m_canvas->resize(s);
}

void CMyScrollView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    FitCanvas();
}

QRect CMyScrollView::CellFrameRect(int n) const {
    const int c = n % m_columns, r = n / m_columns;
    // QRect includes both corner points, hence the -1. With a cell height of 100, row 0 covers y 5
    // to 114 and row 1 starts at 115, so frames touch without overlapping.
    return QRect(QPoint(kTilePitch * c + 5, (m_cellHeight + 10) * r + 5),
                 QPoint(kTilePitch * c + 137 - 1, (m_cellHeight + 10) * r + m_cellHeight + 15 - 1));
}

void CMyScrollView::PaintCanvas(QPainter& p, const QRect& area) {
    const QColor grey(0xD1, 0xD1, 0xD1);
    p.fillRect(area, grey);
    // The old cell goes first: after a second click on the same tile both indexes are equal, and
    // red must win. The tiles are children of the canvas and cover the middle of the red.
    if (m_prevIndex >= 0) p.fillRect(CellFrameRect(m_prevIndex), grey);
    if (m_selIndex >= 0) p.fillRect(CellFrameRect(m_selIndex), QColor(255, 0, 0));
}

intptr_t CMyScrollView::OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_TILE_CLICKED:
    case WM_OPEN_IMAGE:
        m_prevIndex = m_selIndex;
        m_selIndex = int(wParam);
        m_selId = int(lParam);
        if (msg == WM_TILE_CLICKED) m_canvas->update();
        return SendToOwner(this, msg, wParam, lParam);
    case WM_FETCH_OWN_IMAGE:
        return SendToOwner(this, msg, wParam, lParam);
    case WM_RENAME_PLAN:
        // The stored selection is sent, not the message's own values; a tile's context menu
        // reports a click first, which makes that tile the selection.
        return SendToOwner(this, msg, m_selIndex, m_selId);
    case WM_DELETE_PLAN: {
        const intptr_t r = SendToOwner(this, msg, m_selIndex, m_selId);
        // Cleared only after the owner has had the index and id, which may no longer fit the strip
        // once a tile is gone.
        ClearSelection();
        return r;
    }
    default:
        return 0;
    }
}

bool CViewCtrl::CreateFromStatic(int placeholderId, QWidget* parent) {
    if (!ReplaceDlgItem(this, placeholderId, parent)) return false;
    show(); // created visible; the owner hides it as its view mode says
    return true;
}
