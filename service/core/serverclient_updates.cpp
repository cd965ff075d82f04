// The update check of CServerClient and the update sets it fetches: the versions compared, a
// help, program or database set received into its folder, a program set verified against its
// signed manifest before anything of it is used, and the files of a refused set removed.
#include "service/core/serverclient.h"

#include "platform/atomicfile.h"
#include "platform/messages.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/textencoding.h"
#include "updater/core/updatemanifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <sys/utsname.h>

namespace service {

namespace {

const QString kRefrenoName = QStringLiteral("Refreno");
// rwxr-xr-x
constexpr QFileDevice::Permissions kExecutableMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Copies the updater over the one in the program folder: a copy under a temporary name beside
// it, executable, renamed into place, so a failure never leaves half a program. Its bytes are
// hashed as they are copied and must be those the verified manifest lists: what lies in
// UpdateFiles is trusted only as far as that. False when any step failed (the old updater then
// stays).
bool ReplaceUpdater(const QString& source, const QString& target, const update::ManifestFile& listed) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    AtomicFileWriter::Options options;
    options.kind = AtomicFileWriter::Kind::Executable;
    AtomicFileWriter out(target, options);
    if (!out.Open()) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    uint64_t size = 0;
    QByteArray piece(kFilePiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0) return false;
        if (n == 0) break;
        hash.addData(QByteArrayView(piece.constData(), n));
        size += uint64_t(n);
        if (size > listed.size || !out.Write(piece.constData(), n)) return false;
    }
    if (size != listed.size || hash.result().toHex().toStdString() != listed.sha256) return false;
    return out.Commit();
}

// Removes the files of a set that is not kept.
void RemoveReceived(const QString& dir, const QStringList& received) {
    for (const QString& name : received)
        QFile::remove(dir + QLatin1Char('/') + name);
}

} // namespace

QString DataBaseFolder() {
    return QStringLiteral("DataBase");
}

QString UpdateFilesFolder() {
    return QStringLiteral("UpdateFiles");
}

QString HelpFolder() {
    return QStringLiteral("Help");
}

