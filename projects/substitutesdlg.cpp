/*
 * Lets the user pick products for the parts of a project and writes each choice straight into the
 * caller's entries. Selecting a part runs OnPartSelected, which marks its products; changing the
 * products runs OnProductsChanged, which stores them as one comma-separated text and rebuilds the
 * part rows. Row n of the part list stands for entry n, and both handlers depend on that. The two
 * lists would set each other off, so signals are blocked wherever code rather than the user
 * changes a list.
 */
#include "projects/substitutesdlg.h"

#include "platform/fonts.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectlayout.h"
#include "ui/colorlabel.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {
// Draws a part row's two cells: the part name, and from the tab stop at 75 dialog units
// (under the second heading) the chosen products; a cell too long ends with "…".
class PartRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        // With the text removed, the style draws just the row's background and selection; the two
        // cells are then drawn by hand over it.
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const int tab = text.indexOf(QLatin1Char('\t'));
        // A row without a tab goes wholly into the first cell and leaves the second empty.
        const QString first = tab < 0 ? text : text.left(tab);
        const QString second = tab < 0 ? QString() : text.mid(tab + 1);
        const QRect r = o.rect.adjusted(2, 0, -2, 0);
        // Converts 75 and 7, the list's left edge, to pixels and takes the difference, which is 68
        // dialog units. The first cell stops 4 pixels short of it, so the texts do not touch.
        const int stop = DluRect(75, 0, 0, 0).x() - DluRect(7, 0, 0, 0).x();
        p->save();
        p->setPen(
            o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect a(r.left(), r.top(), stop - 4, r.height());
        const QRect b(r.left() + stop, r.top(), r.width() - stop, r.height());
        p->drawText(a, Qt::AlignVCenter | Qt::AlignLeft,
                    o.fontMetrics.elidedText(first, Qt::ElideRight, a.width()));
        p->drawText(b, Qt::AlignVCenter | Qt::AlignLeft,
                    o.fontMetrics.elidedText(second, Qt::ElideRight, b.width()));
        p->restore();
    }
};

const DlgItemTemplate kTemplate[] = {
    {1085, CtlClass::Custom, DluRect(7, 7, 75, 9), nullptr},
    {1086, CtlClass::Custom, DluRect(84, 7, 75, 9), nullptr},
    {1177, CtlClass::ListBox, DluRect(7, 19, 152, 187), nullptr},
    {1087, CtlClass::Custom, DluRect(183, 8, 152, 9), nullptr},
    {1178, CtlClass::ListBox, DluRect(183, 20, 152, 162), nullptr},
    {1, CtlClass::DefPushButton, DluRect(285, 193, 50, 14), "OK"},
};
} // namespace

CSubstitutesDlg::CSubstitutesDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(DluRect(0, 0, 342, 214).size());
    setFont(MakeFont(QStringLiteral("Arial"), 14));
    BuildDialogItems(this, kTemplate, [](const DlgItemTemplate& row, QWidget* p) -> QWidget* {
        if (row.cls == CtlClass::Custom) return new CColorLabel(p);
        return nullptr;
    });
    m_parts = DlgItemAs<QListWidget>(this, 1177);
    m_products = DlgItemAs<QListWidget>(this, 1178);
    m_parts->setSelectionMode(QAbstractItemView::SingleSelection);
    // Several products can be chosen for one part, and a click switches one product without
    // clearing the others.
    m_products->setSelectionMode(QAbstractItemView::MultiSelection);
    // A view does not take ownership of its delegate, so the list is made its parent.
    m_parts->setItemDelegate(new PartRowDelegate(m_parts));
    // The delegate ends a long cell with "…"; the row never needs scrolling sideways.
    m_parts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowTitle(LookupString("IDS_SUBSTS"));
    const std::pair<int, const char*> labels[] = {
        {1085, "IDS_PART_TO_PAINT"}, {1086, "IDS_SEL_PRODUCT"}, {1087, "IDS_SUBSTS"}};
    for (auto [id, key] : labels) {
        if (auto* l = DlgItemAs<CColorLabel>(this, id)) {
            l->SetWindowText(LookupString(key));
            FitLabelText(l);
        }
    }
    connect(m_parts, &QListWidget::itemSelectionChanged, this, &CSubstitutesDlg::OnPartSelected);
    connect(m_products, &QListWidget::itemSelectionChanged, this, &CSubstitutesDlg::OnProductsChanged);
    // Accepting closes the dialog and copies nothing, because the entries were already changed
    // with each selection. Closing it another way keeps those changes too.
    if (auto* ok = DlgItemAs<QPushButton>(this, 1))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CSubstitutesDlg::RowText(const CPlanColorItem& e) {
    return e.partName + QLatin1Char('\t') + e.substitutes[0];
}

