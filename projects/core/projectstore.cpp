/*
 * Holds the projects in memory and writes them below the Projects folder: one list for all of
 * them, and a folder named by its id for each. Free functions make the paths, the file bytes and
 * the texts; the store's methods change the data and hand it to them. m_selected is an index into
 * the project list and m_current points to the project being worked on, and the editing methods
 * refuse to act without both. Adding, copying or deleting a plan writes the plans at once, while
 * DetailsChanged and PlanChanged touch memory alone, so their changes need a later save.
 */
#include "projects/core/projectstore.h"

#include "app/core/colordatabase.h"
#include "app/core/fileservices.h"
#include "app/core/plans.h"
#include "platform/atomicfile.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/writefailure.h"
#include "platform/xmlutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

namespace {

// Text of one of the store's XML files: byte-order mark, declaration, an empty line,
// CR LF after every line but the closing root tag.
class StoreXml {
public:
    StoreXml() {
        m_bytes.append("\xEF\xBB\xBF", 3);
        Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        Line("");
    }
    // The temporary UTF-8 bytes live until the inner call returns, which is long enough because
    // that call copies them. Neither form escapes anything.
    void Line(const QString& text) { Line(text.toUtf8().constData()); }
    void Line(const char* text) {
        m_bytes.append(text);
        m_bytes.append("\r\n");
    }
    // Only the value is escaped; `tag` goes out as it stands and has to be a valid element name.
    void Field(int tabs, const char* tag, const QString& value) {
        m_bytes.append(QByteArray(tabs, '\t'));
        m_bytes.append('<').append(tag).append('>');
        m_bytes.append(XmlEscape(value).toUtf8());
        m_bytes.append("</").append(tag).append(">\r\n");
    }
    void Field(int tabs, const char* tag, int64_t value) { Field(tabs, tag, QString::number(value)); }
    // To be called once, at the end: the closing tag is added to the buffer itself, so a second
    // call would return it twice.
    QByteArray End(const char* closing) {
        m_bytes.append(closing);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// A file that cannot be written is told in a box, with the file and the cause: the
// path does not fit a notice.
bool WriteStoreXml(const QString& path, const QByteArray& bytes) {
    QString error;
    if (WriteFileAtomic(path, bytes, &error)) return true;
    ReportFileNotWritten(path, error);
    // The user has been told by now, so a caller that gets false need not report the failure
    // again.
    return false;
}

QString Sub(int32_t projectId, const QString& name) {
    return ProjectFolder(projectId) + QLatin1Char('/') + name;
}

// A plain decimal in the given range, nothing else; -1 otherwise.
int ClockNumber(const QString& text, int highest) {
    bool ok = false;
    // With 23 as the highest, "7" and " 07 " both give 7, while "24" and an empty text give -1.
    const int v = text.trimmed().toInt(&ok, 10);
    return ok && v >= 0 && v <= highest ? v : -1;
}

// The numbers that name folders under Projects: a project id, or taken as one.
std::vector<int32_t> FolderIds() {
    std::vector<int32_t> ids;
    const QStringList names = QDir(ProjectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        bool ok = false;
        const int v = n.toInt(&ok, 10);
        // The number must read back as the same name: "12" counts, "012" does not, since
        // ProjectFolder would never lead to it.
        if (ok && QString::number(v) == n) ids.push_back(v);
    }
    return ids;
}

void RemoveFile(const QString& path) {
    // The answer is dropped, as a file that was not there is no failure for the callers.
    QFile::remove(path);
}

} // namespace

ImageStatusRecord CProjImageData::NewRecord() {
    ImageStatusRecord r;
    r.jobNumber = 0;
    r.imageId = 0;
    r.projectId = 0;
    return r;
}

// The pointer leads into the `plans` vector and is good only until a plan is added or removed.
// Null when no plan has the id.
CPlanData* CProjectData::FindPlan(int32_t planId) {
    for (CPlanData& p : plans)
        if (p.id == planId) return &p;
    return nullptr;
}

// Points into the `images` vector, so adding an image can make it stale.
CProjImageData* CProjectData::FindImage(int32_t imageId) {
    for (CProjImageData& i : images)
        if (i.imageId == imageId) return &i;
    return nullptr;
}

// --- paths ------------------------------------------------------------------------------------

QString ProjectsFolder() {
    return ProgramPath(QStringLiteral("Projects"));
}
QString ProjectsListPath() {
    return ProjectsFolder() + QStringLiteral("/Projects.xml");
}
QString ProjectFolder(int32_t projectId) {
    return ProjectsFolder() + QLatin1Char('/') + QString::number(projectId);
}
QString ProjectPlansPath(int32_t projectId) {
    return Sub(projectId, QStringLiteral("Plans.xml"));
}
QString ProjectImagesPath(int32_t projectId) {
    return Sub(projectId, QStringLiteral("Images.xml"));
}
QString ProjectStatusPath(int32_t projectId) {
    return Sub(projectId, QStringLiteral("wdata.dat"));
}
QString ProjectSubstitutesPath(int32_t projectId) {
    return Sub(projectId, QStringLiteral("Substitutes.xml"));
}
QString ProjectImagePath(int32_t projectId, int32_t imageId, const char* extension) {
    // Image 7 with extension "ms2" gives Img_7.ms2.
    return Sub(projectId, QStringLiteral("Img_%1.%2").arg(imageId).arg(QLatin1String(extension)));
}
QString ProjectPlanThumbnailPath(int32_t projectId, int32_t imageId, int32_t planId) {
    // Image 7 in plan 2 gives Img_7_2.tbn. The name holds the plan's id and not its position, so
    // it stays right when other plans are deleted.
    return Sub(projectId, QStringLiteral("Img_%1_%2.tbn").arg(imageId).arg(planId));
}

// --- file bytes ---------------------------------------------------------------------------------

QByteArray ProjectsXmlBytes(const std::vector<const CProjectData*>& projects) {
    StoreXml x;
    x.Line("<projects>");
    for (const CProjectData* p : projects) {
        // The id is part of the element's name; the letter comes first because an XML name cannot
        // start with a digit.
        x.Line(QStringLiteral("\t<p%1>").arg(p->id));
        x.Field(2, "name", p->name);
        x.Field(2, "addr", p->address);
        x.Field(2, "postNum", p->postalCode);
        x.Field(2, "post", p->postOffice);
        x.Field(2, "readyDate", p->readyDate);
        x.Field(2, "contact", p->contact);
        x.Field(2, "contAddr", p->contactAddress);
        x.Field(2, "contPostNum", p->contactPostalCode);
        x.Field(2, "contPost", p->contactPostOffice);
        x.Field(2, "contTel", p->contactPhone);
        x.Field(2, "contTel2", p->contactPhone2);
        x.Field(2, "email", p->email);
        x.Field(2, "notes", WithCrLfLineEnds(p->notes)); // the file's own line ends inside the text too
        x.Field(2, "createdDate", p->createdDate);
        x.Line(QStringLiteral("\t</p%1>").arg(p->id));
    }
    return x.End("</projects>");
}

QByteArray ImagesXmlBytes(const CProjectData& project) {
    StoreXml x;
    x.Line("<images>");
    for (const CProjImageData& i : project.images) {
        // Only the ids go into this file, in elements without content; the rest of each record is
        // written by SaveImageStatus.
        x.Line(QStringLiteral("\t<p%1>").arg(i.record.imageId));
        x.Line(QStringLiteral("\t</p%1>").arg(i.record.imageId));
    }
    return x.End("</images>");
}

QByteArray SubstitutesXmlBytes(const std::vector<CPlanColorItem>& entries) {
    StoreXml x;
    x.Line("<substitutes>");
    for (const CPlanColorItem& e : entries) {
        x.Line(QStringLiteral("\t<part maskColor = \"%1\">").arg(e.maskColor));
        // In these entries colorName holds the whole product list and substitutes[0] the chosen
        // product, as CollectParts fills them. ParseSubstitutes reads the tags back into the same
        // two fields.
        x.Field(2, "substitutes", e.colorName);
        x.Field(2, "selSubs", e.substitutes[0]);
        x.Field(2, "partName", e.partName);
        x.Line("\t</part>");
    }
    return x.End("</substitutes>");
}

// Adds to `entries` without clearing it. When the XML cannot be loaded nothing has been added yet,
// so the caller's entries stay as they were.
bool ParseSubstitutes(const QByteArray& bytes, std::vector<CPlanColorItem>& entries, QString* error) {
    pugi::xml_document doc;
    if (!LoadXmlString(bytes, doc, error)) return false;
    for (pugi::xml_node part = doc.document_element().first_child(); part; part = part.next_sibling()) {
        // Any element below the root is taken as a part, whatever its name; text in between is
        // passed over.
        if (part.type() != pugi::node_element) continue;
        CPlanColorItem& e = entries.emplace_back();
        // Text that is no number gives 0.
        e.maskColor = CColorDatabase::GetAttributeValue(part, "maskColor").trimmed().toInt();
        for (pugi::xml_node f = part.first_child(); f; f = f.next_sibling()) {
            const char* n = f.name();
            // An unknown tag is ignored, a missing one leaves its field as it was created, and of
            // a repeated one the last counts.
            if (std::strcmp(n, "substitutes") == 0)
                e.colorName = NodeText(f);
            else if (std::strcmp(n, "selSubs") == 0)
                e.substitutes[0] = NodeText(f);
            else if (std::strcmp(n, "partName") == 0)
                e.partName = NodeText(f);
        }
    }
    return true;
}

// --- dates and row texts --------------------------------------------------------------------------

QString CreatedDateText(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM. yyyy"));
}

QString ReadyDateText(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy  HH:mm"));
}

// The day is the one in local time: 09:15 and 23:50 of one day both give 12:00 of that day.
int64_t NoonOfDay(int64_t seconds) {
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
    return QDateTime(day, QTime(12, 0, 0)).toSecsSinceEpoch();
}

int64_t ReadyDateFrom(const QDate& day, const QString& hourText, const QString& minuteText,
                      int64_t previous) {
    // Without a valid day nothing is taken over, not even a good hour and minute.
    if (!day.isValid()) return previous;
    const int h = ClockNumber(hourText, 23), m = ClockNumber(minuteText, 59);
    QTime time(h, m, 0);
    // One bad part discards both: "8" and "5" give 08:05, but "8" and "75" keep the whole previous
    // time of day, now on the new day.
    if (h < 0 || m < 0) time = QDateTime::fromSecsSinceEpoch(previous).time();
    return QDateTime(day, time).toSecsSinceEpoch();
}

std::array<QString, 5> ProjectRowTexts(const CProjectData& p) {
    return {QString::number(p.id), p.name, p.address, CreatedDateText(p.createdDate),
            ReadyDateText(p.readyDate)};
}

QString FirstChosenProduct(const QString& productList) {
    const int comma = productList.indexOf(QLatin1Char(','));
    // A list without a comma counts as nothing chosen: "A,B," gives "A", while "A" alone gives an
    // empty text.
    return comma < 0 ? QString() : productList.left(comma);
}

// Gathers the "p" elements of every "products" block directly below the root, in document order;
// repeated and empty names are kept.
QStringList DatabaseProducts(const pugi::xml_node& root) {
    QStringList out;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || std::strcmp(n.name(), "products") != 0) continue;
        for (pugi::xml_node p = n.first_child(); p; p = p.next_sibling())
            if (p.type() == pugi::node_element && std::strcmp(p.name(), "p") == 0) out << NodeText(p);
    }
    return out;
}

