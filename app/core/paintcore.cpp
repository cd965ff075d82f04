#include "app/core/paintcore.h"

#include "app/core/maskio.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <memory>
#include <unordered_map>

// The painting formulas must give the same bytes everywhere: no reassociation or
// approximations (and the build keeps contraction into fused multiply-adds off).
#if defined(__FAST_MATH__)
#error "paintcore.cpp must not be built with fast-math"
#endif

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

int32_t BrightnessOffset(int32_t color) {
    const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
    return int32_t(70.0 - sum * 0.0392156862745098);
}

namespace {
struct Corner {
    float ryb[3]; // position in the red-yellow-blue cube
    float rgb[3]; // its colour
};
// The paint-mixing cube: corners 0..7 as numbered by the tetrahedra below.
const Corner kCorners[8] = {
    {{0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}},        // white
    {{1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},        // red
    {{1.f, 0.f, 1.f}, {0.5f, 0.f, 0.5f}},      // purple
    {{0.f, 0.f, 1.f}, {0.163f, 0.373f, 0.6f}}, // blue
    {{0.f, 1.f, 0.f}, {1.f, 1.f, 0.f}},        // yellow
    {{1.f, 1.f, 0.f}, {1.f, 0.5f, 0.f}},       // orange
    {{0.f, 1.f, 1.f}, {0.f, 0.66f, 0.2f}},     // green
    {{1.f, 1.f, 1.f}, {0.2f, 0.094f, 0.f}},    // black
};
const int kTetrahedra[9][4] = {
    {5, 2, 0, 1}, {7, 5, 4, 6}, {7, 5, 2, 1}, {3, 5, 2, 0}, {3, 0, 4, 6},
    {3, 5, 4, 6}, {3, 5, 0, 4}, {3, 7, 5, 6}, {3, 7, 5, 2},
};

float Det3(const float a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Expansion along the first row down to 2 x 2 minors, in single precision.
float Det4(const float m[4][4]) {
    float result = 0.f;
    for (int j = 0; j < 4; ++j) {
        float minor[3][3];
        for (int r = 1; r < 4; ++r) {
            int c2 = 0;
            for (int c = 0; c < 4; ++c)
                if (c != j) minor[r - 1][c2++] = m[r][c];
        }
        const float term = m[0][j] * Det3(minor);
        result = (j % 2 == 0) ? result + term : result - term;
    }
    return result;
}

inline float Lerp(float t, float a, float b) {
    return a + (b - a) * t;
}
inline bool InUnit(float v) {
    return v >= 0.f && v <= 1.f;
}
} // namespace

int32_t RgbToRyb(float r, float g, float b, float& ryR, float& ryY, float& ryB) {
    if (!InUnit(r) || !InUnit(g) || !InUnit(b)) return 0;
    const float point[3] = {r, g, b};
    for (const auto& tet : kTetrahedra) {
        float m[4][4];
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c)
                m[c][k] = kCorners[tet[k]].rgb[c];
            m[3][k] = 1.f;
        }
        const float d = std::fabs(Det4(m));
        float dk[4];
        for (int k = 0; k < 4; ++k) {
            float mk[4][4];
            std::memcpy(mk, m, sizeof m);
            for (int c = 0; c < 3; ++c)
                mk[c][k] = point[c];
            mk[3][k] = 1.f;
            dk[k] = std::fabs(Det4(mk));
        }
        const float diff = d - (dk[0] + dk[1] + dk[2] + dk[3]);
        if (d != 0.f && std::fabs(double(diff)) <= 0.000001) {
            float out[3];
            for (int c = 0; c < 3; ++c) {
                out[c] = (dk[0] / d) * kCorners[tet[0]].ryb[c] + (dk[1] / d) * kCorners[tet[1]].ryb[c] +
                         (dk[2] / d) * kCorners[tet[2]].ryb[c] + (dk[3] / d) * kCorners[tet[3]].ryb[c];
            }
            ryR = out[0];
            ryY = out[1];
            ryB = out[2];
            return 1;
        }
    }
    // Outside every tetrahedron (dark colours): the nearest corner; the later one on a tie.
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 8; ++k) {
        const float dr = kCorners[k].rgb[0] - r;
        const float dg = kCorners[k].rgb[1] - g;
        const float db = kCorners[k].rgb[2] - b;
        const float distance = std::sqrt(dr * dr + dg * dg + db * db);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    ryR = kCorners[best].ryb[0];
    ryY = kCorners[best].ryb[1];
    ryB = kCorners[best].ryb[2];
    return 1;
}

