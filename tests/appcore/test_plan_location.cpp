// Finding a plan's photograph and thumbnail after the program folder was moved or copied:
// Plans.xml keeps absolute paths, so the file is looked for at the same place relative to the
// program folder it now runs in.
#include "app/core/plans.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PlanLocation, StoredPathOrTheSamePlaceInTheProgramFolder) {
    QTemporaryDir root;
    const QString program = root.filePath("new/Pintavo");
    const QString old = root.filePath("old/Pintavo"); // the folder the plans were saved in
    for (const char* f : {"Samples/house.jpg", "Samples/house_3.tbn", "Download/17.jpg",
                          "Pintavo/Samples/twin.jpg", "Samples/twin.jpg", "only.jpg"})
        WriteAll(program + QLatin1Char('/') + QLatin1String(f), "x");
    WriteAll(root.filePath("elsewhere/kept.jpg"), "x");
    WriteAll(root.filePath("new/outside.jpg"), "x");

    const struct {
        const char* name;
        QString stored;
        QString found; // empty: nowhere
    } cases[] = {
        {"stored path still there", root.filePath("elsewhere/kept.jpg"), root.filePath("elsewhere/kept.jpg")},
        {"moved sample", old + "/Samples/house.jpg", program + "/Samples/house.jpg"},
        {"moved thumbnail", PlanThumbnailPath(old + "/Samples/house.jpg", 3),
         program + "/Samples/house_3.tbn"},
        {"moved own photograph", old + "/Download/17.jpg", program + "/Download/17.jpg"},
        {"stored in lower case", root.filePath("old/pintavo/samples/house.jpg"),
         program + "/Samples/house.jpg"},
        // The longest tail that names a file wins over a shorter one.
        {"deeper match first", old + "/Samples/twin.jpg", program + "/Pintavo/Samples/twin.jpg"},
        {"file in the program folder itself", old + "/only.jpg", program + "/only.jpg"},
        {"missing everywhere", old + "/Samples/gone.jpg", QString()},
        {"empty path", QString(), QString()},
        // A tail that climbs out of the program folder is never followed.
        {"dot-dot tail", old + "/../outside.jpg", QString()},
        // Paths no file can have, though a tail of them names one: longer than any path, and
        // read by the system only up to a NUL.
        {"longer than any path", old + QStringLiteral("/x").repeated(2100) + "/Samples/house.jpg", QString()},
        {"a NUL inside", old + "/Samples/house.jpg" + QChar(0) + "/Samples/house.jpg", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocatePlanFile(c.stored, program), c.found);
    }
}
