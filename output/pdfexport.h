#pragma once
// The print page as a one-page A4 PDF file: the page image of 1788 x 2526 pixels, written
// as a JPEG to a private temporary file, fills the page through the PDF library Arkeva.
#include <QString>

class CMyPreviewView;

// Writes the view's page at `path`. The library reports its own failures; false (nothing
// written), with the cause in `error`, only when the page image could not be made. The
// temporary file is always removed.
bool ExportPagePdf(CMyPreviewView& view, const QString& path, int languageSetting, QString* error = nullptr);
