/*
 * Creates the main window's controls from the rows of the dialog template, gives them their fixed
 * looks and offers one set of row functions for list boxes and combo boxes alike. MakeMainControl
 * picks the widget class by id, and SetUpControls adds pictures and styles once the controls
 * exist. Rows travel as CColorListRow: the adding functions draw a row and store it whole with its
 * item, and ListRow hands it back. The functions that change rows or the selection hold back the
 * widget's signals, so a caller must itself start whatever should follow.
 */
#include "app/maindlg_controls.h"

#include "app/maindlg.h"
#include "app/maindlg_template.h"
#include "platform/fonts.h"
#include "platform/syscolors.h"
#include "ui/imagebutton.h"
#include "ui/resizectrl.h"
#include "ui/resourcebitmap.h"
#if __has_include("ui/web/htmlctrl.h")
#include "ui/web/htmlctrl.h"
// Set when the browser control's header is there at build time. Without it the help functions
// below still exist but do nothing, so callers need no condition of their own.
#define PINTAVO_HAS_BROWSER 1
#endif

#include "ui/colorlabel.h"
#include "ui/colorlistbox.h"
#include "ui/colorswatch.h"
#include "ui/elidedcombobox.h"
#include "ui/imageradiobutton.h"
#include "ui/notifystatic.h"
#include "ui/panelstatic.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
// One past Qt::UserRole, for the stored row of a list box. Combo boxes keep theirs under
// Qt::UserRole itself, the default of addItem, so ListRow has to read the two differently.
enum Role { kRowData = Qt::UserRole + 1 };

// The software name: white bold letters on the dialog's grey, with a 3-D edge
// of 0x969696 and the button-shadow colour.
class CSoftwareNameLabel : public QLabel {
public:
    explicit CSoftwareNameLabel(QWidget* parent) : QLabel(parent) {
        setFont(MakeFont(QStringLiteral("Arial"), 30, FW_BOLD));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The whole area is filled here because the base class's painting is not called.
        p.fillRect(rect(), QColor(0xD1, 0xD1, 0xD1));
        p.setFont(font());
        const QRect r = rect();
        // The text is drawn three times from back to front: the shadow 2 pixels down and right,
        // the edge 1 pixel, then the white letters. In another order the shadow would cover the
        // letters.
        p.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        p.drawText(r.translated(2, 2), Qt::AlignCenter, text());
        p.setPen(QColor(0x96, 0x96, 0x96));
        p.drawText(r.translated(1, 1), Qt::AlignCenter, text());
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text());
    }
};

// Ids that MakeMainControl turns into CImageButton. A new picture button must be listed here, or
// it gets no such widget and the functions that look for a CImageButton under its id pass it over.
bool IsImageButton(int id) {
    switch (id) {
    case IDC_PRINT_SAVE:
    case IDC_PRINT_PRINT:
    case IDC_LAYOUT_IMAGE:
    case IDC_LAYOUT_AFTER:
    case IDC_LAYOUT_BEFORE:
    case IDC_IMAGES:
    case IDC_PAINT:
    case IDC_PRINT:
    case IDC_ELEMENTS:
    case IDC_HELP:
    case IDC_COLOR_MAPS:
    case IDC_COMBINATIONS:
    case IDC_COLOR_WASH:
    case IDC_SEARCH:
    case IDC_TO_MEM:
    case IDC_SAVE_PLAN:
    case IDC_UNDO:
    case IDC_RESTORE_PHOTO:
    case IDC_BROWSE_SAMPLES:
    case IDC_BROWSE_OWN:
        return true;
    default:
        return false;
    }
}

// Radio groups of the picture buttons: the view row, the browse choice, the palette modes, the layouts.
int RadioGroupOf(int id) {
    // Buttons with the same number release each other when one is pressed. 0 means no group, which
    // makes MakeMainControl create a plain push button.
    switch (id) {
    case IDC_IMAGES:
    case IDC_PAINT:
        return 1;
    case IDC_BROWSE_SAMPLES:
    case IDC_BROWSE_OWN:
        return 2;
    case IDC_COLOR_MAPS:
    case IDC_COMBINATIONS:
    case IDC_COLOR_WASH:
        return 3;
    case IDC_LAYOUT_BEFORE:
    case IDC_LAYOUT_AFTER:
    case IDC_LAYOUT_IMAGE:
        return 4;
    default:
        return 0;
    }
}

