#pragma once
// The print page on screen: a scroll view whose page is as wide as its client area and
// trunc(width x 1.4127517) high, drawn from the data the main window hands it.
#include "output/printpage.h"

#include <QAbstractScrollArea>

class CMyPreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CMyPreviewView(QWidget* parent = nullptr);

    // The data of the next draws. The pictures and records stay the owner's; the before
    // picture is this view's own copy. Handing data over forgets the resized pictures.
    void SetData(const PrintPageData& data);
    void SetBeforeImage(const Dib& before);
    void SetLayout(int layout);
    // Back to the top of the page (the photograph), as the page opens.
    void ScrollToTop();
    int Layout() const { return m_data.layout; }
    const PrintPageData& Data() const { return m_data; }
    const Dib& BeforeImage() const { return m_before; }

    // The page's size in the view: the client width and trunc(width x 1.4127517).
    QSize TotalSize() const { return m_total; }
    // Draws the whole page into a W x H page.
    void DrawPage(QPainter& p, int W, int H);
    // The page image of 1788 x 2526 pixels on white.
    QImage RenderPage();
    // Writes the page image as a JPEG (quality 95) to a private temporary file and answers
    // its path; empty, with the cause in `error`, when it could not be written. The caller
    // deletes the file.
    QString RenderPageToJpeg(QString* error = nullptr);

protected:
    void OnSize(int cx, int cy);
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

    PrintPageData m_data;
    Dib m_before;
    PrintPageCache m_cache;
    QSize m_total;
};

// The view as a member of the main window, over a placeholder of its template.
class CPreViewCtrl : public CMyPreviewView {
    Q_OBJECT
public:
    explicit CPreViewCtrl(QWidget* parent = nullptr) : CMyPreviewView(parent) {}
    // Takes the place, id and rectangle of the placeholder `id` of `parent`. False when there is none.
    bool CreateFromStatic(int id, QWidget* parent);
};
