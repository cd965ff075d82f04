// Pictures from outside read by their bytes, whatever their name: JPEG-like bytes through the
// bounded JPEG decoder, BMP, PNG, GIF and ICO through Qt's reader of that kind, in memory and from a
// file named .bmp, into a Dib and into a QImage under a smaller limit.
#include "fuzz/fuzzsupport.h"
#include "platform/picturefile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    PictureKindOf(bytes);
    Dib picture;
    ReadPicture(bytes, picture);
    PictureOptions small;
    small.maxPixels = 1 << 20;
    QImage image;
    ReadPicture(bytes, image, small);
    Dib fromFile;
    fromFile.Load(FuzzWriteFile(QStringLiteral("Help/picture.bmp"), data, size));
    return 0;
}