// The pointer is kept, so the vector must stay alive while the dialog is in use. Null empties the
// part list.
void CSubstitutesDlg::SetEntries(std::vector<CPlanColorItem>* entries) {
    m_entries = entries;
    FillParts();
}

void CSubstitutesDlg::SetProducts(const QStringList& products) {
    // Clearing the list would otherwise report a changed selection and run OnProductsChanged.
    const QSignalBlocker block(m_products);
    m_products->clear();
    m_products->addItems(products);
}

// Rebuilds the rows and restores the current one by position. Signals are blocked, because
// OnPartSelected would otherwise reset the product selection while the user is working in it.
void CSubstitutesDlg::FillParts() {
    const QSignalBlocker block(m_parts);
    const int row = m_parts->currentRow();
    m_parts->clear();
    if (!m_entries) return;
    for (const CPlanColorItem& e : *m_entries) {
        auto* item = new QListWidgetItem();
        item->setText(RowText(e));
        item->setToolTip(e.partName + QStringLiteral(": ") + e.substitutes[0]);
        m_parts->addItem(item);
    }
    if (row >= 0 && row < m_parts->count()) {
        m_parts->setCurrentRow(row);
        m_parts->item(row)->setSelected(true);
    }
}

void CSubstitutesDlg::OnPartSelected() {
    // Without the block, the first product marked would be stored at once: for "A, B" the entry
    // would shrink to "A" before B was reached.
    const QSignalBlocker block(m_products);
    m_products->clearSelection();
    QListWidgetItem* part = m_parts->currentItem();
    if (!part || !part->isSelected()) return;
    const QString text = part->text();
    const int tab = text.indexOf(QLatin1Char('\t'));
    const QString chosen = tab < 0 ? text : text.mid(tab + 1);
    // "Red, blue" splits into "Red" and " blue"; the leading space is dropped and case is ignored,
    // so a product named "Blue" is marked. A piece that matches no product is passed over, and of
    // equal names the first is taken.
    for (QString piece : chosen.split(QLatin1Char(','))) {
        int start = 0;
        while (start < piece.size() && piece.at(start).isSpace())
            ++start;
        piece = piece.mid(start);
        for (int i = 0; i < m_products->count(); ++i) {
            if (m_products->item(i)->text().compare(piece, Qt::CaseInsensitive) == 0) {
                m_products->item(i)->setSelected(true);
                break;
            }
        }
    }
}

void CSubstitutesDlg::OnProductsChanged() {
    const int row = m_parts->currentRow();
    // Without a selected part there is no entry to write to. The range check keeps the row number
    // valid as an index into the vector.
    if (!m_entries || row < 0 || row >= int(m_entries->size()) || !m_parts->item(row)->isSelected()) return;
    // The selected row's own entry: two parts may share a name.
    CPlanColorItem& entry = (*m_entries)[size_t(row)];
    QStringList chosen;
    // The names are gathered in list order, not in the order they were clicked.
    for (int i = 0; i < m_products->count(); ++i)
        if (m_products->item(i)->isSelected()) chosen << m_products->item(i)->text();
    // With no product selected, the entry keeps its previous text.
    if (!chosen.isEmpty()) entry.substitutes[0] = chosen.join(QStringLiteral(", "));
    FillParts();
}
