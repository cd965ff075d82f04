#include "platform/jpeg.h"

#include "platform/atomicfile.h"
#include "platform/report.h"
#include "platform/stringtable.h"

#include <QFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <new>
#include <vector>

namespace {
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char lastWarning[JMSG_LENGTH_MAX] = {0};
    bool warned = false;
    // The entropy data ran out: the file ended, or a marker other than a restart
    // came where data was still expected. `endedInRow` is the iMCU row being
    // decoded then; `starved` says the decoder needed bits that were not there
    // (a file that lacks only its end marker runs out without starving).
    bool dataEnded = false;
    bool starved = false;
    JDIMENSION endedInRow = 0;
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
}

bool IsRestartMarker(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        // A segment cut short by the next restart marker is only damaged; the
        // segments after it still decode.
        const bool starved = code == JWRN_HIT_MARKER && !IsRestartMarker(d->unread_marker);
        if (code == JWRN_JPEG_EOF || starved) {
            if (!err->dataEnded) err->endedInRow = d->input_iMCU_row;
            err->dataEnded = true;
            err->starved = err->starved || starved;
            return;
        }
    }
    if (!err->warned) {
        // Corrupt-data warnings: keep the first one.
        (*cinfo->err->format_message)(cinfo, err->lastWarning);
        err->warned = true;
    }
}

// What a file asks of the decoder, read from its markers alone before anything is
// decoded: its scans, and the bytes of entropy-coded data they hold. Headers, tables,
// comments, fill bytes, stuffed zeros, restart markers and whatever follows the end
// marker are not picture data and do not count.
struct ScanPlan {
    // The component ids of each scan, up to the first scan past kMaxJpegScans.
    std::vector<std::vector<int>> scans;
    int64_t entropyBytes = 0;
};

