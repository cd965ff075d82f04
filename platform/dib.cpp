/*
 * Holds a picture as bottom-up BGR rows and converts, scales, crops, draws and saves it. Create
 * sets size, stride and buffer together, and the other methods count on these agreeing. Code that
 * thinks in top-down coordinates goes through TopRow, which does the flip, while RawView and ToBmp
 * use the bytes in stored order. Saving passes the bytes of ToBmp to WriteFileAtomic.
 */
#include "platform/dib.h"

#include "platform/atomicfile.h"
#include "platform/picturefile.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

bool Dib::Create(int width, int height, uint8_t fill) {
    // Clearing comes first, so a refused size leaves an empty picture, not the former one.
    Clear();
    if (width <= 0 || height <= 0) return false;
    // Multiplied in 64 bits, as the product of two ints could overflow before the comparison.
    if (int64_t(width) * int64_t(height) > kMaxPixels) return false;
    m_width = width;
    m_height = height;
    // A width of 5 needs 15 bytes per row and gets a stride of 16.
    m_stride = StrideFor(width);
    m_bits.assign(size_t(m_stride) * size_t(height), fill);
    return true;
}

bool Dib::CropInPlace(const QRect& rect) {
    if (rect.isEmpty() || !QRect(0, 0, m_width, m_height).contains(rect)) return false;
    const int stride = StrideFor(rect.width());
    // Stored rows run bottom-up: the crop's bottom row is picture row rect.bottom().
    // Each row moves to an offset no later than its own (the new stride is not
    // larger and the row index not higher), so moving in order never overwrites a
    // row still to be read.
    const int firstStored = m_height - 1 - rect.bottom();
    const size_t rowBytes = size_t(rect.width()) * 3;
    uint8_t* bits = m_bits.data();
    for (int i = 0; i < rect.height(); ++i) {
        uint8_t* to = bits + size_t(i) * stride;
        // memmove, because a row's old and new places can overlap, for instance when only a few
        // columns are cut at the left.
        std::memmove(to, bits + size_t(firstStored + i) * m_stride + size_t(rect.x()) * 3, rowBytes);
        // The padding would otherwise keep old pixel bytes, which operator== compares and ToBmp
        // writes out.
        std::memset(to + rowBytes, 0, size_t(stride) - rowBytes);
    }
    // Shrinking a vector does not reallocate it, so the crop needs no second buffer and the
    // capacity stays as it was.
    m_bits.resize(size_t(stride) * size_t(rect.height()));
    m_width = rect.width();
    m_height = rect.height();
    m_stride = stride;
    return true;
}

void Dib::Clear() {
    m_width = m_height = m_stride = 0;
    m_bits.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    m_bits.shrink_to_fit();
}

int32_t Dib::PixelAt(int x, int y) const {
    // -1 cannot be mistaken for a pixel, since colours run from 0 to 0xFFFFFF.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
    const uint8_t* p = TopRow(y) + x * 3;
    return int32_t(p[2]) | (int32_t(p[1]) << 8) | (int32_t(p[0]) << 16);
}

void Dib::SetPixelAt(int x, int y, int32_t color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = TopRow(y) + x * 3;
    // The top byte of `color` is ignored, so -1 would be stored as white.
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
}

Dib Dib::Resized(int width, int height) const {
    Dib out;
    if (IsEmpty() || !out.Create(width, height)) return out;
    // Source span [first, last) of each target column or row: an even split of the
    // source, never empty (enlarging repeats the pixel the target falls on).
    struct Span {
        int first, last;
    };
    auto spans = [](int from, int to) {
        std::vector<Span> s(static_cast<size_t>(to));
        // From 5 to 2 the spans are [0,2) and [2,5). From 2 to 5 the starts are 0, 0, 0, 1, 1 and
        // each span is one pixel long.
        for (int i = 0; i < to; ++i) {
            const int first = std::min(int(int64_t(i) * from / to), from - 1);
            const int last = std::max(int(int64_t(i + 1) * from / to), first + 1);
            s[size_t(i)] = {first, std::min(last, from)};
        }
        return s;
    };
    const std::vector<Span> xs = spans(m_width, width);
    const std::vector<Span> ys = spans(m_height, height);
    // Channel sums for one target row. They need 64 bits: a single target pixel may cover up to
    // 2^28 source pixels of value 255.
    std::vector<uint64_t> sum(size_t(width) * 3);
    for (int ty = 0; ty < height; ++ty) {
        std::fill(sum.begin(), sum.end(), 0);
        const Span sy = ys[size_t(ty)];
        for (int y = sy.first; y < sy.last; ++y) {
            const uint8_t* src = TopRow(y);
            for (int tx = 0; tx < width; ++tx) {
                uint64_t b = 0, g = 0, r = 0;
                for (const uint8_t *p = src + xs[size_t(tx)].first * 3, *end = src + xs[size_t(tx)].last * 3;
                     p < end; p += 3) {
                    b += p[0];
                    g += p[1];
                    r += p[2];
                }
                sum[size_t(tx) * 3] += b;
                sum[size_t(tx) * 3 + 1] += g;
                sum[size_t(tx) * 3 + 2] += r;
            }
        }
        uint8_t* dst = out.TopRow(ty);
        for (int tx = 0; tx < width; ++tx) {
            // Never 0, as no span is empty. Adding n / 2 rounds to nearest: a sum of 7 over 2
            // pixels gives 4.
            const uint64_t n =
                uint64_t(xs[size_t(tx)].last - xs[size_t(tx)].first) * uint64_t(sy.last - sy.first);
            for (int c = 0; c < 3; ++c)
                dst[tx * 3 + c] = uint8_t((sum[size_t(tx) * 3 + c] + n / 2) / n);
        }
    }
    return out;
}

