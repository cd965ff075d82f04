/*
 * Turns packed bitmaps into 24-bit pictures and back. Both the packed form and the BMP file form
 * end in one conversion, which first has the header parsed and checked; the offsets, row length
 * and masks found there drive the pixel loops, which make no bounds checks of their own. The
 * plausibility check for BMP files stands apart: it works from the first bytes and the file length
 * and decodes nothing.
 */
#include "platform/packeddib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {
// Bytes are joined low byte first, so neither the alignment of the buffer nor the byte order of
// the machine matters: 0x28 0x00 gives 40.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr size_t kInfoHeaderSize = 40;

// One channel of a 16- or 32-bit pixel spread to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    // Scales the channel linearly and rounds down. With mask 0x7C00 the shift is 10 and max is 31,
    // so pixel 0x4000 gives 16 * 255 / 31 = 131. The product is taken in 64 bits because a wide
    // mask times 255 does not fit in 32. A channel without a mask gives 0, which also avoids
    // dividing by zero.
    uint8_t Of(uint32_t pixel) const {
        if (!max) return 0;
        return uint8_t(uint64_t((pixel & mask) >> shift) * 255 / max);
    }
    explicit Channel(uint32_t m) : mask(m) {
        // For a zero mask countr_zero returns 32, and shifting a 32-bit value by 32 is undefined.
        if (!m) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
};

// Rows of palette pictures: `bits` per pixel, the leftmost pixel in the high bits.
// The palette table holds 256 entries (those past the palette black) as B, G, R, 0,
// so an index outside the palette can never read past it.
void ConvertPaletteRow(const uint8_t* src, uint8_t* dst, int width, int bits, const uint32_t* table) {
    if (bits == 8) {
        // Four bytes written per pixel (the fourth overwritten by the next pixel);
        // the last pixel is written byte by byte so the row's end is never passed.
        int x = 0;
        for (; x + 1 < width; ++x) {
            const uint32_t c = table[src[x]];
            std::memcpy(dst + 3 * x, &c, 4);
        }
        if (x < width) {
            const uint32_t c = table[src[x]];
            dst[3 * x] = uint8_t(c);
            dst[3 * x + 1] = uint8_t(c >> 8);
            dst[3 * x + 2] = uint8_t(c >> 16);
        }
        return;
    }
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x) {
        // Moves the wanted pixel down to the lowest bits. At 4 bits, x = 0 shifts by 4 and x = 1
        // by 0; at 1 bit, x = 10 reads the second byte shifted by 5.
        const int shift = 8 - bits * (x % perByte + 1);
        const uint32_t c = table[(src[x / perByte] >> shift) & mask];
        dst[3 * x] = uint8_t(c);
        dst[3 * x + 1] = uint8_t(c >> 8);
        dst[3 * x + 2] = uint8_t(c >> 16);
    }
}
} // namespace

bool PackedDibDeclaresTooManyPixels(const uint8_t* data, size_t size) {
    if (!data || size < kInfoHeaderSize) return false;
    // Both sizes are widened to 64 bits first, so negating the lowest 32-bit height and
    // multiplying the two cannot overflow.
    const int64_t width = int32_t(U32(data + 4));
    const int64_t height = int32_t(U32(data + 8));
    return width > 0 && width * (height < 0 ? -height : height) > kMaxPicturePixels;
}

