#pragma once
// Files the program writes go to a temporary file in the same folder that is renamed into
// place, so a crash or a full disk never leaves half a file under the file's name. The
// temporary name is short and the same whatever the target is called (".pintavo-XXXXXX.tmp"),
// so every name the file system allows can be written, and the leftovers of a killed run are
// known by their name alone.
#include <QByteArray>
#include <QString>

class AtomicFileWriter {
public:
    enum class Kind {
        // A new file gets the mode the umask gives any new file (0666 less the umask); a
        // replaced one keeps its permission bits.
        Data,
        // Always 0777 less the umask: a program.
        Executable,
    };
    struct Options {
        Kind kind = Kind::Data;
        // A target that is a symlink: write the file it points to (true) or replace the link.
        bool followSymlink = false;
        // Flush to the disk before the rename (a power cut then leaves old or new, not none).
        bool syncToDisk = false;
    };

    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const QString& path, const Options& options);
    ~AtomicFileWriter(); // an uncommitted temporary file goes
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside the target. False with ErrorString() when it cannot.
    bool Open();
    // Writes all of `size` bytes, unbuffered; false when any of them could not be written.
    bool Write(const char* data, qint64 size);
    // Puts the file in place under its name; false when anything failed on the way (the
    // temporary file is then gone and the target as it was).
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();
    QString ErrorString() const { return m_error; }

private:
    bool Fail(const QString& what, int error);

    QString m_path;
    Options m_options;
    QByteArray m_target; // the path the temporary file is renamed to
    QByteArray m_temp;   // the temporary file's path; empty when there is none
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

// The whole file in one go: follows a symlink, refuses a target that is not writable, and is
// flushed to the disk before the rename.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// True for a name a writer of this program gives its temporary files, and only for those:
// ".pintavo-XXXXXX.tmp" (WriteFileAtomic and AtomicFileWriter) and ".arkeva-XXXXXX.tmp" (the PDF
// library), each with six random ASCII letters or digits. A user's own names never match.
bool IsAtomicWriteLeftover(const QString& fileName);
// Removes from `folder` (not its subfolders) the temporary files of writers that were killed:
// regular files with such names that no running writer holds. Answers how many went.
int RemoveAtomicWriteLeftovers(const QString& folder);
