/*
 * Draws list rows whose look is stored as item data, and wraps that storage in row-numbered
 * setters and getters. The list box writes roles; the delegate reads them back at painting time
 * and uses a default for a role that is not set. Row geometry runs through one chain, from
 * ItemRect to ImageRect to TextRect, which painting, eliding and tooltips share, so a tooltip
 * appears exactly when the drawn text was shortened. Image cells and the separator also enter
 * sizeHint, so row height and drawing must be changed together.
 */
#include "ui/colorlistbox.h"

#include "ui/resourcebitmap.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// An unset role gives an invalid variant, which keeps a stored 0 (black) distinct from no colour
// at all.
ColorRef RoleColor(const QModelIndex& index, int role, ColorRef fallback) {
    const QVariant v = index.data(role);
    return v.isValid() ? ColorRef(v.toInt()) : fallback;
}

// A frame `width` pixels wide just inside `r`.
void Frame(QPainter* p, const QRect& r, const QColor& c, int width) {
    for (int i = 0; i < width; ++i) {
        const QRect f = r.adjusted(i, i, -i, -i);
        // Stops once the rings meet: in a rectangle 10 x 2 the second ring would be 8 x 0.
        if (f.width() <= 0 || f.height() <= 0) break;
        p->fillRect(QRect(f.left(), f.top(), f.width(), 1), c);
        p->fillRect(QRect(f.left(), f.bottom(), f.width(), 1), c);
        p->fillRect(QRect(f.left(), f.top(), 1, f.height()), c);
        p->fillRect(QRect(f.right(), f.top(), 1, f.height()), c);
    }
}
} // namespace

// ---- delegate ----

CColorListDelegate::CColorListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CColorListDelegate::SetImageStrip(const QImage& strip, int cellWidth, int cellHeight,
                                       ColorRef maskColor) {
    // Cleared before the checks, so a null strip or a bad cell size removes the old images. A cell
    // width of 0 then tells the geometry methods that there is no strip.
    m_images.clear();
    m_cellWidth = m_cellHeight = 0;
    if (strip.isNull() || cellWidth <= 0 || cellHeight <= 0) return;
    const QImage masked = ApplyMaskColor(strip, maskColor);
    // Whole cells only: a strip 70 x 16 cut into 16 x 16 gives four images and drops the last 6
    // columns. Images are numbered along a row of cells first, then downwards.
    const int perRow = strip.width() / cellWidth, rows = strip.height() / cellHeight;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < perRow; ++c)
            m_images.push_back(masked.copy(c * cellWidth, r * cellHeight, cellWidth, cellHeight));
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
}

// Centres the cell vertically: 16 pixels in a row of 20 start 2 below its top. Without a strip the
// rectangle is empty, which makes paint skip the image.
QRect CColorListDelegate::ImageRect(const QModelIndex& index, const QRect& itemRect) const {
    if (m_cellWidth <= 0) return QRect(itemRect.left() + 2, itemRect.top(), 0, 0);
    const int indent = index.data(ROLE_INDENT).toInt();
    const int top = itemRect.top() + (itemRect.height() - m_cellHeight) / 2;
    return QRect(itemRect.left() + 2 + indent, top, m_cellWidth, m_cellHeight);
}

QRect CColorListDelegate::TextRect(const QModelIndex& index, const QRect& itemRect) const {
    const QRect img = ImageRect(index, itemRect);
    // The cell's width is reserved even for a row without an image, so texts line up. With the row
    // at 0, cells 16 wide and an indent of 10, the image starts at 12 and the text at 32; without
    // a strip the text starts at 14.
    const int left = m_cellWidth > 0 ? img.left() + m_cellWidth + 4
                                     : itemRect.left() + 4 + index.data(ROLE_INDENT).toInt();
    // Leaves 2 pixels free at the right: for a row spanning 0 to 99 and text from 32, the width is
    // 66 and the last column 97.
    QRect r(left, itemRect.top(), itemRect.right() - 2 - left + 1, itemRect.height());
    // A negative indent could push the text out of the row; the right edge stays where it is.
    if (r.left() < itemRect.left()) r.setLeft(itemRect.left());
    return r;
}

