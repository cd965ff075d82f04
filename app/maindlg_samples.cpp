// The main window's side of the colour database: opening it, the category
// list, the sample tiles of the chosen category and the sample files to open.
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/serverclient.h"
#include "ui/thumbnailtile.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {
void ShowLogo(QWidget* control, const QImage& logo) {
    auto* l = qobject_cast<QLabel*>(control);
    if (!l || logo.isNull()) return;
    l->setPixmap(QPixmap::fromImage(logo.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
} // namespace

bool CMainDlg::OpenDatabase() {
    const bool ok = m_db.OpenDatabase();
    if (QAction* a = m_actions.value(m_db.LanguageCommandId())) a->setChecked(true);
    setWindowTitle(m_db.WindowTitle());
    ShowLogo(Item(IDC_LOGO1), m_db.Logo1());
    ShowLogo(Item(IDC_LOGO2), m_db.Logo2());
    // The firm's icon was read as every outside picture is; the program's own is compiled in.
    const QIcon icon = !m_db.WindowIcon().isNull()        ? QIcon(QPixmap::fromImage(m_db.WindowIcon()))
                       : !m_db.WindowIconPath().isEmpty() ? QIcon(m_db.WindowIconPath())
                                                          : QIcon();
    if (!icon.isNull()) setWindowIcon(icon);
    // The reader has rebuilt the category rows.
    SetListRows(Item(IDC_CATEGORY_LIST), m_db.CategoryRows());
    return ok;
}

void CMainDlg::OnCategorySelected() {
    const int row = ListSelection(Item(IDC_CATEGORY_LIST));
    if (row >= 0) m_db.SelectCategoryRow(row);
    LoadSampleThumbs();
}

void CMainDlg::LoadSampleThumbs() {
    ClearSampleTiles();
    m_selectedImageIndex = -1;
    m_sampleStrip->SetSelectedIndex(-1);
    const CSampleThumbs thumbs = m_db.LoadSampleThumbs(m_sampleStrip->ClientWidth());
    m_sampleStrip->SetColumns(thumbs.columns);
    // A thumbnail missing here is asked from the server; after one fetch fails, the rest of
    // this fill stays without pictures rather than waiting on the server again and again.
    bool fetchFailed = false;
    for (const CSampleTile& s : thumbs.tiles) {
        auto* tile = new CCaptionTile(m_sampleStrip->Canvas());
        m_sampleTiles.push_back(tile);
        SetDlgItemId(tile, s.controlId);
        tile->setGeometry(s.rect);
        tile->SetIndex(s.index);
        tile->SetBackground(0xFFFFFF);
        tile->SetCaptions(s.name, s.desc);
        tile->SetCaption2Color(0x323232);
        if (!tile->LoadImage(s.photoPath) && !fetchFailed) {
            if (m_server->GetSampleThumb(s.photoPath) == 1)
                tile->LoadImage(s.photoPath);
            else
                fetchFailed = true;
        }
        tile->show();
    }
    m_sampleStrip->SetScrollSizes(thumbs.scrollSize);
    m_sampleStrip->Canvas()->update();
}

void CMainDlg::RenameSampleTiles() {
    if (m_db.SelectedMainCategory() > 0)
        SetListSelection(Item(IDC_CATEGORY_LIST), m_db.SelectedCategoryRow());
    const std::vector<CSampleTile> captions = m_db.SampleCaptions();
    for (CCaptionTile* tile : m_sampleTiles) {
        const int i = tile->Index();
        if (i < 0 || i >= int(captions.size())) continue;
        const CSampleTile& s = captions[size_t(i)];
        // Only a tile that still shows the same photograph is renamed.
        if (QFileInfo(tile->Path()).fileName() != s.fileName) continue;
        tile->SetCaptions(s.name, s.desc);
    }
}

void CMainDlg::LoadSampleImages() {
    m_db.LoadSampleImages();
}
