// Painting in the main window: opening a photograph, the part, card and colour
// lists, the three palette modes, colour wash, brightness, undo, the unpainted
// photograph, combinations and the colour search.
#include "app/colorsearchdlg.h"
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/maindlg_template.h"
#include "app/paintview.h"
#include "platform/files.h"
#include "platform/picturefile.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/waitcursor.h"
#include "service/core/serverclient.h"
#include "ui/thumbnailtile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>

namespace {
const char* const kModeLabel[3] = {"IDS_COLOR_MAPS", "IDS_COLOR_COMBOS", "IDS_PATTERN_PAINTING"};
const int kModeButtons[3] = {IDC_COLOR_MAPS, IDC_COMBINATIONS, IDC_COLOR_WASH};
} // namespace

// Text of a part row: name, colour and card in three columns for a single colour.
QString PartRowText(const CPlanColorItem& rec) {
    if (rec.selColor == -1 || (rec.colorName.isEmpty() && rec.mapName.isEmpty() && rec.HasPattern()))
        return rec.partName;
    return QStringLiteral("%1\t%2\t%3").arg(rec.partName, rec.colorName, rec.mapName);
}

CColorListRow PartRowLook(const CPlanColorItem& rec) {
    CColorListRow row;
    row.text = PartRowText(rec);
    row.textColor = 0x000000;
    row.maskColor = rec.maskColor;
    row.selectionColor = 0x646464;
    if (rec.selColor == -1) {
        row.background = 0xC8D0D4;
        row.selectedTextColor = 0x1E1E1E;
    } else {
        row.background = rec.selColor;
        row.color = rec.selColor;
        // The selected row keeps its swatch as background: light text on a dark colour,
        // dark text on a light one, whatever the colour's red.
        row.selectedTextColor = IsDarkColor(rec.selColor) ? 0xD1D1D1 : 0x1E1E1E;
    }
    return row;
}

// --- opening ---------------------------------------------------------------------------------------

int CMainDlg::OnOpenImage(intptr_t, intptr_t) {
    int selectedId;
    if (m_viewMode == 1) {
        const int tile = m_ownStrip->SelectedIndex();
        if (tile < 0) return -1;
        selectedId = tile + 1;
        m_planPosition = m_ownStrip->SelectedId();
    } else {
        const int tile = m_sampleStrip->SelectedIndex();
        if (tile < 0) return -1;
        m_planPosition = -1;
        selectedId = tile + 1;
    }
    // A plan tile: its photograph is opened and painted as saved.
    if (m_planPosition >= 0) {
        if (!ApplyPlan()) return -1; // its photograph is missing: the own images stay
        SetButtonChecked(IDC_PAINT, true);
        SetButtonChecked(IDC_IMAGES, false);
        // Applying rebuilt the image entries, which forgot the selection.
        m_selectedImageIndex = selectedId;
        return 0;
    }

    const bool ownImage = m_viewMode == 1;
    const int previousSelection = m_selectedImageIndex;
    if (ownImage)
        LoadOwnImageList();
    else
        LoadSampleImages();
    // The photograph is in the paint view before the window changes: one that cannot be had
    // leaves the window where it was, never with another photograph or an empty view.
    const CImageEntry* entry = m_db.ImageEntryById(selectedId);
    if (!entry || !LoadImageEntry(*entry, ownImage)) {
        m_selectedImageIndex = previousSelection;
        return -1;
    }
    SetButtonChecked(IDC_PAINT, true);
    SetButtonChecked(IDC_IMAGES, false);
    // Rebuilding the entries forgot the selection; the print page asks for it.
    m_selectedImageIndex = selectedId;
    m_viewMode = 2;
    SetViewMode();
    LoadParts();
    m_paintView->ResetBrightness();
    ClearListRows(Item(IDC_COLOR_LIST));
    ClearListRows(Item(IDC_PALETTE_LIST));
    ClearPaletteEntries();
    m_paletteMode = 0;
    UpdateDataFromControls(); // keeps the colour choice as clicked
    UpdateDataToControls();
    OnColorMapsMode();
    ShowItem(IDC_COLOR_WASH, m_db.PartGroup() != 1);
    // Nothing is selected in the new part list: the slider leaves the last photograph's part.
    ShowSelectedPartBrightness();
    return 0;
}

