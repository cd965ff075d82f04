/*
 * Builds the help, database and program archives of an offered update, signs the program set and
 * writes the line that announces all three. MakeUpdateSets drives it: it reads the shipped
 * versions, removes the old announcement, refills the three folders and writes the new
 * announcement last, so a failure in between leaves none. Both WriteZip and the database step end
 * in WriteEntries, which packs a list of entries held on disk or in memory. Errors travel up as
 * false, with a text in `error` when the caller passed a string.
 */
#include "tools/devserver/updatesets.h"

#include "app/core/colordatabase.h"
#include "updater/core/updatemanifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <deque>
#include <sys/stat.h>
#include <zip.h>

namespace devserver {

namespace {

const char kRefreno[] = "Refreno";

// Returns false in every case, so a caller can report and fail in one return statement. `error`
// may be null.
bool SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Versions are whole numbers of thousandths: 1007 gives 1 and 7, padded to "1.007". std::abs is
// there because the remainder of a negative number is negative and would print a second sign.
QString VersionText(int32_t thousandths) {
    return QString::asprintf("%d.%03d", thousandths / 1000, std::abs(thousandths % 1000));
}

// A ZIP entry: the bytes of a file on disk, or bytes in memory.
struct ZipEntry {
    QString name;
    // Used only when inMemory is false; otherwise `data` is packed and this stays empty.
    QString path;
    QByteArray data;
    bool inMemory = false;
    // Permission bits only; WriteEntries adds the file type. Entries made in memory keep this
    // default.
    unsigned mode = 0644;
};

// Every early exit after zip_open discards the archive, which frees the handle and writes nothing.
bool WriteEntries(const QString& zipPath, const std::deque<ZipEntry>& entries, std::string* error) {
    QFile::remove(zipPath);
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return SetError(error, "cannot create " + zipPath.toStdString());
    for (const ZipEntry& e : entries) {
        // The last 0 of zip_source_buffer tells libzip not to free the bytes, which still belong
        // to the entry. For a file, 0 and 0 mean from the start to the end.
        zip_source_t* src = e.inMemory
                                ? zip_source_buffer(zip, e.data.constData(), zip_uint64_t(e.data.size()), 0)
                                : zip_source_file(zip, QFile::encodeName(e.path).constData(), 0, 0);
        if (!src) {
            zip_discard(zip);
            return SetError(error, "cannot read " + e.path.toStdString());
        }
        const zip_int64_t index =
            zip_file_add(zip, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // A source passes to the archive only when zip_file_add succeeds. After a failure it is
        // still ours and must be freed here; after success, freeing it would release it twice.
        if (index < 0) {
            zip_source_free(src);
            zip_discard(zip);
            return SetError(error, "cannot add " + e.name.toStdString());
        }
        // Fast deflate: the sets are made at every start of the server.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        // For Unix entries the upper 16 bits hold the st_mode value: mode 0755 is stored as
        // 0100755 << 16. An unpacker that honours it can restore the execute bit of the programs.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t((S_IFREG | (e.mode & 07777)) << 16));
    }
    // The entries' bytes are read here, so the memory entries live until now.
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open, so its error text has to be copied before
        // zip_discard frees it.
        const std::string text = zip_strerror(zip);
        zip_discard(zip);
        return SetError(error, "cannot write " + zipPath.toStdString() + ": " + text);
    }
    return true;
}

unsigned ModeOf(const QString& path) {
    struct stat st {};
    // A file that cannot be examined gets 0644 instead of an error; this function has no way to
    // report one.
    if (stat(QFile::encodeName(path).constData(), &st) != 0) return 0644;
    return unsigned(st.st_mode & 07777);
}

// Removes the regular files of a folder (a set's folder holds nothing else), making it.
bool ResetFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) return false;
    // Hidden and special files go too. A leftover in the program folder would otherwise be listed
    // in the new manifest, and QFile::copy would refuse to replace an old updater.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(name)) return false;
    return true;
}

// The colour database with its first versions element set to `v`.
QByteArray WithVersions(QByteArray xml, const ShippedVersions& v) {
    // Only the first versions element is changed; a database without a complete one is returned as
    // it came.
    const int start = xml.indexOf("<versions>");
    const int end = start < 0 ? -1 : xml.indexOf("</versions>", start);
    if (end < 0) return xml;
    // The block begins at the opening tag and stops just before the closing one, which comes back
    // with xml.mid(end).
    QString block = QString::fromUtf8(xml.mid(start, end - start));
    const std::pair<const char*, int32_t> fields[] = {
        {"software", v.program}, {"database", v.database}, {"help", v.help}};
    for (const auto& [tag, value] : fields) {
        // [^<]* cannot run past the next tag, so just the text of the element is replaced: a
        // database version of 2051 gives "<database>2.051</database>". A tag missing from the
        // block is not added.
        const QRegularExpression re(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(tag)));
        block.replace(re, QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), VersionText(value)));
    }
    return xml.left(start) + block.toUtf8() + xml.mid(end);
}

} // namespace

