// Masks in TIFF (.ms2), read through libtiff, then indexed by part as the
// paint view does.
#include "app/core/maskio.h"
#include "app/core/paintcore.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzWriteFile(QStringLiteral("Samples/mask.ms2"), data, size);
    Dib mask;
    if (!ReadTiffMask(mask, path)) return 0;
    CPaintCore core;
    if (core.SetPictures(Dib(mask.Width(), mask.Height(), 128), std::move(mask))) core.ScanMaskKeys();
    return 0;
}
