/*
 * Makes and fills the controls the project pages have in common, and places and removes the image
 * tiles of a strip. MakeImageTile and SetStripSize rely on the same step of 132 pixels and margin
 * of 10, so they must change together.
 */
#include "projects/projectviews_shared.h"
#include "projects/projectviews.h"

#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "projects/projectlayout.h"
#include "ui/colorlabel.h"
#include "ui/imagebutton.h"
#include "ui/viewctrl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace projectviews {

// Returns null for rows it has no special control for, such as the edits and the strip's own
// static.
QWidget* MakeViewItem(const DlgItemTemplate& row, QWidget* parent) {
    if (row.cls == CtlClass::Static && row.id != IDC_PROJ_STRIP) return new CColorLabel(parent);
    if (row.cls == CtlClass::PushButton) return MakeImageButton(row, parent);
    return nullptr;
}

void SetEditText(QWidget* page, int id, const QString& text) {
    QWidget* w = DlgItem(page, id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        Quietly(e, [&](QLineEdit* x) { x->setText(text); });
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        Quietly(m, [&](QPlainTextEdit* x) { x->setPlainText(text); });
}

void SetUpButton(QWidget* page, int id, int bitmap, const char* tipKey) {
    if (auto* b = DlgItemAs<CImageButton>(page, id))
        SetUpImageButton(b, bitmap, 0, 0, tipKey ? LookupString(tipKey) : QString(), QString());
}

void SetLabel(QWidget* page, int id, const char* key) {
    if (auto* l = DlgItemAs<CColorLabel>(page, id)) {
        l->SetWindowText(LookupString(key));
        FitLabelText(l);
    }
}

void CProjImageTile::paintEvent(QPaintEvent* e) {
    // The list is emptied before loading, so the files are tried once and later paints go straight
    // to the base class, even if none loaded.
    for (const QString& path : std::exchange(m_thumbnails, {}))
        if (LoadImage(path)) break;
    CCaptionTile::paintEvent(e);
}

CProjImageTile* MakeImageTile(CViewCtrl* strip, int k, int32_t imageId) {
    auto* tile = new CProjImageTile(strip->Canvas());
    // Both corners are inclusive: tile 0 covers 10 to 131 and tile 1 covers 142 to 263, each 122
    // wide with a gap of 10.
    tile->setGeometry(QRect(QPoint(10 + 132 * k, 10), QPoint(131 + 132 * k, 131)));
    SetDlgItemId(tile, kFirstTileId + k);
    tile->SetIndex(k);
    tile->SetId(imageId);
    tile->SetBackground(0xFFFFFF);
    tile->show();
    return tile;
}

void DestroyStripTiles(std::vector<CCaptionTile*>& tiles, CViewCtrl* strip) {
    for (CCaptionTile* t : tiles) {
        // Deletion waits for the event loop, so the tile is hidden now to vanish at once.
        t->hide();
        t->deleteLater();
    }
    tiles.clear();
    if (strip) {
        strip->ClearSelection();
        strip->Canvas()->update();
    }
}

void SetStripSize(CViewCtrl* strip, int tiles) {
    // Three tiles give 406: the last one ends at 395, and 10 pixels of margin follow.
    strip->SetScrollSizes(tiles > 0 ? QSize(132 * tiles + 10, 10) : QSize(1, 1));
}

} // namespace projectviews
