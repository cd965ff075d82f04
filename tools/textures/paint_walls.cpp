// Paints one part of a sample photograph (the part at a given point, or else the
// largest part) with each of the six pattern
// textures through CPaintCore, the way the paint view does, and saves the whole
// picture and a piece of it at full size as PNG files, to judge by eye whether a
// texture's 100-pixel repeat shows on a wall.
//
// It also prints the mean colour of the darkest and of the lightest tenth of the part's
// pixels, painted plainly in each of the two colours and in each pattern: a wash should
// lie between its two colours with the photograph's shading, not far below the top
// colour painted alone.
//
//   paint-walls <program folder> <photograph> <output folder> [x y [base top]]
//
// x y: a point of the part, from the picture's top left; base and top: the two
// colours as RRGGBB.
// Writes <output>/<name>_kuvio1.png .. _kuvio6.png and _kuvio1_crop.png .. (480 x 320
// around the middle of the part).
#include "app/core/paintcore.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// "RRGGBB" to the program's colour layout R | G << 8 | B << 16; -1 when malformed.
int32_t ParseColor(const QString& text) {
    bool ok = false;
    const uint32_t rgb = text.toUInt(&ok, 16);
    if (!ok || text.size() != 6) return -1;
    return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// Mean colour of the darkest and of the lightest tenth of the part's pixels in the painted
// photograph, by luma.
void PrintTenths(const char* what, const CPaintCore& core, int32_t key) {
    struct Px {
        int luma, r, g, b;
    };
    std::vector<Px> px;
    const CPartIndex::Span span = core.Index().RunsOfKey(key);
    for (const CPartIndex::Run* run = span.begin; run != span.end; ++run)
        for (int x = run->x0; x < run->x1; ++x) {
            const uint8_t* p = core.Image().Row(run->row) + 3 * x;
            px.push_back({p[2] * 299 + p[1] * 587 + p[0] * 114, p[2], p[1], p[0]});
        }
    std::sort(px.begin(), px.end(), [](const Px& a, const Px& b) { return a.luma < b.luma; });
    const size_t tenth = std::max<size_t>(1, px.size() / 10);
    auto mean = [&](size_t from) {
        double r = 0, g = 0, b = 0;
        for (size_t i = from; i < from + tenth; ++i)
            r += px[i].r, g += px[i].g, b += px[i].b;
        return QStringLiteral("%1, %2, %3")
            .arg(int(r / tenth + 0.5))
            .arg(int(g / tenth + 0.5))
            .arg(int(b / tenth + 0.5));
    };
    std::printf("  %-10s darkest tenth %-14s lightest tenth %s\n", what, qPrintable(mean(0)),
                qPrintable(mean(px.size() - tenth)));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "usage: paint-walls <program folder> <photograph> <output folder> [x y [base top]]\n");
        return 2;
    }
    SetProgramFolder(args[1]);
    const int32_t base = ParseColor(args.size() > 6 ? args[6] : QStringLiteral("E8DCC0"));
    const int32_t top = ParseColor(args.size() > 7 ? args[7] : QStringLiteral("B0704C"));
    if (base == -1 || top == -1) {
        std::fprintf(stderr, "colours are six hexadecimal digits, RRGGBB\n");
        return 2;
    }
    CPaintCore core;
    if (!core.LoadImage(args[2], true) || core.Index().IsEmpty()) {
        std::fprintf(stderr, "cannot read %s with its mask\n", qPrintable(args[2]));
        return 1;
    }
    // The wall: the part at the point, or the part with the most pixels.
    int32_t wall = -1;
    if (args.size() > 5) {
        wall = core.GetMaskKeyAt(args[4].toInt(), args[5].toInt());
        if (wall == kNoPartKey) wall = -1;
    } else {
        int64_t most = 0;
        for (int32_t key : core.ScanMaskKeys())
            if (core.Index().RunsOfKey(key).pixels > most)
                most = core.Index().RunsOfKey(key).pixels, wall = key;
    }
    const int64_t most = wall == -1 ? 0 : core.Index().RunsOfKey(wall).pixels;
    if (most == 0) {
        std::fprintf(stderr, "no part to paint there\n");
        return 1;
    }
    // Middle of the wall's pixels, for the full-size piece.
    double sx = 0, sy = 0;
    const CPartIndex::Span span = core.Index().RunsOfKey(wall);
    for (const CPartIndex::Run* r = span.begin; r != span.end; ++r) {
        const int n = r->x1 - r->x0;
        sx += n * (r->x0 + r->x1 - 1) / 2.0;
        sy += n * double(core.Height() - 1 - r->row);
    }
    const QRect piece(int(sx / most) - 240, int(sy / most) - 160, 480, 320);

    const QString name = QFileInfo(args[2]).completeBaseName();
    QDir().mkpath(args[3]);
    core.SetPartColor(wall, base);
    PrintTenths("base", core, wall);
    core.SetPartColor(wall, top);
    PrintTenths("top", core, wall);
    for (int number = 0; number < kPatternCount; ++number) {
        if (core.SetPartPattern(wall, base, top, number) == -1) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(CPaintCore::TexturePath(number)));
            return 1;
        }
        const QImage picture = core.Image().ToQImage();
        const QString stem = QStringLiteral("%1/%2_kuvio%3").arg(args[3], name).arg(number + 1);
        if (!picture.save(stem + QStringLiteral(".png")) ||
            !picture.copy(piece.intersected(picture.rect())).save(stem + QStringLiteral("_crop.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(stem));
            return 1;
        }
        std::printf("%s.png\n", qPrintable(stem));
        PrintTenths(qPrintable(QStringLiteral("kuvio%1").arg(number + 1)), core, wall);
    }
    return 0;
}
