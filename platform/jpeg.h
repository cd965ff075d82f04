#pragma once
// JPEG decoding and encoding in memory through libjpeg-turbo, straight into and
// out of the bottom-up BGR layout of Dib.
#include "platform/dib.h"

#include <QByteArray>
#include <QString>

// Why a JPEG could not be used; each has its own text for the user (JpegFailureText).
enum class JpegFailure {
    None,
    Unreadable,  // the file could not be read at all
    Damaged,     // not a JPEG, broken, or far shorter than the picture it declares
    Unsupported, // a kind of JPEG we do not decode (12-bit, lossless, unknown colours)
    TooLarge,    // over the picture limit where it may not be scaled, or too large even scaled
};

// Whether a picture over kMaxPicturePixels may come out scaled down.
enum class JpegScaling {
    // At the largest of 1/2, 1/4 and 1/8 that fits under the limit (photographs
    // for an order, thumbnails: they are made smaller anyway).
    FitUnderLimit,
    // Never: the picture must keep its pixels (a photograph painted through its
    // mask); one over the limit is refused as TooLarge.
    FullSizeOnly,
};

struct JpegResult {
    bool ok = false;
    QString warning; // set when the decoder finished but complained (stray bytes, say)
    QString error;   // the decoder's own words when the picture could not be decoded
    JpegFailure failure = JpegFailure::None;
    // Decoded, but the file's data ended before the picture did: the part the data
    // did not reach is mid-grey.
    bool truncated = false;
    // The picture is the file's size divided by this (1, 2, 4 or 8).
    int scale = 1;
};

// Decodes a whole picture: greyscale, YCbCr, RGB, CMYK and YCCK (Adobe's inverted
// form too) all come out as BGR. Refused before anything is allocated, as the file's
// markers tell it (MeasureJpegWork): more than kMaxJpegScans scans (Unsupported); more
// blocks, of all components together, than the entropy-coded data can describe (a bit
// per 8 x 8 block, arithmetic-coded data too), or more passes over blocks in all scans
// than kBlockPassesPerJpegByte for each byte of it (Damaged; Unsupported when the data is
// arithmetic-coded, which a genuine flat picture can spend less on); and, for files of several
// scans, coefficients beyond kMaxJpegCoefficientBytes. The scans and passes are held to the same limits while
// the file decodes. Data that ends early is decoded as far as it goes and the rest left grey (`truncated`),
// without decoding the rows it lacks; data that ends within the first row of blocks is Damaged.
JpegResult DecodeJpeg(const QByteArray& data, Dib& out, JpegScaling scaling = JpegScaling::FitUnderLimit);
JpegResult DecodeJpegFile(const QString& path, Dib& out, JpegScaling scaling = JpegScaling::FitUnderLimit);
// Encodes at quality 0..100. Fails on an empty picture.
JpegResult EncodeJpeg(const Dib& image, int quality, QByteArray& out);
// The same from a QImage of any format (32-bit RGB is encoded without a copy).
JpegResult EncodeJpeg(const QImage& image, int quality, QByteArray& out);
// Reads only the header: width, height and number of components.
bool ReadJpegHeader(const QByteArray& data, int& width, int& height, int& components);

// What decoding a file asks of the decoder, read from its markers without decoding.
struct JpegWork {
    int scans = 0;             // start-of-scan markers before the end marker (counted up to one past the cap)
    int64_t blocks = 0;        // 8 x 8 blocks of all components
    int64_t blockPasses = 0;   // the blocks each scan passes over, summed over the scans
    int64_t entropyBytes = 0;  // bytes of entropy-coded data in the scans: no headers, tables,
                               // comments, fill bytes, stuffed zeros, restart markers or trailing bytes
    int64_t blocksPaidFor = 0; // the most blocks that data can describe
    int64_t passesPaidFor = 0; // the most passes it can pay for
    bool arithmetic = false;   // arithmetic-coded: may spend less than a bit on a block
};
// False when the header cannot be read.
bool MeasureJpegWork(const QByteArray& data, JpegWork& work);

// A progressive or arithmetic-coded file may repeat scans without end, each another pass
// over its blocks: more than this many are refused (libtiff draws the line at the same).
constexpr int kMaxJpegScans = 100;
// The most passes over blocks, summed over all scans, that one byte of entropy-coded data
// pays for. Progressive photographs pass over each block five or six times and spend
// bytes on every block; only a picture of nothing comes near this.
constexpr int64_t kBlockPassesPerJpegByte = 64;

// Files of several scans (progressive ones) hold every coefficient of the picture
// at once, 128 bytes per 8 x 8 block of each component. More than this is refused;
// it is what a picture of some 175 megapixels with colour at full resolution needs.
constexpr int64_t kMaxJpegCoefficientBytes = int64_t(1) << 30;

// The reason a JPEG could not be used, in the user's language; empty for None.
QString JpegFailureText(JpegFailure failure);

// Decodes a JPEG file into a picture in memory. 1 on success (also after a
// decoder warning or with the data ending early, either shown as a notice), 0
// when the path is empty or decoding failed, with a notice that says why.
int JpgOpen(const QString& jpegPath, Dib& out, JpegScaling scaling = JpegScaling::FitUnderLimit);
// Writes the picture as a JPEG file at quality 0..100. 1 on success, 0 on failure with the
// cause in `error`; silent.
int SaveAsJpeg(const Dib& image, const QString& path, int quality, QString* error = nullptr);
