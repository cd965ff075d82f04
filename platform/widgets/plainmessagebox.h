#pragma once
// The platform's own message box: a plain QMessageBox owned by the active window. It stands
// behind the report seam until the program's own box is installed, and shows the reports
// that go to the platform's box.
#include <QString>

int PlainMessageBox(const QString& text, const QString* caption, unsigned flags);

// Puts the plain box behind the report seam; a program with windows does so first at start.
void InstallPlainMessageBox();