bool ParsePackedDib(const uint8_t* data, size_t size, PackedDibInfo& info, size_t bitsOffset) {
    // Clears what an earlier call left. A refusal further down can still leave the fields partly
    // filled, so they count only when the result is true.
    info = PackedDibInfo();
    if (!data || size < kInfoHeaderSize) return false;
    const uint32_t headerSize = U32(data);
    // BITMAPINFOHEADER and its later, longer forms; the old 12-byte core header is not read.
    if (headerSize < kInfoHeaderSize || headerSize > size) return false;
    const int32_t width = int32_t(U32(data + 4));
    const int32_t height = int32_t(U32(data + 8));
    const uint16_t planes = U16(data + 12);
    const uint16_t bitCount = U16(data + 14);
    const uint32_t compression = U32(data + 16);
    const uint32_t colorsUsed = U32(data + 32);
    if (planes != 1) return false;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    const int64_t absHeight = height < 0 ? -int64_t(height) : int64_t(height);
    if (int64_t(width) * absHeight > kMaxPicturePixels) return false;

    info.width = width;
    info.height = int(absHeight);
    info.topDown = height < 0;
    info.bitCount = bitCount;
    info.compression = compression;
    info.headerSize = headerSize;

    uint64_t paletteOffset = headerSize;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (compression != kBiRgb) return false;
        // No more entries than the bit count can index, at most 256. The conversion relies on this
        // when it copies the palette into its fixed table.
        if (colorsUsed > (1u << bitCount)) return false;
        // A count of 0 stands for the full palette: 16 entries at 4 bits.
        info.paletteColors = colorsUsed ? int(colorsUsed) : 1 << bitCount;
        break;
    case 16:
    case 32:
        if (compression == kBiBitfields) {
            // The masks follow a 40-byte header, or are its own fields in the longer ones.
            if (headerSize == kInfoHeaderSize) {
                if (size < kInfoHeaderSize + 12) return false;
                paletteOffset += 12;
            } else if (headerSize < kInfoHeaderSize + 12) {
                return false;
            }
            for (int i = 0; i < 3; ++i)
                info.masks[i] = U32(data + kInfoHeaderSize + 4 * i);
        } else if (compression == kBiRgb) {
            if (bitCount == 16) {
                info.masks[0] = 0x7C00;
                info.masks[1] = 0x03E0;
                info.masks[2] = 0x001F;
            } else {
                info.masks[0] = 0xFF0000;
                info.masks[1] = 0x00FF00;
                info.masks[2] = 0x0000FF;
            }
        } else {
            return false;
        }
        // 16 and 32 bits share the palette rule of 24 bits below.
        [[fallthrough]];
    case 24:
        if (bitCount == 24 && compression != kBiRgb) return false;
        // A palette may come with direct colours as a hint for display; it is skipped.
        if (colorsUsed > 256) return false;
        info.paletteColors = int(colorsUsed);
        break;
    default:
        return false;
    }

    // Each entry takes four bytes. An 8-bit picture with a 40-byte header and a colour count of 0
    // has its palette end at 40 + 256 * 4 = 1064.
    const uint64_t paletteEnd = paletteOffset + uint64_t(info.paletteColors) * 4;
    if (paletteEnd > size) return false;
    const uint64_t bits = bitsOffset ? bitsOffset : paletteEnd;
    // Rows that would begin inside the header, the masks or the palette are refused.
    if (bits < paletteEnd) return false;
    // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which take 16
    // bytes.
    const uint64_t rowBytes = (uint64_t(width) * bitCount + 31) / 32 * 4;
    // The offset is compared with the size first, so the subtraction after it cannot wrap around.
    if (bits > size || rowBytes * uint64_t(absHeight) > size - bits) return false;

    info.paletteOffset = size_t(paletteOffset);
    info.bitsOffset = size_t(bits);
    info.rowBytes = size_t(rowBytes);
    return true;
}

bool PackedDibToDib(const uint8_t* data, size_t size, Dib& out, PackedDibInfo* infoOut) {
    return PackedDibToDibAt(data, size, 0, out, infoOut);
}

bool PackedDibToDibAt(const uint8_t* data, size_t size, size_t bitsOffset, Dib& out, PackedDibInfo* infoOut) {
    PackedDibInfo info;
    if (!ParsePackedDib(data, size, info, bitsOffset)) return false;
    Dib picture;
    if (!picture.Create(info.width, info.height)) return false;
    const uint8_t* bits = data + info.bitsOffset;
    auto sourceRow = [&](int y) { // y counted from the top
        // Bottom-up data holds the top row last: with 3 rows, y = 0 reads stored row 2.
        const int stored = info.topDown ? y : info.height - 1 - y;
        return bits + size_t(stored) * info.rowBytes;
    };

    if (info.bitCount <= 8) {
        uint32_t table[256] = {}; // entries past the palette stay black
        const uint8_t* palette = data + info.paletteOffset;
        for (int i = 0; i < info.paletteColors; ++i)
            table[i] = uint32_t(palette[4 * i]) | uint32_t(palette[4 * i + 1]) << 8 |
                       uint32_t(palette[4 * i + 2]) << 16;
        for (int y = 0; y < info.height; ++y)
            ConvertPaletteRow(sourceRow(y), picture.TopRow(y), info.width, info.bitCount, table);
    } else if (info.bitCount == 24) {
        // Copies the pixels without the source row's padding.
        const size_t n = size_t(info.width) * 3;
        for (int y = 0; y < info.height; ++y)
            std::memcpy(picture.TopRow(y), sourceRow(y), n);
    } else {
        const Channel red(info.masks[0]), green(info.masks[1]), blue(info.masks[2]);
        const bool wide = info.bitCount == 32;
        for (int y = 0; y < info.height; ++y) {
            const uint8_t* s = sourceRow(y);
            uint8_t* d = picture.TopRow(y);
            for (int x = 0; x < info.width; ++x, d += 3) {
                const uint32_t px = wide ? U32(s + 4 * x) : U16(s + 2 * x);
                d[0] = blue.Of(px);
                d[1] = green.Of(px);
                d[2] = red.Of(px);
            }
        }
    }
    // The result is handed over only here, after the last step that can fail, so a refusal changes
    // neither `out` nor `infoOut`.
    out = std::move(picture);
    if (infoOut) *infoOut = info;
    return true;
}