bool CMainDlg::LoadImageEntry(const CImageEntry& entry, bool ownImage) {
    QString problem;
    bool loaded = false;
    {
        WaitCursor wait;
        if (ownImage && !FileExists(entry.path)) {
            // An order still being masked has no photograph here yet; a collected one has lost it.
            const size_t tile = size_t(entry.id - 1);
            const bool masking = tile < m_ownTiles.size() && m_ownTiles[tile]->Received() == 0;
            problem = masking ? LookupString("IDS_IMAGE_NOT_READY")
                              : LookupString("IDS_FILE_ERROR") + QLatin1Char('\n') +
                                    QDir::toNativeSeparators(entry.path);
        } else if (!ownImage &&
                   (!FileExists(entry.path) || !FileExists(CPaintCore::MaskPathFor(entry.path))) &&
                   m_server->GetSample(QFileInfo(entry.path).fileName()) != 1) {
            // A sample missing here, or whose mask is (a fetch cut off between the two), comes from
            // the server whole; an own photograph is no sample. A cancel is the user's own, and a
            // failed transfer has told its cause already.
            if (!m_server->Cancelled() && !m_server->Reported())
                problem = LookupString(m_server->IsConnected() ? "IDS_RECEIVE_FAILED" : "IDS_NO_SERVER");
        } else {
            // A photograph that cannot be read says why as it is refused.
            loaded = m_paintView->LoadImage(entry.path, 1, 1) == 1;
        }
    }
    if (!problem.isEmpty()) ProgramMessageBox(problem, MB_ICONEXCLAMATION);
    return loaded;
}

void CMainDlg::OnPaintButton() {
    // The sample selected is the photograph already open: back to it as from the other
    // views, for opening it afresh would throw away every colour given to it.
    bool returnToOpen = false;
    if (m_viewMode == 0 && m_paintView->HasImage()) {
        const int tile = m_sampleStrip->SelectedIndex();
        if (tile >= 0) {
            LoadSampleImages();
            const CImageEntry* entry = m_db.ImageEntryById(tile + 1);
            returnToOpen = entry && entry->path.toLower() == m_paintView->Path();
        }
    }
    if (returnToOpen) {
        SetButtonChecked(IDC_PAINT, true);
        SetButtonChecked(IDC_IMAGES, false);
    }
    if ((m_viewMode == 0 || m_viewMode == 1) && !returnToOpen) {
        if (OnOpenImage(0, 0) == -1) {
            SetButtonChecked(IDC_PAINT, false);
            SetButtonChecked(IDC_IMAGES, true);
            return;
        }
        SetButtonChecked(IDC_PAINT, true);
        SetButtonChecked(IDC_IMAGES, false);
    } else {
        m_viewMode = 2;
        SetViewMode();
        if (m_paletteMode == 2) ShowPatternControls(true);
    }
    ShowItem(IDC_COLOR_WASH, m_db.PartGroup() != 1);
}

// --- lists ------------------------------------------------------------------------------------------

void CMainDlg::LoadParts() {
    if (!m_paintView) return;
    m_paintView->ScanMaskParts();
    SetListRows(Item(IDC_PART_LIST), m_db.LoadParts(m_paintView->MaskParts()));
}

void CMainDlg::LoadPalette() {
    m_db.SetPaletteMode(m_paletteMode);
    const CPaletteListFill fill =
        m_db.LoadPalette(ListSelection(Item(IDC_PART_LIST)), ListSelection(Item(IDC_PALETTE_LIST)));
    if (!fill.changed) return;
    if (fill.restorePattern) {
        UpdateDataFromControls(); // keeps the colour choice as clicked
        m_patternNumber = fill.kuvioIndex;
        SetSwatchColor(IDC_BASE_SWATCH, fill.baseColor);
        SetSwatchColor(IDC_TOP_SWATCH, fill.topColor);
        UpdateDataToControls();
        ShowPatternPreview();
    }
    SetListRows(Item(IDC_PALETTE_LIST), fill.rows);
    SetListSelection(Item(IDC_PALETTE_LIST), fill.selectRow);
    if (!fill.keepColorList) OnPaletteSelected();
}

