// The pattern textures and previews shipped in data/Help. A texture is tiled over
// the photograph every 100 pixels, so it must wrap without a seam and hold no
// detail larger than a few pixels, or a painted wall shows the repeat. Each check
// is first shown to catch a texture that has the fault.
#include "app/core/paintcore.h"
#include "platform/colors.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace {

constexpr int N = kTextureSize;
// The pattern picture beside the pattern list is 40 x 26; the previews fill it at their own size.
constexpr int kPreviewWidth = 40;
constexpr int kPreviewHeight = 26;

QString HelpFile(const QString& name) {
    return QStringLiteral(PINTAVO_SOURCE_DIR "/data/Help/") + name;
}

// Texture values as the painting reads them: the first byte of each pixel, y from the bottom.
struct Texture {
    std::vector<int> v = std::vector<int>(N * N);
    int operator()(int x, int y) const { return v[((y % N + N) % N) * N + (x % N + N) % N]; }
};

Texture FromDib(const Dib& d) {
    Texture t;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            t.v[y * N + x] = d.Row(y)[3 * x];
    return t;
}

Texture Make(const std::function<double(int, int)>& f) {
    Texture t;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            t.v[y * N + x] = std::clamp(int(std::lround(f(x, y))), 0, 255);
    return t;
}

Texture Shipped(int number) {
    CPaintCore core;
    EXPECT_TRUE(core.LoadTexture(HelpFile(QStringLiteral("kuvio%1.bmp").arg(number))))
        << "kuvio" << number << ".bmp is not a 100 x 100 24-bit BMP";
    return core.Texture().IsEmpty() ? Texture{} : FromDib(core.Texture());
}

// Seam check along one axis: the mean step across the wrap edge (last column to
// first, or last row to first) against the 99 steps between neighbouring inside
// columns (rows). A seam is a step well outside their spread.
struct SeamResult {
    double wrap, insideMean, insideSd;
    bool Seamless() const { return wrap <= insideMean + 3 * insideSd + 1; }
};

SeamResult Seam(const Texture& t, bool across) {
    auto step = [&](int i) {
        double sum = 0;
        for (int j = 0; j < N; ++j)
            sum += across ? std::abs(t(i + 1, j) - t(i, j)) : std::abs(t(j, i + 1) - t(j, i));
        return sum / N;
    };
    double sum = 0, sq = 0;
    for (int i = 0; i < N - 1; ++i) {
        const double s = step(i);
        sum += s;
        sq += s * s;
    }
    const double mean = sum / (N - 1);
    return {step(N - 1), mean, std::sqrt(std::max(0.0, sq / (N - 1) - mean * mean))};
}

// Low-frequency check: over 10 x 10 blocks (on two grids, offset by half a block),
// how much the block means and the blocks' share of the top colour vary. Fine
// detail averages out within a block; blotches do not.
struct BlockResult {
    double pixelSd = 0, blockMeanSd = 0, topShare = 0, blockShareSd = 0;
};

BlockResult Blocks(const Texture& t) {
    int largest = 0, smallest = 255;
    double sum = 0, sq = 0;
    for (int v : t.v) {
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
        sum += v;
        sq += double(v) * v;
    }
    // As the painting splits: o = 255 - T takes the top colour from the middle of o's range.
    const int threshold = ((255 - largest) + (255 - smallest)) / 2;
    auto top = [&](int x, int y) { return 255 - t(x, y) >= threshold ? 1 : 0; };
    BlockResult r;
    const double mean = sum / (N * N);
    r.pixelSd = std::sqrt(std::max(0.0, sq / (N * N) - mean * mean));
    double share = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            share += top(x, y);
    r.topShare = share / (N * N);
    double meanSq = 0, shareSq = 0;
    int blocks = 0;
    for (int offset : {0, 5})
        for (int by = 0; by < N; by += 10)
            for (int bx = 0; bx < N; bx += 10) {
                double m = 0, s = 0;
                for (int y = by + offset; y < by + offset + 10; ++y)
                    for (int x = bx + offset; x < bx + offset + 10; ++x) {
                        m += t(x, y);
                        s += top(x, y);
                    }
                m /= 100;
                s /= 100;
                meanSq += (m - mean) * (m - mean);
                shareSq += (s - r.topShare) * (s - r.topShare);
                ++blocks;
            }
    r.blockMeanSd = std::sqrt(meanSq / blocks);
    r.blockShareSd = std::sqrt(shareSq / blocks);
    return r;
}