bool BmpFileToDib(const QByteArray& file, Dib& out, PackedDibInfo* info) {
    constexpr size_t kFileHeader = 14;
    const auto* data = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t size = size_t(file.size());
    if (size < kFileHeader || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t offBits = U32(data + 10);
    // An offset of 0 (some writers leave it) means the rows follow the palette.
    if (offBits != 0 && offBits < kFileHeader + kInfoHeaderSize) return false;
    // The offset in the file counts from the file's start, the parser's from the header 14 bytes
    // later: 54 becomes 40. The check above keeps the subtraction from wrapping, and keeps an
    // offset of 14 from turning into 0, which would mean rows right after the palette.
    return PackedDibToDibAt(data + kFileHeader, size - kFileHeader, offBits ? offBits - kFileHeader : 0, out,
                            info);
}

bool BmpDataFitsFile(const QByteArray& head, qint64 fileSize) {
    constexpr int kCoreHeaderSize = 12;
    if (head.size() < 14 + kCoreHeaderSize || !head.startsWith("BM")) return true;
    const auto* h = reinterpret_cast<const uint8_t*>(head.constData());
    const uint32_t dataOffset = U32(h + 10), headerSize = U32(h + 14);
    int64_t width = 0, height = 0, bits = 0;
    uint32_t compression = kBiRgb;
    if (headerSize == kCoreHeaderSize) { // OS/2's header: 16-bit sizes, never compressed
        width = U16(h + 18);
        height = U16(h + 20);
        bits = U16(h + 24);
    } else {
        if (headerSize < kInfoHeaderSize || head.size() < 14 + int(kInfoHeaderSize)) return true;
        width = int32_t(U32(h + 18));
        // Widened before the sign is dropped, because the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        height = std::abs(int64_t(int32_t(U32(h + 22))));
        bits = U16(h + 28);
        compression = U32(h + 30);
    }
    if (width <= 0 || height <= 0 || bits <= 0) return true;
    // Negative when the declared offset lies past the end of the file; both checks below then
    // answer false.
    const int64_t dataBytes = fileSize - int64_t(dataOffset);
    constexpr uint32_t kBiRle8 = 1, kBiRle4 = 2;
    // Runs come in byte pairs, so the division comes first and drops an odd byte: 21 bytes hold 10
    // pairs and can paint at most 2550 pixels.
    if (compression == kBiRle8 || compression == kBiRle4)
        return dataBytes > 0 && width * height <= dataBytes / 2 * 255;
    // BI_RGB and BI_BITFIELDS store every row in full; others are not ours to judge.
    if (compression != kBiRgb && compression != kBiBitfields) return true;
    const int64_t stride = (width * bits + 31) / 32 * 4;
    // Some writers leave out the padding of the last row.
    const int64_t lastRow = (width * bits + 7) / 8;
    // Rows times stride can pass 64 bits: count the rows the data holds instead.
    if (dataBytes < lastRow) return false;
    // The last row is set aside and the others are counted in full strides. For 5 by 3 pixels at
    // 24 bits the stride is 16 and the last row 15: 47 bytes leave 32, two rows, and pass; 46
    // leave 31, one row, and fail.
    return height - 1 <= (dataBytes - lastRow) / stride;
}

QByteArray DibToPacked(const Dib& picture) {
    if (picture.IsEmpty()) return QByteArray();
    // The zero fill matters: header fields not written below stay 0, among them the compression
    // (plain rows) and the colour count (no palette).
    QByteArray out(qsizetype(kInfoHeaderSize + picture.ByteSize()), '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    Put32(p, kInfoHeaderSize);
    Put32(p + 4, uint32_t(picture.Width()));
    // A positive height declares the rows bottom-up; the pixel bytes are copied below in the order
    // the picture holds them.
    Put32(p + 8, uint32_t(picture.Height()));
    Put16(p + 12, 1);
    Put16(p + 14, 24);
    Put32(p + 20, uint32_t(picture.ByteSize()));
    std::memcpy(p + kInfoHeaderSize, picture.Bits(), picture.ByteSize());
    return out;
}
