#pragma once
// How a file that could not be written is told to the user: which file and why,
// in a message box, so that nothing unsaved passes for saved.
#include <QString>

// The text of "IDS_FILE_ERROR", then the file's path and the cause on lines of their own.
QString FileNotWrittenText(const QString& path, const QString& cause);
// Shows that text in the program's message box (exclamation icon).
void ReportFileNotWritten(const QString& path, const QString& cause);
