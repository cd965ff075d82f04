#include "app/core/maskio.h"
#include "platform/atomicfile.h"
#include "platform/writefailure.h"

#include "platform/picturefile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tiffio.h>
#include <utility>
#include <vector>

namespace {
struct TiffCloser {
    void operator()(TIFF* t) const {
        if (t) TIFFClose(t);
    }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// True when the file starts like a TIFF (either byte order, classic or big).
bool LooksLikeTiff(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(4);
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) ||
           head == QByteArray("II+\0", 4) || head == QByteArray("MM\0+", 4);
}

TiffPtr OpenTiff(const QString& path, const char* mode) {
    if (path.isEmpty()) return nullptr;
    // A BMP mask is tried as TIFF first; keep libtiff from complaining about it.
    if (mode[0] == 'r' && !LooksLikeTiff(path)) return nullptr;
    const QByteArray name = QFile::encodeName(path);
    return TiffPtr(TIFFOpen(name.constData(), mode));
}

// Most that one byte of compressed data can unpack to, by compression. LZW
// peaks near 1,400 to 1, deflate at 1,032 to 1, PackBits at 64 to 1. The rest
// have no such figure (fax codings run far higher, and JPEG's arithmetic coding
// makes a picture of any size out of a few bytes), and JPEG loses the exact part
// colours a mask is made of.
uint64_t MaxExpansion(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 2048;
    default:
        return 0; // no bound known
    }
}

// False when the file cannot hold the picture its header declares: a strip or
// tile that lies beyond the end of the file, more strips than the file has
// bytes for their table, less data than the compression could unpack into the
// declared size, or a compression whose data nothing bounds. Cheap: reads only
// the strip table.
bool TiffDataFitsFile(TIFF* tif, qint64 fileSize) {
    if (fileSize <= 0) return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const uint64_t expansion = MaxExpansion(compression);
    if (expansion == 0) return false;
    const bool tiled = TIFFIsTiled(tif);
    const uint64_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // Each strip or tile has an offset and a byte count stored in the file.
    if (count == 0 || count > uint64_t(fileSize)) return false;
    uint64_t data = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, uint32_t(i));
        const uint64_t bytes = TIFFGetStrileByteCount(tif, uint32_t(i));
        if (offset > uint64_t(fileSize) || bytes > uint64_t(fileSize) - offset) return false;
        data += bytes;
    }
    uint64_t decoded = 0;
    if (tiled) {
        decoded = uint64_t(TIFFTileSize64(tif)) * count;
    } else {
        uint32_t height = 0;
        uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        decoded =
            uint64_t(TIFFScanlineSize64(tif)) * height * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
    }
    return decoded / expansion <= data;
}

// The common case, 8-bit RGB in strips: each row decodes straight into the
// picture, the file's red, green and blue landing in the picture's first, second
// and third byte (its blue, green and red).
bool ReadPlainRgb(TIFF* tif, Dib& out, int height) {
    for (int y = 0; y < height; ++y)
        if (TIFFReadScanline(tif, out.TopRow(y), uint32_t(y), 0) < 0) return false;
    return true;
}

// Anything else libtiff can decode (palettes, grey, tiles, other orientations) goes
// through its RGBA reader; the raster's first row is the picture's bottom row.
bool ReadThroughRgba(TIFF* tif, Dib& out, int width, int height) {
    std::vector<uint32_t> raster;
    try {
        raster.resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
        TIFFError(TIFFFileName(tif), "No space for raster buffer");
        return false;
    }
    // Stop at the first error: a damaged mask is refused rather than half read.
    if (!TIFFReadRGBAImage(tif, uint32_t(width), uint32_t(height), raster.data(), 1)) return false;
    for (int row = 0; row < height; ++row) {
        const uint32_t* src = raster.data() + size_t(row) * width;
        uint8_t* dst = out.Row(row);
        for (int x = 0; x < width; ++x, dst += 3) {
            dst[0] = uint8_t(TIFFGetR(src[x]));
            dst[1] = uint8_t(TIFFGetG(src[x]));
            dst[2] = uint8_t(TIFFGetB(src[x]));
        }
    }
    return true;
}
} // namespace

int ReadTiffMask(Dib& out, const QString& path, const QSize& photograph) {
    TiffPtr tif = OpenTiff(path, "r");
    if (!tif) return 0;
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        return 0;
    if (width == 0 || height == 0 || uint64_t(width) * height > uint64_t(kMaxPicturePixels)) return 0;
    // A mask of another size is of no use, and some codings (fax) unpack a few
    // bytes into a whole picture: its size is compared before anything is decoded.
    if (!photograph.isEmpty() &&
        (int64_t(width) != photograph.width() || int64_t(height) != photograph.height()))
        return 0;
    if (!TiffDataFitsFile(tif.get(), QFileInfo(path).size())) return 0;
    Dib picture;
    if (!picture.Create(int(width), int(height))) return 0;

    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG,
             orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    const bool hasPhotometric = TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    const bool plain = hasPhotometric && photometric == PHOTOMETRIC_RGB && bits == 8 && samples == 3 &&
                       planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT &&
                       !TIFFIsTiled(tif.get()) && TIFFScanlineSize64(tif.get()) == uint64_t(width) * 3;
    const bool ok = plain ? ReadPlainRgb(tif.get(), picture, int(height))
                          : ReadThroughRgba(tif.get(), picture, int(width), int(height));
    if (!ok) return 0;
    out = std::move(picture);
    return 1;
}

