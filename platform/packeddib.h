#pragma once
// Packed device-independent bitmaps: a BITMAPINFOHEADER, its palette and the
// pixel rows in one buffer, as scanners deliver them and as a BMP file holds
// them after its 14-byte file header. One conversion turns any of them into a
// 24-bit Dib; every size in the header is checked against the buffer first, so
// a driver or a file that lies about its size is refused, never read past.
#include "platform/dib.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

struct PackedDibInfo {
    int width = 0;
    int height = 0;                // always positive; topDown tells the row order
    bool topDown = false;          // a negative height in the header
    int bitCount = 0;              // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0;      // 0 (BI_RGB) or 3 (BI_BITFIELDS, 16 and 32 bits only)
    int paletteColors = 0;         // entries present in the palette (palette pictures only)
    size_t headerSize = 0;         // biSize
    size_t paletteOffset = 0;      // from the start of the packed DIB
    size_t bitsOffset = 0;         // from the start of the packed DIB
    size_t rowBytes = 0;           // one source row, padded to four bytes
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue masks for 16 and 32 bits
};

// Reads and checks the header. `bitsOffset` 0 means the rows follow the palette
// directly (a packed DIB); a BMP file passes its bfOffBits less 14. False when
// the header, the palette or the rows do not fit the buffer, a size is not
// positive or above kMaxPicturePixels, or the format is one we do not read
// (compressed rows, other bit counts).
bool ParsePackedDib(const uint8_t* data, size_t size, PackedDibInfo& info, size_t bitsOffset = 0);

// Whether the header declares more pixels than kMaxPicturePixels, one of the reasons
// ParsePackedDib refuses a buffer (the one a user can act on: a lower resolution).
bool PackedDibDeclaresTooManyPixels(const uint8_t* data, size_t size);

// Converts a packed DIB into a 24-bit Dib: palette pictures (1, 4 and 8 bits,
// the left pixel of a byte in its high bits) take the colours of their palette
// entries, an index outside the palette gives black; 16 bits (5-5-5, or the
// masks of BI_BITFIELDS) and 32 bits are spread to 8 bits per channel; 24 bits
// are copied. Rows keep their picture order whatever the header's direction.
// False, and `out` untouched, when ParsePackedDib refuses the buffer.
bool PackedDibToDib(const uint8_t* data, size_t size, Dib& out, PackedDibInfo* info = nullptr);
// The same with the rows at `bitsOffset` from the start (0: right after the palette).
bool PackedDibToDibAt(const uint8_t* data, size_t size, size_t bitsOffset, Dib& out,
                      PackedDibInfo* info = nullptr);

// The same for the bytes of a whole BMP file ("BM", file header, packed DIB).
bool BmpFileToDib(const QByteArray& file, Dib& out, PackedDibInfo* info = nullptr);

// False when a BMP file declares more picture than its data can hold: rows
// missing from an uncompressed file (the last row may lack its padding), or more
// pixels than the runs of a run-length coded one can paint (at most 255 for every
// two bytes; moves and line ends paint nothing). `head` is the start of the file
// (54 bytes are enough), `fileSize` its whole length. Headers it cannot judge
// (not a BMP, too short) pass: the reader decides about them.
bool BmpDataFitsFile(const QByteArray& head, qint64 fileSize);

// A packed DIB of a 24-bit picture (header and rows, no palette), bottom-up.
QByteArray DibToPacked(const Dib& picture);
