#pragma once
// What the project views share: their ground colour, the controls their templates make, quiet
// filling of edits, and the image tiles of their strips.
#include "ui/thumbnailtile.h"

#include <QColor>
#include <QSignalBlocker>
#include <QStringList>
#include <cstdint>
#include <vector>

class CViewCtrl;
struct DlgItemTemplate;

namespace projectviews {

inline constexpr QRgb kGround = 0xFFD1D1D1;

// Static rows become the program's coloured labels, push buttons its picture buttons.
QWidget* MakeViewItem(const DlgItemTemplate& row, QWidget* parent);

// Fills a control from data without running the handlers of its change signals: showing a
// project must not report an edit half-way through.
template <class W, class F> void Quietly(W* w, F&& f) {
    if (!w) return;
    const QSignalBlocker block(w);
    f(w);
}

void SetEditText(QWidget* page, int id, const QString& text);
void SetUpButton(QWidget* page, int id, int bitmap, const char* tipKey);
void SetLabel(QWidget* page, int id, const char* key);

// A project image's tile reads its thumbnail when it is first painted: a strip of many
// images reads only the ones scrolled into sight.
class CProjImageTile : public CCaptionTile {
public:
    using CCaptionTile::CCaptionTile;
    // The thumbnails to try, in order; the first that loads is shown.
    void SetThumbnails(const QStringList& paths) { m_thumbnails = paths; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList m_thumbnails;
};

// One project image tile of a strip at position k.
CProjImageTile* MakeImageTile(CViewCtrl* strip, int k, int32_t imageId);

// A page's tiles go once the event that may have come from one of them is over.
void DestroyStripTiles(std::vector<CCaptionTile*>& tiles, CViewCtrl* strip);

void SetStripSize(CViewCtrl* strip, int tiles);

} // namespace projectviews
