/*
 * Builds JPEG and TIFF files in memory for tests, in three ways. MakeJpeg runs libjpeg's
 * compressor and asks a callback for each row; the flat, camera-like and noisy pictures differ
 * only in that callback. Other functions take a finished JPEG and overwrite its size, swap its
 * entropy-coded data or add scan headers. The rest write marker segments or TIFF fields byte by
 * byte, so the offsets they compute must agree with the order of their appends.
 */
#include "tests/common/jpegfixtures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

QByteArray MakeJpeg(const JpegSpec& spec, const std::function<void(int y, uint8_t* row)>& fill) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one exits the process on a fatal error, so a spec that libjpeg
    // refuses ends the test program.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows the memory itself; pointer and size are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(spec.width);
    cinfo.image_height = JDIMENSION(spec.height);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.input;
    // Reads in_color_space, so the input fields come first, and resets the other parameters, so
    // each override comes after it.
    jpeg_set_defaults(&cinfo);
    // Also resets the Adobe flag and the sampling factors, and therefore has to precede both of
    // those overrides.
    if (spec.stored != JCS_UNKNOWN) jpeg_set_colorspace(&cinfo, spec.stored);
    // libjpeg writes Adobe's marker with every CMYK file; some writers do not.
    if (!spec.adobeMarker) cinfo.write_Adobe_marker = FALSE;
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    for (size_t i = 0; i < spec.sampling.size() && int(i) < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = spec.sampling[i].first;
        cinfo.comp_info[i].v_samp_factor = spec.sampling[i].second;
    }
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    if (!spec.scans.empty()) {
        // Only the pointer is stored: spec.scans must stay unchanged until compression has
        // finished.
        cinfo.scan_info = spec.scans.data();
        cinfo.num_scans = int(spec.scans.size());
    }
    cinfo.arith_code = spec.arithmetic ? TRUE : FALSE;
    if (spec.optimize) cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    // One buffer serves all rows, so a callback that skips a sample leaves the value of the row
    // above in it.
    std::vector<uint8_t> row(size_t(spec.width) * size_t(spec.components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes, after which the buffer, which jpeg_destroy_compress does not release, can
    // be freed.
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
    // From the marker: two bytes FF C0, two of length, one of precision, then height at +5 and
    // width at +7, high byte first. A width of 12000 is stored as 2E E0.
    const int sof = int(jpg.indexOf(QByteArray("\xFF\xC0", 2)));
    jpg[sof + 5] = char(height >> 8);
    jpg[sof + 6] = char(height & 0xFF);
    jpg[sof + 7] = char(width >> 8);
    jpg[sof + 8] = char(width & 0xFF);
    const int sos = int(jpg.indexOf(QByteArray("\xFF\xDA", 2)));
    // The length counts its own two bytes but not the marker, so this is the first byte of
    // entropy-coded data; all from here on is replaced.
    const int dataAt = sos + 2 + (uint8_t(jpg[sos + 2]) << 8 | uint8_t(jpg[sos + 3]));
    // Luminance DC category 0 is "00", the end of block "1010": four blocks in three bytes.
    const qsizetype blocks = qsizetype(width / 8) * (height / 8);
    // Four times 001010 is 28 A2 8A, which holds no FF and so needs no stuffing. 12000 x 9000
    // gives 1687500 blocks, hence 421875 repeats; a remainder of blocks / 4 would be left without
    // data.
    QByteArray data = QByteArray("\x28\xA2\x8A", 3).repeated(blocks / 4);
    return jpg.left(dataAt) + data + QByteArray("\xFF\xD9", 2);
}

QByteArray CameraLikeJpeg(int width, int height) {
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.quality = 90;
    uint32_t noise = 12345;
    return MakeJpeg(spec, [&noise, width, height](int y, uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            // The fixed start value and the wrapping unsigned arithmetic give the same picture for
            // the same size on each run.
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) & 15) - 8;
            // A checkerboard of 40 x 30 pixel fields: (40, 0) gives 1 and is 24 brighter, (40, 30)
            // gives 2 and is not.
            const int wall = ((x / 40 + y / 30) & 1) * 24;
            row[size_t(x) * 3] = uint8_t(std::clamp(x * 200 / width + wall + grain, 0, 255));
            row[size_t(x) * 3 + 1] = uint8_t(std::clamp(y * 180 / height + 30 + grain, 0, 255));
            row[size_t(x) * 3 + 2] = uint8_t(std::clamp(120 + wall - grain, 0, 255));
        }
    });
}

QByteArray NoisyJpeg(const JpegSpec& spec, uint32_t seed) {
    // The seed runs on from row to row, so rows differ; it is this function's own copy, and the
    // caller's value stays as it was.
    return MakeJpeg(spec, [&spec, &seed](int, uint8_t* row) {
        for (int i = 0; i < spec.width * spec.components; ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = uint8_t(seed >> 16);
        }
    });
}

namespace {
void PutMarker(QByteArray& out, int marker, const QByteArray& body) {
    out.append(char(0xFF));
    out.append(char(marker));
    // The length field includes itself: a body of 65 bytes is written as 67, 00 43.
    const int length = int(body.size()) + 2;
    out.append(char(length >> 8));
    out.append(char(length & 0xFF));
    out.append(body);
}
} // namespace