// --- the store ------------------------------------------------------------------------------------

CProjectStore::CProjectStore() = default;
CProjectStore::~CProjectStore() = default;

// The projects are held through unique_ptr, so the pointer stays good when the list grows and ends
// only when the project is deleted.
CProjectData* CProjectStore::FindProject(int32_t id) {
    for (auto& p : m_projects)
        if (p->id == id) return p.get();
    return nullptr;
}

int32_t CProjectStore::SelectedProjectId() const {
    const CProjectData* p = At(m_selected);
    return p ? p->id : -1;
}

// Adds a project, selects it, makes it current, and writes the list. `now` is in seconds since the
// epoch, as the date functions expect.
CProjectData& CProjectStore::NewProject(int64_t now) {
    // One id for one folder: deleting a project deletes its folder.
    std::vector<int32_t> ids = FolderIds();
    // Ids in memory count as well as those of folders, since a listed project may have no folder
    // on disk.
    for (const auto& p : m_projects)
        ids.push_back(p->id);
    auto project = std::make_unique<CProjectData>();
    project->id = NextFreeId(std::move(ids));
    project->createdDate = now;
    project->readyDate = NoonOfDay(now);
    // The number in the name is the count, not the id: the fourth project in the list gets 4
    // whatever its id is.
    project->name = QStringLiteral("%1 %2").arg(LookupString("IDS_NEW_PROJ")).arg(Count() + 1);
    // Moving the unique_ptr into the list leaves the object where it is, so this reference stays
    // good after the move.
    CProjectData& added = *project;
    m_projects.push_back(std::move(project));
    // Count() already includes the new project here, so its index is one less.
    m_selected = Count() - 1;
    SaveProjectList();
    m_current = &added;
    QDir().mkpath(ProjectFolder(added.id));
    currentImageId = -1;
    return added;
}

