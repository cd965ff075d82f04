#include "output/pdfexport.h"

#include "output/previewview.h"
#include "pdf/arkeva.h"

#include <QFile>

namespace {
const char16_t* Utf16(const QString& s) {
    return reinterpret_cast<const char16_t*>(s.utf16());
}
} // namespace

bool ExportPagePdf(CMyPreviewView& view, const QString& path, int languageSetting, QString* error) {
    const QString jpeg = view.RenderPageToJpeg(error);
    if (jpeg.isEmpty()) return false;
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(languageSetting);
    ARKEVA_DrawImageToPdf(Utf16(jpeg), 0.0, 0.0, 596.0, 842.0);
    ARKEVA_WriteToFile(Utf16(path));
    QFile::remove(jpeg);
    ARKEVA_DeleteDoc();
    return true;
}