// Detail no larger than a few pixels: block means vary at most a fifth as much as
// single pixels do (independent pixels give a tenth), and the top colour's share
// of a block stays within a few pixels of its share of the whole texture.
bool FineGrained(const BlockResult& r) {
    return r.blockMeanSd <= 0.2 * r.pixelSd && r.blockShareSd <= 0.09;
}

// Periodic fine noise from a hashed lattice: every pixel on its own, wraps at N.
double Hash(int x, int y) {
    uint32_t h = uint32_t((x % N + N) % N) * 73856093u ^ uint32_t((y % N + N) % N) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

TEST(PatternTextures, ChecksCatchSeamsAndBlotches) {
    const Texture fine = Make([](int x, int y) { return 60 + 190 * Hash(x, y); });
    EXPECT_TRUE(Seam(fine, true).Seamless());
    EXPECT_TRUE(Seam(fine, false).Seamless());
    EXPECT_TRUE(FineGrained(Blocks(fine)));

    // Fine noise cut from a larger field: the wrap edge joins unrelated pixels, but
    // so do all neighbours, so nothing shows. A ramp cut short does show.
    const Texture ramp = Make([](int x, int y) { return 60 + 1.9 * x + 10 * Hash(x, y); });
    EXPECT_FALSE(Seam(ramp, true).Seamless());
    EXPECT_TRUE(Seam(ramp, false).Seamless());
    // Smooth noise that is not periodic: seams on both axes.
    const Texture cut = Make([](int x, int y) {
        return 155 + 60 * std::sin(x * 0.09 + 1) + 30 * std::sin(y * 0.07 + 0.3 * x * 0.05);
    });
    EXPECT_FALSE(Seam(cut, true).Seamless());
    EXPECT_FALSE(Seam(cut, false).Seamless());

    // Periodic but blotchy: wraps cleanly, yet half the tile is dark and half light.
    const Texture camouflage = Make([](int x, int y) {
        return 155 + 70 * std::sin(2 * std::numbers::pi * x / N) * std::cos(2 * std::numbers::pi * y / N) +
               25 * Hash(x, y);
    });
    EXPECT_TRUE(Seam(camouflage, true).Seamless());
    EXPECT_TRUE(Seam(camouflage, false).Seamless());
    EXPECT_FALSE(FineGrained(Blocks(camouflage)));
    // Fine dots whose density changes across the tile: the block shares give it away.
    const Texture drifting = Make([](int x, int y) { return Hash(x, y) < 0.1 + 0.4 * x / N ? 60 : 250; });
    EXPECT_FALSE(FineGrained(Blocks(drifting)));
}

TEST(PatternTextures, ShippedTexturesWrapAndHoldOnlyFineDetail) {
    for (int number = 1; number <= kPatternCount; ++number) {
        SCOPED_TRACE(testing::Message() << "kuvio" << number << ".bmp");
        const Texture t = Shipped(number);
        for (bool across : {true, false}) {
            const SeamResult s = Seam(t, across);
            EXPECT_TRUE(s.Seamless()) << (across ? "columns" : "rows") << ": wrap step " << s.wrap
                                      << ", inside steps " << s.insideMean << " +- " << s.insideSd;
        }
        const BlockResult b = Blocks(t);
        EXPECT_TRUE(FineGrained(b)) << "pixel deviation " << b.pixelSd << ", block mean deviation "
                                    << b.blockMeanSd << ", block top-colour share deviation "
                                    << b.blockShareSd;
        // Both colours of the pattern show on the wall.
        EXPECT_GE(b.topShare, 0.1);
        EXPECT_LE(b.topShare, 0.6);
    }
}

// Mean colour of the darkest tenth of a part's pixels, by luma.
std::vector<int> DarkestTenth(const CPaintCore& core, int32_t key) {
    std::vector<int32_t> px;
    const CPartIndex::Span span = core.Index().RunsOfKey(key);
    for (const CPartIndex::Run* run = span.begin; run != span.end; ++run)
        for (int x = run->x0; x < run->x1; ++x) {
            const uint8_t* p = core.Image().Row(run->row) + 3 * x;
            px.push_back(MakeRgb(p[2], p[1], p[0]));
        }
    auto luma = [](int32_t c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114; };
    std::sort(px.begin(), px.end(), [&](int32_t a, int32_t b) { return luma(a) < luma(b); });
    const size_t tenth = std::max<size_t>(1, px.size() / 10);
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < tenth; ++i) {
        sum[0] += GetRValue(px[i]);
        sum[1] += GetGValue(px[i]);
        sum[2] += GetBValue(px[i]);
    }
    return {int(sum[0] / tenth + 0.5), int(sum[1] / tenth + 0.5), int(sum[2] / tenth + 0.5)};
}