CPlanColorItem* CMainDlg::RecordOfRow(int row) {
    if (row < 0) return nullptr;
    for (CPlanColorItem& r : m_db.PartRecords())
        if (r.index == row) return &r;
    return nullptr;
}

CPlanColorItem* CMainDlg::RecordOfSelectedPart() {
    return RecordOfRow(ListSelection(Item(IDC_PART_LIST)));
}

void CMainDlg::SetPartRowLook(const CPlanColorItem& rec) {
    ReplaceListRow(Item(IDC_PART_LIST), rec.index, PartRowLook(rec));
    SetListSelection(Item(IDC_PART_LIST), rec.index);
}

intptr_t CMainDlg::OnPartPicked(intptr_t key, intptr_t) {
    for (const CPlanColorItem& r : m_db.PartRecords()) {
        if (r.maskColor != int32_t(key)) continue;
        m_paintView->ResetBrightness();
        SetListSelection(Item(IDC_PART_LIST), r.index);
        OnPartSelected();
        break;
    }
    return 0;
}

void CMainDlg::OnPartSelected() {
    // The base/pattern colour buttons have no handler: take what the user last clicked
    // before the values go back to the controls, or the click would be undone.
    UpdateDataFromControls();
    UpdateDataToControls();
    if (m_paletteMode == 1) OnColorMapsMode(); // picking a part ends combination mode
    LoadPalette();
    const CPlanColorItem* rec = RecordOfSelectedPart();
    if (!rec) return;
    m_paintView->SetCurrentPart(rec->maskColor, rec->selColor);
    SetSliderValue(rec->brighness);
}

void CMainDlg::OnPaletteSelected() {
    ClearListRows(Item(IDC_COLOR_LIST));
    const CPaletteEntry* entry = m_db.PaletteEntryForRow(ListSelection(Item(IDC_PALETTE_LIST)));
    if (!entry) return;
    SetListRows(Item(IDC_COLOR_LIST), m_db.ShowPalette(entry->fileName));
    if (QWidget* l = Item(IDC_COLOR_LIST)) l->update();
}

void CMainDlg::OnColorSelected() {
    UpdateDataFromControls();
    QWidget* colors = Item(IDC_COLOR_LIST);
    const int colorRow = ListSelection(colors);
    if (colorRow < 0) return;
    if (m_paletteMode == 1) {
        ApplyCombination();
        return;
    }
    const CColorListRow row = ListRow(colors, colorRow);
    if (row.imageIndex == 0) return; // a combination's name row
    CPlanColorItem* rec = RecordOfSelectedPart();
    if (!rec) return;
    const CPlanColorItem before = *rec;
    const QString cardName = ListRow(Item(IDC_PALETTE_LIST), ListSelection(Item(IDC_PALETTE_LIST))).text;
    rec->selColor = row.background;

    if (m_paletteMode == 2) {
        if (rec->baseColor == -1 && rec->topColor == -1) {
            rec->baseColorName = m_lastBaseColorName;
            rec->baseMapName = m_lastBaseMapName;
            rec->topColorName = m_lastTopColorName;
            rec->topMapName = m_lastTopMapName;
        }
        if (m_colorChoice == 0) {
            SetSwatchColor(IDC_BASE_SWATCH, rec->selColor);
            rec->baseColorName = m_lastBaseColorName = row.text;
            rec->baseMapName = m_lastBaseMapName = cardName;
        } else {
            SetSwatchColor(IDC_TOP_SWATCH, rec->selColor);
            rec->topColorName = m_lastTopColorName = row.text;
            rec->topMapName = m_lastTopMapName = cardName;
        }
        rec->baseColor = SwatchColor(IDC_BASE_SWATCH);
        rec->topColor = SwatchColor(IDC_TOP_SWATCH);
        rec->kuvioIndex = m_patternNumber;
        const int32_t shown =
            m_paintView->SetPartPattern(rec->maskColor, rec->baseColor, rec->topColor, rec->kuvioIndex, 1);
        if (shown == -1) {
            // Without a texture nothing was painted: the part keeps what it had.
            *rec = before;
            ShowNotice(LookupString("IDS_FILE_ERROR") + QLatin1Char('\n') +
                       CPaintCore::TexturePath(m_patternNumber));
            return;
        }
        rec->selColor = shown;
        rec->colorName.clear();
        rec->mapName.clear();
    } else {
        rec->baseColor = -1;
        rec->topColor = -1;
        rec->baseColorName.clear();
        rec->topColorName.clear();
        m_paintView->SetPartColor(rec->maskColor, rec->selColor, 1);
        rec->colorName = row.text;
        rec->mapName = cardName;
    }
    SetPartRowLook(*rec);
    SetSliderValue(m_paintView->Brightness());
    StorePartBrightness(m_paintView->Brightness());
}

