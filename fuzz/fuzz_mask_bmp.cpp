// Masks in BMP (.msk) of every bit depth, read for a photograph of a given size,
// then indexed by part as the paint view does. The input is the photograph's
// width and height (16 bits each, little-endian) followed by the mask file.
#include "app/core/maskio.h"
#include "app/core/paintcore.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const QSize photograph(data[0] | data[1] << 8, data[2] | data[3] << 8);
    const QString path = FuzzWriteFile(QStringLiteral("Samples/mask.msk"), data + 4, size - 4);
    Dib mask;
    if (!ReadBmpMask(mask, path, photograph)) return 0;
    CPaintCore core;
    if (core.SetPictures(Dib(mask.Width(), mask.Height(), 128), std::move(mask))) core.ScanMaskKeys();
    return 0;
}