QImage Dib::RawView() const {
    if (IsEmpty()) return QImage();
    // The image refers to m_bits, so it must not be used after this picture is changed or
    // destroyed.
    return QImage(m_bits.data(), m_width, m_height, m_stride, QImage::Format_BGR888);
}

QImage Dib::ToQImage() const {
    if (IsEmpty()) return QImage();
    // mirrored() makes a new image, so the result does not depend on this picture's buffer.
    return RawView().mirrored(false, true).convertToFormat(QImage::Format_RGB888);
}

Dib Dib::FromQImage(const QImage& image) {
    Dib d;
    if (image.isNull()) return d;
    QImage src = image.convertToFormat(QImage::Format_BGR888);
    if (!d.Create(src.width(), src.height())) return d;
    // Only pixel bytes are copied; the padding stays at the zeros Create put there.
    const size_t rowBytes = size_t(src.width()) * 3;
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(d.TopRow(y), src.constScanLine(y), rowBytes);
    return d;
}

void Dib::Draw(QPainter& painter, const QRectF& target, const QRectF& source) const {
    if (IsEmpty()) return;
    // The bytes are stored bottom-up: draw the raw view mirrored vertically.
    const QImage raw = RawView();
    QRectF rawSource(source.x(), m_height - source.y() - source.height(), source.width(), source.height());
    painter.save();
    // The origin moves to the target's bottom edge and the y axis is turned upwards, so the first
    // raw line, the bottom row, lands at the bottom.
    painter.translate(target.x(), target.y() + target.height());
    painter.scale(1.0, -1.0);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), raw, rawSource);
    painter.restore();
}

void Dib::Draw(QPainter& painter, const QRectF& target) const {
    Draw(painter, target, QRectF(0, 0, m_width, m_height));
}

static void PutLE16(QByteArray& b, uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
// Shifts give the low byte first whatever the byte order of the machine.
static void PutLE32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray Dib::ToBmp() const {
    QByteArray b;
    if (IsEmpty()) return b;
    // Padding included: a 2 x 2 picture has 2 rows of 8 bytes, so 16 bytes here and 70 with the 54
    // of the two headers.
    const uint32_t imageSize = uint32_t(m_bits.size());
    b.reserve(int(54 + imageSize));
    // BITMAPFILEHEADER
    b.append("BM", 2);
    PutLE32(b, 54 + imageSize);
    PutLE16(b, 0);
    PutLE16(b, 0);
    PutLE32(b, 54);
    // BITMAPINFOHEADER
    PutLE32(b, 40);
    PutLE32(b, uint32_t(m_width));
    // A positive height marks the rows as bottom-up, so the buffer can follow unchanged.
    PutLE32(b, uint32_t(m_height));
    PutLE16(b, 1);
    PutLE16(b, 24);
    PutLE32(b, 0); // BI_RGB
    PutLE32(b, imageSize);
    PutLE32(b, 2835); // 72 dpi
    PutLE32(b, 2835);
    PutLE32(b, 0);
    PutLE32(b, 0);
    b.append(reinterpret_cast<const char*>(m_bits.data()), int(imageSize));
    return b;
}

bool Dib::SaveBmp(const QString& path, QString* error) const {
    if (IsEmpty()) {
        if (error) *error = QStringLiteral("The picture is empty");
        return false;
    }
    return WriteFileAtomic(path, ToBmp(), error);
}

bool Dib::Load(const QString& path) {
    return ReadPictureFile(path, *this).ok;
}