// --- palette modes ---------------------------------------------------------------------------------

void CMainDlg::LayOutPaletteLists() {
    const QRect c = m_client->rect();
    const int top = c.top() + (m_paletteMode == 2 ? 265 : 188);
    const int left = c.right() + 1 - kColorListsFromRight;
    if (QWidget* l = Item(IDC_COLOR_LIST)) {
        l->setGeometry(left, top, kColorListsWidth, qMax(20, c.bottom() + 1 - 226 - top));
        l->update();
    }
    if (QWidget* p = Item(IDC_PALETTE_LIST)) {
        p->setGeometry(left, top - 33, kColorListsWidth, 20);
        p->update();
    }
}

void CMainDlg::OnColorMapsMode() {
    ApplyPaletteMode(0);
}
void CMainDlg::OnCombinationsMode() {
    ApplyPaletteMode(1);
}
void CMainDlg::OnColorWashMode() {
    ApplyPaletteMode(2);
}

void CMainDlg::ApplyPaletteMode(int mode) {
    m_paletteMode = mode;
    LoadPalette();
    SetDlgItemText(m_client, IDC_PALETTE_LABEL, LookupString(kModeLabel[mode]));
    LayOutPaletteLists();
    if (QWidget* h = Item(IDC_HELP)) h->setFocus();
    ShowPatternControls(mode == 2);
    for (int i = 0; i < 3; ++i)
        SetButtonChecked(kModeButtons[i], i == mode);
}

void CMainDlg::ApplyCombination() {
    QWidget* colors = Item(IDC_COLOR_LIST);
    int row = ListSelection(colors);
    while (row >= 0 && ListRow(colors, row).imageIndex != 0)
        --row;
    if (row < 0) return;
    SetListSelection(colors, row);
    const QString name = ListRow(colors, row).text;
    if (QWidget* p = Item(IDC_PART_LIST)) p->setFocus();
    OnRestorePhoto();
    ApplyCombinationToParts(name);
    if (QWidget* h = Item(IDC_HELP)) h->setFocus();
}

void CMainDlg::ApplyCombinationToParts(const QString& name) {
    QWidget* parts = Item(IDC_PART_LIST);
    for (CPlanColorItem& rec : m_db.PartRecords()) {
        SetListSelection(parts, rec.index);
        QString colorName, cardName;
        const int32_t c = m_db.GetComboColor(name, rec.maskColor, colorName, cardName);
        rec.selColor = c;
        if (c == -1) continue;
        rec.colorName = colorName;
        rec.mapName = cardName;
        m_paintView->SetPartColor(rec.maskColor, c, 1);
        SetSliderValue(m_paintView->Brightness());
        StorePartBrightness(m_paintView->Brightness());
        SetPartRowLook(rec);
    }
    SetListSelection(parts, -1);
}

// --- colour wash ------------------------------------------------------------------------------------

void CMainDlg::OnPatternSelected() {
    UpdateDataFromControls();
    ShowPatternPreview();
    OnColorSelected();
}

