#pragma once
// The real windows behind ProgramMessageBox and ShowNotice: the markup message
// box on the program's grey, and the slide-up notice. Installed once at start-up.
#include "platform/colors.h"

#include <QString>

void InstallReportWindows();

// A report text as the message box shows it: markup stays markup, and plain
// text (paths, error messages) is escaped so it shows exactly as written.
QString ReportMarkup(const QString& text);

int ShowProgramMessageBox(const QString& text, const QString* caption, unsigned flags);
void ShowProgramNotice(const QString& text, ColorRef colour);
