#pragma once
// The owner-drawn list of the painting workspace. Every row carries its own
// look: text colour, selected-text colour, background colour, selection colour,
// image (index into the list's image strip, -1 none), font and indent. The
// selection is shown by a 2-pixel frame in the selection colour around the
// row's unchanged background; so is the focus. The list shows no context menu.
//
// The drawing lives in CColorListDelegate, so a drop-down list (QComboBox) can
// show the same rows: give its view the delegate and use the same item roles.
//
// A row's text is drawn on one line; one too wide for its row ends with "…" and
// the whole text is the row's tooltip.
#include "platform/colors.h"

#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <vector>

// Item data roles of a row's look (Qt::FontRole holds its font).
enum ColorListRole : int {
    ROLE_TEXT_COLOR = Qt::UserRole + 100,
    ROLE_SEL_TEXT_COLOR,
    ROLE_BK_COLOR,
    ROLE_SEL_COLOR,
    ROLE_IMAGE,
    ROLE_INDENT,
};

class CColorListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Defaults for attributes a row does not set (the selected-text colour
    // defaults to the row's text colour).
    static constexpr ColorRef kDefaultText = 0x000000;
    // The classic highlight text; paint() itself falls back to the row's text colour.
    static constexpr ColorRef kDefaultSelText = 0xFFFFFF;
    static constexpr ColorRef kDefaultBk = 0xFFFFFF;
    static constexpr ColorRef kDefaultSel = 0x800000; // classic highlight, blue 128

    explicit CColorListDelegate(QObject* parent = nullptr);

    // The strip is cut into cellWidth x cellHeight images; pixels of `maskColor`
    // (kNoColor: none) are transparent.
    void SetImageStrip(const QImage& strip, int cellWidth, int cellHeight, ColorRef maskColor = kNoColor);
    // Rows are this high (0: from the font and the image).
    void SetRowHeight(int height) { m_rowHeight = height; }
    // Fill and frame only the text rectangle instead of the whole row.
    void SetHighlightOnlyText(bool on) { m_onlyText = on; }
    bool HighlightOnlyText() const { return m_onlyText; }
    // A 4-pixel separator is drawn under this row (-1: none).
    void SetSeparatorAfter(int row) { m_separatorAfter = row; }

    // The image and text rectangles of a row drawn into `itemRect`.
    QRect ImageRect(const QModelIndex& index, const QRect& itemRect) const;
    QRect TextRect(const QModelIndex& index, const QRect& itemRect) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The font a row is drawn in.
    static QFont RowFont(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The row's text as drawn into `itemRect`: elided with "…" when it is wider.
    QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& itemRect) const;
    // The tooltip of a row: its whole text when the row shows less of it, else empty.
    virtual QString ToolTipText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    // The row's rectangle without the separator drawn under it.
    QRect ItemRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Draws the row's text into its text rectangle with the painter's font and pen.
    virtual void PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                           const QRect& itemRect) const;

private:
    std::vector<QImage> m_images;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_rowHeight = 0;
    bool m_onlyText = false;
    int m_separatorAfter = -1;
};

class CColorListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CColorListBox(QWidget* parent = nullptr);

    CColorListDelegate* Delegate() const { return m_delegate; }
    void SetImageStrip(const QImage& strip, int cellWidth, int cellHeight, ColorRef maskColor = kNoColor);

    // Appends a row; answers its index.
    int AddString(const QString& text);
    // -1 without a selection.
    int GetCurSel() const;
    void SetCurSel(int row);

    // Look of one row; out-of-range rows are ignored.
    void SetItemTextColor(int row, ColorRef colour);
    void SetItemHighlightTextColor(int row, ColorRef colour);
    void SetItemBkColor(int row, ColorRef colour);
    void SetItemHighlightColor(int row, ColorRef colour);
    void SetItemImage(int row, int imageIndex);
    void SetItemIndent(int row, int indent);
    void SetItemFont(int row, const QFont& font);

    ColorRef ItemTextColor(int row) const;
    ColorRef ItemHighlightTextColor(int row) const;
    int ItemImage(int row) const;
    int ItemIndent(int row) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetRole(int row, int role, const QVariant& value);
    QVariant Role(int row, int role) const;

    CColorListDelegate* m_delegate;
};
