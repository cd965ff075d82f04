/*
 * Walks GIF data block by block with a single offset, m_offset, and copies each image frame into a
 * small GIF of its own. TypeAt names the block at an offset, BlockLength measures it, and Step
 * moves on only when the whole block fits. WalkFrame combines these into one frame, with its
 * control extension if there is one. CountFrames and CutFrames both rewind and then walk until a
 * frame fails, so they can be called in either order. Damaged data ends the walk, and the frames
 * before it are kept.
 */
#include "ui/gifdecoder.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kScreenDescriptorSize = 7;

int Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

// Bytes of a colour table announced by a packed byte with the table flag 0x80.
int ColorTableBytes(uint8_t packed) {
    // The low three bits n stand for 2^(n+1) entries of three bytes: 0x80 gives 6 bytes, 0xF7
    // gives 768.
    return (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0;
}

} // namespace

bool HasGifSignature(const QByteArray& data) {
    return data.size() >= 6 && (data.startsWith("GIF87a") || data.startsWith("GIF89a"));
}

CGifWalker::CGifWalker(const QByteArray& data)
    : CGifWalker(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())) {}

CGifWalker::CGifWalker(const uint8_t* data, size_t size) : m_data(data), m_size(size) {
    // The size test must come first, since memcmp reads six bytes. On this early return m_isGif
    // stays false, which makes TypeAt answer kUnknown everywhere, so no step succeeds.
    if (m_size < kHeaderSize ||
        (std::memcmp(m_data, "GIF87a", 6) != 0 && std::memcmp(m_data, "GIF89a", 6) != 0))
        return;
    m_isGif = true;
    if (m_size >= kHeaderSize + kScreenDescriptorSize) {
        const uint8_t* lsd = m_data + kHeaderSize;
        m_width = Le16(lsd);
        m_height = Le16(lsd + 2);
        m_colorTableSize = ColorTableBytes(lsd[4]);
    }
    Rewind();
}

void CGifWalker::Rewind() {
    // A file cut short inside the descriptor or the colour table leaves the
    // offset past the end, so the first step fails.
    m_offset = kHeaderSize + kScreenDescriptorSize + size_t(m_colorTableSize);
    if (m_size < kHeaderSize + kScreenDescriptorSize) m_offset = m_size + 1;
}

CGifWalker::BlockType CGifWalker::TypeAt(size_t offset) const {
    if (!m_isGif || offset >= m_size) return kUnknown;
    const uint8_t b = m_data[offset];
    if (b == 0x3B) return kTrailer;
    if (b == 0x2C) return kImage;
    // An extension is told apart by its second byte, so one cut off after 0x21 counts as unknown.
    if (b != 0x21 || offset + 1 >= m_size) return kUnknown;
    switch (m_data[offset + 1]) {
    case 0xFF:
        return kApplication;
    case 0xFE:
        return kComment;
    case 0xF9:
        return kControl;
    case 0x01:
        return kPlainText;
    default:
        return kUnknown;
    }
}

// Adds up length-prefixed pieces including the closing zero byte: 02 AA BB 00 gives 3 + 1 = 4. A
// complete chain is at least 1 long, which leaves 0 free to mean failure.
size_t CGifWalker::SubBlocksLength(size_t offset) const {
    size_t total = 0;
    size_t p = offset;
    while (p < m_size) {
        const size_t n = m_data[p];
        if (n == 0) return total + 1;
        total += n + 1;
        p += n + 1;
    }
    return 0; // ran out of data before the terminating zero
}

