/*
 * Puts together the write-failure message and shows it; an empty cause adds no line, so the text
 * then ends with the path in native separators.
 */
#include "platform/writefailure.h"

#include "platform/report.h"
#include "platform/stringtable.h"

#include <QDir>

QString FileNotWrittenText(const QString& path, const QString& cause) {
    QString text = LookupString("IDS_FILE_ERROR") + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (!cause.isEmpty()) text += QLatin1Char('\n') + cause;
    return text;
}

void ReportFileNotWritten(const QString& path, const QString& cause) {
    ProgramMessageBox(FileNotWrittenText(path, cause), MB_ICONEXCLAMATION);
}