// Part rows carry three columns (part, colour, card) separated by tabs; they are
// drawn under the three captions above the list. A column too narrow for its text
// ends with "…", and the row's tooltip then holds all three texts whole.
class CPartListDelegate : public CColorListDelegate {
public:
    using CColorListDelegate::CColorListDelegate;

    // Measures the columns as PaintText lays them out, so a tooltip appears just when a text is
    // cut off. Rows without a tab are left to the base class.
    QString ToolTipText(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains(QLatin1Char('\t'))) return CColorListDelegate::ToolTipText(option, index);
        const QStringList cols = text.split(QLatin1Char('\t'));
        // Outside painting there is no painter to ask for the font, so it comes from the row
        // itself. It has to match the one PaintText draws with.
        const QFontMetrics fm(RowFont(option, index));
        const QRect item = ItemRect(option, index);
        for (int i = 0; i < 3 && i < cols.size(); ++i)
            if (fm.horizontalAdvance(cols[i]) > PartColumnRect(item, i).width())
                return cols.join(QLatin1Char('\n'));
        return QString();
    }

protected:
    void PaintText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const QRect& item) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains(QLatin1Char('\t'))) {
            CColorListDelegate::PaintText(p, option, index, item);
            return;
        }
        const QStringList cols = text.split(QLatin1Char('\t'));
        const QFontMetrics fm(p->font());
        // Bounded on both sides: a row with fewer texts leaves columns empty, and a fourth text
        // would not be drawn.
        for (int i = 0; i < 3 && i < cols.size(); ++i) {
            const QRect r = PartColumnRect(item, i);
            p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        fm.elidedText(cols[i], Qt::ElideRight, r.width()));
        }
    }
};

CColorLabel* MakeLabel(QWidget* parent, ColorRef background, int height = 14, int weight = FW_NORMAL) {
    auto* l = new CColorLabel(parent);
    l->SetBkColor(background);
    l->setFont(MakeFont(QStringLiteral("Arial"), height, weight));
    return l;
}
} // namespace

// Gives the place of one column within a row, for measuring and drawing alike. With stops at 100
// and 180 in a row starting at 0, column 1 runs from 103 to 178, 76 pixels wide. A column number
// outside 0 to 2 is moved to the nearest one.
QRect PartColumnRect(const QRect& row, int column) {
    const int stops[] = {0, kPartColumn2, kPartColumn3, row.width()};
    column = std::clamp(column, 0, 2);
    // 3 pixels in from the column's start, 1 before the next one.
    const int left = row.left() + stops[column] + 3, right = row.left() + stops[column + 1] - 2;
    // The right edge is inclusive, hence the + 1. A row narrower than the column's start would
    // give a negative width, which becomes 0.
    return QRect(left, row.top(), std::max(0, right - left + 1), row.height());
}