int32_t RybToRgb(float ryR, float ryY, float ryB, float& r, float& g, float& b) {
    if (!InUnit(ryR) || !InUnit(ryY) || !InUnit(ryB)) return 0;
    // c[r'][y'][b'] of the corner with those coordinates.
    static const int kAt[2][2][2] = {{{0, 3}, {4, 6}}, {{1, 2}, {5, 7}}};
    float out[3];
    for (int c = 0; c < 3; ++c) {
        auto v = [&](int i, int j, int k) { return kCorners[kAt[i][j][k]].rgb[c]; };
        out[c] = Lerp(ryR, Lerp(ryY, Lerp(ryB, v(0, 0, 0), v(0, 0, 1)), Lerp(ryB, v(0, 1, 0), v(0, 1, 1))),
                      Lerp(ryY, Lerp(ryB, v(1, 0, 0), v(1, 0, 1)), Lerp(ryB, v(1, 1, 0), v(1, 1, 1))));
    }
    r = out[0];
    g = out[1];
    b = out[2];
    return 1;
}

int32_t PatternRepresentativeColor(int32_t base, int32_t top) {
    float a[3], b[3];
    if (RgbToRyb(GetRValue(base) / 255.0f, GetGValue(base) / 255.0f, GetBValue(base) / 255.0f, a[0], a[1],
                 a[2]) &&
        RgbToRyb(GetRValue(top) / 255.0f, GetGValue(top) / 255.0f, GetBValue(top) / 255.0f, b[0], b[1],
                 b[2])) {
        float rgb[3];
        if (RybToRgb((a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f, rgb[0], rgb[1],
                     rgb[2])) {
            int ch[3];
            for (int c = 0; c < 3; ++c)
                ch[c] = std::clamp(int(rgb[c] * 255), 0, 255);
            return MakeRgb(ch[0], ch[1], ch[2]);
        }
    }
    return MakeRgb((GetRValue(base) + GetRValue(top)) / 2, (GetGValue(base) + GetGValue(top)) / 2,
                   (GetBValue(base) + GetBValue(top)) / 2);
}

// ---------------------------------------------------------------------------
// Part index
// ---------------------------------------------------------------------------

void CPartIndex::Clear() {
    m_keys.clear();
    m_offsets.clear();
    m_pixels.clear();
    m_runs.clear();
    m_slotKey.clear();
    m_slotIndex.clear();
}

namespace {
inline uint32_t HashKey(int32_t key) {
    return uint32_t(key) * 2654435761u;
}
} // namespace

int CPartIndex::Find(int32_t key) const {
    if (m_slotKey.empty() || key < 0 || key > 0xFFFFFF) return -1;
    const uint32_t mask = uint32_t(m_slotKey.size() - 1);
    for (uint32_t s = HashKey(key) & mask;; s = (s + 1) & mask) {
        if (m_slotKey[s] == key) return m_slotIndex[s];
        if (m_slotKey[s] < 0) return -1;
    }
}

CPartIndex::Span CPartIndex::Runs(int keyIndex) const {
    Span span;
    if (keyIndex < 0 || size_t(keyIndex) >= m_keys.size()) return span;
    span.begin = m_runs.data() + m_offsets[keyIndex];
    span.end = m_runs.data() + m_offsets[keyIndex + 1];
    span.pixels = m_pixels[keyIndex];
    return span;
}

CPartIndex::Span CPartIndex::RunsOfKey(int32_t key) const {
    return Runs(Find(key));
}

void CPartIndex::Build(const Dib& mask) {
    Clear();
    if (mask.IsEmpty()) return;
    const int w = mask.Width();
    const int h = mask.Height();

    // One pass in memory order: runs of equal pixels, each tagged with its key's index.
    std::vector<Run> runs;
    std::vector<int32_t> runKey;
    runs.reserve(size_t(h) * 4);
    runKey.reserve(size_t(h) * 4);
    std::unordered_map<int32_t, int32_t> lookup;
    int32_t lastKey = -1, lastIndex = -1;
    for (int row = 0; row < h; ++row) {
        const uint8_t* p = mask.Row(row);
        int x = 0;
        while (x < w) {
            const uint8_t b0 = p[3 * x], b1 = p[3 * x + 1], b2 = p[3 * x + 2];
            const int x0 = x++;
            // Masks are flat: compare four pixels (twelve bytes) at a time while they match.
            const uint8_t four[12] = {b0, b1, b2, b0, b1, b2, b0, b1, b2, b0, b1, b2};
            uint64_t head;
            uint32_t tail;
            std::memcpy(&head, four, 8);
            std::memcpy(&tail, four + 8, 4);
            while (x + 4 <= w) {
                uint64_t h8;
                uint32_t t4;
                std::memcpy(&h8, p + 3 * x, 8);
                std::memcpy(&t4, p + 3 * x + 8, 4);
                if (h8 != head || t4 != tail) break;
                x += 4;
            }
            while (x < w && p[3 * x] == b0 && p[3 * x + 1] == b1 && p[3 * x + 2] == b2)
                ++x;
            const int32_t key = (int32_t(b0) << 16) | (int32_t(b1) << 8) | int32_t(b2);
            if (key != lastKey) {
                auto [it, added] = lookup.try_emplace(key, int32_t(m_keys.size()));
                if (added) m_keys.push_back(key);
                lastKey = key;
                lastIndex = it->second;
            }
            runs.push_back({row, x0, x});
            runKey.push_back(lastIndex);
        }
    }

    // Group the runs by key, keeping memory order within each key.
    const size_t keyCount = m_keys.size();
    m_offsets.assign(keyCount + 1, 0);
    m_pixels.assign(keyCount, 0);
    for (size_t i = 0; i < runs.size(); ++i) {
        ++m_offsets[runKey[i] + 1];
        m_pixels[runKey[i]] += runs[i].x1 - runs[i].x0;
    }
    for (size_t k = 0; k < keyCount; ++k)
        m_offsets[k + 1] += m_offsets[k];
    m_runs.resize(runs.size());
    std::vector<int64_t> fill(m_offsets.begin(), m_offsets.end() - 1);
    for (size_t i = 0; i < runs.size(); ++i)
        m_runs[fill[runKey[i]]++] = runs[i];

    size_t slotCount = 16;
    while (slotCount < keyCount * 2)
        slotCount *= 2;
    m_slotKey.assign(slotCount, -1);
    m_slotIndex.assign(slotCount, -1);
    const uint32_t slotMask = uint32_t(slotCount - 1);
    for (size_t k = 0; k < keyCount; ++k) {
        uint32_t s = HashKey(m_keys[k]) & slotMask;
        while (m_slotKey[s] >= 0)
            s = (s + 1) & slotMask;
        m_slotKey[s] = m_keys[k];
        m_slotIndex[s] = int32_t(k);
    }
}

// ---------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------

CPaintCore::CPaintCore() {
    // Photographs are tens of megabytes and are replaced at every load. Served from
    // fresh mappings, each load would pay a page fault per 4 KB before a byte is
    // decoded; kept on the heap, the next picture reuses the pages of the last.
    static const bool heapTuned = [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    (void)heapTuned;
}

void CPaintCore::ReturnFreedMemory() {
    malloc_trim(0);
}

QString CPaintCore::MaskPathFor(const QString& photographPath) {
    // Replace the photograph's extension; the file may have been unpacked in any case.
    const int dot = photographPath.lastIndexOf(QLatin1Char('.'));
    const int slash = photographPath.lastIndexOf(QLatin1Char('/'));
    const QString stem = dot > slash ? photographPath.left(dot) : photographPath;
    const QString tiff = ResolvePathCase(stem + QStringLiteral(".ms2"));
    if (FileExists(tiff)) return tiff;
    return ResolvePathCase(stem + QStringLiteral(".msk"));
}

int CPaintCore::LoadImage(const QString& path, bool loadMask) {
    if (path.isEmpty()) return 0;
    // Plans and the main window hand back the lower-cased path we keep; the files
    // keep the case they were written with.
    const QString file = ResolvePathCase(path);
    if (!QFileInfo(file).isFile()) return 0;
    Dib photograph;
    if (HasExtension(file, QStringLiteral(".jpg"))) {
        // Painted through its mask pixel for pixel, so never scaled down to fit.
        if (JpgOpen(file, photograph, JpegScaling::FullSizeOnly) != 1 || photograph.IsEmpty()) return 0;
    } else if (HasExtension(file, QStringLiteral(".bmp"))) {
        if (!ReadBmpMask(photograph, file)) {
            ShowNotice(LookupString("IDS_PHOTO_DAMAGED"));
            return 0;
        }
    } else {
        return 0;
    }

    m_path = path.toLower();
    m_filePath = file;
    m_image = std::move(photograph);
    m_width = m_image.Width();
    m_height = m_image.Height();
    m_rowPadding = m_width % 4;
    if (!loadMask) return 1;

    const QString maskPath = MaskPathFor(file);
    Dib mask;
    // A mask of another size would be read outside its bounds: the readers refuse
    // one before decoding it, and it counts as missing.
    const QSize size(m_width, m_height);
    bool ok = ReadTiffMask(mask, maskPath, size) || ReadBmpMask(mask, maskPath, size);
    if (!ok) {
        mask.Clear();
        ShowNotice(QStringLiteral("%1\n%2").arg(LookupString("IDS_MASK_NOT_FOUND"), maskPath));
    }
    m_mask = std::move(mask);
    m_unpainted = m_image;
    brightness = 0;
    if (!BuildIndex()) ShowNotice(QStringLiteral("%1\n%2").arg(LookupString("IDS_MASK_NOT_FOUND"), maskPath));
    return 1;
}

bool CPaintCore::BuildIndex() {
    bool built = true;
    try {
        m_index.Build(m_mask);
    } catch (const std::bad_alloc&) {
        // A mask of noise has a run for nearly every pixel; without memory for them
        // it is no mask at all.
        m_index.Clear();
        m_mask.Clear();
        built = false;
    }
    InvalidateMeans();
    return built;
}

bool CPaintCore::SetPictures(Dib photograph, Dib mask) {
    m_image = std::move(photograph);
    m_width = m_image.Width();
    m_height = m_image.Height();
    m_rowPadding = m_width % 4;
    const bool fits = mask.Width() == m_width && mask.Height() == m_height;
    if (!fits) mask.Clear();
    m_mask = std::move(mask);
    m_unpainted = m_image;
    brightness = 0;
    return BuildIndex() && fits;
}

bool CPaintCore::SaveEditMask(const QString& path) {
    if (m_editMask.IsEmpty() || m_editMask.Width() != m_width || m_editMask.Height() != m_height)
        return false;
    if (!WriteTiffMask(m_editMask, path)) return false;
    m_mask = m_editMask;
    return BuildIndex();
}

int32_t CPaintCore::GetMaskKeyAt(int x, int y) const {
    if (m_mask.IsEmpty()) return 0;
    if (x < 0 || y < 0 || x >= m_mask.Width() || y >= m_mask.Height()) return -1;
    return MaskKeyOfPixel(m_mask.TopRow(y) + 3 * x);
}

std::vector<int32_t> CPaintCore::ScanMaskKeys() const {
    std::vector<int32_t> keys;
    keys.reserve(m_index.Keys().size());
    for (int32_t key : m_index.Keys()) {
        if (key == kNoPartKey || (key & 0xFFFF) == 0x0101) continue;
        keys.push_back(key);
    }
    return keys;
}

void CPaintCore::InvalidateMeans() {
    m_meanCache.assign(m_index.Keys().size(), std::numeric_limits<double>::quiet_NaN());
}

double CPaintCore::PartMean(int keyIndex) {
    double& cached = m_meanCache[keyIndex];
    if (!std::isnan(cached)) return cached;
    const CPartIndex::Span span = m_index.Runs(keyIndex);
    // Integer sums are exact, as the double sums they stand for are below 2^53.
    uint64_t sb = 0, sg = 0, sr = 0;
    for (const CPartIndex::Run* run = span.begin; run != span.end; ++run) {
        const uint8_t* p = m_unpainted.Row(run->row) + 3 * run->x0;
        for (int x = run->x0; x < run->x1; ++x, p += 3) {
            sb += p[0];
            sg += p[1];
            sr += p[2];
        }
    }
    const double inv = 1.0 / double(span.pixels);
    cached = (double(sb) * inv + double(sg) * inv + double(sr) * inv) * (1.0 / 3.0);
    return cached;
}

void CPaintCore::RestorePart(const CPartIndex::Span& span) {
    for (const CPartIndex::Run* run = span.begin; run != span.end; ++run) {
        const size_t offset = size_t(3) * run->x0;
        std::memcpy(m_image.Row(run->row) + offset, m_unpainted.Row(run->row) + offset,
                    size_t(3) * (run->x1 - run->x0));
    }
}

namespace {
// (B + G + R) / 3 for every sum 0..765.
struct Thirds {
    uint8_t value[766];
    Thirds() {
        for (int s = 0; s < 766; ++s)
            value[s] = uint8_t(s / 3);
    }
};
const Thirds kThirds;

// W for each grey level L: the level lifted so that the part's mean sits at 150, plus the offset.
void BuildLevelTable(double mean, int32_t offset, int table[256]) {
    const double lift = std::clamp(150.0 - mean, 0.0, 255.0);
    for (int level = 0; level < 256; ++level) {
        const int v = int(std::min(255.0, level + lift));
        int w = int(double(v) + offset - double(v) * 0.00392156862745098);
        table[level] = std::clamp(w, 0, 255);
    }
}

inline uint32_t Darken(int32_t color, int level) {
    const int b = std::max(0, GetBValue(color) + level - 255);
    const int g = std::max(0, GetGValue(color) + level - 255);
    const int r = std::max(0, GetRValue(color) + level - 255);
    return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16);
}

inline void Put(uint8_t* dst, uint32_t bgr) {
    dst[0] = uint8_t(bgr);
    dst[1] = uint8_t(bgr >> 8);
    dst[2] = uint8_t(bgr >> 16);
}

// Writes the run's pixels from `value(src)`; all but the last with one 4-byte store
// whose spare byte the next pixel overwrites.
template <typename Value> inline void WriteRun(uint8_t* dst, const uint8_t* src, int n, Value value) {
    for (; n > 1; --n, src += 3, dst += 3) {
        const uint32_t v = value(src);
        std::memcpy(dst, &v, 4);
    }
    if (n == 1) Put(dst, value(src));
}

} // namespace

void CPaintCore::SetPartColor(int32_t key, int32_t color) {
    partKey = key;
    paintColor = color;
    if (key == kNoPartKey) return;
    brightness = BrightnessOffset(color);
    PaintPartColor();
}

void CPaintCore::SetBrightness(int32_t offset, bool repaint, int32_t paintMode) {
    brightness = offset;
    if (!repaint) return;
    if (paintMode == 2)
        PaintPartPattern();
    else
        PaintPartColor();
}

void CPaintCore::PaintPartColor() {
    if (m_image.IsEmpty() || m_unpainted.IsEmpty() || m_mask.IsEmpty()) return;
    if (m_image.Width() != m_mask.Width() || m_image.Height() != m_mask.Height() ||
        m_unpainted.Width() != m_mask.Width() || m_unpainted.Height() != m_mask.Height())
        return;
    const int keyIndex = m_index.Find(partKey);
    const CPartIndex::Span span = m_index.Runs(keyIndex);
    if (span.empty()) return;
    if (paintColor == -1) {
        RestorePart(span);
        return;
    }
    int levels[256];
    BuildLevelTable(PartMean(keyIndex), brightness, levels);
    // The pixel's bytes follow from B + G + R alone.
    uint32_t bySum[766];
    for (int s = 0; s < 766; ++s)
        bySum[s] = Darken(paintColor, levels[kThirds.value[s]]);
    // One thread: the pass is bound by memory, and more threads only fought over it.
    for (const CPartIndex::Run* run = span.begin; run != span.end; ++run) {
        const uint8_t* src = m_unpainted.Row(run->row) + 3 * run->x0;
        uint8_t* dst = m_image.Row(run->row) + 3 * run->x0;
        int n = run->x1 - run->x0;
        // Four pixels are twelve bytes: three 4-byte loads and three 4-byte stores.
        for (; n >= 4; n -= 4, src += 12, dst += 12) {
            uint32_t w0, w1, w2;
            std::memcpy(&w0, src, 4);
            std::memcpy(&w1, src + 4, 4);
            std::memcpy(&w2, src + 8, 4);
            const uint32_t t0 = bySum[(w0 & 0xFF) + ((w0 >> 8) & 0xFF) + ((w0 >> 16) & 0xFF)];
            const uint32_t t1 = bySum[(w0 >> 24) + (w1 & 0xFF) + ((w1 >> 8) & 0xFF)];
            const uint32_t t2 = bySum[((w1 >> 16) & 0xFF) + (w1 >> 24) + (w2 & 0xFF)];
            const uint32_t t3 = bySum[((w2 >> 8) & 0xFF) + ((w2 >> 16) & 0xFF) + (w2 >> 24)];
            const uint32_t o0 = t0 | (t1 << 24), o1 = (t1 >> 8) | (t2 << 16), o2 = (t2 >> 16) | (t3 << 8);
            std::memcpy(dst, &o0, 4);
            std::memcpy(dst + 4, &o1, 4);
            std::memcpy(dst + 8, &o2, 4);
        }
        WriteRun(dst, src, n, [&bySum](const uint8_t* p) { return bySum[p[0] + p[1] + p[2]]; });
    }
}

void CPaintCore::PaintPartPattern() {
    if (m_image.IsEmpty() || m_unpainted.IsEmpty() || m_mask.IsEmpty()) return;
    if (m_image.Width() != m_mask.Width() || m_image.Height() != m_mask.Height() ||
        m_unpainted.Width() != m_mask.Width() || m_unpainted.Height() != m_mask.Height())
        return;
    if (m_texture.Width() != kTextureSize || m_texture.Height() != kTextureSize) return;
    const int keyIndex = m_index.Find(partKey);
    const CPartIndex::Span span = m_index.Runs(keyIndex);
    if (span.empty()) return;

    if (paintColor == -1) {
        RestorePart(span);
    } else {
        const double e = (std::abs(GetBValue(baseColor) - GetBValue(topColor)) / 255.0 +
                          std::abs(GetGValue(baseColor) - GetGValue(topColor)) / 255.0 +
                          std::abs(GetRValue(baseColor) - GetRValue(topColor)) / 255.0) *
                             100 * (1.0 / 3.0) +
                         10;
        int levels[256];
        BuildLevelTable(PartMean(keyIndex), brightness, levels);
        const int threshold = (int(textureHigh) + int(textureLow)) / 2;

        // One table row per texture value that occurs: the pixel's bytes by grey level.
        int rowOf[256];
        std::fill(std::begin(rowOf), std::end(rowOf), -1);
        int rows = 0;
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x) {
                const uint8_t t = m_texture.Row(y)[3 * x];
                if (rowOf[t] < 0) rowOf[t] = rows++;
            }
        std::vector<uint32_t> table(size_t(rows) * 256);
        for (int t = 0; t < 256; ++t) {
            if (rowOf[t] < 0) continue;
            const int o = 255 - t;
            const int32_t color = o < threshold ? baseColor : topColor;
            uint32_t* out = table.data() + size_t(rowOf[t]) * 256;
            for (int level = 0; level < 256; ++level) {
                const double x = std::clamp(levels[level] - e * 0.01 * o, 0.0, 255.0);
                out[level] = Darken(color, int(x));
            }
        }
        // The texture as table-row offsets, so the inner loop only adds.
        std::array<uint32_t, kTextureSize * kTextureSize> texRow;
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x)
                texRow[y * kTextureSize + x] = uint32_t(rowOf[m_texture.Row(y)[3 * x]]) * 256;

        const uint32_t* lookup = table.data();
        for (const CPartIndex::Run* run = span.begin; run != span.end; ++run) {
            const uint32_t* tex = texRow.data() + (run->row % kTextureSize) * kTextureSize;
            int tx = run->x0 % kTextureSize;
            WriteRun(m_image.Row(run->row) + 3 * run->x0, m_unpainted.Row(run->row) + 3 * run->x0,
                     run->x1 - run->x0, [&](const uint8_t* p) {
                         const uint32_t v = lookup[tex[tx] + kThirds.value[p[0] + p[1] + p[2]]];
                         if (++tx == kTextureSize) tx = 0;
                         return v;
                     });
        }
    }
    const bool shiftDown = m_shiftProbe && m_shiftProbe();
    if (!shiftDown) SmoothPart(m_image);
}

