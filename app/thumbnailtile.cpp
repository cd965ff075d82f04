/*
 * Shows one photograph's thumbnail as a framed tile and turns mouse actions on it into messages to
 * the owner. Loading derives the thumbnail's path from the photograph's and decodes it into
 * memory; painting fits that picture into the tile. Clicks, double clicks and menu commands change
 * nothing in the tile itself: they send its index with its id or job number, and the owner acts on
 * them. The captioned variant reuses the picture painting and sets two lines of text below it.
 */
#include "app/thumbnailtile.h"

#include "app/core/fileservices.h"
#include "platform/stringtable.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/report.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

CThumbnailTile::CThumbnailTile(QWidget* parent) : QWidget(parent) {}

QString CThumbnailTile::ThumbnailPathFor(const QString& photoPath) {
    // Only the comparison ignores case; the folder names keep theirs.
    QString p = photoPath;
    // The last ".jpg" is replaced wherever it stands, so "a.JPG" gives "a.tbn". A name without it,
    // such as "a.bmp", passes unchanged, which is how LoadImage reaches its .bmp branch.
    const int at = p.lastIndexOf(QLatin1String(".jpg"), -1, Qt::CaseInsensitive);
    if (at >= 0) p.replace(at, 4, QStringLiteral(".tbn"));
    return ResolvePathCase(p);
}

