#pragma once
// The paint workspace's pixel work, without windows: the photograph as shown and
// as loaded, its mask with an index of every part's pixels, painting a part in
// one colour or in a two-colour pattern, brightness, smoothing, and the
// red-yellow-blue colour model that mixes pattern colours.
//
// Every result is computed from the unpainted copy, so painting again never
// accumulates. The arithmetic is fixed to the byte: double precision where the
// painting formulas use it, single precision in the colour model, truncation
// toward zero. Per-pixel work goes through tables built per call, and each part
// is visited through its runs, so a call costs in proportion to the part.
#include "platform/dib.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int32_t kNoPartKey = 0xFFFFFF; // white in a mask: not paintable
inline constexpr int kTextureSize = 100;        // pattern textures are 100 x 100
inline constexpr int kPatternCount = 6;         // Help/kuvio1.bmp .. kuvio6.bmp

// trunc(70 - (R + G + B) * (1/25.5)): 70 for black, 60 for R+G+B = 255, 40 for white.
int32_t BrightnessOffset(int32_t color);
// RGB (0..1) to the red-yellow-blue paint cube. 1 on success, 0 (nothing written)
// when an input lies outside 0..1.
int32_t RgbToRyb(float r, float g, float b, float& ryR, float& ryY, float& ryB);
// Red-yellow-blue (0..1) to RGB by trilinear interpolation of the cube's corners.
// 0 (nothing written) when an input lies outside 0..1.
int32_t RybToRgb(float ryR, float ryY, float ryB, float& r, float& g, float& b);
// The representative colour of a two-colour pattern: both colours mixed half and
// half in the red-yellow-blue model, or the plain channel average when the model
// cannot take them.
int32_t PatternRepresentativeColor(int32_t base, int32_t top);

// Mask key of a pixel from its three bytes (blue, green, red): R | G << 8 | B << 16.
inline int32_t MaskKeyOfPixel(const uint8_t* px) {
    return (int32_t(px[0]) << 16) | (int32_t(px[1]) << 8) | int32_t(px[2]);
}

// Where each mask key's pixels lie, as runs per stored row (row 0 is the bottom
// row), in memory order. Built once per mask; white is indexed like any key.
class CPartIndex {
public:
    struct Run {
        int32_t row; // stored row (0 = bottom)
        int32_t x0;  // first pixel
        int32_t x1;  // one past the last pixel
    };
    struct Span {
        const Run* begin = nullptr;
        const Run* end = nullptr;
        int64_t pixels = 0;
        bool empty() const { return begin == end; }
    };

    void Build(const Dib& mask);
    void Clear();
    bool IsEmpty() const { return m_keys.empty(); }
    // Every key of the mask once, in the order of its first pixel in memory order.
    const std::vector<int32_t>& Keys() const { return m_keys; }
    // Position of the key in Keys(), -1 when the mask has no such pixel.
    int Find(int32_t key) const;
    Span Runs(int keyIndex) const;
    Span RunsOfKey(int32_t key) const;

private:
    std::vector<int32_t> m_keys;
    std::vector<int64_t> m_offsets; // runs of key i are m_runs[m_offsets[i] .. m_offsets[i+1])
    std::vector<int64_t> m_pixels;  // pixel count per key
    std::vector<Run> m_runs;
    // Open-addressing table key -> index (keys are 24-bit, -1 marks a free slot).
    std::vector<int32_t> m_slotKey;
    std::vector<int32_t> m_slotIndex;
};

// The paint view's document: pictures, part index and painting state. Field names
// follow the view's (image, unpainted, mask, texture, paintColor, ...).
class CPaintCore {
public:
    CPaintCore();