bool CProjectStore::DeleteSelectedProject() {
    CProjectData* doomed = At(m_selected);
    if (!doomed) return false;
    // Built before the erase below, which destroys the project and its id with it.
    QString folder = ProjectFolder(doomed->id);
    DeleteFolderTree(folder);
    m_projects.erase(m_projects.begin() + m_selected);
    m_selected = -1;
    // The project is gone, so the pointer must not outlive it; pointers and references handed out
    // for it are stale as well.
    m_current = nullptr;
    currentImageId = -1;
    SaveProjectList();
    return true;
}

bool CProjectStore::SaveProject() {
    if (m_selected < 0) return false;
    bool ok = SaveProjectList();
    if (m_current) {
        // Each save stands left of `&& ok`, so it runs even after an earlier one failed: one file
        // that cannot be written does not keep the others from being saved.
        ok = SavePlans(*m_current) && ok;
        ok = SaveImageStatus(*m_current) && ok;
        ok = SaveImageData(*m_current) && ok;
    }
    return ok;
}

bool CProjectStore::DetailsChanged(const ProjectDetails& d) {
    if (m_selected < 0 || !m_current) return false;
    CProjectData& p = *m_current;
    p.name = d.name;
    p.address = d.address;
    p.postalCode = d.postalCode;
    p.postOffice = d.postOffice;
    p.contact = d.contact;
    p.contactAddress = d.contactAddress;
    p.contactPostalCode = d.contactPostalCode;
    p.contactPostOffice = d.contactPostOffice;
    p.contactPhone = d.contactPhone;
    p.contactPhone2 = d.contactPhone2;
    p.email = d.email;
    p.notes = d.notes;
    // The present ready date is passed in as the fallback, so an unusable day or time leaves the
    // old one standing.
    p.readyDate = ReadyDateFrom(d.readyDate, d.hourText, d.minuteText, p.readyDate);
    // Stays set until SaveProjectList has written the list.
    modified = true;
    return true;
}

