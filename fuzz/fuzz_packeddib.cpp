// Packed DIBs as a scanner driver hands them over, and BMP files: the header is
// checked against the buffer, then every depth converted to 24 bits; a header declaring
// too many pixels is told apart; and the check of a BMP file's header against its size that
// the readers through Qt make first.
#include "fuzz/fuzzsupport.h"
#include "platform/packeddib.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Dib out;
    PackedDibInfo info;
    const bool tooLarge = PackedDibDeclaresTooManyPixels(data, size);
    if (PackedDibToDib(data, size, out, &info)) {
        // The picture read must be the size the header declared, and one within the limit.
        if (out.Width() != info.width || out.Height() != info.height || tooLarge) __builtin_trap();
    }
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    BmpFileToDib(file, out);
    // The check the BMP readers make from a file's first bytes and its size.
    BmpDataFitsFile(file.left(54), qint64(size));
    return 0;
}
