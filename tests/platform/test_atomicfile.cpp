// Files rewritten through a temporary file: a write that the disk cuts short
// (a full disk, here a file size limit) fails and leaves the old file whole; names of any
// length the file system allows; the modes of new and replaced files; and the leftovers of
// killed writers.
#include "platform/atomicfile.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(WriteFileAtomic, AShortWriteFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Plans.xml");
    ASSERT_TRUE(WriteFileAtomic(path, QByteArray(1000, 'a')));
    EXPECT_EQ(ReadAll(path), QByteArray(1000, 'a'));

    bool written;
    QString error;
    {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = 3000;
        setrlimit(RLIMIT_FSIZE, &lim);
        written = WriteFileAtomic(path, QByteArray(5000, 'b'), &error);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray(1000, 'a'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Plans.xml"});

    ASSERT_TRUE(WriteFileAtomic(path, QByteArray(5000, 'b')));
    EXPECT_EQ(ReadAll(path), QByteArray(5000, 'b'));
}

namespace {

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// The temporary name is short whatever the target is called: every name the file system
// allows can be written, and one it does not allow fails without leaving anything.
TEST(AtomicFileWriter, EveryNameTheFileSystemAllowsIsWritten) {
    QTemporaryDir dir;
    for (const int length : {1, 200, 248, 255, 256}) {
        const QString name(length, QLatin1Char('n'));
        QString error;
        const bool written = WriteFileAtomic(dir.filePath(name), "content", &error);
        EXPECT_EQ(written, length <= 255) << length;
        if (written) {
            EXPECT_EQ(ReadAll(dir.filePath(name)), "content");
            QFile::remove(dir.filePath(name));
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_TRUE(Entries(dir.path()).isEmpty()) << length;
    }
}

// The system reads a name up to a NUL: such a name would write another file than the one named.
TEST(AtomicFileWriter, ANameHoldingANulWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.filePath(QStringLiteral("House.jpg")), "photograph"));
    for (const QString& name : {QStringLiteral("House.jpg") + QChar(0),
                                QStringLiteral("House.jpg") + QChar(0) + QStringLiteral(".jpg")}) {
        QString error;
        EXPECT_FALSE(WriteFileAtomic(dir.filePath(name), "export", &error));
        EXPECT_TRUE(error.contains(QLatin1String("NUL"))) << error.toStdString();
        EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("House.jpg"))), "photograph");
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("House.jpg")});
    }
}

// A new file gets the mode any new file of the user's gets; a replaced data file keeps its own;
// a program is executable as far as the umask lets it be.
TEST(AtomicFileWriter, ModesFollowTheUmaskAndAReplacedFile) {
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        const mode_t before = ::umask(mask);
        const QString fresh = dir.filePath("fresh"), kept = dir.filePath("kept"),
                      program = dir.filePath("program");
        QFile::remove(fresh);
        WriteAll(kept, "old");
        ::chmod(QFile::encodeName(kept).constData(), 0640);
        WriteAll(program, "old");
        ::chmod(QFile::encodeName(program).constData(), 0600);
        const bool ok = WriteFileAtomic(fresh, "new") && WriteFileAtomic(kept, "new");
        AtomicFileWriter::Options options;
        options.kind = AtomicFileWriter::Kind::Executable;
        AtomicFileWriter exe(program, options);
        const bool exeOk = exe.Open() && exe.Write("#!", 2) && exe.Commit();
        ::umask(before);
        ASSERT_TRUE(ok && exeOk) << exe.ErrorString().toStdString();
        EXPECT_EQ(ModeOf(fresh), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(ModeOf(kept), mode_t(0640)) << std::oct << mask;
        EXPECT_EQ(ModeOf(program), 0777 & ~mask) << std::oct << mask;
    }
}

// The leftover clean-up knows only the names the program's writers give their temporary files
// today: a prefix, six random ASCII letters or digits, ".tmp". Everything else is the user's,
// whatever it looks like: copies such as "Plans.xml.MyCopy", and names close to the shapes.
TEST(AtomicWriteLeftovers, NamesTable) {
    struct Case {
        const char* name;
        bool leftover;
    };
    const Case cases[] = {
        // WriteFileAtomic's and AtomicFileWriter's.
        {".pintavo-Ab3dE9.tmp", true},
        {".pintavo-abcdef.tmp", true},
        {".pintavo-000000.tmp", true},
        {".pintavo-ZZZZZZ.tmp", true},
        // The PDF library's.
        {".arkeva-Ab3dE9.tmp", true},
        {".arkeva-zz0099.tmp", true},
        // Close, but not the shape.
        {".pintavo-Ab3dE.tmp", false},
        {".pintavo-Ab3dE9x.tmp", false},
        {".pintavo-Ab3dE9.tmpx", false},
        {".pintavo-Ab3dE9.TMP", false},
        {"pintavo-Ab3dE9.tmp", false},
        {".pintavo-Ab-dE9.tmp", false},
        {".pintavo-Ab dE9.tmp", false},
        {".pintavo-AbädE9.tmp", false},
        {".pintavo-.tmp", false},
        {".arkeva-Ab3dE.tmp", false},
        {".arkeva-Ab3dE9.pdf", false},
        {".Arkeva-Ab3dE9.tmp", false},
        {".page.pdf.arkeva-123-0", false},
        {".refreno-12-0.part", false},
        // The user's own names, also those that earlier, never released, writers' names would match.
        {"Plans.xml.MyCopy", false},
        {"Plans.xml.KIlVTJ", false},
        {"wdata.dat.DNBdKu", false},
        {"Projects.xml.aBcDeF", false},
        {"1234.tbn.OhIBIt", false},
        {".Refreno.KIlVTJ", false},
        {".sample.jpg.xYzWvU", false},
        {"Plans.xml.backup", false},
        {"Plans.xml", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAtomicWriteLeftover(QString::fromUtf8(c.name)), c.leftover) << c.name;
}

// A writer killed half-way leaves its temporary file and nothing under the target's name; the
// next start removes it, and only it: a writer still at work keeps its file and commits.
TEST(AtomicWriteLeftovers, AKilledWritersFileGoesAtTheNextStart) {
    QTemporaryDir dir;
    const QString target = dir.filePath("Plans.xml");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter w(target);
        if (w.Open()) w.Write("half of it", 10);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = Entries(dir.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(IsAtomicWriteLeftover(left[0])) << left[0].toStdString();

    for (const char* kept : {"Plans.xml.backup", "Plans.xml.MyCopy", "notes.txt"})
        WriteAll(dir.filePath(kept), "the user's");
    AtomicFileWriter working(dir.filePath("wdata.dat"));
    ASSERT_TRUE(working.Open());
    ASSERT_TRUE(working.Write("records", 7));

    EXPECT_EQ(RemoveAtomicWriteLeftovers(dir.path()), 1);
    EXPECT_EQ(Entries(dir.path()).size(), 4); // the user's three and the working writer's
    ASSERT_TRUE(working.Commit());
    EXPECT_EQ(ReadAll(dir.filePath("wdata.dat")), "records");
    QStringList entries = Entries(dir.path());
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Plans.xml.MyCopy", "Plans.xml.backup", "notes.txt", "wdata.dat"}));
}
