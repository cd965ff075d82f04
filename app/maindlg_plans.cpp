// Colour plans in the main window: saving the painting as a plan, renaming and
// deleting plans, applying a plan, and the own-images strip that shows the orders
// and the plans.
#include "app/core/plans.h"
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "app/paintview.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/writefailure.h"
#include "service/core/orderrecords.h"
#include "ui/thumbnailtile.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>

namespace {
// Asks for a plan name; the entry starts with the text of "IDS_IMAGE". False on Cancel.
bool AskPlanName(QWidget* parent, QString& name) {
    CNameDlg dlg(parent);
    dlg.SetLabel(LookupString("IDS_GIVE_NAME"));
    if (dlg.exec() != QDialog::Accepted) return false;
    // The file gives names back without blanks at their ends; stored that way at once, a
    // plan read and written again keeps its bytes.
    name = dlg.Name().trimmed();
    return true;
}

// An order's tile as its record says: its job number, ready (green) or still being masked, and
// the thumbnail of its photograph once that has arrived.
void ShowOrder(CCaptionTile* tile, int32_t job, int32_t received, double orderDate) {
    tile->SetOrder(job, received, orderDate);
    const bool ready = received == 1;
    tile->SetCaptions(QStringLiteral("Id: %1").arg(job),
                      LookupString(ready ? "IDS_READY" : "IDS_UNDER_MASKING"));
    tile->SetCaption2Color(ready ? 0x00FF00 : 0xC80000);
    tile->LoadImage(ProgramPath(QStringLiteral("Download/%1.jpg").arg(job)));
}

// What is wrong with a plan file that cannot be read: the file and the reader's reason.
QString UnreadablePlansText(const QString& path, const QString& reason) {
    QString text = LookupString("IDS_PLANS_UNREADABLE") + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
    return text;
}
} // namespace

bool CMainDlg::LoadPlans(std::vector<CPlanData>& plans) {
    const QString path = PlansFilePath();
    const PlansLoadResult r = ::LoadPlans(path, plans);
    if (r.status != PlansRead::Unreadable) return true;
    // The file stays as it is for the user to repair: rewriting it from what could be
    // read would lose every plan in it.
    ProgramMessageBox(UnreadablePlansText(path, r.error), MB_ICONEXCLAMATION);
    return false;
}