int CThumbnailTile::LoadImage(const QString& path) {
    // The path changes even when loading fails below, while m_picture keeps the earlier picture
    // until a new one has been decoded.
    m_path = path;
    const QString thumb = ThumbnailPathFor(path);
    if (!FileExists(thumb)) return 0;
    Dib picture;
    if (thumb.contains(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        thumb.contains(QLatin1String(".tbn"), Qt::CaseInsensitive)) {
        // Decoded in memory; the photograph itself is never read here.
        if (JpgOpen(thumb, picture) != 1 || picture.IsEmpty()) return 0;
    } else if (thumb.contains(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        if (!picture.Load(thumb)) return 0;
    } else {
        return 0;
    }
    m_picture = std::move(picture);
    update();
    return 1;
}

void CThumbnailTile::PaintPicture(QPainter& p, QRect area) {
    // The background covers the whole tile even when the picture is confined to a smaller area.
    p.fillRect(rect(), ToQColor(m_background));
    if (m_picture.IsEmpty()) return;
    if (area.isEmpty()) area = rect();
    // Fitted into the area, centred, never enlarged beyond 100 %.
    const QSizeF pic(m_picture.Width(), m_picture.Height());
    // A 400 x 300 picture in a 200 x 200 area becomes 200 x 150, placed 25 below its top. One of
    // 100 x 50 would grow to 200 x 100 and so keeps its own size. Testing the width is enough
    // because the ratio is kept.
    QSizeF fit = pic.scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
    if (fit.width() > pic.width()) fit = pic;
    const QRectF target(area.x() + (area.width() - fit.width()) / 2.0,
                        area.y() + (area.height() - fit.height()) / 2.0, fit.width(), fit.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_picture.Draw(p, target);
}

void CThumbnailTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintPicture(p);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Qt delivers a release before and after a double click, so the owner also gets WM_TILE_CLICKED
// around a WM_OPEN_IMAGE.
void CThumbnailTile::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        SendToOwner(this, WM_TILE_CLICKED, m_index, m_id);
    QWidget::mouseReleaseEvent(e);
}

void CThumbnailTile::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // An order still being masked has no photograph yet: ask for it instead.
    if (m_ownImage == 1 && m_received == 0)
        SendToOwner(this, WM_FETCH_OWN_IMAGE, m_index, m_jobNumber);
    else
        SendToOwner(this, WM_OPEN_IMAGE, m_index, m_id);
}

// An id of -1 leaves out deleting and renaming; a tile that is not an own image either has no
// menu.
QList<int> CThumbnailTile::ContextCommands() const {
    QList<int> items;
    if (m_ownImage == 1) items << ID_TILE_FETCH;
    if (m_id != -1) items << ID_TILE_DELETE << ID_TILE_RENAME;
    return items;
}

void CThumbnailTile::contextMenuEvent(QContextMenuEvent* e) {
    const QList<int> items = ContextCommands();
    if (items.isEmpty()) return;
    QMenu menu(this);
    for (int id : items) {
        // Any id other than the first two gets the rename text, so a new command needs its own
        // case here.
        const char* key = id == ID_TILE_FETCH    ? "IDS_FETCH"
                          : id == ID_TILE_DELETE ? "IDS_DELETE"
                                                 : "IDS_RENAME";
        menu.addAction(LookupString(key))->setData(id);
    }
    QAction* chosen = menu.exec(e->globalPos() + QPoint(4, 4));
    // A menu closed without a choice returns null.
    if (chosen) RunCommand(chosen->data().toInt());
}

void CThumbnailTile::RunCommand(int command) {
    switch (command) {
    case ID_TILE_FETCH:
        SendToOwner(this, WM_FETCH_OWN_IMAGE, m_index, m_jobNumber);
        break;
    case ID_TILE_DELETE: {
        const QString blank = QStringLiteral(" ");
        if (ProgramMessageBox(LookupString("IDS_DELTE_PLAN_DATA"), &blank, MB_YESNO) == IDYES)
            PostToOwner(this, WM_DELETE_PLAN, m_index, m_id);
        break;
    }
    case ID_TILE_RENAME:
        PostToOwner(this, WM_RENAME_PLAN, m_index, m_id);
        break;
    default:
        break;
    }
}

CCaptionTile::CCaptionTile(QWidget* parent)
    : CThumbnailTile(parent), m_font(MakeFont(QStringLiteral("Arial"), 12, FW_BOLD)) {}

void CCaptionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture keeps clear of the two caption lines when there are captions.
    const bool captions = !m_caption1.isEmpty() || !m_caption2.isEmpty();
    // Comes first because it fills the whole tile and would wipe out the captions.
    PaintPicture(p, captions ? rect().adjusted(1, 1, -1, -24) : QRect());
    // The captions stand on the client area inside the frame. Glyphs taller than the
    // line pitch (Chinese) would run into the line above: they get smaller type.
    const int bottom = height() - 1; // first row of the frame
    QFont font = m_font;
    // The baselines are 10 apart, so the lower text fits once its ink rises at most 8 above its
    // baseline: 10 - 8 = 2 is more than 1, 10 - 9 is not. If no size fits, 8 pixels remains; with
    // one caption missing, the full size stays.
    for (int px = font.pixelSize(); px > 7; --px) {
        font.setPixelSize(px);
        const QFontMetrics fm(font);
        if (m_caption1.isEmpty() || m_caption2.isEmpty()) break;
        const int base1 = bottom - 22 + fm.ascent(), base2 = bottom - 12 + fm.ascent();
        if (base2 + fm.tightBoundingRect(m_caption2).top() > base1 + 1) break;
    }
    const QFontMetrics fm(font);
    // Descenders of the lower line stay above the frame.
    int lift = 0;
    const struct {
        const QString& text;
        int top;
    } lines[] = {{m_caption1, bottom - 22}, {m_caption2, bottom - 12}};
    // At height 150 bottom is 149 and the lower line starts at 137. With an ascent of 11 and ink
    // reaching 2 below the baseline it ends at 150, so the lift is 150 - 148 = 2. Both lines move
    // by the same lift, which keeps their distance.
    for (const auto& l : lines)
        if (!l.text.isEmpty())
            lift = qMax(lift, l.top + fm.ascent() + fm.tightBoundingRect(l.text).bottom() - (bottom - 1));
    p.setFont(font);
    p.setPen(ToQColor(m_caption1Color));
    p.drawText(QRect(0, bottom - 22 - lift, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, m_caption1);
    p.setPen(ToQColor(m_caption2Color));
    p.drawText(QRect(0, bottom - 12 - lift, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, m_caption2);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