void CServerClient::ClearReadOnlyFiles(const QString& pattern) {
    const QFileInfo fi(pattern);
    const QDir dir = fi.absoluteDir();
    const QFileInfoList entries =
        dir.entryInfoList(QStringList{fi.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        QFile f(e.filePath());
        const QFileDevice::Permissions p = f.permissions();
        if (!(p & QFileDevice::WriteOwner)) f.setPermissions(p | QFileDevice::WriteOwner);
    }
}

int32_t SystemCodeForVersion(int major, int minor, const QString& servicePack) {
    if (major < 4) return 5;
    if (major == 4) {
        if (minor == 0) return 1;
        if (minor == 10) {
            const QChar second = servicePack.size() > 1 ? servicePack.at(1) : QChar();
            return second == QLatin1Char('A') || second == QLatin1Char('B') ? 3 : 2;
        }
        if (minor == 90) return 4;
        return 5;
    }
    if (major == 5) return minor >= 0 && minor <= 2 ? 6 + minor : 0;
    if (major == 6) return minor == 0 ? 9 : 0;
    return 0;
}

int CServerClient::SendSystemInfo() {
    // The system's version is the kernel's release, "6.1.0-18-amd64" being 6.1; the platform
    // id stays 2, the family of current systems in the protocol's numbering, which has none
    // for this platform.
    utsname name{};
    int major = 0, minor = 0;
    if (uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return 0;
    if (!SendCommand(CMD_SYSTEM_INFO)) {
        ReportFailure();
        return 0;
    }
    SendInt(SelectedLanguageSetting());
    SendInt(2);
    SendInt(SystemCodeForVersion(major, minor));
    if (m_failed) {
        ReportFailure();
        return 0;
    }
    return 1;
}

int CServerClient::ReceiveUpdateSet(int32_t command, const QString& folder, QStringList* received) {
    const QString dir = ProgramPath(folder);
    ClearReadOnlyFiles(dir + QStringLiteral("/*"));
    if (!SendCommand(command)) {
        ReportFailure();
        return 0;
    }
    if (command == CMD_PROGRAM_UPDATE) SendString(programName);
    const int32_t total = ReceiveInt();
    if (!m_failed && total < kNone) Fail(ServiceFailure::BadReply);
    if (m_failed) {
        ReportFailure();
        return 0;
    }
    if (command == CMD_PROGRAM_UPDATE && total == kNone) return 0;
    QDir().mkpath(dir);
    m_transferTotal = std::max<int32_t>(0, total);
    StartProgress();
    m_downloading = true;
    const QString manifestName =
        QString::fromLatin1(update::kManifestName.data(), qsizetype(update::kManifestName.size()));
    const QString signatureName =
        QString::fromLatin1(update::kSignatureName.data(), qsizetype(update::kSignatureName.size()));
    QSet<QString> names;
    int64_t files = 0, bytes = 0;
    int result = 1;
    for (;;) {
        const int32_t size = ReceiveInt();
        if (!m_failed && size < kNone) Fail(ServiceFailure::BadReply);
        if (m_failed) {
            result = 0;
            break;
        }
        if (size == kNone) break;
        const QString name = Windows1252ToUnicode(ReceiveString());
        if (m_failed) {
            result = 0;
            break;
        }
        // A name with a folder, a drive or ".." would write outside the set's folder, one longer
        // than a file name may be could not be written, and one the program keeps for itself
        // would replace its own files. Only a program set brings a manifest and its signature.
        const std::string onDisk = QFile::encodeName(name).toStdString();
        const bool manifestPair =
            command == CMD_PROGRAM_UPDATE && (name == manifestName || name == signatureName);
        // A set holds no more files and bytes than a manifest may list, so a list without end
        // cannot fill the disk.
        if (!manifestPair) ++files;
        bytes += size;
        if (!update::IsPlainFileName(onDisk) || (update::IsReservedName(onDisk) && !manifestPair) ||
            files > int64_t(update::kMaxManifestFiles) || bytes > int64_t(update::kMaxFileSize)) {
            Fail(ServiceFailure::BadReply);
            result = -1;
            break;
        }
        // An empty file never reaches the progress callback; Cancel is looked at all the same.
        if (size == 0 && OnReceiveProgress(0) == 0) {
            Fail();
            result = 0;
            break;
        }
        AnnounceFile(size, QStringLiteral("%1: %2 %3").arg(name).arg(size).arg(LookupString("IDS_BYTES")));
        if (!names.contains(name)) {
            names.insert(name);
            received->append(name);
        }
        if (ReceiveFile(dir + QLatin1Char('/') + name, size) != 0) {
            result = 0;
            break;
        }
        m_finishedBytes += size;
    }
    StopProgress();
    if (result < 0)
        m_reported = true; // the set's own notice tells what happened
    else
        ReportFailure();
    return result;
}

int CServerClient::UpdateDataSet(int32_t command, const QString& folder) {
    QStringList received;
    const int result = ReceiveUpdateSet(command, folder, &received);
    if (result < 0) {
        // A refused set goes whole; one that broke off keeps the files that arrived, as any
        // failed download does.
        RemoveReceived(ProgramPath(folder), received);
        ShowNotice(LookupString("IDS_UPDATE_DATA_REFUSED"));
    }
    return result == 1 ? 1 : 0;
}

int CServerClient::UpdateHelp() {
    return UpdateDataSet(CMD_HELP_UPDATE, HelpFolder());
}

int CServerClient::UpdateDatabase() {
    if (UpdateDataSet(CMD_DATABASE_UPDATE, DataBaseFolder()) == 0) return 0;
    if (m_owner) PostAppMessage(m_owner, WM_DATABASE_UPDATED, 0, 0);
    return 1;
}

int CServerClient::UpdateProgram() {
    const QString dir = ProgramPath(UpdateFilesFolder());
    QStringList received;
    const int got = ReceiveUpdateSet(CMD_PROGRAM_UPDATE, UpdateFilesFolder(), &received);
    if (got != 1) {
        // A set that broke off, was cancelled or refused leaves nothing of itself: a file of it
        // left behind could be taken for part of a later set.
        RemoveReceived(dir, received);
        if (got < 0) ShowNotice(LookupString("IDS_UPDATE_REFUSED"));
        return 0;
    }

    // The set is checked before anything of it is used: the signature over the manifest, the
    // program it names, every listed file received with its size and hash, nothing received
    // that the manifest does not list, and a version that is the announced one and above
    // every version this copy knows: the one it was built as, the one its colour database
    // declares and the one of the signed manifest installed last.
    const std::filesystem::path dirPath(QFile::encodeName(dir).toStdString());
    const QString manifestName =
        QString::fromLatin1(update::kManifestName.data(), qsizetype(update::kManifestName.size()));
    const QString signatureName =
        QString::fromLatin1(update::kSignatureName.data(), qsizetype(update::kSignatureName.size()));
    const int32_t installed = ProgramVersionFloor();
    // Files the manifest does not list are the received-names check's business below: an
    // earlier set may have left some in the folder.
    update::VerifyOptions options;
    options.refuseUnlisted = false;
    const update::VerifyReport report =
        update::VerifyUpdateSet(dirPath, updatePublicKey, m_announcedProgram, installed, options);
    const QSet<QString> arrived(received.cbegin(), received.cend());
    bool sound = report.ok() && arrived.contains(manifestName) && arrived.contains(signatureName);
    if (sound) {
        QSet<QString> listed;
        for (const update::ManifestFile& f : report.manifest.files)
            listed.insert(QString::fromStdString(f.name));
        for (const QString& name : received)
            if (name != manifestName && name != signatureName && !listed.contains(name)) sound = false;
        for (const QString& name : listed)
            if (!arrived.contains(name)) sound = false;
    }
    if (!sound) {
        RemoveReceived(dir, received);
        ShowNotice(LookupString("IDS_UPDATE_REFUSED"));
        return 0;
    }
    // The updater that installs the set comes with it when the manifest lists it; a failed copy
    // keeps the old one. The wire carries no modes, so the received updater is made executable
    // here: the install copies the set's plain files with their modes, and an updater installed
    // without its execute bits could not start the next update.
    if (const update::ManifestFile* updater = report.manifest.Find(kRefrenoName.toStdString())) {
        const QString newUpdater = dir + QLatin1Char('/') + kRefrenoName;
        QFile::setPermissions(newUpdater, kExecutableMode);
        ReplaceUpdater(newUpdater, ProgramPath(kRefrenoName), *updater);
    }
    return 1;
}

int32_t CServerClient::ProgramVersionFloor() const {
    const std::filesystem::path updates(QFile::encodeName(ProgramPath(UpdateFilesFolder())).toStdString());
    return update::ProgramVersionFloor(localVersions ? localVersions().program : 0, updates, updatePublicKey);
}

int CServerClient::CheckUpdates() {
    if (!SendCommand(CMD_CHECK_VERSIONS)) {
        ReportFailure();
        return 0;
    }
    const int32_t program = ReceiveInt();
    ReceiveInt(); // not used
    const int32_t database = ReceiveInt();
    const int32_t help = ReceiveInt();
    if (m_failed) {
        ReportFailure();
        return 0;
    }
    m_announcedProgram = program;
    UpdateVersions local = localVersions ? localVersions() : UpdateVersions{};
    auto databaseAfterSet = [&] {
        // A help or program set is followed by the database set whatever its version.
        local.database = -1;
        if (versionsChanged) versionsChanged(local);
    };
    const QString caption = QStringLiteral(" ");
    int result = 1;

    if (local.help < help) {
        if (ProgramMessageBox(LookupString("IDS_NEW_HELP"), &caption, MB_YESNO) != IDYES)
            result = 0;
        else if (UpdateHelp() == 0)
            result = 0;
        else
            databaseAfterSet();
    }
    // Only a version the set's check would take is offered: one above the floor.
    if (result == 1 && program > ProgramVersionFloor()) {
        if (updatePublicKey.empty() || updatePublicKey == "none") {
            // Without a key a program set could not be checked: the program counts as current.
            ShowNotice(LookupString("IDS_UPDATE_NO_KEY"));
        } else if (ProgramMessageBox(LookupString("IDS_NEW_VERSION"), &caption, MB_YESNO) != IDYES) {
            result = 0;
        } else if (UpdateProgram() == 0) {
            result = 0;
        } else {
            databaseAfterSet();
        }
    }
    if (local.database < database) {
        if (result == 0) return 0;
        if (UpdateDatabase() == 0) return 0;
        SendSystemInfo();
        return 1;
    }
    if (result == 1) SendSystemInfo();
    return result;
}

} // namespace service