namespace {
// Every share of the 3 x 3 sum but the left neighbour's, for bytes i0..i1 of a row
// whose neighbours all exist. Nothing here depends on another byte's result, so
// the compiler may do it sixteen bytes at a time (integers only: exact either way).
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]] void
SmoothStatic(const uint8_t* __restrict below, const uint8_t* __restrict row, const uint8_t* __restrict above,
             uint16_t* __restrict out, int i0, int i1) {
    for (int i = i0; i < i1; ++i)
        out[i] = uint16_t(below[i - 3] + 2 * below[i] + below[i + 3] + 4 * row[i] + 2 * row[i + 3] +
                          above[i - 3] + 2 * above[i] + above[i + 3]);
}

// Smooths pixels x0..x1 of stored row y in place, left to right. `partial` holds at
// least 3 x width values.
void SmoothSpan(Dib& target, int y, int x0, int x1, uint16_t* partial) {
    const int w = target.Width();
    const int h = target.Height();
    uint8_t* row = target.Row(y);
    const uint8_t* below = y > 0 ? target.Row(y - 1) : nullptr;
    const uint8_t* above = y + 1 < h ? target.Row(y + 1) : nullptr;
    // At the edge a missing neighbour counts as the pixel itself.
    auto edgePixel = [&](int x) {
        uint8_t* px = row + 3 * x;
        for (int c = 0; c < 3; ++c) {
            const int self = px[c];
            auto at = [&](const uint8_t* r, int dx) -> int {
                const int nx = x + dx;
                if (!r || nx < 0 || nx >= w) return self;
                return r[3 * nx + c];
            };
            const int sum = at(below, -1) + 2 * at(below, 0) + at(below, 1) + 2 * at(row, -1) + 4 * self +
                            2 * at(row, 1) + at(above, -1) + 2 * at(above, 0) + at(above, 1);
            px[c] = uint8_t(sum / 16);
        }
    };
    int x = x0;
    if (!below || !above) {
        for (; x < x1; ++x)
            edgePixel(x);
        return;
    }
    if (x == 0) edgePixel(x++);
    const int innerEnd = std::min(x1, w - 1);
    if (x < innerEnd) {
        // In place, in memory order: the row below already holds its new values,
        // the pixel, its right neighbour and the row above still hold their old ones.
        const int i0 = 3 * x, i1 = 3 * innerEnd;
        SmoothStatic(below, row, above, partial, i0, i1);
        // The left neighbour's new bytes stay in registers from one pixel to the next.
        int left0 = row[i0 - 3], left1 = row[i0 - 2], left2 = row[i0 - 1];
        for (int i = i0; i < i1; i += 3) {
            left0 = (partial[i] + 2 * left0) >> 4;
            left1 = (partial[i + 1] + 2 * left1) >> 4;
            left2 = (partial[i + 2] + 2 * left2) >> 4;
            row[i] = uint8_t(left0);
            row[i + 1] = uint8_t(left1);
            row[i + 2] = uint8_t(left2);
        }
        x = innerEnd;
    }
    for (; x < x1; ++x)
        edgePixel(x);
}

} // namespace