QSize CColorListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int h = m_rowHeight;
    if (h <= 0) {
        const QVariant f = index.data(Qt::FontRole);
        const QFontMetrics fm(f.isValid() ? f.value<QFont>() : option.font);
        // A font 15 high beside cells 16 high gives max(19, 18) = 19.
        h = std::max(fm.height() + 4, m_cellHeight + 2);
    }
    // Added to a fixed row height too. ItemRect takes the same 4 pixels off again and paint fills
    // them, so the three values must agree.
    if (index.row() == m_separatorAfter) h += 4;
    return QSize(option.rect.width() > 0 ? option.rect.width() : 100, h);
}

QRect CColorListDelegate::ItemRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QRect item = option.rect;
    if (index.row() == m_separatorAfter) item.setBottom(item.bottom() - 4);
    return item;
}

QFont CColorListDelegate::RowFont(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant f = index.data(Qt::FontRole);
    return f.isValid() ? f.value<QFont>() : option.font;
}

QString CColorListDelegate::ShownText(const QStyleOptionViewItem& option, const QModelIndex& index,
                                      const QRect& itemRect) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Measured in the font paint uses; another font would cut the text at the wrong place.
    return QFontMetrics(RowFont(option, index))
        .elidedText(text, Qt::ElideRight, TextRect(index, itemRect).width());
}

QString CColorListDelegate::ToolTipText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    return ShownText(option, index, ItemRect(option, index)) == text ? QString() : text;
}

void CColorListDelegate::PaintText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index,
                                   const QRect& itemRect) const {
    p->drawText(TextRect(index, itemRect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                ShownText(option, index, itemRect));
}

bool CColorListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // False leaves other help events unhandled here.
    if (!event || !view || event->type() != QEvent::ToolTip) return false;
    const QString tip = index.isValid() ? ToolTipText(option, index) : QString();
    if (tip.isEmpty()) {
        // A row shown whole needs no tooltip; one left over from another row goes.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The row's rectangle is passed along so that the tooltip goes away when the mouse leaves the
    // row.
    QToolTip::showText(event->globalPos(), tip, view, view->visualRect(index));
    return true;
}

void CColorListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!index.isValid() || index.model()->rowCount(index.parent()) == 0) return;
    p->save();
    const QRect item = ItemRect(option, index);
    if (index.row() == m_separatorAfter) {
        // Lies below the item rectangle, out of reach of the row's fill and frame. In a row 24
        // high the item covers 0 to 19, the white band 20 to 23 and the grey line is at 21.
        const QRect sep(item.left(), item.bottom() + 1, item.width(), 4);
        p->fillRect(sep, QColor(0xFF, 0xFF, 0xFF));
        p->fillRect(QRect(sep.left() + 2, sep.top() + 1, sep.width() - 4, 1), QColor(0x80, 0x80, 0x80));
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool focus = option.state & QStyle::State_HasFocus;
    const QRect imageRect = ImageRect(index, item);
    const QRect textRect = TextRect(index, item);
    const QRect area = m_onlyText ? textRect : item;
    const QColor selColor = ToQColor(RoleColor(index, ROLE_SEL_COLOR, kDefaultSel));

    p->fillRect(area, ToQColor(RoleColor(index, ROLE_BK_COLOR, kDefaultBk)));
    const QVariant imageData = index.data(ROLE_IMAGE);
    const int image = imageData.isValid() ? imageData.toInt() : -1;
    if (!imageRect.isEmpty() && image >= 0 && image < int(m_images.size())) {
        // With a fixed row height a cell may be taller than its row; the clip keeps it off the
        // neighbours.
        p->setClipRect(item);
        p->drawImage(imageRect.topLeft(), m_images[size_t(image)]);
        // The selection frame surrounds just the text in this mode, so the image is tinted
        // instead; alpha 80 of 255 lets it show through.
        if (selected && m_onlyText)
            p->fillRect(imageRect, QColor(selColor.red(), selColor.green(), selColor.blue(), 80));
        p->setClipping(false);
    }
    p->setFont(RowFont(option, index));
    // Without a selected-text colour of its own a row keeps its text colour: the
    // selection is only a frame, so highlight-white text would vanish on light rows.
    const ColorRef text = RoleColor(index, ROLE_TEXT_COLOR, kDefaultText);
    p->setPen(ToQColor(selected ? RoleColor(index, ROLE_SEL_TEXT_COLOR, text) : text));
    PaintText(p, option, index, item);
    // Drawn last, so that fill, image and text cannot cover it.
    if (selected || focus) Frame(p, area, selColor, 2);
    p->restore();
}