bool ReadShippedVersions(const QString& dataDir, ShippedVersions& versions) {
    QFile f(dataDir + QStringLiteral("/DataBase/Kantavo_eng.xml"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Reads at most 1 MiB (1 << 20 bytes), so the versions element has to lie within that part of
    // the file.
    const QString xml = QString::fromUtf8(f.read(1 << 20));
    const int start = xml.indexOf(QStringLiteral("<versions>"));
    const int end = start < 0 ? -1 : xml.indexOf(QStringLiteral("</versions>"), start);
    if (end < 0) return false;
    const QString block = xml.mid(start, end - start);
    // A field that is missing yields 0 and the function still succeeds; only an unreadable file or
    // a missing element makes it return false.
    auto field = [&](const char* tag) {
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(tag)));
        const QRegularExpressionMatch m = re.match(block);
        return m.hasMatch() ? CColorDatabase::ParseVersion(m.captured(1)) : 0;
    };
    versions.program = field("software");
    versions.database = field("database");
    versions.help = field("help");
    return true;
}

// Each string in `files` serves twice: as the path below baseDir to read from and as the name
// inside the archive.
bool WriteZip(const QString& zipPath, const QString& baseDir, const QStringList& files, std::string* error) {
    std::deque<ZipEntry> entries;
    const QDir base(baseDir);
    for (const QString& f : files) {
        ZipEntry e;
        e.path = base.filePath(f);
        e.name = f;
        e.mode = ModeOf(e.path);
        entries.push_back(e);
    }
    return WriteEntries(zipPath, entries, error);
}

bool SignProgramSet(const QString& folder, const QString& program, int32_t version, const QString& keyDir,
                    std::string* error) {
    const std::optional<update::KeyPair> keys = update::LoadKeyPair(FsPath(keyDir));
    if (!keys) return SetError(error, "no key pair in " + keyDir.toStdString());
    update::Manifest manifest;
    manifest.program = program.toStdString();
    manifest.version = version;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const std::string n = name.toStdString();
        // The manifest and its signature cannot describe themselves: writing them below would
        // change the very bytes that had been hashed.
        if (n == update::kManifestName || n == update::kSignatureName || n == update::kInstalledManifestName)
            continue;
        update::ManifestFile file;
        file.name = n;
        const std::optional<std::string> hash = update::Sha256OfFile(FsPath(dir.filePath(name)), &file.size);
        if (!hash) return SetError(error, "cannot read " + n);
        file.sha256 = *hash;
        manifest.files.push_back(file);
    }
    const std::string text = update::FormatManifest(manifest);
    // The signature covers exactly these bytes. They are written below without QIODevice::Text, so
    // no line ending is translated and the file still matches its signature.
    const update::Signature sig = update::SignManifest(text, keys->secretKey);
    QFile m(dir.filePath(
        QString::fromLatin1(update::kManifestName.data(), qsizetype(update::kManifestName.size()))));
    QFile s(dir.filePath(
        QString::fromLatin1(update::kSignatureName.data(), qsizetype(update::kSignatureName.size()))));
    // The byte counts are compared as well, so a short write is reported like a failed open.
    if (!m.open(QIODevice::WriteOnly) || m.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !s.open(QIODevice::WriteOnly) ||
        s.write(reinterpret_cast<const char*>(sig.data()), qint64(sig.size())) != qint64(sig.size()))
        return SetError(error, "cannot write the manifest in " + folder.toStdString());
    return true;
}