size_t CGifWalker::BlockLength(size_t offset) const {
    size_t len = 0;
    switch (TypeAt(offset)) {
    case kUnknown:
        return 0;
    case kTrailer:
        len = 1;
        break;
    case kControl:
        // Fixed size: introducer, label, size byte, four data bytes and the closing zero. Its end
        // is checked against the data only after the switch.
        len = 8;
        break;
    case kApplication:
    case kComment:
    case kPlainText: {
        // Bytes before the sub-blocks: introducer and label make 2 for a comment; an application
        // block adds a size byte and 11 bytes, plain text a size byte and 12.
        const size_t head = TypeAt(offset) == kApplication ? 14 : TypeAt(offset) == kComment ? 2 : 15;
        if (offset + head >= m_size) return 0;
        const size_t sub = SubBlocksLength(offset + head);
        if (sub == 0) return 0;
        len = head + sub;
        break;
    }
    case kImage: {
        // The packed byte at offset + 9 must lie inside the data before it is read for the local
        // table size.
        if (offset + 10 > m_size) return 0;
        const size_t table = size_t(ColorTableBytes(m_data[offset + 9]));
        const size_t head = 11 + table; // descriptor, local table, LZW code size
        if (offset + head >= m_size) return 0;
        const size_t sub = SubBlocksLength(offset + head);
        if (sub == 0) return 0;
        len = head + sub;
        break;
    }
    }
    if (len == 0 || offset + len > m_size) return 0;
    return len;
}

bool CGifWalker::Step() {
    const size_t len = BlockLength(m_offset);
    if (len == 0) return false;
    m_offset += len;
    return true;
}

bool CGifWalker::SkipToGraphicBlock() {
    for (;;) {
        const BlockType t = TypeAt(m_offset);
        if (t == kApplication || t == kComment) {
            if (!Step()) return false;
            continue;
        }
        return t == kControl || t == kImage || t == kPlainText;
    }
}

// On success m_offset stands just behind the graphic block, and CutFrames relies on that to find
// the frame's end. A control offset of 0 means none, as real blocks start at 13 or later.
bool CGifWalker::WalkFrame(size_t* start, size_t* imageOffset, BlockType* graphicType,
                           size_t* controlOffset) {
    if (!SkipToGraphicBlock()) return false;
    *start = m_offset;
    *controlOffset = 0;
    BlockType t = TypeAt(m_offset);
    if (t == kControl) {
        *controlOffset = m_offset;
        if (!Step()) return false;
        for (t = TypeAt(m_offset); t == kApplication || t == kComment; t = TypeAt(m_offset))
            if (!Step()) return false;
        // A control extension must lead to an image or plain text; a second control or the trailer
        // here ends the walk.
        if (t != kImage && t != kPlainText) return false;
    }
    *imageOffset = m_offset;
    *graphicType = t;
    return Step();
}

int CGifWalker::CountFrames() {
    Rewind();
    int count = 0;
    size_t start, image, control;
    BlockType type;
    // Plain-text frames count too, so the result can be larger than the number of frames CutFrames
    // returns.
    while (WalkFrame(&start, &image, &type, &control))
        ++count;
    return count;
}

std::vector<GifFrame> CGifWalker::CutFrames() {
    std::vector<GifFrame> frames;
    Rewind();
    const size_t prefix = kHeaderSize + kScreenDescriptorSize + size_t(m_colorTableSize);
    size_t start, image, control;
    BlockType type;
    while (WalkFrame(&start, &image, &type, &control)) {
        if (type != kImage) continue; // plain text has no picture of its own
        GifFrame f;
        if (control) {
            f.delay = Le16(m_data + control + 4);
            // Disposal sits in bits 2 to 4 of the packed byte: 0x09 gives (9 >> 2) & 7 = 2.
            f.disposal = (m_data[control + 3] >> 2) & 7;
        }
        const uint8_t* d = m_data + image;
        f.left = Le16(d + 1);
        f.top = Le16(d + 3);
        f.width = Le16(d + 5);
        f.height = Le16(d + 7);
        // Runs from the control extension, or the image if there is none, to the image's end,
        // taking along comments in between. Blocks skipped ahead of the frame are left out.
        const size_t n = m_offset - start;
        f.gif.reserve(qsizetype(prefix + n + 1));
        f.gif.append(reinterpret_cast<const char*>(m_data), qsizetype(prefix));
        f.gif.append(reinterpret_cast<const char*>(m_data + start), qsizetype(n));
        // The trailer closes the copy so that it stands as a complete file.
        f.gif.append(char(0x3B));
        frames.push_back(std::move(f));
    }
    return frames;
}
