// The message function the PDF library Arkeva calls for its reports: Pintavo shows the text
// in its own message box, OK button, no icon. The executable exports it so that the
// library's weak reference finds it at load time.
#include "pdf/arkeva.h"
#include "platform/report.h"

#include <QString>

extern "C" __attribute__((visibility("default"))) void ArkevaHostMessage(const char* text) {
    ProgramMessageBox(QString::fromUtf8(text ? text : ""), MB_OK);
}
