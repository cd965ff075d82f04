// Without a host message function (this program exports none) Arkeva writes its reports on
// standard error instead of calling through a null reference.
#include "pdf/arkeva.h"
#include "pdf/arkevatext.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <hpdf_error.h>
#include <string>
#include <unistd.h>

namespace {
// Runs `call` with standard error sent to a temporary file; answers what was written.
template <typename F> std::string CaptureStderr(F call) {
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}
} // namespace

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