// Returns the widget for a template row, owned by the parent, or null for an id that has no
// special class here. The caller has to handle null.
QWidget* MakeMainControl(const DlgItemTemplate& row, QWidget* parent) {
    const int id = row.id;
    if (IsImageButton(id)) {
        const int group = RadioGroupOf(id);
        auto* b = new CImageButton(parent, group ? BS_AUTORADIOBUTTON : BS_PUSHBUTTON);
        b->SetRadioGroup(group);
        // The buttons can be reached with the Tab key, but a click does not move the focus to
        // them.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    }
    switch (id) {
    case IDC_LEFT_PANEL:
    case IDC_RIGHT_PANEL: {
        auto* p = new CPanelStatic(parent);
        p->SetColor(0xE6E6E6);
        return p;
    }
    case IDC_PALETTE_LABEL:
        return MakeLabel(parent, 0xE6E6E6, 14, FW_BOLD);
    case IDC_CAPTION_PART:
    case IDC_CAPTION_COLOR:
    case IDC_CAPTION_CARD:
        return MakeLabel(parent, 0xE6E6E6, 12, FW_BOLD);
    case IDC_CAPTION_PROVIDER:
    case IDC_CAPTION_CONTACT:
        return MakeLabel(parent, 0xD1D1D1);
    case IDC_DISCLAIMER: {
        // Arial 14, light weight, grey text on the dialog's grey.
        auto* l = new QLabel(parent);
        l->setFont(MakeFont(QStringLiteral("Arial"), 14, 100));
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, ToQColor(0xD1D1D1));
        pal.setColor(QPalette::WindowText, ToQColor(0x646464));
        l->setPalette(pal);
        // A QLabel does not paint its background by default, so the grey set in the palette would
        // not show without this.
        l->setAutoFillBackground(true);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        return l;
    }
    case IDC_SOFTWARE_NAME:
        return new CSoftwareNameLabel(parent);
    case IDC_LOGO1:
    case IDC_LOGO2:
    case IDC_PATTERN_PICTURE: {
        auto* l = new CNotifyStatic(parent);
        l->setAlignment(Qt::AlignCenter);
        // The hand marks the two logos as links; the pattern picture shares their class but not
        // the pointer.
        if (id != IDC_PATTERN_PICTURE) l->setCursor(Qt::PointingHandCursor);
        return l;
    }
    case IDC_START_PICTURE:
    case IDC_DARK_PICTURE:
    case IDC_LIGHT_PICTURE:
    case IDC_OWN_PICTURE: {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignCenter);
        return l;
    }
    case IDC_BASE_RADIO:
    case IDC_TOP_RADIO: {
        auto* r = new CImageRadioButton(parent, true);
        r->setFont(MakeFont(QStringLiteral("Arial"), 14));
        return r;
    }
    case IDC_BASE_SWATCH:
    case IDC_TOP_SWATCH:
        return new CColorSwatch(parent);
    case IDC_PALETTE_LIST:
    case IDC_PATTERN_LIST:
        return new CElidedComboBox(parent);
    case IDC_COLOR_LIST:
    case IDC_PART_LIST:
    case IDC_CATEGORY_LIST: {
        auto* l = new CColorListBox(parent);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // setItemDelegate does not take ownership, so the list is passed as parent to have the
        // delegate deleted with it.
        if (id == IDC_PART_LIST) l->setItemDelegate(new CPartListDelegate(l));
        return l;
    }
    default:
        return nullptr;
    }
}

// Puts the browser control in the place of the template's placeholder. Returns null if that fails
// or if there is no browser; NavigateHelpView accepts null and then does nothing.
QWidget* CreateHelpView(CMainDlg* dlg, QWidget* client, int placeholderId) {
#ifdef PINTAVO_HAS_BROWSER
    auto* view = new CMyHtmlCtrl(client);
    if (!view->ReplacePlaceholder(placeholderId, client)) {
        delete view;
        return nullptr;
    }
    Q_UNUSED(dlg);
    return view;
#else
    Q_UNUSED(dlg);
    Q_UNUSED(client);
    Q_UNUSED(placeholderId);
    return nullptr;
#endif
}

void NavigateHelpView(QWidget* helpView, const QString& url) {
#ifdef PINTAVO_HAS_BROWSER
    if (auto* v = qobject_cast<CHtmlCtrl*>(helpView)) v->Navigate(url);
#else
    Q_UNUSED(helpView);
    Q_UNUSED(url);
#endif
}

