// Without a host message function (this program exports none) Arkeva writes its reports on
// standard error instead of calling through a null reference.
#include "pdf/arkeva.h"
#include "pdf/arkevatext.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>
#include <hpdf_error.h>
#include <string>

TEST(ArkevaWithoutHost, ReportsGoToStandardError) {
    EXPECT_EQ(CaptureStderr([] { EXPECT_EQ(ARKEVA_Height(), 0); }),
              std::string("Arkeva: ") + kArkevaNoDocumentText + "\n");
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    EXPECT_EQ(CaptureStderr([] { ARKEVA_SetRGBStroke(0, 0, 300); }),
              "Arkeva: " + ArkevaErrorText(HPDF_PAGE_OUT_OF_RANGE) + "\n");
    EXPECT_EQ(CaptureStderr([] { EXPECT_EQ(ARKEVA_Height(), 842); }), "");
    ARKEVA_DeleteDoc();
}
