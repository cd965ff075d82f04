#pragma once
// JPEG files for tests, written by libjpeg itself: any colour model, progressive
// or arithmetic coding, and grey pictures of any size made in milliseconds.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <jpeglib.h>

struct JpegSpec {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE input = JCS_RGB; // the samples `fill` gives, `components` bytes a pixel
    int components = 3;
    J_COLOR_SPACE stored = JCS_UNKNOWN; // the colour model written; unknown: libjpeg's default for the input
    bool adobeMarker = true;            // for CMYK: whether Adobe's marker (inverted inks) is written
    bool progressive = false;
    bool arithmetic = false;
    int quality = 95;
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