// Must run after the controls are created and have their size, because the pictures are scaled to
// their labels here once. Controls that are missing are skipped.
void SetUpControls(CMainDlg* dlg) {
    QWidget* c = dlg->Client();
    if (auto* l = DlgItemAs<CColorListBox>(c, IDC_COLOR_LIST)) {
        l->Delegate()->SetImageStrip(LoadResourceBitmap(174), 35, 20);
        l->setFrameShadow(QFrame::Sunken);
        l->setStyleSheet(QStringLiteral("QListWidget{background:#D4D0C8;}"));
    }
    if (auto* l = DlgItemAs<CColorListBox>(c, IDC_PART_LIST))
        l->setStyleSheet(QStringLiteral("QListWidget{background:#D4D0C8;}"));
    if (auto* l = DlgItemAs<CColorListBox>(c, IDC_CATEGORY_LIST)) {
        l->Delegate()->SetImageStrip(LoadResourceBitmap(215), 40, 40, 0x000000);
        l->setStyleSheet(QStringLiteral("QListWidget{background:#E6E6E6;border:none;}"));
    }
    if (auto* l = DlgItemAs<CColorLabel>(c, IDC_PALETTE_LABEL)) l->SetBkColor(0xE6E6E6);
    // Pictures: the start page's house, the own images' camera, and two rows of chips
    // either side of the painting tools.
    auto picture = [c](int id, const QImage& img) {
        // A 400 x 300 picture in a 200 x 200 label becomes 200 x 150, since the proportions are
        // kept. A picture that could not be loaded leaves the label as it is.
        if (auto* l = DlgItemAs<QLabel>(c, id); l && !img.isNull())
            l->setPixmap(
                QPixmap::fromImage(img.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    };
    picture(IDC_START_PICTURE, LoadResourceBitmap(201));
    picture(IDC_OWN_PICTURE, LoadResourceBitmap(205));
    picture(IDC_DARK_PICTURE, LoadResourceBitmap(202));
    picture(IDC_LIGHT_PICTURE, LoadResourceBitmap(203));
}

void SetUpMainButton(CMainDlg* dlg, int id, int normal, int pressed, int disabled) {
    if (auto* b = DlgItemAs<CImageButton>(dlg->Client(), id)) SetUpImageButton(b, normal, pressed, disabled);
}

// Translates a key press into a command id, or 0 if the key is none of ours. The modifiers must
// match exactly, so Ctrl+Shift+P is not taken for Ctrl+P.
int AcceleratorCommand(QKeyCombination key) {
    // The keypad flag is removed because Qt can set it for arrow keys, which would then fail the
    // test for no modifier.
    const Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_I:
            return ID_SHOP_IDENTITY;
        case Qt::Key_P:
            return ID_PRINT;
        case Qt::Key_T:
            return ID_CTRL_T;
        default:
            return 0;
        }
    }
    if (mods == Qt::NoModifier) {
        if (key.key() == Qt::Key_Left) return ID_KEY_LEFT;
        if (key.key() == Qt::Key_Right) return ID_KEY_RIGHT;
    }
    return 0;
}

// BuildMenu asks this to enable an item and OnCommand asks it before acting. Returning false for
// an id would therefore also stop its button and its key.
bool CommandAvailable(int) {
    // Every command of the menu has its window now.
    return true;
}

std::unique_ptr<CResizeCtrl> MakeResizeCtrl(QWidget* window, const std::vector<ResizeAnchor>& anchors) {
    auto r = std::make_unique<CResizeCtrl>();
    r->Create(window, true, 100);
    for (const ResizeAnchor& a : anchors)
        r->Add(a.id, a.left, a.top, a.width, a.height);
    r->SetMinTrackSizeFromWindow();
    return r;
}

// --- list rows ------------------------------------------------------------------------------------

Q_DECLARE_METATYPE(CColorListRow)

int ColorLuma(ColorRef color) {
    // The weights add up to 1000, so the result lies between 0 and 255. Pure red gives 255 * 299 /
    // 1000 = 76 and pure green 149, which is why IsDarkColor, with its limit of 90, calls red dark
    // and green not.
    return (GetRValue(color) * 299 + GetGValue(color) * 587 + GetBValue(color) * 114) / 1000;
}

bool IsDarkColor(ColorRef color) {
    return ColorLuma(color) < 90;
}

namespace {
QFont ListFont() {
    return MakeFont(QStringLiteral("Arial"), 14);
}

// White names on the palest colours and black names (painted part rows) on the
// darkest cannot be read: those rows get dark or light text.
ColorRef ReadableTextColor(const CColorListRow& row) {
    // Just pure white and pure black are adjusted; another text colour is taken as chosen on
    // purpose. Without a background (-1) there is nothing to compare with.
    if ((row.textColor != 0xFFFFFF && row.textColor != 0x000000) || row.background == -1)
        return row.textColor;
    // White on 0xE6E6E6, luma 230, turns into dark grey; on a background of luma 170 or less it
    // stays white.
    if (row.textColor == 0xFFFFFF) return ColorLuma(row.background) > 170 ? 0x323232 : row.textColor;
    return IsDarkColor(row.background) ? 0xD1D1D1 : row.textColor;
}

// Gives an existing item its look, for new and replaced rows alike. A colour of -1 is not set, so
// the item keeps the list's default. The index must be valid, as it is not checked here.
void ApplyRowLook(CColorListBox* l, int index, const CColorListRow& row) {
    l->item(index)->setText(row.text);
    if (row.textColor != -1) l->SetItemTextColor(index, ReadableTextColor(row));
    if (row.selectedTextColor != -1) l->SetItemHighlightTextColor(index, row.selectedTextColor);
    if (row.background != -1) l->SetItemBkColor(index, row.background);
    if (row.selectionColor != -1) l->SetItemHighlightColor(index, row.selectionColor);
    l->SetItemImage(index, row.imageIndex);
    l->SetItemIndent(index, row.indent);
    l->SetItemFont(index, ListFont());
    // The row is stored as it was given, with its original text colour and not the adjusted one,
    // so ListRow returns exactly what the caller passed in.
    l->item(index)->setData(kRowData, QVariant::fromValue(row));
}
} // namespace

