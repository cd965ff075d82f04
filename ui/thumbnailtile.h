#pragma once
// A picture tile of a thumbnail strip. It shows the thumbnail X.tbn that lies
// beside the photograph X.jpg (never the photograph itself) and reports clicks,
// double-clicks and its context-menu commands to its strip.
#include "platform/colors.h"
#include "platform/dib.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QWidget>

// Context-menu commands of a tile.
inline constexpr int ID_TILE_FETCH = 1065;
inline constexpr int ID_TILE_DELETE = 1059;
inline constexpr int ID_TILE_RENAME = 1264;

class CThumbnailTile : public QWidget {
    Q_OBJECT
public:
    explicit CThumbnailTile(QWidget* parent = nullptr);

    // Loads the thumbnail of a photograph path (.jpg -> .tbn beside it) or a BMP picture.
    // 1 when a picture was loaded; 0 leaves the tile empty.
    int LoadImage(const QString& path);
    // The thumbnail file that LoadImage looks for.
    static QString ThumbnailPathFor(const QString& photoPath);

    const QString& Path() const { return m_path; }
    bool HasPicture() const { return !m_picture.IsEmpty(); }
    const Dib& Picture() const { return m_picture; }

    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int OwnImage() const { return m_ownImage; }
    void SetOwnImage(int flag) { m_ownImage = flag; }
    // The order this own-image tile stands for: its job number, whether its image arrived,
    // and its order date (an OLE date), which the server asks for with the job number. The
    // order record itself belongs to the service, a floor above the tiles; a tile keeps
    // only what it is asked about, zero until set (not received, job number 0).
    void SetOrder(int jobNumber, int received, double orderDate = 0.0) {
        m_jobNumber = jobNumber;
        m_received = received;
        m_orderDate = orderDate;
    }
    int JobNumber() const { return m_jobNumber; }
    int Received() const { return m_received; }
    double OrderDate() const { return m_orderDate; }
    void SetBackground(ColorRef color) { m_background = color; }

    // The items the context menu would hold (command ids), in menu order.
    QList<int> ContextCommands() const;
    // Runs a context-menu command as if chosen from the menu.
    void RunCommand(int command);
    // True while a handler of the tile's own input is on the stack (its double-click asking
    // for an order, a command of its menu): what it set off may rebuild the strip under it.
    bool InOwnHandler() const { return m_ownHandlers > 0; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Draws the picture fitted into `area` (the client area by default), centred.
    void PaintPicture(QPainter& p, QRect area = QRect());

private:
    class OwnHandler;

    QString m_path;
    Dib m_picture;
    int m_index = -1;
    int m_id = -1;
    int m_ownImage = 0;
    int m_jobNumber = 0;
    int m_received = 0;
    double m_orderDate = 0.0;
    ColorRef m_background = 0xFFFFFF;
    int m_ownHandlers = 0;
};

// Lets a tile of a strip being rebuilt go: at once, so that a rebuild never holds the old
// tiles beside the new ones, but a tile whose own handler is on the stack is hidden and goes
// when the event loop has it back.
void ReleaseTile(CThumbnailTile* tile);

// Where a tile draws its two captions and how: the font, the baselines of the two
// lines, and the bottom row of the picture above them.
struct CCaptionLayout {
    QFont font;
    int baseline1 = 0;
    int baseline2 = 0;
    int pictureBottom = 0;
};

// A tile with two captions under its picture. All caption tiles of one strip share
// one type size and one pair of baselines, set by the tallest and deepest glyphs
// among their captions, so every caption stands whole inside its tile's frame. A
// caption wider than the tile ends with "…" and the tile's tooltip holds both whole.
class CCaptionTile : public CThumbnailTile {
    Q_OBJECT
public:
    explicit CCaptionTile(QWidget* parent = nullptr);
    void SetCaptions(const QString& first, const QString& second);
    void SetCaption2(const QString& text) { SetCaptions(m_caption1, text); }
    void SetCaption2Color(ColorRef color) {
        m_caption2Color = color;
        update();
    }
    const QString& Caption1() const { return m_caption1; }
    const QString& Caption2() const { return m_caption2; }
    ColorRef Caption2Color() const { return m_caption2Color; }

    // The layout shared with the caption tiles beside this one in its strip.
    CCaptionLayout Layout() const;
    // Width a caption may take: the client area inside the frame less 2 pixels a side.
    int CaptionRoom() const { return width() - 6; }
    // The caption as drawn: elided with "…" when wider than the room.
    QString ShownCaption(const QString& caption, const QFont& font) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Ink of this tile's captions in a font: above and below the baseline.
    struct Ink {
        int ascent = 0, descent = 0;
    };
    Ink InkIn(const QFont& font) const;
    // True when a caption holds characters that the caption face lacks.
    bool NeedsFallbackFace() const;

    QString m_caption1, m_caption2;
    ColorRef m_caption1Color = 0x323232;
    ColorRef m_caption2Color = 0x323232;
    QFont m_font;
    // Measurements of the captions, kept until they change.
    mutable QHash<quint64, Ink> m_ink;
    mutable int m_fallback = -1;
};
