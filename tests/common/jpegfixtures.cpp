#include "tests/common/jpegfixtures.h"

#include <cstdlib>
#include <vector>

QByteArray MakeJpeg(const JpegSpec& spec, const std::function<void(int y, uint8_t* row)>& fill) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(spec.width);
    cinfo.image_height = JDIMENSION(spec.height);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.input;
    jpeg_set_defaults(&cinfo);
    if (spec.stored != JCS_UNKNOWN) jpeg_set_colorspace(&cinfo, spec.stored);
    // libjpeg writes Adobe's marker with every CMYK file; some writers do not.
    if (!spec.adobeMarker) cinfo.write_Adobe_marker = FALSE;
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = spec.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(spec.width) * size_t(spec.components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return out;
}

QByteArray MakeFlatJpeg(const JpegSpec& spec, const uint8_t* sample) {
    return MakeJpeg(spec, [&spec, sample](int, uint8_t* row) {
        for (int x = 0; x < spec.width; ++x)
            for (int c = 0; c < spec.components; ++c)
                row[x * spec.components + c] = sample[c];
    });
}

QByteArray FlatGreyJpeg(int width, int height) {
    // An 8 x 8 grey picture with libjpeg's standard tables supplies the headers.
    JpegSpec spec;
    spec.width = spec.height = 8;
    spec.input = JCS_GRAYSCALE;
    spec.components = 1;
    const uint8_t grey = 128;
    QByteArray jpg = MakeFlatJpeg(spec, &grey);
    const int sof = int(jpg.indexOf(QByteArray("\xFF\xC0", 2)));
    jpg[sof + 5] = char(height >> 8);
    jpg[sof + 6] = char(height & 0xFF);
    jpg[sof + 7] = char(width >> 8);
    jpg[sof + 8] = char(width & 0xFF);
    const int sos = int(jpg.indexOf(QByteArray("\xFF\xDA", 2)));
    const int dataAt = sos + 2 + (uint8_t(jpg[sos + 2]) << 8 | uint8_t(jpg[sos + 3]));
    // Luminance DC category 0 is "00", the end of block "1010": four blocks in three bytes.
    const qsizetype blocks = qsizetype(width / 8) * (height / 8);
    QByteArray data = QByteArray("\x28\xA2\x8A", 3).repeated(blocks / 4);
    return jpg.left(dataAt) + data + QByteArray("\xFF\xD9", 2);
}
