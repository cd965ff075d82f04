#include "platform/jpeg.h"

#include "platform/atomicfile.h"
#include "platform/report.h"
#include "platform/stringtable.h"

#include <QFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>

namespace {
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char lastWarning[JMSG_LENGTH_MAX] = {0};
    bool warned = false;
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Data that ends early is not a warning: the decoder would fill the rest of
    // the picture with grey and call it done. Stop at once instead.
    if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
        longjmp(err->jump, 1);
    if (level < 0 && !err->warned) {
        // Corrupt-data warnings: keep the first one.
        (*cinfo->err->format_message)(cinfo, err->lastWarning);
        err->warned = true;
    }
}

// False when the declared size is above the picture limit, or more than a
// Huffman-coded file of this length can describe: every 8 x 8 block of the
// first component costs at least one bit (its DC code), so the data must hold
// a bit per block. Arithmetic coding has no such floor; the limit still holds.
bool SizeFitsData(const jpeg_decompress_struct& cinfo, qsizetype dataBytes) {
    const int64_t w = cinfo.image_width, h = cinfo.image_height;
    if (w <= 0 || h <= 0 || w * h > kMaxPicturePixels) return false;
    if (cinfo.arith_code || cinfo.num_components < 1) return true;
    const jpeg_component_info& c = cinfo.comp_info[0];
    const int64_t hs = std::max(1, cinfo.max_h_samp_factor), vs = std::max(1, cinfo.max_v_samp_factor);
    const int64_t across = (w * c.h_samp_factor + hs * 8 - 1) / (hs * 8);
    const int64_t down = (h * c.v_samp_factor + vs * 8 - 1) / (vs * 8);
    return across * down <= int64_t(dataBytes) * 8;
}

QString FormatError(j_common_ptr cinfo) {
    char buf[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buf);
    return QString::fromLocal8Bit(buf).left(255);
}
} // namespace

JpegResult DecodeJpeg(const QByteArray& data, Dib& out) {
    JpegResult r;
    out.Clear();
    if (data.isEmpty()) {
        r.error = QStringLiteral("Empty JPEG file");
        return r;
    }
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    Dib* target = &out;
    if (setjmp(err.jump)) {
        r.error = FormatError(reinterpret_cast<j_common_ptr>(&cinfo));
        jpeg_destroy_decompress(&cinfo);
        target->Clear();
        return r;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeFitsData(cinfo, data.size())) {
        jpeg_destroy_decompress(&cinfo);
        r.error = QStringLiteral("Picture too large for its file");
        return r;
    }
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || !target->Create(int(cinfo.output_width), int(cinfo.output_height))) {
        jpeg_destroy_decompress(&cinfo);
        target->Clear();
        r.error = QStringLiteral("Picture too large or of an unsupported kind");
        return r;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = target->TopRow(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    r.ok = true;
    if (err.warned) r.warning = QString::fromLocal8Bit(err.lastWarning);
    return r;
}

JpegResult DecodeJpegFile(const QString& path, Dib& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.Clear();
        JpegResult r;
        r.error = f.errorString();
        return r;
    }
    return DecodeJpeg(f.readAll(), out);
}

namespace {
// Encodes `height` rows that `row(y)` gives from the top, in the colour layout `space`.
template <class RowFn>
JpegResult EncodeRows(int width, int height, int components, J_COLOR_SPACE space, RowFn row, int quality,
                      QByteArray& out) {
    JpegResult r;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        r.error = FormatError(reinterpret_cast<j_common_ptr>(&cinfo));
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        return r;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rowPtr = const_cast<JSAMPROW>(row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out = QByteArray(reinterpret_cast<const char*>(buffer), int(size));
    free(buffer);
    if (err.warned) {
        r.warning = QString::fromLocal8Bit(err.lastWarning);
        return r;
    }
    r.ok = true;
    return r;
}
} // namespace

JpegResult EncodeJpeg(const Dib& image, int quality, QByteArray& out) {
    out.clear();
    if (image.IsEmpty()) {
        JpegResult r;
        r.error = QStringLiteral("Empty picture");
        return r;
    }
    return EncodeRows(
        image.Width(), image.Height(), 3, JCS_EXT_BGR, [&image](int y) { return image.TopRow(y); }, quality,
        out);
}

JpegResult EncodeJpeg(const QImage& image, int quality, QByteArray& out) {
    out.clear();
    if (image.isNull()) {
        JpegResult r;
        r.error = QStringLiteral("Empty picture");
        return r;
    }
    // 32-bit pixels are read as they lie in memory, without a converted copy.
    const QImage img =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const J_COLOR_SPACE space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    return EncodeRows(
        img.width(), img.height(), 4, space, [&img](int y) { return img.constScanLine(y); }, quality, out);
}

bool ReadJpegHeader(const QByteArray& data, int& width, int& height, int& components) {
    if (data.isEmpty()) return false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    width = int(cinfo.image_width);
    height = int(cinfo.image_height);
    components = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

int JpgOpen(const QString& jpegPath, Dib& out) {
    if (jpegPath.isEmpty()) {
        out.Clear();
        return 0;
    }
    JpegResult r = DecodeJpegFile(jpegPath, out);
    if (!r.ok) {
        ShowNotice(QStringLiteral("JpgOpen: %1\n%2.").arg(LookupString("IDS_FILE_ERROR"), r.error));
        return 0;
    }
    if (!r.warning.isEmpty())
        ShowNotice(QStringLiteral("JpgOpen: %1\n%2.").arg(LookupString("IDS_FILE_ERROR"), r.warning));
    return 1;
}

int SaveAsJpeg(const Dib& image, const QString& path, int quality) {
    if (image.IsEmpty()) return 0;
    QByteArray bytes;
    JpegResult r = EncodeJpeg(image, quality, bytes);
    if (!r.ok) return 0;
    return WriteFileAtomic(path, bytes) ? 1 : 0;
}