void CPaintCore::SmoothPart(Dib& target) const {
    if (target.IsEmpty() || target.Width() != m_mask.Width() || target.Height() != m_mask.Height()) return;
    const CPartIndex::Span span = m_index.RunsOfKey(partKey);
    if (span.empty()) return;
    // One pass in memory order: each pixel needs the new values of the one before
    // it and of the row below, so the pass is not split over threads.
    std::vector<uint16_t> partial(size_t(target.Width()) * 3);
    for (const CPartIndex::Run* run = span.begin; run != span.end; ++run)
        SmoothSpan(target, run->row, run->x0, run->x1, partial.data());
}

QString CPaintCore::TexturePath(int number) {
    return ResolvePathCase(ProgramPath(QStringLiteral("Help/kuvio%1.bmp").arg(number + 1)));
}

namespace {
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

bool CPaintCore::LoadTexture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20)) return false;
    const QByteArray bytes = file.readAll();
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 54 || d[0] != 'B' || d[1] != 'M') return false;
    const uint32_t dataOffset = Le32(d + 10);
    const uint32_t headerSize = Le32(d + 14);
    const int32_t width = int32_t(Le32(d + 18));
    const int32_t height = int32_t(Le32(d + 22));
    if (headerSize < 40 || Le16(d + 26) != 1 || Le16(d + 28) != 24 || Le32(d + 30) != 0) return false;
    if (width != kTextureSize || (height != kTextureSize && height != -kTextureSize)) return false;
    const int stride = Dib::StrideFor(kTextureSize);
    if (dataOffset < 54 || qsizetype(dataOffset) + qsizetype(stride) * kTextureSize > size) return false;
    Dib texture(kTextureSize, kTextureSize);
    for (int i = 0; i < kTextureSize; ++i) {
        // Rows are stored bottom-up unless the height is negative.
        uint8_t* row = height > 0 ? texture.Row(i) : texture.TopRow(i);
        std::memcpy(row, d + dataOffset + size_t(i) * stride, size_t(stride));
    }
    m_texture = std::move(texture);
    return true;
}

