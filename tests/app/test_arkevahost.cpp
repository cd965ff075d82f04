// Pintavo is the host of the PDF library: the library's reports reach the program's own
// message box, OK button, no icon, with the text as the library wrote it (UTF-8).
#include "pdf/arkeva.h"
#include "pdf/arkevatext.h"
#include "tests/common/testutil.h"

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
