#pragma once
// Export of the print page: the HTML page with its pictures, and the rules that turn
// the save dialog's answer into a file name and a kind of output.
#include "app/core/colorrecords.h"
#include "platform/dib.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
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

// Writes the page at `path`, its photograph and its three companion pictures beside it,
// each file whole or not at all. False, with nothing written, when there is no photograph;
// false at the first file that cannot be written (those before it are there by then, the
// page comes last), with the file and the reason in `error`.
bool WriteHtmlPrintFiles(const QString& path, const Dib& painted, const QString& softwareName,
                         const std::vector<CPlanColorItem>& parts,
                         const std::function<int(const QString&)>& cardNumber, const QString& languageCode,
                         QString* error);

// What the save dialog's name asks for, by the file name's extension (not by a folder name).
enum class SaveKind { Pdf, Html, Image };
SaveKind SaveKindOf(const QString& path);
// The path with only its file name lower-cased; the folders keep their case.
QString LowerCaseFileName(const QString& path);
// The path with the file type's `extension` (".pdf") added unless the file name already ends
// in one of the type's own (".htm" also takes ".html"), compared without case: "Talo v1.2"
// saved as PDF becomes "Talo v1.2.pdf", not a file the type's name does not say.
QString WithTypeExtension(const QString& path, const QString& extension);
// The extension (".pdf") of the first pattern in a filter text ("PDF File, (*.pdf)"); empty when none.
QString FilterExtension(const QString& filter);

// The files an export to `path` writes: the file itself; for an HTML page also its picture
// and the companion pictures whose sources are there (a missing source writes nothing).
QStringList ExportTargetFiles(SaveKind kind, const QString& path, const QString& languageCode);

// False for a name the system would read otherwise than the checks do: one holding a NUL,
// where every system call ends the name ("House.jpg" NUL ".jpg" would write House.jpg).
bool ExportNameReadsWhole(const QString& path);

// The existing files among an export's targets, in the targets' order.
struct ExportConflicts {
    // Never replaced: the open photograph and its masks (`keep`), and every file inside the
    // program's data folders (samples, masks, databases, help pictures, projects, downloads);
    // never written: a name that does not read whole (ExportNameReadsWhole).
    QStringList refused;
    // Any other existing file: replaced only when the user agrees.
    QStringList existing;
};
ExportConflicts CheckExportTargets(const QStringList& targets, const QStringList& keep);
