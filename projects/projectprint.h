#pragma once
// The project print-out: an information page with the project's site and contact
// details and notes, then one page per project image, each inside the same frame
// (title, header picture, the shop's logo and lines, the maker's pictures and credit).
// Every measure is in device pixels of the page.
#include "projects/core/projectstore.h"

#include "platform/dib.h"

#include <QImage>
#include <QString>

class QPainter;
class QWidget;

// The measures of one page: W x H device pixels at dpiY dots per inch vertically.
struct ProjectPrintMetrics {
    int W = 0, H = 0;
    int m = 0;    // margin, trunc(0.03 W)
    int w = 0;    // trunc(W - 8m)
    double s = 0; // bitmaps designed at 600 dpi: dpiY / 600, as a fraction
    double gap = 0;
    ProjectPrintMetrics(int width, int height, double dpiY);
};

// The frame's pictures, read once for a whole print job: every page draws the very same
// pictures, so a PDF holds each of them once.
struct ProjectFramePicture {
    Dib dib;      // for the measures the print page's rectangle helpers take
    QImage image; // drawn; the same picture on every page
};
struct ProjectFramePictures {
    ProjectFramePicture header, chain, maker, badge, logo;
    static ProjectFramePictures Load();
};

// What the frame left behind for the page drawn in it.
struct ProjectFrameResult {
    int th = 0; // height of "T" in the small font
    int headerHeight = 0;
    bool logoDrawn = false;
};

ProjectFrameResult DrawProjectFrame(QPainter& p, const ProjectPrintMetrics& m,
                                    const ProjectFramePictures* pictures = nullptr);
// The information page's rows that are printed, as (label key, value), with their tops.
struct ProjectInfoRow {
    const char* labelKey;
    QString value;
    int y;
};
std::vector<ProjectInfoRow> ProjectInfoRows(const CProjectData& project, int firstY, int lineHeight,
                                            int* notesY);
void DrawProjectInfoPage(QPainter& p, const ProjectPrintMetrics& m, const CProjectData& project,
                         const ProjectFramePictures* pictures = nullptr);
// The photograph's rectangle on an image page; empty for an empty picture size.
QRect ProjectImageRect(const ProjectPrintMetrics& m, int pw, int ph);
void DrawProjectImagePage(QPainter& p, const ProjectPrintMetrics& m, const QString& photoPath,
                          const ProjectFramePictures* pictures = nullptr);

// The whole job: the print dialog (through the dialog seam), then the information page and one
// page per image. False when cancelled or when the printer could not start ("IDS_PRINT_FAILED").
bool PrintProject(const CProjectData& project, QWidget* parent);
