// The functions the PDF library Arkeva calls in its host. The executable exports them so that
// the library's weak references find them at load time.
#include "output/pdfexport.h"
#include "pdf/arkeva.h"
#include "platform/report.h"

#include <QString>

// Arkeva's reports: the text in the program's own message box, OK button, no icon.
extern "C" __attribute__((visibility("default"))) void ArkevaHostMessage(const char* text) {
    ProgramMessageBox(QString::fromUtf8(text ? text : ""), MB_OK);
}

// A document Arkeva could not write is told as every file this program fails to write: the
// export that asked names the file and the cause in the user's language.
extern "C" __attribute__((visibility("default"))) void ArkevaHostFileNotWritten(const char* path,
                                                                                const char* cause) {
    PdfFileNotWritten(QString::fromUtf8(path ? path : ""), QString::fromUtf8(cause ? cause : ""));
}
