// The PDF library's picture reader: libharu reads a JPEG file's header for its size and
// colour space and embeds the file; Arkeva refuses what gives no picture, then writes the
// document.
#include "fuzz/fuzzsupport.h"
#include "pdf/arkeva.h"

#include <string>

// Reports are expected here; they answer at once.
extern "C" __attribute__((visibility("default"))) void ArkevaHostMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string image = FuzzWriteFile(QStringLiteral("page.jpg"), data, size).toStdU16String();
    const std::u16string pdf = (FuzzProgramFolder() + QStringLiteral("/page.pdf")).toStdU16String();
    ARKEVA_CreateDoc();
    ARKEVA_CreateCanvas(0);
    ARKEVA_DrawImageToPdf(image.c_str(), 0, 0, 596, 842);
    ARKEVA_WriteToFile(pdf.c_str());
    ARKEVA_DeleteDoc();
    return 0;
}
