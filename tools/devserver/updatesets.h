#pragma once
// The update sets the development server offers: help, program and database one thousandth
// (or `step` thousandths) above the versions the shipped colour database declares (the program
// also above the version this build carries). The program
// set is signed with the development key, so the program's own check accepts it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace devserver {

struct UpdateSetSource {
    QString dataDir;    // the shipped program folder's data: DataBase/ and Help/
    QString programDir; // the staged program folder: its program files and Refreno
    QString keyDir;     // update.pub and update.sec of the key the program set is signed with
    int32_t step = 1;   // thousandths above the shipped versions
    QString program = QStringLiteral("Pintavo"); // the program name in the manifest
};

struct ShippedVersions {
    int32_t program = 0, database = 0, help = 0;
};
// The first versions element of the English colour database in `dataDir`/DataBase; false when
// it cannot be read.
bool ReadShippedVersions(const QString& dataDir, ShippedVersions& versions);

// Writes the three sets into `updatesDir` (Program/, Database/, Help/, each emptied first) and
// the file "versions" that announces them:
//   Help/help.zip          every file below dataDir/Help
//   Database/database.zip  the colour databases (Kantavo_*.xml) with the new versions
//   Program/program.zip    the program files of programDir (executables and shared objects)
//   Program/Refreno        the updater, as a plain file
//   Program/update.manifest, update.manifest.sig
bool MakeUpdateSets(const QString& updatesDir, const UpdateSetSource& source, std::string* error = nullptr);

// Writes update.manifest listing every other regular file of `folder` (sorted by name) and its
// signature with the secret key in `keyDir`. False when the key or a file cannot be read.
bool SignProgramSet(const QString& folder, const QString& program, int32_t version, const QString& keyDir,
                    std::string* error = nullptr);

// A ZIP at `zipPath` holding `files` (paths below `baseDir`, stored under those relative names
// with their modes).
bool WriteZip(const QString& zipPath, const QString& baseDir, const QStringList& files,
              std::string* error = nullptr);

} // namespace devserver
