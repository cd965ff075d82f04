#pragma once
// The project store of a paint shop, without windows: the project records, every
// file under Projects/ (Projects.xml, and per project Plans.xml, Images.xml,
// Substitutes.xml and wdata.dat) and the operations the project views ask for.
// The views hold the controls; this holds the data and does the work.
#include "app/core/colorrecords.h"
#include "service/core/orderrecords.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

// One image of a project: its order record and the number it is listed under.
struct CProjImageData {
    ImageStatusRecord record = NewRecord();
    int32_t imageId = 0;

    // All numbers zero, texts empty, the order date in its default (null) state.
    static ImageStatusRecord NewRecord();
};

// One project of the shop. Dates are seconds since 1970 in 64 bits.
struct CProjectData {
    QString name;
    QString address;
    QString postalCode;
    QString postOffice;
    int64_t readyDate = 0;
    QString contact;
    QString contactAddress;
    QString contactPostalCode;
    QString contactPostOffice;
    QString contactPhone;
    QString contactPhone2;
    QString email;
    QString notes;
    int32_t id = 0;
    int64_t createdDate = 0;
    std::vector<CPlanData> plans;
    std::vector<CProjImageData> images;

    CPlanData* FindPlan(int32_t planId);
    CProjImageData* FindImage(int32_t imageId);
};

// The edited fields of the details page, as the page holds them.
struct ProjectDetails {
    QString name, address, postalCode, postOffice;
    QString contact, contactAddress, contactPostalCode, contactPostOffice;
    QString contactPhone, contactPhone2, email, notes;
    QDate readyDate; // the date part shown in the picker
    QString hourText = QStringLiteral("12");
    QString minuteText = QStringLiteral("00");
};

// --- paths ------------------------------------------------------------------------------------
QString ProjectsFolder();
QString ProjectsListPath();
QString ProjectFolder(int32_t projectId);
QString ProjectPlansPath(int32_t projectId);
QString ProjectImagesPath(int32_t projectId);
QString ProjectStatusPath(int32_t projectId);
QString ProjectSubstitutesPath(int32_t projectId);
QString ProjectImagePath(int32_t projectId, int32_t imageId,
                         const char* extension); // "jpg", "ms2", "xml", "tbn"
QString ProjectPlanThumbnailPath(int32_t projectId, int32_t imageId, int32_t planId);

// --- file bytes ---------------------------------------------------------------------------------
QByteArray ProjectsXmlBytes(const std::vector<const CProjectData*>& projects);
QByteArray ImagesXmlBytes(const CProjectData& project);
QByteArray SubstitutesXmlBytes(const std::vector<CPlanColorItem>& entries);

// Appends the entries of Substitutes.xml bytes. False (list unchanged) when the bytes are no
// well-formed XML; `error` gets the parser's reason. An entry without maskColor gets the
// notice of the attribute reader and mask colour 0.
bool ParseSubstitutes(const QByteArray& bytes, std::vector<CPlanColorItem>& entries,
                      QString* error = nullptr);

// --- dates and row texts --------------------------------------------------------------------------
// "%d.%m. %Y" of the created date, local time.
QString CreatedDateText(int64_t seconds);
// "%d.%m.%Y  %H:%M" of the ready date, local time.
QString ReadyDateText(int64_t seconds);
// The local day of `seconds` at 12:00:00.
int64_t NoonOfDay(int64_t seconds);
// The ready date from a picked day and the hour and minute texts. A text that is no whole
// number in 0-23 (hour) or 0-59 (minute) keeps the time of day of `previous`.
int64_t ReadyDateFrom(const QDate& day, const QString& hourText, const QString& minuteText, int64_t previous);
// The five row texts of a project: id, name, address, created, ready.
std::array<QString, 5> ProjectRowTexts(const CProjectData& project);

// The chosen products of a product list before its first comma (empty without a comma).
QString FirstChosenProduct(const QString& productList);
// The products of a colour database: the text of every p child of every products element
// under the document element, in order.
QStringList DatabaseProducts(const pugi::xml_node& root);

// --- the store ------------------------------------------------------------------------------------
class CProjectStore {
public:
    CProjectStore();
    ~CProjectStore();

    int Count() const { return int(m_projects.size()); }
    CProjectData* At(int row) { return row >= 0 && row < Count() ? m_projects[row].get() : nullptr; }
    const CProjectData* At(int row) const {
        return row >= 0 && row < Count() ? m_projects[row].get() : nullptr;
    }
    CProjectData* FindProject(int32_t id);

    // The selected row (-1 none) and the project shown in the pages (may be null).
    int SelectedRow() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < Count() ? row : -1; }
    CProjectData* Current() const { return m_current; }
    void SetCurrent(CProjectData* project) { m_current = project; }
    int32_t SelectedProjectId() const;
    int32_t currentImageId = -1;
    bool modified = false;

    // Number of tab pages the current project shows: the details page and one per plan.
    int PageCount() const { return 1 + (m_current ? int(m_current->plans.size()) : 0); }

    // A new project, appended, selected and current; its folder made and Projects.xml written.
    // Its id is one above both the largest id in the list and the largest numbered folder
    // under Projects, so a folder left by an earlier run is never taken over; past the largest
    // 32-bit number, the smallest id that neither uses (NextFreeId).
    CProjectData& NewProject(int64_t now);
    // Deletes the selected project with its folder; no selection afterwards. False without a selection.
    bool DeleteSelectedProject();
    // Writes Projects.xml, then the current project's Plans.xml, wdata.dat and Images.xml.
    bool SaveProject();
    // Stores the details page's fields in the selected project. False without a selection.
    bool DetailsChanged(const ProjectDetails& details);

    // A new plan of the current project named after the page count; Plans.xml written.
    CPlanData* NewPlan();
    // A copy of the plan with its records and painted thumbnails. Null without a selection or source.
    CPlanData* CopyPlan(int32_t sourcePlanId);
    // Deletes the plan shown on page `pageIndex` (> 0) with its thumbnails (and, for the only plan,
    // each image's edited mask and elements file). Answers the new page indices of the plans whose
    // page moved down by one, in plan order.
    std::vector<int> DeletePlan(int32_t planId, int pageIndex);
    bool PlanChanged(int32_t planId, const QString& name, const QString& info);

    // Enters an image into a project: its order record and listing carry the same image id.
    CProjImageData& AddImage(CProjectData& project, int32_t imageId, const ImageStatusRecord& record);

    // Writers; each file is replaced whole or not at all. Failures are reported as the
    // store's files report them, and the records stay in memory.
    bool SaveProjectList();
    bool SavePlans(const CProjectData& project);
    bool SaveImageData(const CProjectData& project);
    bool SaveImageStatus(const CProjectData& project);
    void LoadImageStatus(CProjectData& project);
    bool SaveSubstitutes(const std::vector<CPlanColorItem>& entries);
    void LoadSubstitutes(std::vector<CPlanColorItem>& entries);
    // The current project's substitutes entries: Substitutes.xml, then one entry per part of
    // its plans not yet in the list.
    void CollectParts(std::vector<CPlanColorItem>& entries);

private:
    std::vector<std::unique_ptr<CProjectData>> m_projects;
    CProjectData* m_current = nullptr;
    int m_selected = -1;
};