// ---- list box ----

CColorListBox::CColorListBox(QWidget* parent)
    : QListWidget(parent), m_delegate(new CColorListDelegate(this)) {
    // The view does not take ownership of a delegate; this one is freed as a child of the list.
    setItemDelegate(m_delegate);
    // Fonts and the separator can make rows differ in height, so the view must ask for each size.
    setUniformItemSizes(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0xAC, 0xA8, 0x99)); // the panels' frame colour
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

void CColorListBox::contextMenuEvent(QContextMenuEvent* event) {
    // An accepted event is not passed on to the parent widget, whose menu could otherwise open.
    event->accept();
}

void CColorListBox::SetImageStrip(const QImage& strip, int cellWidth, int cellHeight, ColorRef maskColor) {
    m_delegate->SetImageStrip(strip, cellWidth, cellHeight, maskColor);
    // The cell height enters sizeHint, so rows need a new layout and not just a repaint.
    doItemsLayout();
    viewport()->update();
}

int CColorListBox::AddString(const QString& text) {
    addItem(text);
    return count() - 1;
}

int CColorListBox::GetCurSel() const {
    const QListWidgetItem* it = currentItem();
    // The current item can be unselected, for instance after clearSelection, and then counts as no
    // selection.
    return it && it->isSelected() ? row(it) : -1;
}

void CColorListBox::SetCurSel(int r) {
    // Keeps a selection made by code from reaching slots connected to the list's own signals, such
    // as currentRowChanged.
    const QSignalBlocker block(this);
    if (r < 0 || r >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(r);
}

void CColorListBox::SetRole(int r, int role, const QVariant& value) {
    // item() gives null for a row out of range, which makes the setters below do nothing there.
    if (QListWidgetItem* it = item(r)) it->setData(role, value);
}

QVariant CColorListBox::Role(int r, int role) const {
    const QListWidgetItem* it = item(r);
    return it ? it->data(role) : QVariant();
}

void CColorListBox::SetItemTextColor(int r, ColorRef c) {
    // Colours are stored as int because RoleColor and OrDefault read them back with toInt.
    SetRole(r, ROLE_TEXT_COLOR, int(c));
}
void CColorListBox::SetItemHighlightTextColor(int r, ColorRef c) {
    SetRole(r, ROLE_SEL_TEXT_COLOR, int(c));
}
void CColorListBox::SetItemBkColor(int r, ColorRef c) {
    SetRole(r, ROLE_BK_COLOR, int(c));
}
void CColorListBox::SetItemHighlightColor(int r, ColorRef c) {
    SetRole(r, ROLE_SEL_COLOR, int(c));
}
void CColorListBox::SetItemImage(int r, int imageIndex) {
    // An index outside the strip is accepted here; paint then draws no image.
    SetRole(r, ROLE_IMAGE, imageIndex);
}
void CColorListBox::SetItemIndent(int r, int indent) {
    SetRole(r, ROLE_INDENT, indent);
}
void CColorListBox::SetItemFont(int r, const QFont& font) {
    SetRole(r, Qt::FontRole, font);
}

static ColorRef OrDefault(const QVariant& v, ColorRef d) {
    return v.isValid() ? ColorRef(v.toInt()) : d;
}
ColorRef CColorListBox::ItemTextColor(int r) const {
    return OrDefault(Role(r, ROLE_TEXT_COLOR), CColorListDelegate::kDefaultText);
}
ColorRef CColorListBox::ItemHighlightTextColor(int r) const {
    // Falls back to the row's own text colour, as paint does, and not to kDefaultSelText.
    return OrDefault(Role(r, ROLE_SEL_TEXT_COLOR), ItemTextColor(r));
}
int CColorListBox::ItemImage(int r) const {
    const QVariant v = Role(r, ROLE_IMAGE);
    return v.isValid() ? v.toInt() : -1;
}
int CColorListBox::ItemIndent(int r) const {
    // An unset role converts to 0, which is also the indent the delegate uses for it.
    return Role(r, ROLE_INDENT).toInt();
}
