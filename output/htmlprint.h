#pragma once
// Export of the print page: the HTML page with its pictures, and the rules that turn
// the save dialog's answer into a file name and a kind of output.
#include "app/core/colorrecords.h"
#include "platform/dib.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

// The HTML page's picture: 700 pixels wide, or 700 high when it is taller than that.
// Empty for an empty photograph.
QSize HtmlPictureSize(int width, int height);
// &, <, > and " as entities: names come from downloaded databases.
QString HtmlEscape(const QString& text);
// The page's bytes: FF FE and the text in UTF-16 little-endian, lines ended by CR LF.
QByteArray HtmlPrintPage(const QString& softwareName, const QString& pictureName, QSize pictureSize,
                         const std::vector<CPlanColorItem>& parts,
                         const std::function<int(const QString&)>& cardNumber);
// A file beside the page: the page's folder and the name (nothing else of the path changes).
QString HtmlCompanionPath(const QString& pagePath, const QString& name);
// The page's picture name: the page's file name with its extension replaced by ".jpg".
QString HtmlPictureName(const QString& pagePath);

// Writes the page at `path`, its photograph and its three companion pictures beside it.
// False, with nothing written, when there is no photograph; false when the page file
// cannot be written (the pictures are there by then), with the reason in `error`.
bool WriteHtmlPrintFiles(const QString& path, const Dib& painted, const QString& softwareName,
                         const std::vector<CPlanColorItem>& parts,
                         const std::function<int(const QString&)>& cardNumber, const QString& languageCode,
                         QString* error);

// What the save dialog's name asks for, by the file name's extension (not by a folder name).
enum class SaveKind { Pdf, Html, Image };
SaveKind SaveKindOf(const QString& path);
// The path with only its file name lower-cased; the folders keep their case.
QString LowerCaseFileName(const QString& path);
// The path with `extension` (".pdf") added when its file name has none.
QString WithDefaultExtension(const QString& path, const QString& extension);
// The extension (".pdf") of the first pattern in a filter text ("PDF File, (*.pdf)"); empty when none.
QString FilterExtension(const QString& filter);
