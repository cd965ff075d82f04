#pragma once
// Walks the blocks of a GIF file and cuts an animation into one-frame GIFs,
// each of which an ordinary picture loader can decode on its own. Nothing here
// needs a window; every read is checked against the length of the data.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

// One frame cut out of an animated GIF.
struct GifFrame {
    int left = 0; // offsets within the logical screen
    int top = 0;
    int width = 0;
    int height = 0;
    int delay = -1;   // hundredths of a second; -1 when the frame has no control extension
    int disposal = 0; // disposal method of the control extension; 0 without one
    QByteArray gif;   // header, screen descriptor, global colour table, the frame, trailer
};

class CGifWalker {
public:
    // The walker reads the bytes in place; they must outlive it.
    CGifWalker(const uint8_t* data, size_t size);
    explicit CGifWalker(const QByteArray& data);

    // "GIF87a" or "GIF89a" with a complete logical screen descriptor and colour table.
    bool IsGif() const { return m_isGif; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int GlobalColorTableSize() const { return m_colorTableSize; }

    // Number of frames from the first graphic block to the first failed step.
    int CountFrames();
    // All frames that carry an image, in file order. Plain-text frames give no
    // picture and are left out.
    std::vector<GifFrame> CutFrames();

    // Length of the block at `offset`, or 0 when it is not recognised or does
    // not fit in the data.
    size_t BlockLength(size_t offset) const;

private:
    enum BlockType { kUnknown, kApplication, kComment, kControl, kPlainText, kImage, kTrailer };
    BlockType TypeAt(size_t offset) const;
    size_t SubBlocksLength(size_t offset) const;
    bool Step(); // moves m_offset behind the current block
    // Steps over application and comment blocks; false at the trailer, an unknown block or a failed step.
    bool SkipToGraphicBlock();
    // Walks one frame from m_offset; reports where its bytes start and what it holds.
    bool WalkFrame(size_t* start, size_t* imageOffset, BlockType* graphicType, size_t* controlOffset);
    void Rewind();

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_isGif = false;
    int m_width = 0;
    int m_height = 0;
    int m_colorTableSize = 0;
};

// True when the data starts with "GIF87a" or "GIF89a".
bool HasGifSignature(const QByteArray& data);