// Signals are held back because clearing would report a changed selection to handlers while the
// list is being rebuilt.
void ClearListRows(QWidget* list) {
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        QSignalBlocker block(l);
        l->clear();
        // The view keeps its scroll offset across a clear; new rows must show from the first.
        l->verticalScrollBar()->setValue(0);
        l->horizontalScrollBar()->setValue(0);
    } else if (auto* c = qobject_cast<QComboBox*>(list)) {
        QSignalBlocker block(c);
        c->clear();
    }
}

void AddListRow(QWidget* list, const CColorListRow& row) {
    if (auto* l = qobject_cast<CColorListBox*>(list)) {
        QSignalBlocker block(l);
        ApplyRowLook(l, l->AddString(row.text), row);
    } else if (auto* c = qobject_cast<QComboBox*>(list)) {
        QSignalBlocker block(c);
        // A combo box shows just the text; the rest of the row is kept as item data for ListRow.
        c->addItem(row.text, QVariant::fromValue(row));
    }
}

void SetListRows(QWidget* list, const std::vector<CColorListRow>& rows) {
    ClearListRows(list);
    for (const auto& r : rows)
        AddListRow(list, r);
}

// Swaps the item for a new one instead of changing it, so that no colour of the old row remains
// where the new row has -1. Other rows keep their index. The selection can be lost or moved, so a
// caller that needs it must set it again, as ReloadPartsKeepingColours does.
void ReplaceListRow(QWidget* list, int index, const CColorListRow& row) {
    if (auto* l = qobject_cast<CColorListBox*>(list)) {
        if (index < 0 || index >= l->count()) return;
        QSignalBlocker block(l);
        // takeItem removes the item from the list but leaves it to the caller to delete.
        delete l->takeItem(index);
        l->insertItem(index, row.text);
        ApplyRowLook(l, index, row);
    }
}

// An index out of range or a widget of another kind gives a default row, so callers may pass the
// -1 of ListSelection directly.
CColorListRow ListRow(const QWidget* list, int index) {
    if (auto* l = qobject_cast<const QListWidget*>(list)) {
        if (index >= 0 && index < l->count()) return l->item(index)->data(kRowData).value<CColorListRow>();
    } else if (auto* c = qobject_cast<const QComboBox*>(list)) {
        if (index >= 0 && index < c->count()) return c->itemData(index).value<CColorListRow>();
    }
    return {};
}

int ListCount(const QWidget* list) {
    if (auto* l = qobject_cast<const QListWidget*>(list)) return l->count();
    if (auto* c = qobject_cast<const QComboBox*>(list)) return c->count();
    return 0;
}

int ListSelection(const QWidget* list) {
    if (auto* l = qobject_cast<const QListWidget*>(list)) {
        const QListWidgetItem* cur = l->currentItem();
        // In Qt the current item need not be selected: it may just hold the keyboard focus. Such
        // an item counts as no selection, -1.
        return cur && cur->isSelected() ? l->row(cur) : -1;
    }
    if (auto* c = qobject_cast<const QComboBox*>(list)) return c->currentIndex();
    return -1;
}

void SetListSelection(QWidget* list, int index) {
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        QSignalBlocker block(l);
        if (index < 0 || index >= l->count()) {
            // Taking away the current row does not by itself promise an empty selection, so both
            // are cleared.
            l->setCurrentRow(-1);
            l->clearSelection();
        } else {
            l->setCurrentRow(index);
            l->scrollToItem(l->item(index));
        }
    } else if (auto* c = qobject_cast<QComboBox*>(list)) {
        QSignalBlocker block(c);
        c->setCurrentIndex(index);
    }
}
