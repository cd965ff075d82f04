#pragma once
// Dib: a 24-bit BGR picture held bottom-up, rows padded to four bytes, exactly
// as the BMP format stores it. Painting, smoothing order, texture tiling and
// mask reading index it that way: Row(0) is the bottom row of the picture.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

// The largest photograph or mask any reader accepts: 100 megapixels, well above
// any camera. Every picture reader (JPEG photographs, TIFF and BMP masks,
// pictures read through Qt) checks a file's declared size against it before it
// allocates, so a damaged header cannot make us allocate gigabytes.
constexpr int64_t kMaxPicturePixels = 100'000'000;

class Dib {
public:
    // Pictures larger than this many pixels are refused (a corrupt header cannot make us allocate gigabytes).
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    Dib() = default;
    Dib(int width, int height, uint8_t fill = 0) { Create(width, height, fill); }

    // Allocates a width x height picture filled with `fill` bytes. False (and empty) when
    // a size is not positive or too large.
    bool Create(int width, int height, uint8_t fill = 0);
    void Clear();
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    static int StrideFor(int width) { return (width * 3 + 3) & ~3; }
    size_t ByteSize() const { return m_bits.size(); }

    uint8_t* Bits() { return m_bits.data(); }
    const uint8_t* Bits() const { return m_bits.data(); }
    // Row in storage order: 0 is the bottom row.
    uint8_t* Row(int storedRow) { return m_bits.data() + size_t(storedRow) * m_stride; }
    const uint8_t* Row(int storedRow) const { return m_bits.data() + size_t(storedRow) * m_stride; }
    // Row counted from the top of the picture.
    uint8_t* TopRow(int y) { return Row(m_height - 1 - y); }
    const uint8_t* TopRow(int y) const { return Row(m_height - 1 - y); }

    // Pixel at (x, y) with y counted from the top, as R | G << 8 | B << 16.
    int32_t PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, int32_t color);

    // A copy in the ordinary top-down orientation.
    QImage ToQImage() const;
    // A picture of any format, converted to 24-bit.
    static Dib FromQImage(const QImage& image);
    // A view of the same bytes without copying; it is upside down (first line = bottom row).
    QImage RawView() const;
    // Draws the source rectangle (top-down picture coordinates) into the target rectangle.
    void Draw(QPainter& painter, const QRectF& target, const QRectF& source) const;
    void Draw(QPainter& painter, const QRectF& target) const;

    // The picture scaled to width x height: each target pixel is the average of the source
    // pixels its area covers (at least one), so thumbnails keep fine detail without
    // aliasing; enlarging repeats pixels. Empty when this is empty or a size is not positive.
    Dib Resized(int width, int height) const;
    // Cuts the picture down to `rect` (top-down picture coordinates) within its own
    // buffer: a large scan is cropped without a second allocation of its size.
    // False, and nothing changed, when `rect` is empty or not inside the picture.
    bool CropInPlace(const QRect& rect);

    // BMP file bytes of the picture (24-bit, uncompressed) and writing them to a file.
    QByteArray ToBmp() const;
    // False with the cause in `error` when the file could not be written.
    bool SaveBmp(const QString& path, QString* error = nullptr) const;
    // Reads a BMP, PNG, GIF or JPEG file into 24 bits through ReadPictureFile: the kind
    // comes from the bytes, not the name, and each is held to its limits. False, and
    // empty, when it is refused.
    bool Load(const QString& path);

    bool operator==(const Dib& other) const {
        return m_width == other.m_width && m_height == other.m_height && m_bits == other.m_bits;
    }

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<uint8_t> m_bits;
};