bool CMainDlg::SetDamagedPlansAside(const QString& reason) {
    const QString path = PlansFilePath();
    const QString aside = DamagedPlansPath(path, QDateTime::currentDateTime());
    const QString question = UnreadablePlansText(path, reason) + QStringLiteral("\n\n") +
                             LookupString("IDS_PLANS_SET_ASIDE") + QLatin1Char('\n') +
                             QDir::toNativeSeparators(aside);
    if (ProgramMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    QString error;
    if (SetPlansFileAside(path, aside, &error)) return true;
    ReportFileNotWritten(path, error);
    return false;
}

bool CMainDlg::SavePlans(std::vector<CPlanData>& plans) {
    const bool ok = SaveProgramPlans(plans);
    plans.clear();
    return ok;
}

void CMainDlg::AddPlan(std::vector<CPlanData>& plans, const QString& name) {
    // The photograph's file as found on disk: the lower-cased path names no file here.
    const CPlanData& plan =
        plans.emplace_back(MakePlan(plans, name, m_paintView->FilePath(), m_db.PartRecords(),
                                    [this](const QString& card) { return m_db.FindPaletteIndex(card); }));
    // A plan whose thumbnail cannot be written is kept; its tile shows no picture.
    if (m_paintView->HasImage())
        WritePlanThumbnail(m_paintView->Image(), PlanThumbnailPath(plan.path, plan.id));
}

void CMainDlg::OnSavePlan() {
    QString name;
    if (!AskPlanName(this, name)) return;
    std::vector<CPlanData> plans;
    const PlansLoadResult read = ::LoadPlans(PlansFilePath(), plans);
    if (read.status == PlansRead::Unreadable) {
        // The damaged file is never rewritten; set aside whole, it makes room for a new
        // file that holds the plan just named. The thumbnails stay where they are.
        plans.clear();
        if (!SetDamagedPlansAside(read.error)) return;
    }
    AddPlan(plans, name);
    SavePlans(plans);
    UpdateOwnImages();
}

intptr_t CMainDlg::OnRenamePlan(intptr_t, intptr_t position) {
    std::vector<CPlanData> plans;
    if (!LoadPlans(plans)) return 0;
    if (position >= 0 && position < intptr_t(plans.size())) {
        QString name;
        if (AskPlanName(this, name)) plans[size_t(position)].name = name;
    }
    SavePlans(plans);
    UpdateOwnImages();
    return 0;
}

intptr_t CMainDlg::OnDeletePlan(intptr_t, intptr_t position) {
    std::vector<CPlanData> plans;
    if (!LoadPlans(plans)) return 0;
    // The plan's thumbnail stays on disk.
    if (position >= 0 && position < intptr_t(plans.size())) plans.erase(plans.begin() + position);
    SavePlans(plans);
    UpdateOwnImages();
    return 0;
}

bool CMainDlg::ApplyPlan() {
    std::vector<CPlanData> plans;
    LoadPlans(plans);
    QString photo;
    if (m_planPosition >= 0 && m_planPosition < int(plans.size())) {
        const CPlanData& plan = plans[size_t(m_planPosition)];
        photo = LocatePlanFile(plan.path, GetProgramFolder());
        if (photo.isEmpty()) {
            // Painting the photograph that happens to be open with this plan's colours would
            // pass it off as the plan: the user is told which file is missing instead.
            ProgramMessageBox(QStringLiteral("%1\n%2").arg(LookupString("IDS_PLAN_PHOTO_MISSING"),
                                                           QDir::toNativeSeparators(plan.path)),
                              MB_ICONEXCLAMATION);
            return false;
        }
    }
    ClearImageEntries();
    if (!photo.isEmpty()) {
        const CPlanData& plan = plans[size_t(m_planPosition)];
        CImageEntry entry;
        entry.path = photo;
        entry.id = 1;
        m_db.AddImageEntry(entry);
        m_paintView->LoadImage(photo, 1, 1);
        LoadParts();
        SetListSelection(Item(IDC_PART_LIST), -1);
        for (CPlanColorItem& part : m_db.PartRecords()) {
            const CPlanColorItem* saved = FindPlanRecord(plan, part.maskColor);
            if (!saved) continue;
            CopyPlanPainting(part, *saved);
            const bool pattern = part.HasPattern();
            if (pattern) {
                SetSliderValue(part.brighness);
                StorePartBrightness(part.brighness);
                m_paintView->SetPartPattern(part.maskColor, part.baseColor, part.topColor, part.kuvioIndex,
                                            1);
            } else if (part.selColor != -1) {
                SetSliderValue(part.brighness);
                StorePartBrightness(part.brighness);
                m_paintView->SetPartColor(part.maskColor, part.selColor, 1);
            }
            // A part whose brightness was set on the slider before the plan was saved is
            // painted with that brightness again, not with its colour's own.
            if ((pattern || part.selColor != -1) && m_paintView->Brightness() != part.brighness) {
                m_paintView->SetBrightness(part.brighness, 1, pattern ? 2 : 0);
                RefreshPart(part.maskColor);
            }
            // The row takes the painted look without being selected: the brightness of the
            // next part must not land in this part's record.
            ReplaceListRow(Item(IDC_PART_LIST), part.index, PartRowLook(part));
        }
    }
    m_paintView->ResetBrightness();
    ClearListRows(Item(IDC_COLOR_LIST));
    ClearListRows(Item(IDC_PALETTE_LIST));
    ClearPaletteEntries();
    SetListSelection(Item(IDC_PART_LIST), -1);
    m_paletteMode = 0;
    UpdateDataToControls();
    m_viewMode = 2;
    SetViewMode();
    ShowItem(IDC_COLOR_WASH, m_db.PartGroup() != 1);
    OnColorMapsMode();
    // The slider last showed the part painted last, which is not selected.
    ShowSelectedPartBrightness();
    return true;
}

void CMainDlg::UpdateOwnImages() {
    ClearOwnImageTiles();
    const int columns = ColumnsForWidth(m_ownStrip->ClientWidth());
    m_ownStrip->SetColumns(columns);
    int n = 0;
    // The orders sent to the masking service first, in the order of their records.
    std::vector<ImageStatusRecord> records;
    ReadOrderRecords(ProgramPath(QStringLiteral("wdata.dat")), records);
    for (const ImageStatusRecord& r : records) {
        auto* tile = new CCaptionTile(m_ownStrip->Canvas());
        m_ownTiles.push_back(tile);
        SetDlgItemId(tile, kFirstTileId + n);
        tile->setGeometry(TileRect(n, columns));
        tile->SetIndex(n);
        tile->SetOwnImage(1);
        tile->SetBackground(0xFFFFFF);
        ShowOrder(tile, r.jobNumber, r.received, r.orderDate);
        tile->show();
        ++n;
    }
    // The saved plans continue the same grid.
    std::vector<CPlanData> plans;
    LoadPlans(plans);
    for (size_t i = 0; i < plans.size(); ++i, ++n) {
        auto* tile = new CCaptionTile(m_ownStrip->Canvas());
        m_ownTiles.push_back(tile);
        SetDlgItemId(tile, kFirstTileId + n);
        tile->setGeometry(TileRect(n, columns));
        tile->SetIndex(n);
        tile->SetId(int(i)); // the plan's position in the file
        tile->SetOwnImage(0);
        tile->SetBackground(0xFFFFFF);
        tile->SetCaptions(plans[i].name, QString());
        tile->SetCaption2Color(0xFFFFFF);
        // The thumbnail lies beside the photograph, also in a program folder moved since.
        const QString thumbnail = PlanThumbnailPath(plans[i].path, plans[i].id);
        const QString found = LocatePlanFile(thumbnail, GetProgramFolder());
        tile->LoadImage(found.isEmpty() ? thumbnail : found);
        tile->show();
    }
    const int rows = (n + columns - 1) / columns;
    m_ownStrip->SetScrollSizes(QSize(columns * kTilePitch + 10, rows * kTilePitch + 10));
    m_ownStrip->Canvas()->update();
}

void CMainDlg::ShowOrderReceived(int32_t job) {
    // Only the order's own tiles change. Making the whole strip again for each collected order
    // would read wdata.dat and Plans.xml and decode every thumbnail once per order.
    bool shown = false;
    for (CCaptionTile* t : m_ownTiles) {
        if (t->OwnImage() != 1) break; // the plans follow the orders
        if (t->JobNumber() != job) continue;
        ShowOrder(t, job, 1, t->OrderDate());
        shown = true;
    }
    // An order the strip does not show yet (it was made before its record was written).
    if (!shown) UpdateOwnImages();
}

void CMainDlg::OnOwnImages() {
    m_ownStrip->setFocus();
    SetButtonChecked(IDC_BROWSE_SAMPLES, false);
    SetButtonChecked(IDC_BROWSE_OWN, true);
    m_viewMode = 1;
    m_prevBrowseMode = 1;
    m_db.SetImageBrowserMode(1);
    SetViewMode();
    // Offline both fail quietly: the tiles keep their last known state, the text stays. A lost
    // connection that cannot be made again has been told once; the prices would only tell it
    // again.
    if (FetchPendingImages()) ShowServicePrices();
}