    // --- pictures -------------------------------------------------------------
    // The photograph as shown (painted), as loaded, its mask and the pattern texture.
    const Dib& Image() const { return m_image; }
    Dib& Image() { return m_image; }
    const Dib& Unpainted() const { return m_unpainted; }
    const Dib& Mask() const { return m_mask; }
    const Dib& Texture() const { return m_texture; }
    const CPartIndex& Index() const { return m_index; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int RowPadding() const { return m_rowPadding; }
    // The photograph's path as given to LoadImage, lower-cased (what plans store).
    const QString& Path() const { return m_path; }
    // The photograph's file as found on disk, with the case of its name (what plans store).
    const QString& FilePath() const { return m_filePath; }

    // Loads a photograph (.jpg decoded in memory, or .bmp) and, with loadMask, its
    // mask: x.ms2 (RGB TIFF) preferred, else x.msk (BMP). 1 when the photograph was
    // loaded; on 0 nothing changed. A missing, unreadable or wrong-sized mask shows
    // the notice "IDS_MASK_NOT_FOUND" and leaves no mask.
    int LoadImage(const QString& path, bool loadMask);
    // Puts a photograph and mask in place directly (tests, benchmarks, other loaders).
    // The mask is refused (left empty) when its size differs from the photograph's.
    // Returns false when the mask was refused.
    bool SetPictures(Dib photograph, Dib mask);
    // The mask path LoadImage would read for the photograph path.
    static QString MaskPathFor(const QString& photographPath);
    // The heap keeps the pages of freed photographs for the next one (see the constructor);
    // after pictures that will not come back, this gives them back to the system.
    static void ReturnFreedMemory();

    // --- mask -----------------------------------------------------------------
    // Key at image point (x from the left, y from the top); 0 with no mask, -1 outside.
    int32_t GetMaskKeyAt(int x, int y) const;
    // The mask's keys in order of first occurrence, without white and without the
    // editor's new-part colours (low 16 bits 0x0101).
    std::vector<int32_t> ScanMaskKeys() const;

    // --- mask editing ---------------------------------------------------------
    // The working copy the editor's rectangles are drawn into.
    const Dib& EditMask() const { return m_editMask; }
    Dib& EditMask() { return m_editMask; }
    // editMask := a copy of the mask.
    void BeginMaskEdit() { m_editMask = m_mask; }
    // Writes editMask as the TIFF mask `path` (WriteTiffMask) and, once it is written,
    // makes it the mask and indexes it again, so that the new part paints and its
    // parent no longer paints the pixels that left it. False (mask unchanged) when the
    // file could not be written or editMask does not fit the photograph.
    bool SaveEditMask(const QString& path);

    // --- painting state -------------------------------------------------------
    int32_t paintColor = 0xFFFFFF;
    int32_t partKey = -1; // not set: matches no pixel
    int32_t baseColor = 0xFFFFFF;
    int32_t topColor = 0xFFFFFF;
    int32_t patternIndex = -1;
    int32_t brightness = 0;
    uint8_t textureHigh = 0; // 255 - largest texture value
    uint8_t textureLow = 0;  // 255 - smallest texture value

    // partKey := key, paintColor := colour; unless the key is white: brightness :=
    // BrightnessOffset(colour) and PaintPartColor. -1 restores the part.
    void SetPartColor(int32_t key, int32_t color);
    // Loads pattern texture `number` (0..5, from the program folder's Help folder) when
    // it changed, paints the pattern and returns its representative colour; -1 when
    // no texture is available. A white key paints nothing and returns paintColor.
    int32_t SetPartPattern(int32_t key, int32_t base, int32_t top, int32_t number);
    // brightness := offset; with repaint, repaints the current part (mode 2 = pattern).
    void SetBrightness(int32_t offset, bool repaint, int32_t paintMode);
    void ResetBrightness() { brightness = 0; }
    // Repaint the current part into Image().
    void PaintPartColor();
    void PaintPartPattern();
    // Smooths the current part's pixels of `target` in place (3x3 weights 1 2 1 / 2 4 2 / 1 2 1).
    void SmoothPart(Dib& target) const;

    // Reads a pattern texture: a 24-bit uncompressed BMP of exactly 100 x 100; any
    // other file is refused (false, texture unchanged).
    bool LoadTexture(const QString& path);
    // Installs a texture directly (must be 100 x 100); false when refused.
    bool SetTexture(const Dib& texture);
    // Path of pattern texture `number` (0..5) in the program folder.
    static QString TexturePath(int number);

    // Whether Shift is held, read at the end of pattern painting (held = no smoothing).
    // By default nothing is held; the paint view installs the keyboard's state.
    void SetShiftKeyProbe(std::function<bool()> probe) { m_shiftProbe = std::move(probe); }

private:
    // Indexes the mask; false (and no mask) when there was no memory for the index.
    bool BuildIndex();
    double PartMean(int keyIndex);
    void RestorePart(const CPartIndex::Span& span);
    void InvalidateMeans();

    Dib m_image;
    Dib m_unpainted;
    Dib m_mask;
    Dib m_editMask;
    Dib m_texture;
    CPartIndex m_index;
    std::vector<double> m_meanCache; // per key index; NaN = not computed
    QString m_path;
    QString m_filePath;
    int m_width = 0;
    int m_height = 0;
    int m_rowPadding = 3;
    std::function<bool()> m_shiftProbe;
};
