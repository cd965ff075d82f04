/*
 * Makes a PDF by letting the Arkeva library draw one JPEG over a whole page. The library's write
 * failure comes in through PdfFileNotWritten, not as a return value, so WritePdfPage points a
 * file-wide variable at its local result for the time of the calls.
 */
#include "output/pdfexport.h"

#include "output/previewview.h"
#include "pdf/arkeva.h"
#include "platform/writefailure.h"

#include <QFile>

namespace {
const char16_t* Utf16(const QString& s) {
    return reinterpret_cast<const char16_t*>(s.utf16());
}

struct WriteFailure {
    bool failed = false;
    QString cause;
};
// The export under way (null while there is none), which takes the library's write failure.
WriteFailure* g_exportUnderWay = nullptr;
} // namespace

void PdfFileNotWritten(const QString& path, const QString& cause) {
    if (g_exportUnderWay)
        *g_exportUnderWay = {true, cause};
    else
        ReportFileNotWritten(path, cause);
}

bool WritePdfPage(const QString& jpeg, const QString& path, int languageSetting, QString* error) {
    WriteFailure written;
    g_exportUnderWay = &written;
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(languageSetting);
    ARKEVA_DrawImageToPdf(Utf16(jpeg), 0.0, 0.0, 596.0, 842.0);
    ARKEVA_WriteToFile(Utf16(path));
    // Cleared before the local result goes out of scope; a later failure report would otherwise
    // write into a dead object.
    g_exportUnderWay = nullptr;
    ARKEVA_DeleteDoc();
    if (!written.failed) return true;
    if (error) *error = written.cause;
    return false;
}

bool ExportPagePdf(CMyPreviewView& view, const QString& path, int languageSetting, QString* error) {
    const QString jpeg = view.RenderPageToJpeg(error);
    if (jpeg.isEmpty()) return false;
    const bool written = WritePdfPage(jpeg, path, languageSetting, error);
    // The picture is needed only until WritePdfPage returns, whether or not the PDF was written.
    QFile::remove(jpeg);
    return written;
}