bool CPaintCore::SetTexture(const Dib& texture) {
    if (texture.Width() != kTextureSize || texture.Height() != kTextureSize) return false;
    m_texture = texture;
    return true;
}

int32_t CPaintCore::SetPartPattern(int32_t key, int32_t base, int32_t top, int32_t number) {
    partKey = key;
    baseColor = base;
    topColor = top;
    if (number != patternIndex) {
        patternIndex = number;
        // A file that cannot be read keeps the texture we had.
        if (number >= 0 && number < kPatternCount) LoadTexture(TexturePath(number));
    }
    if (m_texture.IsEmpty()) return -1;
    int largest = 0, smallest = 255;
    for (int y = 0; y < m_texture.Height(); ++y) {
        const uint8_t* p = m_texture.Row(y);
        for (int x = 0; x < m_texture.Width(); ++x) {
            largest = std::max<int>(largest, p[3 * x]);
            smallest = std::min<int>(smallest, p[3 * x]);
        }
    }
    textureHigh = uint8_t(255 - largest);
    textureLow = uint8_t(255 - smallest);
    if (key == kNoPartKey) return paintColor;
    paintColor = PatternRepresentativeColor(base, top);
    brightness = BrightnessOffset(paintColor);
    PaintPartPattern();
    return paintColor;
}