uint16_t BigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// Walks the markers as libjpeg reads them: a scan's data runs to the first marker that
// is not a restart marker, and between segments anything up to the next marker is skipped.
ScanPlan ReadScanPlan(const QByteArray& data) {
    ScanPlan plan;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const size_t size = size_t(data.size());
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return plan;
    size_t pos = 2;
    bool inScan = false;
    while (pos < size) {
        const auto* ff = static_cast<const uint8_t*>(std::memchr(bytes + pos, 0xFF, size - pos));
        const size_t at = ff ? size_t(ff - bytes) : size;
        if (inScan) plan.entropyBytes += int64_t(at - pos);
        if (!ff) break;
        size_t next = at + 1;
        while (next < size && bytes[next] == 0xFF) // fill bytes
            ++next;
        if (next >= size) break;
        const uint8_t marker = bytes[next];
        pos = next + 1;
        if (marker == 0x00) { // a stuffed zero: the 0xFF before it is data
            if (inScan) ++plan.entropyBytes;
            continue;
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue; // restart, TEM: no length
        inScan = false;
        if (marker == 0xD9 || marker == 0xD8) break; // the end, or a second start libjpeg refuses
        if (pos + 2 > size) break;
        const size_t length = BigEndian16(bytes + pos);
        if (length < 2) break;
        if (marker == 0xDA) {
            std::vector<int>& ids = plan.scans.emplace_back();
            const int count = pos + 3 <= size ? bytes[pos + 2] : 0;
            for (int i = 0; i < count && i < 4 && pos + 3 + size_t(i) * 2 < size; ++i)
                ids.push_back(bytes[pos + 3 + size_t(i) * 2]);
            if (plan.scans.size() > size_t(kMaxJpegScans)) break;
            inScan = true;
        }
        pos += length;
    }
    return plan;
}

// Every block of every component: each is decoded, kept and transformed, whatever scale
// comes out.
int64_t BlockCount(const jpeg_decompress_struct& cinfo) {
    int64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += int64_t(cinfo.comp_info[i].width_in_blocks) * cinfo.comp_info[i].height_in_blocks;
    return blocks;
}

// The blocks one scan of these components passes over: each block of a scan of one
// component, whole MCUs of an interleaved one (as libjpeg lays them out per scan).
int64_t ScanBlocks(const jpeg_decompress_struct& cinfo, const std::vector<int>& ids) {
    std::vector<const jpeg_component_info*> comps;
    for (int id : ids)
        for (int i = 0; i < cinfo.num_components; ++i)
            if (cinfo.comp_info[i].component_id == id) {
                comps.push_back(&cinfo.comp_info[i]);
                break;
            }
    if (comps.size() == 1) return int64_t(comps[0]->width_in_blocks) * comps[0]->height_in_blocks;
    const int64_t mcuWidth = int64_t(std::max(1, cinfo.max_h_samp_factor)) * DCTSIZE;
    const int64_t mcuHeight = int64_t(std::max(1, cinfo.max_v_samp_factor)) * DCTSIZE;
    const int64_t mcus = (int64_t(cinfo.image_width) + mcuWidth - 1) / mcuWidth *
                         ((int64_t(cinfo.image_height) + mcuHeight - 1) / mcuHeight);
    int64_t perMcu = 0;
    for (const jpeg_component_info* c : comps)
        perMcu += int64_t(c->h_samp_factor) * c->v_samp_factor;
    return mcus * perMcu;
}

// The most blocks a byte of entropy-coded data may stand for. Huffman coding spends at
// least a bit on every block it codes (its DC code); a flat progressive file whose DC is one
// scan comes within a fraction of a per cent of this. Arithmetic coding can spend less on a
// flat picture, but it is held to the same bound (such a file is refused as unsupported): a
// photograph never comes that flat, and a looser one let 24 KB stand for 100 megapixels that
// took seconds and hundreds of megabytes.
constexpr int64_t kBlocksPerJpegByte = 8;

JpegWork WorkOf(const jpeg_decompress_struct& cinfo, const ScanPlan& plan) {
    JpegWork work;
    work.scans = int(plan.scans.size());
    work.blocks = BlockCount(cinfo);
    for (const std::vector<int>& ids : plan.scans)
        work.blockPasses += ScanBlocks(cinfo, ids);
    work.entropyBytes = plan.entropyBytes;
    work.blocksPaidFor = plan.entropyBytes * kBlocksPerJpegByte;
    work.passesPaidFor = plan.entropyBytes * kBlockPassesPerJpegByte;
    work.arithmetic = cinfo.arith_code;
    return work;
}

// Why a file asks more than its data is worth; null when it does not.
const char* WorkRefusal(const JpegWork& work, JpegFailure& failure) {
    failure = JpegFailure::None;
    if (work.scans > kMaxJpegScans) {
        failure = JpegFailure::Unsupported;
        return "More scans than the decoder takes";
    }
    // Huffman coding spends at least a bit on every block, so less data is damage. Arithmetic
    // coding of a flat or smooth picture may spend less: such a file is genuine, but not one we
    // can hold to its data.
    failure = work.arithmetic ? JpegFailure::Unsupported : JpegFailure::Damaged;
    if (work.blocks > work.blocksPaidFor) return "Picture too large for its file";
    if (work.blockPasses > work.passesPaidFor)
        return "More passes over the picture than its file has data for";
    failure = JpegFailure::None;
    return nullptr;
}

// Holds libjpeg to the plan while it decodes: the scans and passes it meets are counted as
// each scan starts, before its pass, in case the markers were read otherwise than above.
struct WorkGuard {
    jpeg_progress_mgr pub; // first: libjpeg sees only this part
    JpegWork allowed;
    int scan = 0;
    int64_t passes = 0;
    const char* refusal = nullptr;
    JpegFailure failure = JpegFailure::None;
};

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* guard = reinterpret_cast<WorkGuard*>(cinfo->progress);
    if (d->input_scan_number == guard->scan) return;
    guard->scan = d->input_scan_number;
    guard->passes += int64_t(d->MCUs_per_row) * d->MCU_rows_in_scan * d->blocks_in_MCU;
    JpegWork met = guard->allowed;
    met.scans = guard->scan;
    met.blockPasses = guard->passes;
    guard->refusal = WorkRefusal(met, guard->failure);
    if (guard->refusal) longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// What a file of several scans holds at once: every coefficient of every component.
int64_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
    int64_t bytes = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        const int64_t hs = std::max(1, c.h_samp_factor), vs = std::max(1, c.v_samp_factor);
        const int64_t across = (int64_t(c.width_in_blocks) + hs - 1) / hs * hs;
        const int64_t down = (int64_t(c.height_in_blocks) + vs - 1) / vs * vs;
        bytes += across * down * int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

JpegFailure FailureOfError(int code) {
    switch (code) {
    case JERR_BAD_PRECISION:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOTIMPL:
    case JERR_ARITH_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
    case JERR_EMPTY_IMAGE:
        return JpegFailure::Unsupported;
    case JERR_OUT_OF_MEMORY:
        return JpegFailure::TooLarge;
    default:
        return JpegFailure::Damaged;
    }
}

QString FormatError(j_common_ptr cinfo) {
    char buf[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buf);
    return QString::fromLocal8Bit(buf).left(255);
}

// One row of CMYK as libjpeg gives it (YCCK comes out as CMYK too) into BGR.
// Adobe's files store the inks inverted (255 is no ink), plain ones as they are.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
    const auto mul = [](int a, int b) { return uint8_t((a * b + 127) / 255); };
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = mul(y, k);
        bgr[1] = mul(m, k);
        bgr[2] = mul(c, k);
    }
}

