// Pattern textures (Help/kuvio<n>.bmp): loaded as the colour wash loads them
// and laid over a small photograph's part.
#include "app/core/paintcore.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWriteFile(QStringLiteral("Help/kuvio1.bmp"), data, size);
    // A 6 x 4 photograph whose left half is part 0x0000FF.
    Dib photo(6, 4, 160), mask(6, 4, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            mask.SetPixelAt(x, y, 0x0000FF);
    CPaintCore core;
    core.SetPictures(std::move(photo), std::move(mask));
    if (core.SetPartPattern(0x0000FF, 0x3060A0, 0xE0D0C0, 0) < 0) return 0;
    core.SetBrightness(20, true, 2);
    return 0;
}