CPlanData* CProjectStore::NewPlan() {
    if (m_selected < 0 || !m_current) return nullptr;
    // Read before the plan is added. If it answers 3, the plan gets list position 3 and the number
    // 3 in its name.
    const int pages = PageCount();
    CPlanData plan;
    // Id and position are separate: DeletePlan shifts positions, while the id stays and names the
    // thumbnails.
    plan.id = NextPlanId(m_current->plans);
    plan.listPosition = pages;
    plan.name = QStringLiteral("%1 %2").arg(LookupString("IDS_PLAN")).arg(pages);
    m_current->plans.push_back(std::move(plan));
    SavePlans(*m_current);
    currentImageId = -1;
    // Good until `plans` changes again; adding this plan may itself have moved the others, so
    // older plan pointers are not to be used.
    return &m_current->plans.back();
}

CPlanData* CProjectStore::CopyPlan(int32_t sourcePlanId) {
    if (m_selected < 0 || !m_current) return nullptr;
    // Leads into the same vector the copy is added to, so all that is needed from it is taken
    // before push_back, which may move the plans.
    const CPlanData* source = m_current->FindPlan(sourcePlanId);
    if (!source) return nullptr;
    const int pages = PageCount();
    CPlanData copy;
    copy.id = NextPlanId(m_current->plans);
    copy.listPosition = pages;
    copy.info = source->info;
    copy.colors = source->colors;
    copy.name = QStringLiteral("%1 %2").arg(LookupString("IDS_PLAN")).arg(pages);
    // Thumbnail files carry the plan's id, so the copy needs files of its own. An image without
    // one is skipped, and a failed write is reported without stopping the copy.
    for (const CProjImageData& image : m_current->images) {
        QFile from(ProjectPlanThumbnailPath(m_current->id, image.imageId, sourcePlanId));
        if (!from.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = from.readAll();
        if (from.error() != QFileDevice::NoError) continue; // no thumbnail, as when there is none
        const QString to = ProjectPlanThumbnailPath(m_current->id, image.imageId, copy.id);
        QString error;
        if (!WriteFileAtomic(to, bytes, &error)) ReportFileNotWritten(to, error);
    }
    m_current->plans.push_back(std::move(copy));
    SavePlans(*m_current);
    currentImageId = -1;
    return &m_current->plans.back();
}

// Deletes a plan with its thumbnails and closes the gap in the list positions. `pageIndex` must be
// the plan's own listPosition: it is not looked up from `planId`, and the shift below relies on
// it. Page 0 and negative indexes are refused.
std::vector<int> CProjectStore::DeletePlan(int32_t planId, int pageIndex) {
    std::vector<int> moved;
    if (m_selected < 0 || !m_current || pageIndex <= 0) return moved;
    CProjectData& p = *m_current;
    auto it =
        std::find_if(p.plans.begin(), p.plans.end(), [&](const CPlanData& d) { return d.id == planId; });
    if (it == p.plans.end()) return moved;
    // Read before the erase; with the last plan the "ms2" and "xml" files of each image go too.
    const bool onlyPlan = p.plans.size() == 1;
    for (const CProjImageData& image : p.images) {
        RemoveFile(ProjectPlanThumbnailPath(p.id, image.imageId, planId));
        if (onlyPlan) {
            RemoveFile(ProjectImagePath(p.id, image.imageId, "ms2"));
            RemoveFile(ProjectImagePath(p.id, image.imageId, "xml"));
        }
    }
    p.plans.erase(it);
    for (CPlanData& other : p.plans) {
        // Deleting page 2 of 1, 2, 3, 4 turns 3 into 2 and 4 into 3, and the answer holds the new
        // positions 2 and 3.
        if (other.listPosition > pageIndex) {
            --other.listPosition;
            moved.push_back(other.listPosition);
        }
    }
    SavePlans(p);
    return moved;
}

// Writes nothing; the new texts reach the plans file with the next SavePlans.
bool CProjectStore::PlanChanged(int32_t planId, const QString& name, const QString& info) {
    if (m_selected < 0 || !m_current) return false;
    CPlanData* plan = m_current->FindPlan(planId);
    if (!plan) return false;
    plan->name = name;
    plan->info = info;
    return true;
}

CProjImageData& CProjectStore::AddImage(CProjectData& project, int32_t imageId,
                                        const ImageStatusRecord& record) {
    CProjImageData& image = project.images.emplace_back();
    image.record = record;
    // Set after the record is copied, so the ids inside it agree with the image and project it now
    // belongs to, whatever the caller's record held. FindImage searches by image.imageId, while
    // the files are written from the record.
    image.record.imageId = imageId;
    image.record.projectId = project.id;
    image.imageId = imageId;
    return image;
}

bool CProjectStore::SaveProjectList() {
    std::vector<const CProjectData*> list;
    list.reserve(m_projects.size());
    for (const auto& p : m_projects)
        list.push_back(p.get());
    // Makes the folder if it is missing; nothing happens when it is there.
    QDir().mkpath(ProjectsFolder());
    const bool ok = WriteStoreXml(ProjectsListPath(), ProjectsXmlBytes(list));
    // A list that could not be written is still to be saved.
    if (ok) modified = false;
    return ok;
}

bool CProjectStore::SavePlans(const CProjectData& project) {
    return WriteStoreXml(ProjectPlansPath(project.id), PlansXmlBytes(project.plans, PlansFormat::Project));
}

bool CProjectStore::SaveImageData(const CProjectData& project) {
    return WriteStoreXml(ProjectImagesPath(project.id), ImagesXmlBytes(project));
}

bool CProjectStore::SaveImageStatus(const CProjectData& project) {
    // Without images there is nothing to write, which counts as success.
    if (project.images.empty()) return true;
    std::vector<ImageStatusRecord> records;
    records.reserve(project.images.size());
    for (const CProjImageData& i : project.images)
        records.push_back(i.record);
    return SaveOrderRecords(ProjectStatusPath(project.id), records);
}

void CProjectStore::LoadImageStatus(CProjectData& project) {
    std::vector<ImageStatusRecord> records;
    if (!ReadOrderRecords(ProjectStatusPath(project.id), records)) return;
    // The images must have been added before: a record whose id matches none is dropped, and an
    // image without a record keeps the one it has.
    for (const ImageStatusRecord& r : records)
        if (CProjImageData* image = project.FindImage(r.imageId)) image->record = r;
}

bool CProjectStore::SaveSubstitutes(const std::vector<CPlanColorItem>& entries) {
    if (!m_current) return false;
    return WriteStoreXml(ProjectSubstitutesPath(m_current->id), SubstitutesXmlBytes(entries));
}

void CProjectStore::LoadSubstitutes(std::vector<CPlanColorItem>& entries) {
    if (!m_current) return;
    const QString path = ProjectSubstitutesPath(m_current->id);
    QFile file(path);
    // A project without this file is the normal case and brings no message.
    if (!file.exists()) return;
    QByteArray bytes;
    // If the file cannot be opened, the bytes stay empty; parsing then fails for want of a root
    // element, so the user gets the same message as for a damaged file.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!ParseSubstitutes(bytes, entries))
        ProgramMessageBox(LookupString("IDS_DATABASE_ERROR") + QLatin1Char(' ') + path,
                          MB_OK | MB_ICONEXCLAMATION);
}

// Puts the saved substitutes first and then adds one entry for each mask colour they lack. What
// was saved therefore wins over the plans, and among the plans the first row with a colour wins.
void CProjectStore::CollectParts(std::vector<CPlanColorItem>& entries) {
    LoadSubstitutes(entries);
    if (m_selected < 0 || !m_current) return;
    for (const CPlanData& plan : m_current->plans) {
        for (const CPlanColorItem& r : plan.colors) {
            if (r.maskColor == -1) continue;
            // Looks through the entries added in this loop too, so a colour used by several plans
            // comes in once.
            const bool known = std::any_of(entries.begin(), entries.end(), [&](const CPlanColorItem& e) {
                return e.maskColor == r.maskColor;
            });
            if (known) continue;
            CPlanColorItem e = r;
            // In a plan row substitutes[0] holds the product list, which moves to colorName here,
            // leaving the slot for the chosen product: "A,B," gives colorName "A,B," and
            // substitutes[0] "A". Both lines read from `r`, so their order does not matter.
            e.colorName = r.substitutes[0];
            e.substitutes[0] = FirstChosenProduct(r.substitutes[0]);
            entries.push_back(std::move(e));
        }
    }
}