// The colour libjpeg gives a block it has no data for (every coefficient zero).
constexpr uint8_t kMissingGrey = 128;
} // namespace

JpegResult DecodeJpeg(const QByteArray& data, Dib& out, JpegScaling scaling) {
    JpegResult r;
    out.Clear();
    if (data.isEmpty()) {
        r.error = QStringLiteral("Empty JPEG file");
        r.failure = JpegFailure::Damaged;
        return r;
    }
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    Dib* target = &out;
    std::vector<uint8_t> cmykRow; // sized before decoding; only its contents change after setjmp
    WorkGuard guard;
    guard.pub.progress_monitor = OnProgress;
    if (setjmp(err.jump)) {
        if (guard.refusal) {
            r.error = QString::fromLatin1(guard.refusal);
            r.failure = guard.failure;
        } else {
            r.error = FormatError(reinterpret_cast<j_common_ptr>(&cinfo));
            r.failure = FailureOfError(cinfo.err->msg_code);
        }
        jpeg_destroy_decompress(&cinfo);
        target->Clear();
        return r;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    const auto refuse = [&](JpegFailure failure, const char* why) {
        jpeg_destroy_decompress(&cinfo);
        target->Clear();
        r.failure = failure;
        r.error = QString::fromLatin1(why);
        return r;
    };
    // Every block of every component is decoded and every scan is a pass over its blocks,
    // whatever scale comes out: both are held to the data before anything is allocated.
    const JpegWork work = WorkOf(cinfo, ReadScanPlan(data));
    JpegFailure workFailure = JpegFailure::None;
    if (const char* why = WorkRefusal(work, workFailure)) return refuse(workFailure, why);
    const bool multiScan = jpeg_has_multiple_scans(&cinfo);
    if (multiScan && CoefficientBytes(cinfo) > kMaxJpegCoefficientBytes)
        return refuse(JpegFailure::TooLarge, "Picture too large to decode");

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    // Over the limit, the largest scale that fits: the decoder skips the detail
    // itself, so neither the time nor the memory of the full size is spent.
    bool fits = false;
    for (int scale : {1, 2, 4, 8}) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = unsigned(scale);
        jpeg_calc_output_dimensions(&cinfo);
        if (int64_t(cinfo.output_width) * cinfo.output_height <= kMaxPicturePixels) {
            fits = true;
            r.scale = scale;
            break;
        }
        if (scaling == JpegScaling::FullSizeOnly) break;
    }
    if (!fits) return refuse(JpegFailure::TooLarge, "Picture above the size limit");

    guard.allowed = work;
    cinfo.progress = &guard.pub;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    if (cinfo.output_components != (cmyk ? 4 : 3))
        return refuse(JpegFailure::Unsupported, "Picture of an unsupported kind");
    bool allocated = false;
    try {
        allocated = target->Create(width, height);
        if (cmyk) cmykRow.resize(size_t(width) * 4);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) return refuse(JpegFailure::TooLarge, "Not enough memory for the picture");
    // Adobe writes CMYK inverted, and YCCK only comes from Adobe's marker.
    const bool inverted = cinfo.saw_Adobe_marker || cinfo.jpeg_color_space == JCS_YCCK;

    // A file of one scan is decoded row by row: once its data has run out, the
    // rows still to come would be synthesised from nothing. Decoding stops after
    // the iMCU row the data ended in (and the one the upsampler reads with it).
    const JDIMENSION rowsPerIMCU = JDIMENSION(cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size);
    while (cinfo.output_scanline < cinfo.output_height) {
        if (!multiScan && err.dataEnded && cinfo.output_scanline >= (err.endedInRow + 1) * rowsPerIMCU) break;
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : target->TopRow(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) CmykRowToBgr(cmykRow.data(), target->TopRow(y), width, inverted);
    }
    const int decodedRows = int(cinfo.output_scanline);
    // Data that ended within the first iMCU row leaves nothing of the picture to show.
    if (decodedRows < height && err.endedInRow == 0)
        return refuse(JpegFailure::Damaged, "No picture data in the file");
    if (decodedRows < height) {
        for (int y = decodedRows; y < height; ++y)
            std::memset(target->TopRow(y), kMissingGrey, size_t(width) * 3);
        jpeg_destroy_decompress(&cinfo);
    } else {
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
    }
    r.ok = true;
    r.truncated = decodedRows < height || err.starved;
    if (err.warned) r.warning = QString::fromLocal8Bit(err.lastWarning);
    return r;
}

