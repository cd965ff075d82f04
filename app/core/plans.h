#pragma once
// Colour plans without windows: the plan file (Plans.xml) written byte for byte
// and read back, the plan thumbnail's name and size, and the small list
// operations of saving, renaming, deleting and applying a plan.
#include "app/core/colorrecords.h"
#include "platform/dib.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

// The two variants of the plan file: the program folder's plans (name and path
// per plan) and a project's plans (name and info, each record inside an iN element).
enum class PlansFormat { ProgramFolder, Project };

// Card number of a colour card by its name (0 when unknown): picks the substitutes
// text of the card a colour came from.
using PaletteIndexLookup = std::function<int32_t(const QString& cardName)>;

// The whole plan file: byte-order mark, then the text in UTF-8 with CR LF line ends
// and tab indentation, no line end after the closing root tag. Records whose selColor
// is -1 are left out. A plan record's substitutes text is its first one: the reader
// puts it there and MakePlan puts the text of the colour's card there, so a file read
// and written again keeps its bytes.
QByteArray PlansXmlBytes(const std::vector<CPlanData>& plans,
                         PlansFormat format = PlansFormat::ProgramFolder);

// Plans.xml in the program folder.
QString PlansFilePath();

// What reading the plan file found.
enum class PlansRead {
    Missing,    // no file: no plans, and saving creates it
    Loaded,     // every plan of the file was appended
    Unreadable, // the file is there but is no plan file we can read: it must not be overwritten
};
struct PlansLoadResult {
    PlansRead status = PlansRead::Missing;
    QString error; // the parser's reason when unreadable
};

// Appends the plans of the file to the list. Only elements under the root are
// plans (comments and text are skipped); each plan's id is its element name
// without its 'p's, read as a leading decimal (0 when there is none).
PlansLoadResult LoadPlans(const QString& path, std::vector<CPlanData>& plans);
// The same from bytes in memory.
PlansLoadResult LoadPlansFromBytes(const QByteArray& bytes, std::vector<CPlanData>& plans);

// Writes the plan file in place of the old one (a temporary file renamed over it, so
// the file is always one complete version). False, with the reason, when it could
// not be written; the old file is then untouched.
bool SavePlansFile(const QString& path, const std::vector<CPlanData>& plans, QString* error = nullptr);
// Writes the program folder's Plans.xml; when it cannot be written whole the user is
// told which file and why, and the old file stays.
bool SaveProgramPlans(const std::vector<CPlanData>& plans);

// Where a plan file that cannot be read is set aside: "<path>.damaged-<yyyyMMdd>-<HHmmss>",
// with "-2", "-3", ... after it when that name is taken.
QString DamagedPlansPath(const QString& path, const QDateTime& now);
// Renames the plan file to `aside`, never over another file. False, with the cause, when
// it could not be renamed.
bool SetPlansFileAside(const QString& path, const QString& aside, QString* error = nullptr);

// 1 + the largest id (1 when there is none above 0). When the largest is the largest
// 32-bit number, the smallest positive id not in the list instead: a new id never wraps
// and never repeats one in use (0 only if every positive id were taken).
int32_t NextFreeId(std::vector<int32_t> ids);
// NextFreeId of the plans' ids.
int32_t NextPlanId(const std::vector<CPlanData>& plans);
// A new plan of the open photograph: every painted part record (selColor other than
// -1), in list order, copied whole; its first substitutes text becomes the text of the
// card the colour came from (the part's first card's when the part does not offer that card).
CPlanData MakePlan(const std::vector<CPlanData>& plans, const QString& name, const QString& photoPath,
                   const std::vector<CPlanColorItem>& parts, const PaletteIndexLookup& paletteIndex);

// The thumbnail file of a plan: the photograph's path without its final ".jpg"
// (compared without case), then "_<id>.tbn".
QString PlanThumbnailPath(const QString& photoPath, int32_t id);
// Where a file that a plan names (its photograph, its thumbnail) is now. The plan file keeps
// absolute paths, so after the program folder was moved or copied the stored path names
// nothing: the file is then looked for at the same place relative to `programFolder` (the
// longest tail of the stored path that names a file there, folder names matched without
// regard to case). Empty when it is in neither place.
QString LocatePlanFile(const QString& storedPath, const QString& programFolder);
// The thumbnail's size for a photograph of w x h: 120 wide, or 100 high when the
// height would pass 100; never below 1 pixel a side. Empty for an empty photograph.
QSize PlanThumbnailSize(int width, int height);
// Scales the painted photograph to the thumbnail size and writes it as JPEG (quality 85).
// False when there is no photograph, or when the file could not be written: the user is
// then told which file and why.
bool WritePlanThumbnail(const Dib& image, const QString& path);

// Copies into a part record what a plan keeps of the part's painting: colour,
// pattern, names and brightness. The database's part name, cards, substitutes and
// row stay.
void CopyPlanPainting(CPlanColorItem& part, const CPlanColorItem& saved);
// The first record of the plan for this mask colour, or null.
const CPlanColorItem* FindPlanRecord(const CPlanData& plan, int32_t maskColor);
