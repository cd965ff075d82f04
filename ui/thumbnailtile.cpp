#include "ui/thumbnailtile.h"

#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/report.h"
#include "platform/stringtable.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>

// Marks the tile's own handler as running for as long as it is on the stack.
class CThumbnailTile::OwnHandler {
public:
    explicit OwnHandler(CThumbnailTile* tile) : m_tile(tile) { ++m_tile->m_ownHandlers; }
    ~OwnHandler() { --m_tile->m_ownHandlers; }
    OwnHandler(const OwnHandler&) = delete;
    OwnHandler& operator=(const OwnHandler&) = delete;

private:
    CThumbnailTile* m_tile;
};

CThumbnailTile::CThumbnailTile(QWidget* parent) : QWidget(parent) {}

void ReleaseTile(CThumbnailTile* tile) {
    if (!tile) return;
    if (!tile->InOwnHandler()) {
        delete tile;
        return;
    }
    tile->hide();
    tile->deleteLater();
}

QString CThumbnailTile::ThumbnailPathFor(const QString& photoPath) {
    // Only the comparison ignores case; the folder names keep theirs. Only the file's
    // own extension is replaced: a folder named "x.jpg" stays.
    QString p = photoPath;
    if (p.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        p.replace(p.size() - 4, 4, QStringLiteral(".tbn"));
    return ResolvePathCase(p);
}

int CThumbnailTile::LoadImage(const QString& path) {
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
    p.fillRect(rect(), ToQColor(m_background));
    if (m_picture.IsEmpty()) return;
    if (area.isEmpty()) area = rect();
    // Fitted into the area, centred, never enlarged beyond 100 %.
    const QSizeF pic(m_picture.Width(), m_picture.Height());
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

void CThumbnailTile::mouseReleaseEvent(QMouseEvent* e) {
    const OwnHandler running(this);
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        SendToOwner(this, WM_TILE_CLICKED, m_index, m_id);
    QWidget::mouseReleaseEvent(e);
}

void CThumbnailTile::mouseDoubleClickEvent(QMouseEvent* e) {
    const OwnHandler running(this);
    if (e->button() != Qt::LeftButton) return;
    // An order still being masked has no photograph yet: ask for it instead.
    if (m_ownImage == 1 && m_received == 0)
        SendToOwner(this, WM_FETCH_OWN_IMAGE, m_index, m_jobNumber);
    else
        SendToOwner(this, WM_OPEN_IMAGE, m_index, m_id);
}

QList<int> CThumbnailTile::ContextCommands() const {
    QList<int> items;
    if (m_ownImage == 1) items << ID_TILE_FETCH;
    if (m_id != -1) items << ID_TILE_DELETE << ID_TILE_RENAME;
    return items;
}

void CThumbnailTile::contextMenuEvent(QContextMenuEvent* e) {
    const OwnHandler running(this);
    // The menu comes with the right button's press here, and its release then goes to the
    // menu: the tile becomes the strip's selection first, for the strip passes its
    // selection on with the tile's delete and rename.
    SendToOwner(this, WM_TILE_CLICKED, m_index, m_id);
    const QList<int> items = ContextCommands();
    if (items.isEmpty()) return;
    QMenu menu(this);
    for (int id : items) {
        const char* key = id == ID_TILE_FETCH    ? "IDS_FETCH"
                          : id == ID_TILE_DELETE ? "IDS_DELETE"
                                                 : "IDS_RENAME";
        menu.addAction(LookupString(key))->setData(id);
    }
    QAction* chosen = menu.exec(e->globalPos() + QPoint(4, 4));
    if (chosen) RunCommand(chosen->data().toInt());
}

void CThumbnailTile::RunCommand(int command) {
    const OwnHandler running(this);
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

void CCaptionTile::SetCaptions(const QString& first, const QString& second) {
    m_caption1 = first;
    m_caption2 = second;
    m_ink.clear();
    m_fallback = -1;
    // The neighbours' layout depends on these captions too.
    if (QWidget* strip = parentWidget())
        strip->update();
    else
        update();
}

bool CCaptionTile::NeedsFallbackFace() const {
    if (m_fallback < 0) {
        const QRawFont face = QRawFont::fromFont(m_font);
        m_fallback = 0;
        for (const QString* text : {&m_caption1, &m_caption2})
            for (char32_t c : text->toUcs4())
                if (!QChar::isSpace(c) && !face.supportsCharacter(c)) m_fallback = 1;
    }
    return m_fallback == 1;
}

CCaptionTile::Ink CCaptionTile::InkIn(const QFont& font) const {
    const quint64 key = (quint64(font.pixelSize()) << 16) | quint64(font.weight());
    auto it = m_ink.constFind(key);
    if (it != m_ink.constEnd()) return *it;
    Ink ink;
    const QFontMetrics fm(font);
    for (const QString* text : {&m_caption1, &m_caption2}) {
        if (text->isEmpty()) continue;
        const QRect r = fm.tightBoundingRect(ShownCaption(*text, font));
        ink.ascent = qMax(ink.ascent, -r.top());
        ink.descent = qMax(ink.descent, r.bottom() + 1);
    }
    m_ink.insert(key, ink);
    return ink;
}

QString CCaptionTile::ShownCaption(const QString& caption, const QFont& font) const {
    return QFontMetrics(font).elidedText(caption, Qt::ElideRight, CaptionRoom());
}

CCaptionLayout CCaptionTile::Layout() const {
    QList<const CCaptionTile*> strip;
    if (const QWidget* parent = parentWidget()) {
        for (const QObject* o : parent->children())
            // Tiles on their way out are hidden first; they no longer count.
            if (auto* t = qobject_cast<const CCaptionTile*>(o);
                t && !(t->isHidden() && t->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                strip.append(t);
    }
    if (!strip.contains(this)) strip.append(this);
    CCaptionLayout layout;
    layout.font = m_font;
    // Glyphs that the caption face lacks come from a fallback face without a bold
    // cut; emboldened at this size their strokes smear, so such a strip is drawn in
    // normal weight, at the same size.
    for (const CCaptionTile* t : strip)
        if (t->NeedsFallbackFace()) layout.font.setWeight(QFont::Normal);
    Ink ink;
    for (const CCaptionTile* t : strip) {
        const Ink i = t->InkIn(layout.font);
        ink.ascent = qMax(ink.ascent, i.ascent);
        ink.descent = qMax(ink.descent, i.descent);
    }
    // Inside the frame, from the bottom up: three blank rows (with one, the soft edge of a
    // descender seems to sit on the frame), the second line's descenders, its baseline, its
    // tallest glyphs, a blank row, the first line, a blank row, the picture.
    // (Ink of `ascent` rows stands on the rows above its baseline, `descent` rows from it down.)
    const int lastInside = height() - 2;
    layout.baseline2 = lastInside - 2 - ink.descent;
    layout.baseline1 = layout.baseline2 - ink.ascent - 1 - ink.descent;
    layout.pictureBottom = layout.baseline1 - ink.ascent - 2;
    return layout;
}

bool CCaptionTile::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // The tooltip holds both captions when either is cut short, else there is none.
        const QFont font = Layout().font;
        QStringList whole;
        bool elided = false;
        for (const QString* text : {&m_caption1, &m_caption2}) {
            if (text->isEmpty()) continue;
            whole << *text;
            elided = elided || ShownCaption(*text, font) != *text;
        }
        setToolTip(elided ? whole.join(QLatin1Char('\n')) : QString());
    }
    return CThumbnailTile::event(e);
}

void CCaptionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool captions = !m_caption1.isEmpty() || !m_caption2.isEmpty();
    const CCaptionLayout layout = Layout();
    // The picture keeps clear of the two caption lines when there are captions.
    PaintPicture(p, captions ? QRect(QPoint(1, 1), QPoint(width() - 2, layout.pictureBottom)) : QRect());
    p.setFont(layout.font);
    const QFontMetrics fm(layout.font);
    const struct {
        const QString& text;
        ColorRef color;
        int baseline;
    } lines[] = {{m_caption1, m_caption1Color, layout.baseline1},
                 {m_caption2, m_caption2Color, layout.baseline2}};
    for (const auto& l : lines) {
        if (l.text.isEmpty()) continue;
        const QString shown = ShownCaption(l.text, layout.font);
        p.setPen(ToQColor(l.color));
        p.drawText(QPoint((width() - fm.horizontalAdvance(shown)) / 2, l.baseline), shown);
    }
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
