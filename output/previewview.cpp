/*
 * Shows the print page in a scroll area and renders the same page to a picture or a JPEG file. The
 * setters change one data record and ask for a repaint; a resize derives the page height and the
 * scroll range from the client width. Painting and rendering share one picture cache, which is
 * emptied when the data or the before picture is replaced.
 */
#include "output/previewview.h"

#include "platform/atomicfile.h"
#include "platform/jpeg.h"
#include "platform/tempdir.h"
#include "platform/widgets/dlgtemplate.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

CMyPreviewView::CMyPreviewView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The page is always taller than wide: the vertical bar stays, so the page's width
    // does not change when the bar would come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Qt then erases nothing beneath the page, which is why paintEvent fills its rectangle with
    // white first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void CMyPreviewView::SetData(const PrintPageData& data) {
    // The view's own layout and before picture outlive the new data; whatever the caller put in
    // those two fields is dropped.
    const int layout = m_data.layout;
    m_data = data;
    m_data.layout = layout;
    m_data.before = &m_before;
    // Resized copies are keyed by the address and size of their source's pixels, so a new picture
    // at a reused address could otherwise bring up the old one.
    m_cache.Clear();
    viewport()->update();
}

void CMyPreviewView::SetBeforeImage(const Dib& before) {
    m_before = before;
    m_data.before = &m_before;
    m_cache.Clear();
    viewport()->update();
}

void CMyPreviewView::SetLayout(int layout) {
    // The cache may stay: its picture keys hold the drawn size, and the table is laid out anew
    // when its spec differs.
    m_data.layout = layout;
    viewport()->update();
}

void CMyPreviewView::ScrollToTop() {
    verticalScrollBar()->setValue(0);
}

void CMyPreviewView::OnSize(int cx, int cy) {
    // A client area of 800 x 600 gives a page 1130 high, a scroll range of 0 to 530 and a single
    // step of 60.
    m_total = QSize(cx, int(std::trunc(cx * kPageRatio)));
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, m_total.height() - cy));
    v->setPageStep(std::max(1, cy));
    v->setSingleStep(std::max(1, cy / 10));
}

void CMyPreviewView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    OnSize(viewport()->width(), viewport()->height());
}

void CMyPreviewView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CMyPreviewView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setClipRect(e->rect());
    p.fillRect(e->rect(), Qt::white);
    if (m_total.isEmpty()) return;
    p.translate(0, -verticalScrollBar()->value());
    DrawPage(p, m_total.width(), m_total.height());
}

void CMyPreviewView::DrawPage(QPainter& p, int W, int H) {
    DrawPrintPage(p, W, H, m_data, PrintUnits::Screen(W), &m_cache);
}

QImage CMyPreviewView::RenderPage() {
    return RenderPrintPage(kPageImageWidth, kPageImageHeight, m_data, &m_cache);
}

QString CMyPreviewView::RenderPageToJpeg(QString* error) {
    QByteArray bytes;
    const JpegResult encoded = EncodeJpeg(RenderPage(), 95, bytes);
    if (!encoded.ok) {
        if (error) *error = encoded.error;
        return QString();
    }
    // A private file that lives for one export; a write that a full disk cuts short fails here
    // instead of handing the library half a picture.
    const QString path = PrivateTempPath(QStringLiteral(".jpg"));
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("No private temporary folder");
        return QString();
    }
    if (!WriteFileAtomic(path, bytes, error)) return QString();
    return path;
}

bool CPreViewCtrl::CreateFromStatic(int id, QWidget* parent) {
    // The placeholder must exist before the view is shown, since show makes it visible even under
    // a parent that is already on screen.
    if (!ReplaceDlgItem(this, id, parent)) return false;
    show();
    return true;
}