// A wash shows its two colours with the photograph's shading: where a texture is dark it
// deepens the top colour a little, never towards black. The walls of a sample house are
// painted with each shipped texture, as the paint view does, and with the top colour
// alone: the darkest tenth of the wash lies no more than 12 levels below the darkest
// tenth of the plain top colour in any channel. The first pair is a wall that came out
// near black (darkest tenth 24, 29, 33 against 36, 56, 66 painted plainly).
TEST(PatternTextures, TheDarkestTenthOfAWashIsTheTopColoursShade) {
    constexpr int32_t kWalls = MakeRgb(255, 0, 0);
    const QString photograph = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples/plaster_house.jpg");
    const struct {
        int32_t base, top;
    } pairs[] = {{MakeRgb(232, 220, 192), MakeRgb(110, 130, 140)},
                 {MakeRgb(242, 238, 228), MakeRgb(140, 58, 46)},
                 {MakeRgb(255, 255, 255), MakeRgb(90, 90, 90)}};
    CPaintCore core;
    ASSERT_EQ(core.LoadImage(photograph, true), 1);
    ASSERT_GT(core.Index().RunsOfKey(kWalls).pixels, 10000);
    for (const auto& pair : pairs) {
        core.SetPartColor(kWalls, pair.top);
        const std::vector<int> plain = DarkestTenth(core, kWalls);
        for (int number = 1; number <= kPatternCount; ++number) {
            SCOPED_TRACE(testing::Message() << "kuvio" << number << ".bmp, top colour " << GetRValue(pair.top)
                                            << ", " << GetGValue(pair.top) << ", " << GetBValue(pair.top));
            ASSERT_TRUE(core.LoadTexture(HelpFile(QStringLiteral("kuvio%1.bmp").arg(number))));
            core.patternIndex = 9; // the texture is in place: nothing more is read
            ASSERT_NE(core.SetPartPattern(kWalls, pair.base, pair.top, 9), -1);
            const std::vector<int> wash = DarkestTenth(core, kWalls);
            for (int c = 0; c < 3; ++c)
                EXPECT_GE(wash[size_t(c)], plain[size_t(c)] - 12)
                    << "channel " << c << ": wash " << wash[0] << ", " << wash[1] << ", " << wash[2]
                    << "; top colour alone " << plain[0] << ", " << plain[1] << ", " << plain[2];
        }
    }
}

TEST(PatternTextures, EveryPreviewIsShippedAtThePictureSize) {
    for (int number = 1; number <= kPatternCount; ++number) {
        SCOPED_TRACE(testing::Message() << "kuvio" << number << "_sm.bmp");
        const QString path = HelpFile(QStringLiteral("kuvio%1_sm.bmp").arg(number));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(30);
        ASSERT_EQ(head.size(), 30);
        EXPECT_TRUE(head.startsWith("BM"));
        EXPECT_EQ(uint8_t(head[28]), 24) << "not a 24-bit BMP";
        const QImage preview(path);
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview.size(), QSize(kPreviewWidth, kPreviewHeight));
        // The preview is a piece of its texture at the texture's own scale, with the
        // texture's narrow range spread so that the marks show: one non-decreasing
        // mapping takes every texture value to its preview value.
        const Texture t = Shipped(number);
        std::map<int, std::set<int>> shownAs;
        for (int y = 0; y < kPreviewHeight; ++y)
            for (int x = 0; x < kPreviewWidth; ++x)
                shownAs[t(x, N - 1 - y)].insert(qBlue(preview.pixel(x, y)));
        int last = -1;
        for (const auto& [value, shown] : shownAs) {
            EXPECT_EQ(shown.size(), 1u) << "texture value " << value << " shown in several greys";
            EXPECT_GE(*shown.begin(), last)
                << "texture value " << value << " shown lighter than a lighter one";
            last = *shown.rbegin();
        }
        ASSERT_FALSE(shownAs.empty());
        EXPECT_GE(*shownAs.rbegin()->second.begin() - *shownAs.begin()->second.begin(), 120)
            << "the preview's marks are too faint to see";
    }
}

} // namespace
