// Files rewritten through a temporary file: a write that the disk cuts short
// (a full disk, here a file size limit) fails and leaves the old file whole.
#include "platform/atomicfile.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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
