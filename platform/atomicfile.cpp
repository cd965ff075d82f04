/*
 * Replaces files by writing a temporary file in the target's folder and renaming it over the
 * target. A writer goes through Open, Write as often as needed, then Commit; the open descriptor
 * and the temporary name are its state, and a failure on the way ends in Discard, which closes and
 * removes what is there. WriteFileAtomic runs that sequence for a whole buffer. The clean-up of
 * leftovers relies on the same name pattern and on the lock that Open takes.
 */
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kTempPrefix[] = ".pintavo-";
const char kTempSuffix[] = ".tmp";
constexpr int kRandomLength = 6;

// Arkeva, the PDF library, names its temporary files the same way with its own prefix.
const char kArkevaPrefix[] = ".arkeva-";

QByteArray RandomTempName() {
    // sizeof counts the closing NUL, so one is taken off below: bounded(62) picks an index from 0
    // to 61.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(kTempPrefix);
    for (int i = 0; i < kRandomLength; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name + kTempSuffix;
}

// `prefix`, six ASCII letters or digits, ".tmp": nothing else.
bool IsRandomTempName(const QString& fileName, QLatin1String prefix) {
    const qsizetype suffix = qsizetype(sizeof kTempSuffix - 1);
    // The exact length, 9 + 6 + 4 = 19 for ".pintavo-", comes first, so prefix, random part and
    // suffix cannot overlap in a shorter name.
    if (fileName.size() != prefix.size() + kRandomLength + suffix || !fileName.startsWith(prefix) ||
        !fileName.endsWith(QLatin1String(kTempSuffix)))
        return false;
    for (QChar c : fileName.mid(prefix.size(), kRandomLength)) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))) return false;
    }
    return true;
}

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : AtomicFileWriter(path, Options{}) {}

AtomicFileWriter::AtomicFileWriter(const QString& path, const Options& options)
    : m_path(path), m_options(options) {}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

// `error` is an errno value the caller read beforehand, since the close and unlink in Discard may
// change errno; 0 means there is no system text to add. The result is false in every case, so
// callers can return it directly.
bool AtomicFileWriter::Fail(const QString& what, int error) {
    m_failed = true;
    m_error = error ? QStringLiteral("%1: %2").arg(what, ErrnoText(error)) : what;
    Discard();
    return false;
}

bool AtomicFileWriter::Open() {
    // A writer can be opened again: an uncommitted temporary file and the earlier error go first.
    Discard();
    m_failed = false;
    m_error.clear();
    QString target = m_path;
    if (m_options.followSymlink) {
        // The file a link points to is written, through any number of links up to a bound.
        QFileInfo info(target);
        // A chain that is still a link after 128 steps, such as a loop, leaves `target` as the
        // path that was given.
        for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
            info.setFile(info.symLinkTarget());
        if (!info.isSymLink()) target = info.filePath();
    }
    m_target = QFile::encodeName(target);
    // The system reads a name only up to a NUL: another file would be written than the one named.
    if (m_target.contains('\0'))
        return Fail(QStringLiteral("The name %1 holds a NUL character")
                        .arg(QString(target).replace(QChar(0), QLatin1String("\\0"))),
                    0);
    // The temporary file must lie in the target's own folder, because rename cannot move a file to
    // another file system.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat existing {};
    // lstat looks at the link itself, so a link to a folder does not count as a folder here.
    const bool exists = ::lstat(m_target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return Fail(QStringLiteral("%1 is a folder").arg(target), 0);

    const mode_t create = m_options.kind == Kind::Executable ? 0777 : 0666;
    // O_EXCL makes open fail with EEXIST when the name is taken, and only that is worth another
    // random name. Any other error, such as a missing folder, would come back each time and ends
    // the attempts.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QByteArray temp = folder + '/' + RandomTempName();
        // The umask applies to the mode given here, as to any new file of the user's.
        m_fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create);
        if (m_fd >= 0) {
            m_temp = temp;
        } else if (errno != EEXIST) {
            return Fail(QStringLiteral("Cannot write in %1").arg(QFile::decodeName(folder)), errno);
        }
    }
    if (m_fd < 0) return Fail(QStringLiteral("Cannot write in %1").arg(QFile::decodeName(folder)), EEXIST);
    // Held while the file is written, so that another copy's start-up does not take it for the
    // leftover of a killed run.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    // fchmod is not subject to the umask: with umask 022 the new file starts as 0644, and a
    // replaced file of mode 0664 gets its group write bit back.
    if (m_options.kind == Kind::Data && exists && S_ISREG(existing.st_mode) &&
        ::fchmod(m_fd, existing.st_mode & 0777) != 0)
        return Fail(QStringLiteral("Cannot write %1").arg(target), errno);
    return true;
}