void CMainDlg::ShowPatternPreview() {
    auto* l = qobject_cast<QLabel*>(Item(IDC_PATTERN_PICTURE));
    if (!l || m_patternNumber < 0 || m_patternNumber > 5) return;
    QImage pic = ReadPictureFile(
        ResolvePathCase(ProgramPath(QStringLiteral("Help/kuvio%1_sm.bmp").arg(m_patternNumber + 1))));
    // Without its small preview the pattern shows its texture itself.
    if (pic.isNull()) pic = ReadPictureFile(CPaintCore::TexturePath(m_patternNumber));
    if (!pic.isNull())
        l->setPixmap(
            QPixmap::fromImage(pic.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// --- brightness, undo, unpainted photograph ------------------------------------------------------------

void CMainDlg::ScheduleBrightness() {
    // A drag sends many positions; only the last one since the previous repaint counts.
    if (!m_brightnessTimer) m_brightnessTimer = startTimer(0);
}

void CMainDlg::OnBrightnessChanged() {
    CPlanColorItem* rec = RecordOfSelectedPart();
    if (!rec) return;
    const int offset = SliderValue();
    // The paint view repaints its current part: make sure that is this record's part and pattern.
    CPaintCore& core = m_paintView->Core();
    const bool pattern = rec->HasPattern() && rec->selColor != -1;
    if (pattern) {
        if (core.partKey != rec->maskColor || core.baseColor != rec->baseColor ||
            core.topColor != rec->topColor || core.patternIndex != rec->kuvioIndex ||
            core.paintColor != rec->selColor) {
            if (m_paintView->SetPartPattern(rec->maskColor, rec->baseColor, rec->topColor, rec->kuvioIndex,
                                            0) == -1)
                return;
        }
    } else {
        m_paintView->SetCurrentPart(rec->maskColor, rec->selColor);
    }
    m_paintView->SetBrightness(offset, 1, pattern ? 2 : 0);
    RefreshPart(rec->maskColor);
    StorePartBrightness(offset);
}

void CMainDlg::StorePartBrightness(int offset) {
    if (CPlanColorItem* rec = RecordOfSelectedPart()) rec->brighness = offset;
}

void CMainDlg::OnUndo() {
    CPlanColorItem* rec = RecordOfSelectedPart();
    if (!rec) return;
    rec->selColor = -1;
    rec->brighness = 0;
    SetSliderValue(0);
    m_paintView->SetPartColor(rec->maskColor, -1, 1);
    SetPartRowLook(*rec);
}

void CMainDlg::OnRestorePhoto() {
    WaitCursor wait;
    m_paintView->LoadImage(m_paintView->Path(), 1, 1);
    ClearListRows(Item(IDC_PART_LIST));
    LoadParts();
    ShowSelectedPartBrightness();
}

// --- colour search and print layouts ------------------------------------------------------------------

QString NormalizeColorCode(const QString& text, bool trimEnd) {
    QString s = text.toUpper();
    s.remove(QStringLiteral("KSR"));
    if (trimEnd) return s.trimmed();
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

bool ColorCodeMatches(const QString& rowCode, const QString& code) {
    // Rows carry the code and then the colour's name ("KSR 1234 Brick"): the code
    // matches the whole row or its leading words.
    return rowCode == code || rowCode.startsWith(code + QLatin1Char(' '));
}

void CMainDlg::OnColorSearch() {
    CColorSearchDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    const QString code = NormalizeColorCode(dlg.Code(), true);
    if (code.isEmpty()) return;
    QWidget* palettes = Item(IDC_PALETTE_LIST);
    QWidget* colors = Item(IDC_COLOR_LIST);
    for (int i = 0; i < ListCount(palettes); ++i) {
        SetListSelection(palettes, i);
        OnPaletteSelected();
        for (int j = 0; j < ListCount(colors); ++j) {
            if (!ColorCodeMatches(NormalizeColorCode(ListRow(colors, j).text, false), code)) continue;
            SetListSelection(colors, j);
            OnColorSelected();
            colors->update();
            SetListSelection(colors, j);
            return;
        }
    }
    ProgramMessageBox(LookupString("IDS_COLOR_NOT_FOUND"), nullptr, MB_ICONEXCLAMATION);
}

// The layout buttons set the print page's layout and repaint it.
void CMainDlg::OnBeforeLayout() {
    SetPrintLayout(1);
}
void CMainDlg::OnAfterLayout() {
    SetPrintLayout(0);
}
void CMainDlg::OnImageOnlyLayout() {
    SetPrintLayout(2);
}