int ReadBmpMask(Dib& out, const QString& path, const QSize& photograph) {
    PictureOptions options;
    options.only = PictureKind::Bmp;
    options.size = photograph;
    Dib picture;
    if (!ReadPictureFile(path, picture, options).ok) return 0;
    out = std::move(picture);
    return 1;
}

uint16_t MaskTransferEntry(int i) {
    if (i <= 0) return 0;
    return uint16_t(std::pow(i / 255.0, 0.45454545454545453) * 65535.0 + 0.5);
}

namespace {
// The mask's tags: RGB, 8 bits, LZW, one row per strip, top row first, no
// resolution unit, the full 0..255 reference range and a 1/2.2 transfer curve.
void SetMaskTags(TIFF* t, const Dib& mask) {
    static const std::array<uint16_t, 256> kTransfer = [] {
        std::array<uint16_t, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = MaskTransferEntry(i);
        return table;
    }();
    static const float kReference[6] = {0.f, 255.f, 0.f, 255.f, 0.f, 255.f};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(mask.Width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(mask.Height()));
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    TIFFSetField(t, TIFFTAG_REFERENCEBLACKWHITE, kReference);
    TIFFSetField(t, TIFFTAG_TRANSFERFUNCTION, kTransfer.data(), kTransfer.data(), kTransfer.data());
}

// Writes every row into an open file; false at the first row or flush that fails.
bool WriteMaskRows(TIFF* t, const Dib& mask) {
    SetMaskTags(t, mask);
    // The picture's bytes go out as they lie in memory: its first byte (blue) is
    // the file's red, so that ReadTiffMask gives back the same keys.
    std::vector<uint8_t> row(size_t(mask.Width()) * 3);
    for (int y = 0; y < mask.Height(); ++y) {
        std::memcpy(row.data(), mask.TopRow(y), row.size()); // libtiff may encode in place
        if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) != 1) return false;
    }
    return TIFFFlush(t) == 1;
}
} // namespace

namespace {
// A TIFF written into memory: libtiff seeks back to finish its header and directory,
// so the file is a growing buffer with a position.
struct MemoryTiff {
    QByteArray bytes;
    qint64 position = 0;

    static tsize_t Read(thandle_t h, tdata_t data, tsize_t size) {
        auto* m = static_cast<MemoryTiff*>(h);
        const qint64 n = std::max<qint64>(0, std::min<qint64>(size, m->bytes.size() - m->position));
        if (n > 0) std::memcpy(data, m->bytes.constData() + m->position, size_t(n));
        m->position += n;
        return tsize_t(n);
    }
    static tsize_t Write(thandle_t h, tdata_t data, tsize_t size) {
        auto* m = static_cast<MemoryTiff*>(h);
        if (size < 0) return -1;
        const qint64 end = m->position + size;
        if (end > m->bytes.capacity()) m->bytes.reserve(std::max<qint64>(end, 2 * m->bytes.capacity()));
        if (end > m->bytes.size()) m->bytes.resize(end, '\0');
        std::memcpy(m->bytes.data() + m->position, data, size_t(size));
        m->position = end;
        return size;
    }
    static toff_t Seek(thandle_t h, toff_t offset, int whence) {
        auto* m = static_cast<MemoryTiff*>(h);
        qint64 to = qint64(offset);
        if (whence == SEEK_CUR) to += m->position;
        if (whence == SEEK_END) to += m->bytes.size();
        if (to < 0) return toff_t(-1);
        m->position = to;
        return toff_t(to);
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return toff_t(static_cast<MemoryTiff*>(h)->bytes.size()); }
    static int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
    static void Unmap(thandle_t, tdata_t, toff_t) {}
};
} // namespace

bool WriteTiffMask(const Dib& mask, const QString& path) {
    if (mask.IsEmpty() || path.isEmpty()) return false;
    // Made whole in memory, then written through the one atomic write: a failure leaves
    // the old mask, never half a new one.
    MemoryTiff file;
    bool encoded = false;
    const QByteArray name = QFile::encodeName(path);
    if (TIFF* t = TIFFClientOpen(name.constData(), "w", &file, &MemoryTiff::Read, &MemoryTiff::Write,
                                 &MemoryTiff::Seek, &MemoryTiff::Close, &MemoryTiff::Size, &MemoryTiff::Map,
                                 &MemoryTiff::Unmap)) {
        encoded = WriteMaskRows(t, mask);
        TIFFClose(t);
    }
    QString error = QStringLiteral("The mask could not be encoded");
    if (encoded && WriteFileAtomic(path, file.bytes, &error)) return true;
    ReportFileNotWritten(path, error);
    return false;
}
