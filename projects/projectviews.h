#pragma once
// The project views of a paint shop: the project list with its tab container, the
// details page (first tab) and one plan page per colour plan. The list view owns the
// store and does every change; the pages edit their own fields and ask the view that
// made them for everything else with private messages.
#include "platform/messages.h"
#include "projects/core/projectstore.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CCaptionTile;
class CColorDatabase;
class CImageButton;
class CSubstitutesDlg;
class CTabContainer;
class CViewCtrl;
class QDateEdit;
class QPrinter;
class QTreeWidget;

class CProjectView;
class CProjScanner;

// Control ids of the views.
enum : int {
    IDC_PROJ_LIST = 1142,
    IDC_PROJ_NEW = 1112,
    IDC_PROJ_SAVE = 1113,
    IDC_PROJ_DELETE = 1114,
    IDC_PROJ_HELP = 1204,
    IDC_PROJ_TABS = 1218,
    IDC_PROJ_STRIP = 1110,
    IDC_PROJ_NEWPLAN = 1211,
    IDC_PROJ_PRINTINFO = 1210,
    IDC_PROJ_SEND = 1050,
    IDC_PROJ_PRODUCTS = 1051,
    IDC_PROJ_SCAN = 1209,
    IDC_PROJ_HOUR = 1154,
    IDC_PROJ_MINUTE = 1155,
    IDC_PROJ_READYDATE = 1153,
    IDC_PROJ_NOTES = 1139,
    IDC_PLAN_NAME = 1157,
    IDC_PLAN_PAINT = 1216,
    IDC_PLAN_COPY = 1213,
    IDC_PLAN_PRINT = 1214,
    IDC_PLAN_DELETE = 1215,
    IDC_PLAN_PARTS = 1049,
};

// The first tab: the project's site and contact details, notes and image strip.
class CProjDetailsView : public QWidget, public AppMessageTarget {
    Q_OBJECT
public:
    CProjDetailsView(CProjectView* listView, QWidget* parent = nullptr);
    ~CProjDetailsView() override;
    void OnInitialUpdate();
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

    // The fields as last taken from the controls.
    const ProjectDetails& Details() const { return m_details; }
    CViewCtrl* Strip() const { return m_strip; }
    const std::vector<CCaptionTile*>& Tiles() const { return m_tiles; }

    void Clear();
    void ShowProject(const CProjectData& project);
    void ShowImages(const CProjectData& project);
    // The scan button's command (the button is hidden, as the page's template has it).
    void OnScan();

protected:
    void paintEvent(QPaintEvent* e) override;
    // The scanner's messages come first while it is enabled.
    bool event(QEvent* e) override;

private:
    void DataToControls();
    void ControlsToData();
    void OnEdited();
    void DestroyTiles();

    QPointer<CProjectView> m_listView;
    ProjectDetails m_details;
    CViewCtrl* m_strip = nullptr;
    std::vector<CCaptionTile*> m_tiles;
    std::vector<int32_t> m_tileImageIds;
    bool m_initialised = false;
    std::unique_ptr<CProjScanner> m_scanner;
};

// A plan tab: the plan's name and notes and the project's finished images painted with it.
class CProjPlanView : public QWidget, public AppMessageTarget {
    Q_OBJECT
public:
    CProjPlanView(CProjectView* listView, QWidget* parent = nullptr);
    ~CProjPlanView() override;
    void OnInitialUpdate();
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

    int32_t PlanId() const { return m_planId; }
    int PageIndex() const { return m_pageIndex; }
    QString PlanName() const { return m_planName; }
    QString Info() const { return m_info; }
    CViewCtrl* Strip() const { return m_strip; }
    // The strip's tiles, made when first needed: a page's strip is filled when the page is
    // first seen, so showing a project of many plans builds only what is looked at.
    const std::vector<CCaptionTile*>& Tiles();

    void ShowPlan(const CPlanData& plan);
    int ShowImages(const CProjectData& project);
    void OnDelete();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void DataToControls();
    void ControlsToData();
    void DestroyTiles();
    void Paint();
    void MakeTiles();

    // A tile still to be made: the image and the pictures it shows.
    struct PendingTile {
        int32_t imageId;
        int32_t jobNumber;
        QString planThumbnail, plainThumbnail;
    };

    QPointer<CProjectView> m_listView;
    QString m_planName, m_info;
    bool m_initialised = false;
    int32_t m_planId = -1;
    int m_pageIndex = -1;
    int32_t m_selectedImageId = -1;
    CViewCtrl* m_strip = nullptr;
    std::vector<CCaptionTile*> m_tiles;
    std::vector<PendingTile> m_pending;
};

// The project list over the tab container.
class CProjectView : public QWidget, public AppMessageTarget {
    Q_OBJECT
public:
    explicit CProjectView(QWidget* parent = nullptr);
    ~CProjectView() override;

    void OnInitialUpdate();
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override;

    CProjectStore& Store() { return m_store; }
    QTreeWidget* List() const { return m_list; }
    CTabContainer* Tabs() const { return m_tabs; }
    CProjDetailsView* DetailsPage() const;
    CProjPlanView* PlanPage(int index) const;

    // The colour database whose products the substitutes dialog offers (may be null).
    void SetColorDatabase(const CColorDatabase* db) { m_db = db; }

    void OnNewProject();
    void OnDeleteProject();
    void OnSaveProject();
    void ShowSelectedProject(bool fetch);
    void OnDetailsChanged();
    void OnNewPlan();
    void OnCopyPlan();
    void OnDeletePlan();
    void OnPlanChanged(int32_t planId, int pageIndex);
    void OnSelectImage(int pageIndex, int32_t imageId);
    void QueryImageStatus(int32_t imageId, bool quiet);
    void OnPrintImage();
    void OnChooseProducts();
    void OnPrintProjectInfo();

    int32_t GetSelectedProjectId() const;
    int32_t GetCurrentPlanId() const;
    int32_t CurrentImageId() const { return m_store.currentImageId; }

    // Runs the substitutes dialog; tests put their own answer here.
    static std::function<int(CSubstitutesDlg&)>& SubstitutesRunner();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SetRowTexts(int row);
    void SelectRow(int row);
    void RemovePlanPages();
    CProjPlanView* AddPlanPage(const CPlanData& plan, bool activate);

    CProjectStore m_store;
    QTreeWidget* m_list = nullptr;
    CTabContainer* m_tabs = nullptr;
    const CColorDatabase* m_db = nullptr;
    // Selections made by the user, and their number when the last mouse press began.
    unsigned m_selectionChanges = 0;
    unsigned m_selectionChangesAtPress = 0;
};

// The list view as the main window embeds it, in place of a template placeholder.
class CProjViewCtrl : public CProjectView {
    Q_OBJECT
public:
    explicit CProjViewCtrl(QWidget* parent = nullptr) : CProjectView(parent) {}
    // Takes the place and id of the parent's control `id`; false when there is none.
    bool CreateFromStatic(int id, QWidget* parent);
};