bool AtomicFileWriter::Write(const char* data, qint64 size) {
    if (m_fd < 0 || m_failed) return false;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. A size of
    // 0 succeeds without a system call.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        // No progress without an error code is reported as a full disk; looping on it might never
        // end.
        if (n <= 0)
            return Fail(QStringLiteral("Cannot write %1").arg(QFile::decodeName(m_target)),
                        n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    // A second Commit, or one after a failure or Discard, finds no descriptor and gives false.
    if (m_fd < 0 || m_failed) return false;
    const QString target = QFile::decodeName(m_target);
    // fsync answers EINVAL for a file that does not support syncing; that does not count as a
    // failure.
    if (m_options.syncToDisk && ::fsync(m_fd) != 0 && errno != EINVAL)
        return Fail(QStringLiteral("Cannot write %1").arg(target), errno);
    const int fd = m_fd;
    // Cleared before close, so that Discard, called by Fail, does not close the same number twice;
    // by then it could belong to another file.
    m_fd = -1;
    if (::close(fd) != 0) {
        // Saved before unlink can overwrite errno.
        const int error = errno;
        ::unlink(m_temp.constData());
        m_temp.clear();
        return Fail(QStringLiteral("Cannot write %1").arg(target), error);
    }
    // rename swaps the name in one step: another process opening the target gets the old file or
    // the complete new one.
    if (::rename(m_temp.constData(), m_target.constData()) != 0) {
        const int error = errno;
        ::unlink(m_temp.constData());
        m_temp.clear();
        return Fail(QStringLiteral("Cannot replace %1").arg(target), error);
    }
    // The temporary name no longer exists; with it cleared, the destructor's Discard has nothing
    // to remove.
    m_temp.clear();
    return true;
}

void AtomicFileWriter::Discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty()) ::unlink(m_temp.constData());
    m_temp.clear();
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    const QFileInfo existing(path);
    // rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced. A file that does not exist yet passes.
    if (existing.exists() && !existing.isWritable()) {
        if (error) *error = QStringLiteral("%1 is not writable").arg(path);
        return false;
    }
    AtomicFileWriter::Options options;
    options.followSymlink = true;
    options.syncToDisk = true;
    AtomicFileWriter f(path, options);
    // The steps stop at the first failure, whose text is then still in ErrorString().
    if (f.Open() && f.Write(data.constData(), data.size()) && f.Commit()) return true;
    if (error) *error = f.ErrorString();
    return false;
}

bool IsAtomicWriteLeftover(const QString& fileName) {
    return IsRandomTempName(fileName, QLatin1String(kTempPrefix)) ||
           IsRandomTempName(fileName, QLatin1String(kArkevaPrefix));
}

int RemoveAtomicWriteLeftovers(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!IsAtomicWriteLeftover(name)) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // O_NONBLOCK keeps the open from hanging on a FIFO with a matching name, and O_NOFOLLOW
        // refuses a link put there after the listing.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A writer that is still at work holds its file locked: only an abandoned one goes.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}
