#pragma once
// The print page as a one-page A4 PDF file: the page image of 1788 x 2526 pixels, written
// as a JPEG to a private temporary file, fills the page through the PDF library Arkeva.
#include <QString>

class CMyPreviewView;

// Writes a one-page A4 PDF at `path` holding the JPEG file `jpeg` as the whole page. False, with
// the cause in `error`, when the library could not write the file (it then tells nothing itself).
bool WritePdfPage(const QString& jpeg, const QString& path, int languageSetting, QString* error = nullptr);

// Writes the view's page at `path`. False, with the cause in `error`, when the page image could
// not be made or the library could not write the file (it then tells nothing itself); the
// library's other reports are its own. The temporary file is always removed.
bool ExportPagePdf(CMyPreviewView& view, const QString& path, int languageSetting, QString* error = nullptr);

// The PDF library could not write `path` for `cause` (the program's hook for the library hands
// it here). An export under way takes it as its result; any other is told to the user at once.
void PdfFileNotWritten(const QString& path, const QString& cause);
