#pragma once
// A device-independent bitmap held in one block of memory: the colour table and
// the pixel rows, bottom-up (stored row 0 is the bottom row of the picture),
// rows padded to four bytes. The textured fills render into an 8-bit buffer so
// that their three colours and the blend touch 256 table entries, not every pixel.
#include "platform/colors.h"

#include <QImage>
#include <cstdint>
#include <vector>

class QPainter;

class CDibBuffer {
public:
    // Larger buffers are refused: a bad size from markup must not allocate gigabytes.
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    CDibBuffer() = default;
    virtual ~CDibBuffer();
    CDibBuffer(const CDibBuffer&) = delete;
    CDibBuffer& operator=(const CDibBuffer&) = delete;

    // Releases everything and makes a width x height buffer of 1, 4, 8, 24 or 32
    // bits per pixel, pixels zeroed, colour table black. Sizes are computed in
    // 64 bits. False (and nothing held) for a negative or too large size or an
    // unsupported bit count. A zero width or height gives a buffer without pixels.
    bool Create(int width, int height, int bitCount);
    void Destroy();

    // Bytes per row: ((width * bit count + 31) / 32) * 4.
    int GetStride() const { return m_stride; }
    // Bytes of pixel rows (stride x height).
    int64_t SizeImage() const { return int64_t(m_stride) * m_height; }
    // Null without a buffer or without pixels.
    uint8_t* GetBits();
    // Stored row (0 = bottom).
    uint8_t* Row(int storedRow) { return GetBits() + int64_t(storedRow) * m_stride; }

    // Entries in the colour table: 2, 16 or 256 for 1, 4 or 8 bits, 0 otherwise.
    int PaletteEntries() const { return int(m_palette.size()); }
    // Entry as 0x00RRGGBB (an RGBQUAD read as a little-endian word); 0 out of range.
    uint32_t PaletteEntry(int index) const;
    // Index is taken as a byte; ignored at or beyond the number of entries.
    void SetPaletteEntry(int index, int red, int green, int blue);
    // Every entry moves `percent` (at most 100) of the way to the colour (COLORREF).
    void BlendPalette(ColorRef color, unsigned percent);

    // Sets every byte of the pixel rows.
    void Fill(uint8_t value);
    // 8-bit write at column x, row y counted from the top. Ignored without a
    // colour table or outside the buffer.
    void SetPixel(int x, int y, uint8_t value);

    // The picture, top-down, as the screen would show it. The colour table is
    // taken at the first draw after Create (as a DIB section would take it); the
    // pixel rows are taken at every draw, so later pixel changes show.
    QImage ToImage();
    // Draws the whole buffer with its top-left corner at (x, y).
    void Draw(QPainter& painter, int x, int y);

private:
    bool m_valid = false;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    int m_stride = 0;
    std::vector<uint8_t> m_bits;
    std::vector<uint32_t> m_palette;        // 0x00RRGGBB
    std::vector<uint32_t> m_sectionPalette; // snapshot taken at the first draw
    bool m_sectionMade = false;
};
