// JPEG photographs, thumbnails and logos: the header alone, then decoding in
// memory into the bottom-up picture.
#include "fuzz/fuzzsupport.h"
#include "platform/jpeg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    int width = 0, height = 0, components = 0;
    ReadJpegHeader(bytes, width, height, components);
    Dib picture;
    DecodeJpeg(bytes, picture);
    return 0;
}
