#pragma once
// JPEG files for tests, written by libjpeg itself: any colour model, progressive
// or arithmetic coding, and grey pictures of any size made in milliseconds.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <jpeglib.h>
#include <utility>
#include <vector>

struct JpegSpec {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE input = JCS_RGB; // the samples `fill` gives, `components` bytes a pixel
    int components = 3;
    J_COLOR_SPACE stored = JCS_UNKNOWN; // the colour model written; unknown: libjpeg's default for the input
    bool adobeMarker = true;            // for CMYK: whether Adobe's marker (inverted inks) is written
    bool progressive = false;
    bool arithmetic = false;
    bool optimize = false; // Huffman tables made for the picture (progressive files always have them)
    // A scan script of its own instead of libjpeg's progression (`progressive` then does nothing).
    std::vector<jpeg_scan_info> scans;
    int quality = 95;
    // Sampling factors (h, v) of each component; empty: libjpeg's defaults.
    std::vector<std::pair<int, int>> sampling;
};

// Encodes the rows `fill` gives from the top (row y into a buffer of width x components bytes).
QByteArray MakeJpeg(const JpegSpec& spec, const std::function<void(int y, uint8_t* row)>& fill);
// One colour everywhere: `sample` holds spec.components bytes.
QByteArray MakeFlatJpeg(const JpegSpec& spec, const uint8_t* sample);

// A greyscale baseline JPEG of any size, every block mid-grey: its data spends six
// bits on a block (an empty DC difference and an end of block), so a 12000 x 9000
// picture takes 1.3 MB and no time to make. Width and height must be multiples of 8
// and give a multiple of four blocks.
QByteArray FlatGreyJpeg(int width, int height);
// Texture a camera would see: gradients, a pattern and grain, so that the file has the size
// and the decoding the work of a real photograph (quality 90).
QByteArray CameraLikeJpeg(int width, int height);
// Every sample its own noise, so that every block costs data as in a photograph.
QByteArray NoisyJpeg(const JpegSpec& spec, uint32_t seed = 1);

// The same file with its frame header claiming another size (the data stays as it was).
QByteArray WithFrameSize(const QByteArray& jpeg, int width, int height);
// The same file with `times` copies of its last scan's header, and no data for them,
// before the end marker: each is another pass over the scan's blocks.
QByteArray WithRepeatedLastScan(const QByteArray& jpeg, int times);

// A JPEG put together marker by marker, for files libjpeg would never write: one
// quantisation table of ones, the frame (`sof` 0xC9: arithmetic sequential, 0xCA:
// arithmetic progressive), each scan's header with the entropy-coded bytes given for it,
// and the end marker. Arithmetic coding needs no tables, and decodes any bytes.
struct HandComponent {
    int id, h, v;
};
struct HandScan {
    std::vector<int> ids;
    int ss = 0, se = 63, ah = 0, al = 0;
    QByteArray data;
};
QByteArray HandMadeJpeg(int sof, int width, int height, const std::vector<HandComponent>& components,
                        const std::vector<HandScan>& scans);

// A grey square `size` pixels wide, coded arithmetically and progressively: a first scan of
// `dataBytes` zeros, then `emptyScans` scans of no data, each another pass over every block.
QByteArray GreyWithEmptyScans(int size, int dataBytes, int emptyScans);

// A little-endian RGB TIFF, 8 bits a sample, written byte by byte for files libtiff would never
// write; with several strips every strip gets the same offset and byte count.
struct TiffLayout {
    uint32_t width = 4, height = 2;
    uint16_t compression = 1;  // none; 7: JPEG, the strip a JPEG stream
    uint32_t rowsPerStrip = 0; // 0: one strip
    uint32_t stripOffset = 0;  // 0: right after the header
    uint32_t stripBytes = 24;
    QByteArray data = QByteArray(24, char(0x80)); // what follows the header
};
QByteArray HandMadeTiff(const TiffLayout& layout);