bool MakeUpdateSets(const QString& updatesDir, const UpdateSetSource& given, std::string* error) {
    // Absolute paths: the ZIPs read their files when they are closed.
    UpdateSetSource source = given;
    for (QString* dir : {&source.dataDir, &source.programDir, &source.keyDir})
        if (!dir->isEmpty()) *dir = QFileInfo(*dir).absoluteFilePath();
    ShippedVersions shipped;
    if (!ReadShippedVersions(source.dataDir, shipped))
        return SetError(error,
                        "no versions in " + source.dataDir.toStdString() + "/DataBase/Kantavo_eng.xml");
    // Nothing is announced until the three sets are whole.
    QFile::remove(updatesDir + QStringLiteral("/versions"));
    // Checked before the folders are emptied, so a missing key leaves the old sets in place.
    // SignProgramSet loads the pair again when it needs it.
    if (!update::LoadKeyPair(FsPath(source.keyDir)))
        return SetError(error, "no key pair in " + source.keyDir.toStdString());
    // The program set is above the version this build carries too: the program would refuse
    // one at or below it.
    const ShippedVersions offered{std::max(shipped.program, int32_t(update::BuildProgramVersion())) +
                                      source.step,
                                  shipped.database + source.step, shipped.help + source.step};
    const QString helpDir = updatesDir + QStringLiteral("/Help");
    const QString databaseDir = updatesDir + QStringLiteral("/Database");
    const QString programDir = updatesDir + QStringLiteral("/Program");
    for (const QString& d : {helpDir, databaseDir, programDir})
        if (!ResetFolder(d)) return SetError(error, "cannot empty " + d.toStdString());

    // Help: every file below the shipped help folder, under its relative name.
    const QString helpSource = source.dataDir + QStringLiteral("/Help");
    QStringList helpFiles;
    for (QDirIterator it(helpSource, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        helpFiles << QDir(helpSource).relativeFilePath(it.next());
    // The iterator promises no order, so sorting makes the order of entries in the archive
    // repeatable.
    helpFiles.sort();
    if (!WriteZip(helpDir + QStringLiteral("/help.zip"), helpSource, helpFiles, error)) return false;

    // Database: the colour databases carry the offered versions, so after the update the
    // program reads them back and finds itself current.
    std::deque<ZipEntry> databases;
    const QDir dbSource(source.dataDir + QStringLiteral("/DataBase"));
    for (const QString& name :
         dbSource.entryList({QStringLiteral("Kantavo_*.xml")}, QDir::Files, QDir::Name)) {
        QFile f(dbSource.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return SetError(error, "cannot read " + name.toStdString());
        ZipEntry e;
        e.name = name;
        // Each database gets the same three numbers, whatever its own versions element said. The
        // changed text exists only in memory; the shipped file is not touched.
        e.data = WithVersions(f.readAll(), offered);
        e.inMemory = true;
        databases.push_back(e);
    }
    if (!WriteEntries(databaseDir + QStringLiteral("/database.zip"), databases, error)) return false;

    // Program: the staged program files (executables and shared objects) in one ZIP, the
    // updater beside it as a plain file, then the signed manifest of both.
    QStringList programFiles;
    const QDir staged(source.programDir);
    for (const QFileInfo& fi : staged.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        // The updater is left out of the archive because it is copied beside it below.
        if (fi.fileName() == QLatin1String(kRefreno)) continue;
        // A shared object may lack the execute bit, so the ".so" ending is accepted as well.
        if (fi.isExecutable() || fi.fileName().endsWith(QLatin1String(".so"))) programFiles << fi.fileName();
    }
    // An empty list is an error here, so a wrong or unfilled staging folder cannot produce a
    // signed set without programs.
    if (programFiles.isEmpty())
        return SetError(error, "no program files in " + source.programDir.toStdString());
    if (!WriteZip(programDir + QStringLiteral("/program.zip"), source.programDir, programFiles, error))
        return false;
    const QString refreno = staged.filePath(QLatin1String(kRefreno));
    // A missing updater is not an error: the set then consists of the archive and its signed
    // manifest.
    if (QFileInfo(refreno).isFile() &&
        !QFile::copy(refreno, programDir + QLatin1Char('/') + QLatin1String(kRefreno)))
        return SetError(error, "cannot copy " + refreno.toStdString());
    // Has to come after the archive and the updater are in place, because it hashes whatever the
    // folder holds at this moment.
    if (!SignProgramSet(programDir, source.program, offered.program, source.keyDir, error)) return false;

    QFile versions(updatesDir + QStringLiteral("/versions"));
    // One line of plain thousandths in the order program, database, help, for example "1011 1006
    // 1006".
    const QByteArray line = QByteArray::number(offered.program) + ' ' + QByteArray::number(offered.database) +
                            ' ' + QByteArray::number(offered.help) + '\n';
    if (!versions.open(QIODevice::WriteOnly) || versions.write(line) != line.size())
        return SetError(error, "cannot write " + versions.fileName().toStdString());
    return true;
}

} // namespace devserver