QByteArray WithFrameSize(const QByteArray& jpeg, int width, int height) {
    QByteArray out = jpeg;
    // The frame header comes before the first scan; nothing before it holds FF Cx but
    // the Huffman tables (C4) and the arithmetic conditioning (CC).
    const qsizetype sos = out.indexOf(QByteArray("\xFF\xDA", 2));
    // The bound keeps at + 8 below the scan header. Without a scan header sos is -1, the loop does
    // not run and the copy comes back unchanged.
    for (qsizetype at = 0; at + 9 < sos; ++at) {
        const int m = uint8_t(out[at + 1]);
        if (uint8_t(out[at]) == 0xFF && m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            out[at + 5] = char(height >> 8);
            out[at + 6] = char(height & 0xFF);
            out[at + 7] = char(width >> 8);
            out[at + 8] = char(width & 0xFF);
            return out;
        }
    }
    return out;
}

QByteArray WithRepeatedLastScan(const QByteArray& jpeg, int times) {
    // Entropy-coded data never holds FF DA: the last one is the last scan's header.
    const qsizetype sos = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    if (sos < 0 || end < sos) return jpeg;
    const int length = uint8_t(jpeg[sos + 2]) << 8 | uint8_t(jpeg[sos + 3]);
    QByteArray out = jpeg;
    // Marker plus header are copied: a one-component header has length 8, so each repeat adds 10
    // bytes.
    out.insert(end, jpeg.mid(sos, 2 + length).repeated(times));
    return out;
}

QByteArray HandMadeJpeg(int sof, int width, int height, const std::vector<HandComponent>& components,
                        const std::vector<HandScan>& scans) {
    QByteArray out("\xFF\xD8", 2);
    // The leading zero means 8-bit entries for table 0, the table each component names in the
    // frame below.
    PutMarker(out, 0xDB, QByteArray(1, '\0') + QByteArray(64, 1));
    QByteArray frame;
    frame.append(char(8));
    frame.append(char(height >> 8)).append(char(height & 0xFF));
    frame.append(char(width >> 8)).append(char(width & 0xFF));
    frame.append(char(components.size()));
    for (const HandComponent& c : components)
        frame.append(char(c.id)).append(char(c.h << 4 | c.v)).append(char(0));
    PutMarker(out, sof, frame);
    for (const HandScan& s : scans) {
        QByteArray header;
        header.append(char(s.ids.size()));
        for (int id : s.ids)
            header.append(char(id)).append(char(0));
        header.append(char(s.ss)).append(char(s.se)).append(char(s.ah << 4 | s.al));
        PutMarker(out, 0xDA, header);
        // Appended as given, without byte stuffing: an FF in the data would be read as the start
        // of a marker.
        out.append(s.data);
    }
    out.append("\xFF\xD9", 2);
    return out;
}

QByteArray GreyWithEmptyScans(int size, int dataBytes, int emptyScans) {
    std::vector<HandScan> scans{{{1}, 0, 0, 0, 0, QByteArray(dataBytes, '\0')}};
    // The first scan carries only the DC coefficient, the added ones the AC range 1 to 63, since a
    // progressive scan may not mix the two.
    scans.resize(size_t(emptyScans) + 1, HandScan{{1}, 1, 63, 0, 0, QByteArray()});
    return HandMadeJpeg(0xCA, size, size, {{1, 1, 1}}, scans);
}

QByteArray HandMadeTiff(const TiffLayout& h) {
    QByteArray b("II*\0", 4);
    auto u16 = [&b](uint32_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&b, &u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t rows = h.rowsPerStrip ? h.rowsPerStrip : h.height;
    // Rounds up: 5 rows in strips of 2 make 3 strips.
    const uint32_t strips = (h.height + rows - 1) / rows;
    const int entries = 9;
    // Header 8, entry count 2, nine entries of 12 and the next-directory offset 4 put the bit
    // depths at 122 and the strip tables at 128. `entries` must match the number of entry() calls
    // below.
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    const uint32_t tablesAt = bitsAt + 6;
    const uint32_t dataAt = strips > 1 ? tablesAt + 8 * strips : tablesAt;
    const uint32_t offset = h.stripOffset ? h.stripOffset : dataAt;
    u32(8);
    u16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    constexpr uint16_t kShort = 3, kLong = 4, kRgb = 2;
    entry(256, kLong, 1, h.width);
    entry(257, kLong, 1, h.height);
    // Three shorts take six bytes, more than an entry's four-byte value field, so the entry holds
    // their offset.
    entry(258, kShort, 3, bitsAt);
    entry(259, kShort, 1, h.compression);
    entry(262, kShort, 1, kRgb);
    // A single LONG fits in the entry itself; several strips need the offset of a table, written
    // after the bit depths.
    entry(273, kLong, strips, strips > 1 ? tablesAt : offset);
    entry(277, kShort, 1, 3);
    entry(278, kLong, 1, rows);
    entry(279, kLong, strips, strips > 1 ? tablesAt + 4 * strips : h.stripBytes);
    u32(0);
    u16(8), u16(8), u16(8);
    if (strips > 1) {
        for (uint32_t i = 0; i < strips; ++i)
            u32(offset);
        for (uint32_t i = 0; i < strips; ++i)
            u32(h.stripBytes);
    }
    return b + h.data;
}
