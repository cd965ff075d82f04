// Pintavo is the host of the PDF library: the library's reports reach the program's own
// message box, OK button, no icon, with the text as the library wrote it (UTF-8); a document it
// cannot write is told in the program's own box for a file not written, and by nothing else.
#include "pdf/arkeva.h"
#include "pdf/arkevatext.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

TEST(ArkevaHost, LibraryReportsShowInTheProgramMessageBox) {
    ReportRecorder recorder;
    ArkevaHostMessage("Tiedostoa ei voi avata.\n/home/äiti/väri.pdf");
    // Through the library itself: the weak reference finds the function this program exports.
    ARKEVA_DeleteDoc();
    EXPECT_EQ(ARKEVA_Width(), 0);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].text, QString::fromUtf8("Tiedostoa ei voi avata.\n/home/äiti/väri.pdf"));
    EXPECT_EQ(recorder.boxes[1].text, QString::fromUtf8(kArkevaNoDocumentText));
    for (const auto& box : recorder.boxes) {
        EXPECT_EQ(box.flags, unsigned(MB_OK));
        EXPECT_FALSE(box.hasCaption);
    }
}

// Through the library: a file it cannot write gets one box, the program's own for a file not
// written (its name and the system's cause, exclamation icon), and no box of the library's.
TEST(ArkevaHost, AFileTheLibraryCannotWriteGetsTheProgramsWriteFailureBox) {
    ReportRecorder recorder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad = dir.filePath(QStringLiteral("no such folder/väri.pdf"));
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    ARKEVA_WriteToFile(bad.toStdU16String().c_str());
    ARKEVA_DeleteDoc();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("IDS_FILE_ERROR\n") + QDir::toNativeSeparators(bad) +
                                          QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(recorder.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_FALSE(QFile::exists(bad));
}