JpegResult DecodeJpegFile(const QString& path, Dib& out, JpegScaling scaling) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.Clear();
        JpegResult r;
        r.error = f.errorString();
        r.failure = JpegFailure::Unreadable;
        return r;
    }
    return DecodeJpeg(f.readAll(), out, scaling);
}

QString JpegFailureText(JpegFailure failure) {
    switch (failure) {
    case JpegFailure::None:
        return QString();
    case JpegFailure::Unreadable:
        return LookupString("IDS_FILE_ERROR");
    case JpegFailure::Damaged:
        return LookupString("IDS_PHOTO_DAMAGED");
    case JpegFailure::Unsupported:
        return LookupString("IDS_PHOTO_UNSUPPORTED");
    case JpegFailure::TooLarge:
        return LookupString("IDS_PHOTO_TOO_LARGE");
    }
    return QString();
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

namespace {
// Reads the header of `data` and hands the decompressor to `use`; false when the header
// cannot be read.
template <class Use> bool WithHeader(const QByteArray& data, Use use) {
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
    use(cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}
} // namespace

bool MeasureJpegWork(const QByteArray& data, JpegWork& work) {
    work = JpegWork();
    return WithHeader(data,
                      [&](const jpeg_decompress_struct& cinfo) { work = WorkOf(cinfo, ReadScanPlan(data)); });
}

bool ReadJpegHeader(const QByteArray& data, int& width, int& height, int& components) {
    return WithHeader(data, [&](const jpeg_decompress_struct& cinfo) {
        width = int(cinfo.image_width);
        height = int(cinfo.image_height);
        components = cinfo.num_components;
    });
}

int JpgOpen(const QString& jpegPath, Dib& out, JpegScaling scaling) {
    if (jpegPath.isEmpty()) {
        out.Clear();
        return 0;
    }
    JpegResult r = DecodeJpegFile(jpegPath, out, scaling);
    // The user is told why in words of their language (the decoder's own words are English).
    if (!r.ok) {
        ShowNotice(QStringLiteral("JpgOpen: %1").arg(JpegFailureText(r.failure)));
        return 0;
    }
    if (r.truncated)
        ShowNotice(QStringLiteral("JpgOpen: %1").arg(LookupString("IDS_PHOTO_INCOMPLETE")));
    else if (!r.warning.isEmpty())
        ShowNotice(QStringLiteral("JpgOpen: %1\n%2.").arg(LookupString("IDS_FILE_ERROR"), r.warning));
    return 1;
}

int SaveAsJpeg(const Dib& image, const QString& path, int quality, QString* error) {
    QByteArray bytes;
    const JpegResult r = EncodeJpeg(image, quality, bytes);
    if (!r.ok) {
        if (error) *error = r.error.isEmpty() ? QStringLiteral("The picture could not be encoded") : r.error;
        return 0;
    }
    return WriteFileAtomic(path, bytes, error) ? 1 : 0;
}
