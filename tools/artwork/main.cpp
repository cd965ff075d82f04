// Draws every bitmap of the program as one set: teal tiles with white pictograms
// for the tool buttons, light pills for the wizard buttons, and the pictures,
// logos, strips and the background texture. Output goes into resources/.
//
// Button bitmaps use magenta 0xFF00FF for "transparent"; their anti-aliased
// edges are blended over the window grey 0xD1D1D1 first, so no pink fringe
// shows when the magenta is keyed out.
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Root folder for the output. main sets it once before the first Save, and Save puts it in front
// of each relative path, so nothing may be saved before that assignment.
QString g_out;

const QColor kTealLight(0x36, 0x9A, 0xA8);
const QColor kTealDark(0x1F, 0x6E, 0x7C);
// Tile uses the two pressed shades the other way up from the normal ones: the dark shade sits at
// the top of the gradient and the lighter one at the bottom, which makes the tile look sunk in.
// The dark shade also serves as the tile and disc outline.
const QColor kTealPressLight(0x1F, 0x6A, 0x77);
const QColor kTealPressDark(0x14, 0x4B, 0x55);
const QColor kGreyLight(0xBE, 0xBE, 0xBE);
const QColor kGreyDark(0xA6, 0xA6, 0xA6);
// Flatten blends button edges over this grey, and several opaque pictures use it as their fill. If
// the two uses drift apart, buttons and pictures no longer share one backdrop.
const QColor kWindowGrey(0xD1, 0xD1, 0xD1);
const QColor kMagenta(0xFF, 0x00, 0xFF);
// Paint chips used inside pictograms.
const QColor kChipRed(0xD9, 0x4F, 0x3D), kChipYellow(0xF2, 0xC1, 0x4E), kChipBlue(0x3F, 0x7F, 0xD0),
    kChipGreen(0x6B, 0xB3, 0x5A);

// Tile turns this into a gradient, an outline, an optional highlight and the ink of the pictogram.
// Disabled also switches the paint colours inside the pictogram off.
enum class State { Normal, Pressed, Disabled };

// Transparent pixels become `key`; partly covered ones are blended over `under`.
QImage Flatten(const QImage& argb, const QColor& under, const QColor& key) {
    // RGB32 stores one QRgb per pixel, which is what makes the scan line cast below valid. Every
    // pixel is written in the loop, so the uninitialised buffer needs no fill.
    QImage out(argb.size(), QImage::Format_RGB32);
    // The images from Blank are premultiplied. They are converted to plain ARGB here because mix
    // multiplies by alpha itself; with premultiplied input alpha would count twice and the edges
    // would come out too dark.
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Coverage below 8 of 255, about 3 percent, counts as empty. A pixel with alpha 7
            // becomes the key colour, while one with alpha 8 is blended and stays visible as a
            // shade very close to the backdrop.
            if (a < 8) {
                o[x] = key.rgb();
                continue;
            }
            // Integer source-over for one channel; the result stays within 0 to 255 and alpha 255
            // gives back the source value exactly. White at alpha 128 over 0xD1 gives (255 * 128 +
            // 209 * 127) / 255 = 232.
            auto mix = [a](int s, int d) { return (s * a + d * (255 - a)) / 255; };
            o[x] = qRgb(mix(qRed(in[x]), under.red()), mix(qGreen(in[x]), under.green()),
                        mix(qBlue(in[x]), under.blue()));
            // Never produce the key colour by accident.
            if (o[x] == key.rgb()) o[x] = qRgb(0xFE, 0, 0xFE);
        }
    }
    return out;
}

// The suffix of rel decides the file format, since QImage::save picks its writer from it. Missing
// folders are created first. A failed write is reported on stderr and the run goes on with the
// next picture.
void Save(const QImage& img, const QString& rel) {
    const QString path = g_out + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage out = img;
    // Bitmaps are written as 24-bit RGB without an alpha channel, so any transparency has to be
    // turned into a key colour by Flatten beforehand. Files with another suffix, such as the PNG
    // icon and cursor, keep their alpha.
    if (rel.endsWith(QLatin1String(".bmp"))) out = img.convertToFormat(QImage::Format_RGB888);
    if (!out.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is what makes the canvas transparent.
    // Flatten later relies on alpha 0 wherever nothing was drawn.
    img.fill(Qt::transparent);
    return img;
}

// Render hints belong to one painter and not to the image, so each new painter that draws shapes
// or text has to be passed through here again.
void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// ---- pictograms, drawn in a 100 x 100 box ----

using Glyph = std::function<void(QPainter&, const QColor& ink, bool colourful)>;

// The width is in units of the 100 x 100 box and is scaled along with the drawing. On a 48 pixel
// tile the scale is 0.3168, so a width of 6 comes out at about 1.9 pixels.
QPen Ink(const QColor& c, double w = 7) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws one paint card. Without colour the fill is transparent, so where two cards overlap the
// outline of the lower one shows through. Pen and brush stay changed afterwards, and callers set
// their own before drawing on.
void Chip(QPainter& p, const QRectF& r, const QColor& c, bool colourful, const QColor& ink) {
    p.setPen(QPen(ink, 4));
    p.setBrush(colourful ? c : Qt::transparent);
    p.drawRoundedRect(r, 5, 5);
}

// Draws a framed landscape into any box, so other glyphs can reuse it at different sizes. The
// peaks are fractions of the box, while the 6 unit margin at the foot is fixed. On return the pen
// is off and the brush holds the ink.
void GlyphPhoto(QPainter& p, const QColor& ink, double x, double y, double w, double h) {
    p.setPen(Ink(ink, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(x, y, w, h), 5, 5);
    QPainterPath m;
    m.moveTo(x + 6, y + h - 6);
    m.lineTo(x + w * 0.38, y + h * 0.42);
    m.lineTo(x + w * 0.58, y + h * 0.66);
    m.lineTo(x + w * 0.72, y + h * 0.52);
    m.lineTo(x + w - 6, y + h - 6);
    m.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(m);
    // Both radii come from the width, so the sun stays round in a box that is not square. With a
    // width of 76 the radius is about 6.
    p.drawEllipse(QPointF(x + w * 0.74, y + h * 0.28), w * 0.08, w * 0.08);
}

// Pen, brush and transform are saved and restored, and the clip is left alone. Callers can
// therefore set a clip and call this twice with different wall colours to get a house painted on
// one half.
void GlyphHouse(QPainter& p, const QColor& ink, const QColor& wall, bool fillWall, double s = 1.0) {
    p.save();
    // Moving the origin to (50, 54), scaling and moving back scales the house about that point, so
    // it shrinks or grows in place. With s = 1 the three steps cancel out.
    p.translate(50, 54);
    p.scale(s, s);
    p.translate(-50, -54);
    QPainterPath roof;
    roof.moveTo(14, 48);
    roof.lineTo(50, 16);
    roof.lineTo(86, 48);
    p.setPen(Ink(ink, 8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    p.setPen(Ink(ink, 6));
    p.setBrush(fillWall ? wall : Qt::transparent);
    p.drawRect(QRectF(24, 46, 52, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(44, 62, 13, 22));
    p.restore();
}

// Turns a pictogram name into a drawing function. The function expects a painter already scaled so
// that the picture area is 0 to 100 on both axes, draws lines in ink, and uses paint colours where
// it has them if colourful is set. Most glyphs leave pen and brush changed, so a caller that draws
// on must set them again or wrap the call in save and restore.
Glyph Named(const QString& name) {
    if (name == "images")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(26, 14, 62, 46), 5, 5);
            GlyphPhoto(p, ink, 12, 32, 64, 52);
        };
    if (name == "paint" || name == "roller")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            p.setPen(Ink(ink, 5));
            p.setBrush(colourful ? QColor(kChipYellow) : ink);
            p.drawRoundedRect(QRectF(14, 14, 62, 24), 7, 7);
            QPainterPath h;
            h.moveTo(76, 26);
            h.lineTo(86, 26);
            h.lineTo(86, 48);
            h.lineTo(50, 52);
            h.lineTo(50, 62);
            p.setBrush(Qt::NoBrush);
            p.setPen(Ink(ink, 6));
            p.drawPath(h);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(43, 60, 14, 28), 4, 4);
        };
    if (name == "print")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(30, 14, 40, 22));
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(12, 36, 76, 32), 6, 6);
            p.setBrush(Qt::NoBrush);
            QPainterPath sheet;
            sheet.addRect(QRectF(30, 56, 40, 30));
            p.fillPath(sheet, Qt::white);
            p.drawPath(sheet);
            p.drawLine(QPointF(38, 68), QPointF(62, 68));
            p.drawLine(QPointF(38, 78), QPointF(56, 78));
        };
    if (name == "help")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 7));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(50, 50), 36, 36);
            QFont f(QStringLiteral("Liberation Sans"));
            // A pixel size is subject to the painter's scale like any other length, so the
            // question mark keeps its proportion to the circle at each tile size. A point size
            // would also depend on the resolution of the image.
            f.setPixelSize(52);
            f.setBold(true);
            p.setFont(f);
            p.setPen(ink);
            p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
        };
    if (name == "samples")
        return
            [](QPainter& p, const QColor& ink, bool colourful) { GlyphHouse(p, ink, kChipRed, colourful); };
    if (name == "after")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            GlyphHouse(p, ink, kChipYellow, colourful);
        };
    if (name == "beforeafter")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            // The grey house is drawn whole, then the right half is painted over in blue through a
            // clip. Without colour the second step is skipped and both halves stay grey, leaving
            // the dashed line as the divider.
            GlyphHouse(p, ink, QColor(0xE0, 0xE0, 0xE0), true);
            if (colourful) {
                p.save();
                // The clip is given in box coordinates and therefore scales with the glyph. It
                // sits inside save and restore so that it does not cut the dashed line drawn next,
                // which is centred on the clip edge.
                p.setClipRect(QRectF(50, 0, 50, 100));
                GlyphHouse(p, ink, kChipBlue, true);
                p.restore();
            }
            p.setPen(QPen(ink, 3, Qt::DashLine));
            p.drawLine(QPointF(50, 8), QPointF(50, 94));
        };
    if (name == "photo")
        return [](QPainter& p, const QColor& ink, bool) { GlyphPhoto(p, ink, 12, 20, 76, 60); };
    if (name == "camera")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(10, 30, 80, 52), 8, 8);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(34, 20, 28, 12), 3, 3);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(50, 56), 16, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(50, 56), 7, 7);
            p.drawEllipse(QPointF(78, 42), 4, 4);
        };
    if (name == "cards")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            const QColor chips[3] = {kChipBlue, kChipYellow, kChipRed};
            for (int i = 0; i < 3; ++i) {
                p.save();
                // The cards turn about their common foot at (30, 86). The angles are -28, -4 and
                // 20 degrees, clockwise being positive because y points down, and later cards
                // cover earlier ones. The pin is drawn after the loop in unrotated coordinates, so
                // it lies on top of the fan.
                p.translate(30, 86);
                p.rotate(-28 + 24 * i);
                Chip(p, QRectF(-11, -72, 24, 72), chips[i], colourful, ink);
                p.restore();
            }
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(30, 80), 5, 5);
        };
    if (name == "combos")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            Chip(p, QRectF(14, 18, 44, 56), kChipGreen, colourful, ink);
            Chip(p, QRectF(42, 30, 44, 56), kChipYellow, colourful, ink);
        };
    if (name == "wash")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            p.setPen(Ink(ink, 5));
            p.setBrush(colourful ? kChipBlue.lighter(130) : Qt::transparent);
            p.drawRoundedRect(QRectF(14, 14, 72, 72), 8, 8);
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 4; ++i) {
                QPainterPath w;
                // The four waves start at y = 28, 42, 56 and 70. Each is two joined curves that
                // begin and end on that height, which keeps them evenly spaced inside the square
                // from 14 to 86.
                const double y = 28 + 14 * i;
                w.moveTo(22, y);
                w.cubicTo(36, y - 8, 44, y + 8, 56, y);
                w.cubicTo(66, y - 8, 72, y + 6, 78, y);
                p.drawPath(w);
            }
        };
    if (name == "search")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            p.setPen(Ink(ink, 8));
            p.setBrush(colourful ? kChipRed : Qt::transparent);
            p.drawEllipse(QPointF(42, 42), 24, 24);
            p.setPen(Ink(ink, 12));
            // The handle starts at the rim of the lens: with centre 42 and radius 24 the circle
            // crosses the diagonal at 42 + 24 * 0.707, about 59. If the lens is moved or resized,
            // this point has to follow.
            p.drawLine(QPointF(60, 60), QPointF(84, 84));
        };
    if (name == "save")
        return [](QPainter& p, const QColor& ink, bool) {
            QPainterPath d;
            d.moveTo(16, 14);
            d.lineTo(72, 14);
            d.lineTo(86, 28);
            d.lineTo(86, 86);
            d.lineTo(16, 86);
            d.closeSubpath();
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            p.drawPath(d);
            p.setBrush(ink);
            p.drawRect(QRectF(30, 14, 34, 20));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(28, 52, 46, 34), 3, 3);
        };
    if (name == "undo")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 9));
            // QPainter fills an open path as if it were closed, so the brush has to be off here or
            // the curved shaft would become a solid shape. The same holds for the other open paths
            // in these glyphs.
            p.setBrush(Qt::NoBrush);
            QPainterPath a;
            a.moveTo(30, 42);
            a.lineTo(64, 42);
            a.cubicTo(92, 42, 92, 82, 64, 82);
            a.lineTo(40, 82);
            p.drawPath(a);
            // The solid head is drawn after the shaft and covers its start. The shaft begins at x
            // = 30 and the head reaches from 12 to 36, so no round line end shows in between.
            QPainterPath head;
            head.moveTo(12, 42);
            head.lineTo(36, 22);
            head.lineTo(36, 62);
            head.closeSubpath();
            p.setPen(Ink(ink, 4));
            p.setBrush(ink);
            p.drawPath(head);
        };
    if (name == "restore")
        return [](QPainter& p, const QColor& ink, bool) {
            GlyphPhoto(p, ink, 10, 10, 60, 48);
            p.setPen(Ink(ink, 7));
            p.setBrush(Qt::NoBrush);
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
            // starts at 60 degrees, about (76, 49), and runs 270 degrees round; the arrowhead
            // below is placed over that starting point.
            p.drawArc(QRectF(46, 46, 40, 40), 60 * 16, 270 * 16);
            QPainterPath head;
            head.moveTo(78, 38);
            head.lineTo(92, 52);
            head.lineTo(74, 56);
            head.closeSubpath();
            p.setBrush(ink);
            p.setPen(Ink(ink, 3));
            p.drawPath(head);
        };
    if (name == "polygon")
        return [](QPainter& p, const QColor& ink, bool) {
            const QPointF pts[5] = {{18, 30}, {58, 14}, {86, 44}, {66, 84}, {22, 74}};
            p.setPen(QPen(ink, 5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(pts, 5);
            p.setPen(Ink(ink, 3));
            p.setBrush(ink);
            // Each corner handle is a 12 unit square shifted by half its size, so it is centred on
            // its point. The handles come after the dashed outline and cover it at the corners.
            for (const QPointF& pt : pts)
                p.drawRect(QRectF(pt.x() - 6, pt.y() - 6, 12, 12));
        };
    if (name == "gear")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            // Eight teeth, 45 degrees apart, each reaching from radius 22 to 42. The ring drawn
            // afterwards has radius 22 and a 12 unit pen, so it covers 16 to 28 and joins onto the
            // inner ends of the teeth, leaving a hole of radius 16.
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(50, 50);
                p.rotate(45 * i);
                p.drawRoundedRect(QRectF(-8, -42, 16, 20), 3, 3);
                p.restore();
            }
            p.setPen(Ink(ink, 12));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(50, 50), 22, 22);
        };
    if (name == "newproject" || name == "newplan" || name == "folder" || name == "more")
        return [name](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            if (name == "newproject" || name == "folder") {
                QPainterPath f;
                f.moveTo(10, 24);
                f.lineTo(36, 24);
                f.lineTo(44, 32);
                f.lineTo(88, 32);
                f.lineTo(88, 80);
                f.lineTo(10, 80);
                f.closeSubpath();
                p.drawPath(f);
            } else if (name == "newplan") {
                QPainterPath d;
                d.moveTo(20, 10);
                d.lineTo(60, 10);
                d.lineTo(78, 28);
                d.lineTo(78, 90);
                d.lineTo(20, 90);
                d.closeSubpath();
                p.drawPath(d);
            } else {
                GlyphPhoto(p, ink, 10, 16, 58, 46);
            }
            if (name != "folder") {
                p.setPen(Ink(ink, 9));
                // Centre of the plus sign. For the sheet, which spans x = 20 to 78, the middle is
                // 49; for the folder and the photo the sign goes to the lower right. The plain
                // folder skips this block, which is its one difference from the new project
                // picture.
                const QPointF c = name == "newplan" ? QPointF(49, 56) : QPointF(70, 70);
                p.drawLine(c + QPointF(-13, 0), c + QPointF(13, 0));
                p.drawLine(c + QPointF(0, -13), c + QPointF(0, 13));
            }
        };
    if (name == "delete")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(16, 26), QPointF(84, 26));
            p.drawRect(QRectF(38, 12, 24, 14));
            QPainterPath b;
            b.moveTo(24, 30);
            b.lineTo(30, 88);
            b.lineTo(70, 88);
            b.lineTo(76, 30);
            p.drawPath(b);
            for (int x : {40, 50, 60})
                p.drawLine(QPointF(x, 42), QPointF(x, 76));
        };
    if (name == "scan" || name == "scanner")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(10, 46, 80, 34), 6, 6);
            p.setBrush(ink);
            p.drawRect(QRectF(10, 38, 80, 8));
            p.setPen(Ink(ink, 5));
            p.drawLine(QPointF(22, 62), QPointF(66, 62));
            // The small dot takes its ink fill from the brush set for the plate above; just the
            // pen is switched off. Changing the brush in between would change the dot too.
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(78, 68), 4, 4);
            p.setPen(Ink(ink, 5));
            p.setBrush(Qt::NoBrush);
            QPainterPath lid;
            lid.moveTo(14, 36);
            lid.lineTo(30, 14);
            lid.lineTo(84, 14);
            p.drawPath(lid);
        };
    if (name == "products")
        return [](QPainter& p, const QColor& ink, bool colourful) {
            p.setPen(Ink(ink, 5));
            p.setBrush(colourful ? kChipGreen : Qt::transparent);
            p.drawRoundedRect(QRectF(12, 30, 44, 54), 5, 5);
            p.setBrush(Qt::NoBrush);
            // The bag handle is the upper half of an ellipse, 0 to 180 degrees in sixteenths. Its
            // box is centred on y = 29, so both ends meet the top of the bag at y = 30.
            p.drawArc(QRectF(18, 14, 32, 30), 0, 180 * 16);
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(66, 38 + 18 * i), QPointF(90, 38 + 18 * i));
        };
    if (name == "send")
        return [](QPainter& p, const QColor& ink, bool) {
            QPainterPath plane;
            plane.moveTo(10, 48);
            plane.lineTo(90, 14);
            plane.lineTo(66, 88);
            plane.lineTo(46, 60);
            plane.closeSubpath();
            p.setPen(Ink(ink, 5));
            p.setBrush(ink);
            p.drawPath(plane);
            // The fold is a translucent black and not the ink, because the plane is already filled
            // with ink and a line in the same colour would vanish.
            p.setPen(Ink(QColor(0, 0, 0, 70), 4));
            p.drawLine(QPointF(46, 60), QPointF(90, 14));
        };
    if (name == "copy")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(14, 12, 46, 58), 4, 4);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(38, 32, 48, 58), 4, 4);
        };
    if (name == "left" || name == "right")
        return [name](QPainter& p, const QColor& ink, bool) {
            p.save();
            if (name == "left") {
                // Mirrors the right arrow: after the shift and the negative scale a point x lands
                // at 100 - x, so the tip goes from 78 to 22. One set of coordinates thus serves
                // both directions, and the restore at the end undoes the flip for the caller.
                p.translate(100, 0);
                p.scale(-1, 1);
            }
            p.setPen(Ink(ink, 12));
            p.drawLine(QPointF(20, 50), QPointF(74, 50));
            p.drawLine(QPointF(52, 26), QPointF(78, 50));
            p.drawLine(QPointF(52, 74), QPointF(78, 50));
            p.restore();
        };
    if (name == "cancel")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 12));
            p.drawLine(QPointF(28, 28), QPointF(72, 72));
            p.drawLine(QPointF(72, 28), QPointF(28, 72));
        };
    if (name == "ok")
        return [](QPainter& p, const QColor& ink, bool) {
            p.setPen(Ink(ink, 12));
            p.setBrush(Qt::NoBrush);
            QPainterPath c;
            c.moveTo(22, 52);
            c.lineTo(42, 72);
            c.lineTo(80, 30);
            p.drawPath(c);
        };
    // An unknown name yields a function that draws nothing. A misspelt name in the tables of main
    // therefore gives a blank tile and no message.
    return [](QPainter&, const QColor&, bool) {};
}

// A square tool tile: rounded teal square (pressed darker, disabled grey), white pictogram.
QImage Tile(int size, const QString& glyph, State state) {
    QImage img = Blank(size, size);
    QPainter p(&img);
    Smooth(p);
    const double r = size * 0.2;
    // The half pixel inset centres the 1 pixel outline on the outermost pixels. At size 48 the box
    // runs from 0.5 to 47.5 and the outline fills the pixels 0 and 47, sharp and without being cut
    // off.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient g(0, 0, 0, size);
    switch (state) {
    case State::Normal:
        g.setColorAt(0, kTealLight);
        g.setColorAt(1, kTealDark);
        break;
    case State::Pressed:
        g.setColorAt(0, kTealPressDark);
        g.setColorAt(1, kTealPressLight);
        break;
    case State::Disabled:
        g.setColorAt(0, kGreyLight);
        g.setColorAt(1, kGreyDark);
        break;
    }
    p.setPen(QPen(state == State::Disabled ? QColor(0x98, 0x98, 0x98) : kTealPressDark, 1));
    p.setBrush(g);
    p.drawRoundedRect(box, r, r);
    // A pressed or disabled tile gets no highlight, which makes it look flat. Box and radius both
    // shrink by one, so the inner line stays parallel to the outline around the corners.
    if (state == State::Normal) {
        // A soft highlight along the top edge.
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), r - 1, r - 1);
    }
    // Leaves 17 percent free on each side and maps the 100 unit box onto the rest. At size 48 the
    // inset is 8.16 pixels and the scale (48 - 16.32) / 100 = 0.3168. This has to come after the
    // tile is drawn, since the tile is in pixels.
    const double inset = size * 0.17;
    p.translate(inset, inset);
    p.scale((size - 2 * inset) / 100.0, (size - 2 * inset) / 100.0);
    const QColor ink = state == State::Disabled ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    Named(glyph)(p, ink, state != State::Disabled);
    // The painter must let go of the image before it is handed on. AppIcon opens a second painter
    // on the returned tile, and an image can have just one active painter at a time.
    p.end();
    return img;
}

// A wizard button face. With a disc, the caption is drawn by the button from 3
// pixels inside the picture's free side, so that side stays clear (transparent)
// and only the teal disc with its pictogram shows at the other end. Without a
// disc (centred captions) the face is a light pill.
QImage Pill(int w, int h, const QString& glyph, int discSide /* -1 left, 0 none, 1 right */) {
    QImage img = Blank(w, h);
    QPainter p(&img);
    Smooth(p);
    // Without a disc the glyph name is not looked at, so callers pass an empty string. Corner
    // radii of half the height turn the short ends into half circles.
    if (discSide == 0) {
        const QRectF box(0.5, 0.5, w - 1.0, h - 1.0);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(0xFB, 0xFB, 0xFB));
        g.setColorAt(1, QColor(0xE4, 0xE4, 0xE4));
        p.setPen(QPen(QColor(0x8C, 0x9A, 0x9E), 1));
        p.setBrush(g);
        p.drawRoundedRect(box, h / 2.0, h / 2.0);
    } else {
        // The disc keeps 2 pixels of air on each side. For a 128 x 32 button d is 28, so a disc on
        // the right starts at x = 128 - 2 - 28 = 98, and one on the left at 2.
        const double d = h - 4.0;
        const double x = discSide > 0 ? w - 2.0 - d : 2.0;
        // A hairline under the caption ties it to its disc.
        p.setPen(QPen(QColor(0x36, 0x9A, 0xA8, 150), 1.5, Qt::SolidLine, Qt::RoundCap));
        // The line lies half a pixel above the foot of the disc, for height 32 at 29.5 against 30,
        // and runs to the middle of the disc. It is drawn first, so the disc covers the part that
        // reaches under it.
        const double ly = h - 2.5;
        if (discSide > 0)
            p.drawLine(QPointF(3, ly), QPointF(x + d / 2, ly));
        else
            p.drawLine(QPointF(x + d / 2, ly), QPointF(w - 3, ly));
        QLinearGradient dg(0, 2, 0, 2 + d);
        dg.setColorAt(0, kTealLight);
        dg.setColorAt(1, kTealDark);
        p.setPen(QPen(kTealPressDark, 1));
        p.setBrush(dg);
        p.drawEllipse(QRectF(x, 2, d, d));
        // The glyph box takes 56 percent of the diameter, with 22 percent free on each side. A
        // square inside a circle can have a side of up to about 71 percent, so the corners of the
        // box stay within the disc.
        p.translate(x + d * 0.22, 2 + d * 0.22);
        p.scale(d * 0.56 / 100.0, d * 0.56 / 100.0);
        Named(glyph)(p, Qt::white, false);
    }
    p.end();
    return img;
}

// The id becomes the whole file name, so 206 is written to bmp/206.bmp. Flatten has to run before
// Save because the bitmap format used there drops alpha.
void SaveButton(int id, const QImage& argb) {
    Save(Flatten(argb, kWindowGrey, kMagenta), QStringLiteral("bmp/%1.bmp").arg(id));
}

// ---- pictures ----

QFont Face(int px, bool bold = true, const char* family = "Liberation Sans") {
    // The family is looked up by name on the machine that runs the tool. Qt substitutes another
    // one if it is not installed, and then text widths in the pictures change.
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Stripes of paint colours, used in the logos.
void Stripes(QPainter& p, const QRectF& r, int n = 5) {
    const QColor cs[5] = {kChipRed, kChipYellow, kChipGreen, kChipBlue, kTealLight};
    const double w = r.width() / n;
    // Each bar is drawn half a unit too wide and the next one covers the excess, which hides the
    // light seams that anti-aliasing leaves at fractional positions. The last bar sticks out of
    // the rectangle by that half unit. With n above 5 the colours start over.
    for (int i = 0; i < n; ++i)
        p.fillRect(QRectF(r.x() + i * w, r.y(), w + 0.5, r.height()), cs[i % 5]);
}

QImage Wordmark(int w, int h, const QString& name, const QString& tagline, const QColor& bg, bool stripes) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(bg);
    QPainter p(&img);
    Smooth(p);
    // All measures derive from the height, so one layout serves all sizes. For height 110 the tile
    // is 77 wide, starts at 16.5 and ends at 93.5, and the text begins 22 further on at 115.5. The
    // width limits just the text and the stripes.
    const double disc = h * 0.7;
    const QRectF discBox(h * 0.15, (h - disc) / 2, disc, disc);
    QLinearGradient g(discBox.topLeft(), discBox.bottomLeft());
    g.setColorAt(0, kTealLight);
    g.setColorAt(1, kTealDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(discBox, disc * 0.22, disc * 0.22);
    p.save();
    p.translate(discBox.x() + disc * 0.15, discBox.y() + disc * 0.15);
    p.scale(disc * 0.7 / 100, disc * 0.7 / 100);
    Named(QStringLiteral("roller"))(p, Qt::white, true);
    p.restore();
    const double tx = discBox.right() + h * 0.2;
    p.setPen(kTealDark);
    p.setFont(Face(int(h * (tagline.isEmpty() ? 0.5 : 0.42))));
    // With a tagline the name is set smaller and stands on the bottom edge of the upper 62
    // percent, and the tagline hangs from 64 percent downwards. Without one the name gets half the
    // height and is centred on the whole picture.
    const QRectF nameBox(tx, 0, w - tx, tagline.isEmpty() ? h : h * 0.62);
    p.drawText(nameBox, Qt::AlignLeft | (tagline.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom), name);
    if (!tagline.isEmpty()) {
        p.setPen(QColor(0x50, 0x50, 0x50));
        p.setFont(Face(int(h * 0.16), false));
        p.drawText(QRectF(tx, h * 0.64, w - tx, h * 0.3), Qt::AlignLeft | Qt::AlignTop, tagline);
    }
    // The stripes are 2.4 heights long unless the right margin comes first. At 600 x 150 the room
    // is 427.5 and the length 360; at 380 x 110 the room of 253.5 is less than 264 and wins.
    if (stripes) Stripes(p, QRectF(tx, h * 0.9, std::min(w - tx - h * 0.1, h * 2.4), h * 0.05));
    p.end();
    return img;
}

// A seamless light texture around the window grey: two periodic waves and a
// hashed grain that repeats with the tile.
QImage Background(int size) {
    QImage img(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Both angles make one full turn across the tile. The factors 2, 3 and 5 used next are
            // whole numbers, so the waves meet without a step at the edges; a fractional factor
            // would show as a seam.
            const double a = 2 * M_PI * x / size, b = 2 * M_PI * y / size;
            double v = 0xD1 + 2.2 * std::sin(a * 2 + b * 3) + 1.6 * std::sin(a * 5 - b * 2);
            // The grain depends on nothing but x and y, so each run gives the same picture. The
            // arithmetic is unsigned on purpose: these products overflow and wrap, which would be
            // undefined for signed integers.
            uint32_t hsh = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
            hsh = (hsh ^ (hsh >> 13)) * 0x5bd1e995u;
            // Three bits of the hash give 0 to 7, and taking off 3.5 centres the grain on zero so
            // that it does not shift the average brightness. The diagonal lines added next repeat
            // every 16 pixels, so they join across tiles when the size is a multiple of 16, as 256
            // is.
            v += double((hsh >> 24) & 7) - 3.5;
            // Faint diagonal linen lines.
            if (((x + y) % 16) == 0) v += 2.5;
            // With these amplitudes the value stays between about 201 and 218, so the clamp
            // matters just if they are raised. Blue is set one step higher for a slightly cool
            // tint and has its own cap at 255.
            const int c = std::clamp(int(v), 0, 255);
            img.setPixel(x, y, qRgb(c, c, std::min(255, c + 1)));
        }
    return img;
}

QImage CategoryStrip() {
    // The position in this list fixes the cell: entry i is drawn at x = 40 * i, so "wash" at index
    // 6 fills 240 to 279. Inserting or reordering names moves the later pictures to other cells.
    const QStringList icons = {"samples", "after", "beforeafter", "photo",  "cards",
                               "combos",  "wash",  "paint",       "camera", "images"};
    QImage strip = Blank(40 * icons.size(), 40);
    QPainter p(&strip);
    for (int i = 0; i < icons.size(); ++i)
        p.drawImage(40 * i, 0, Tile(40, icons[i], State::Normal));
    // Flatten reads the pixels of the strip next, so drawing has to be finished first.
    p.end();
    // Black is the transparent colour of this strip; edges are blended over the list's grey.
    return Flatten(strip, QColor(0xE6, 0xE6, 0xE6), Qt::black);
}

// Three cells of 35 x 20 pixels side by side. No key colour is involved: the background of each
// row is painted into its cell, white by the first fill and grey for cell 0, so the strip is saved
// without Flatten.
QImage PaletteStrip() {
    QImage strip(105, 20, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    Smooth(p);
    // 0: combination name row (on 0xE6E6E6): two overlapping chips.
    p.fillRect(QRect(0, 0, 35, 20), QColor(0xE6, 0xE6, 0xE6));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(kChipGreen);
    p.drawRoundedRect(QRectF(7.5, 3.5, 12, 13), 2, 2);
    p.setBrush(kChipYellow);
    p.drawRoundedRect(QRectF(15.5, 5.5, 12, 12), 2, 2);
    // 1: heading row (on white): a small fan of chips.
    const QColor fan[3] = {kChipBlue, kChipYellow, kChipRed};
    for (int i = 0; i < 3; ++i) {
        p.save();
        // The foot of the fan is 12 pixels into the second cell, at x = 47. The strips turn by
        // -30, 0 and 30 degrees around it, and save and restore keep the turns from adding up.
        p.translate(35 + 12, 18);
        p.rotate(-30 + 30 * i);
        p.setBrush(fan[i]);
        p.drawRoundedRect(QRectF(-3, -15, 6, 15), 1.5, 1.5);
        p.restore();
    }
    // 2: a single colour chip.
    p.setBrush(kTealLight);
    // The chip is centred in the third cell: 11.5 plus half its width of 12 is 17.5, the middle of
    // 35. The half pixel offsets keep the 1 pixel outline sharp.
    p.drawRoundedRect(QRectF(70 + 11.5, 3.5, 12, 13), 2, 2);
    p.end();
    return strip;
}

QImage RadioMarks() {
    QImage img = Blank(36, 12);
    QPainter p(&img);
    Smooth(p);
    // Three marks in cells of 12 pixels: empty, teal dot and grey dot, in that order. The 11 pixel
    // circle at an offset of 0.5 keeps its outline inside its own cell.
    for (int i = 0; i < 3; ++i) {
        const QRectF c(12 * i + 0.5, 0.5, 11, 11);
        p.setPen(QPen(QColor(0x6E, 0x7E, 0x82), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(c);
        if (i > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 1 ? kTealDark : QColor(0xA8, 0xA8, 0xA8));
            p.drawEllipse(c.center(), 3.2, 3.2);
        }
    }
    p.end();
    return Flatten(img, kWindowGrey, kMagenta);
}

QImage Cursor() {
    QImage img = Blank(32, 32);
    QPainter p(&img);
    Smooth(p);
    // The same cross is drawn twice, white and 3 wide first, then black and 1 wide on top. That
    // leaves a white rim of one pixel around the black line, so the cursor shows on dark and light
    // ground. Drawing the passes in the other order would hide the black.
    for (int pass = 0; pass < 2; ++pass) {
        p.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 3 : 1));
        // Everything is centred on 15.5, the middle of pixel 15. The arms stop at 11 and go on at
        // 20, outside the small square from 12.5 to 18.5, so what lies under the centre stays
        // visible.
        p.drawLine(QPointF(15.5, 2), QPointF(15.5, 11));
        p.drawLine(QPointF(15.5, 20), QPointF(15.5, 29));
        p.drawLine(QPointF(2, 15.5), QPointF(11, 15.5));
        p.drawLine(QPointF(20, 15.5), QPointF(29, 15.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(12.5, 12.5, 6, 6));
    }
    p.end();
    return img;
}

QImage AppIcon(int size) {
    QImage img = Tile(size, QStringLiteral("roller"), State::Normal);
    QPainter p(&img);
    Smooth(p);
    // Drawn straight in pixels over the finished tile. At size 256 the bars start at y = 204.8,
    // below the foot of the roller at about 192, so the two do not touch.
    Stripes(p, QRectF(size * 0.2, size * 0.8, size * 0.6, size * 0.06));
    p.end();
    return img;
}

QImage StartPicture() {
    QImage img(360, 240, QImage::Format_RGB32);
    img.fill(kWindowGrey);
    QPainter p(&img);
    Smooth(p);
    // A house, half painted, with chips beside it.
    p.translate(20, 10);
    // The 100 unit box becomes 220 pixels, so the house lies between x = 20 and 240, and the edge
    // of the clip at 50 falls on x = 130.
    p.scale(2.2, 2.2);
    GlyphHouse(p, kTealDark, QColor(0xEE, 0xEE, 0xEE), true);
    p.setClipRect(QRectF(50, 0, 50, 100));
    GlyphHouse(p, kTealDark, kChipYellow, true);
    // Clip and transform both have to go before the chips. They are placed in pixels from x = 262,
    // outside the clipped area, and would not appear at all while the clip is on.
    p.setClipping(false);
    p.resetTransform();
    const QColor cs[4] = {kChipRed, kChipYellow, kChipGreen, kChipBlue};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        p.setBrush(cs[i]);
        p.drawRoundedRect(QRectF(262, 40 + 44 * i, 70, 34), 5, 5);
    }
    p.end();
    return img;
}

QImage ChipRow(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kWindowGrey);
    QPainter p(&img);
    Smooth(p);
    const QColor cs[5] = {kChipRed, kChipYellow, kChipGreen, kChipBlue, kTealLight};
    // Five chips need six gaps of 6 pixels, counting both ends. For width 180 each chip is (180 -
    // 36) / 5 = 28.8 wide and the last one ends at 174, which leaves the same margin on the right.
    const double cw = (w - 6.0 * 6) / 5;
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        p.setBrush(cs[i]);
        p.drawRoundedRect(QRectF(6 + i * (cw + 6), 6, cw, h - 12), 4, 4);
    }
    p.end();
    return img;
}

QImage OwnImagesPicture(int w, int h, const QColor& bg) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(bg);
    QPainter p(&img);
    Smooth(p);
    // Camera and house each take 80 percent of the height with a 10 percent margin. At 220 x 70
    // they are 56 pixels wide, the house starting at 157, and the dashed line spans 70 to 150
    // between them. The width has to exceed twice the height for the line to have any room.
    const double s = h * 0.8 / 100.0;
    p.save();
    p.translate(h * 0.1, h * 0.1);
    p.scale(s, s);
    Named(QStringLiteral("camera"))(p, kTealDark, true);
    p.restore();
    p.setPen(QPen(kTealLight, h * 0.06, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(h * 1.0, h * 0.5), QPointF(w - h * 1.0, h * 0.5));
    p.save();
    p.translate(w - h * 0.9, h * 0.1);
    p.scale(s, s);
    GlyphHouse(p, kTealDark, kChipYellow, true);
    p.restore();
    p.end();
    return img;
}

// A bank of the bank-choice dialog: a disc with the bank's initials and its name,
// one or two lines, the largest size up to 13 pixels at which every line fits.
QImage BankLogo(const QString& initials, const QStringList& lines, const QColor& c) {
    QImage img(120, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 47), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(7, 10, 28, 28));
    p.setPen(Qt::white);
    // Two letters need the smaller size to stay inside the 28 pixel disc; a single letter can be
    // larger.
    p.setFont(Face(initials.size() > 1 ? 11 : 15));
    p.drawText(QRectF(7, 10, 28, 28), Qt::AlignCenter, initials);
    const QRectF text(41, 4, 74, 40);
    // Sizes 13 down to 10 are measured against the 74 x 40 text area, and the first at which all
    // lines fit is kept. If none fits, the loop ends with 9, which is used without measuring. Two
    // lines fit in height as long as each is at most 20 pixels high.
    int px = 13;
    for (; px > 9; --px) {
        const QFontMetricsF fm(Face(px));
        bool fits = fm.height() * lines.size() <= text.height();
        for (const QString& line : lines)
            fits = fits && fm.horizontalAdvance(line) <= text.width();
        if (fits) break;
    }
    p.setPen(c.darker(120));
    p.setFont(Face(px));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, lines.join(QLatin1Char('\n')));
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs an application object before fonts can be used, and the text in the tiles and logos
    // depends on them. It must be created before the first picture is drawn.
    QGuiApplication app(argc, argv);
    // This is read after the application object exists because Qt takes its own options, such as
    // the platform choice, out of argc and argv. The first argument left is the output folder; the
    // default is relative to the current directory.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");

    // Tool tiles: id -> (size, pictogram, state).
    struct TileDef {
        int id, size;
        const char* glyph;
        State state;
    };
    // The ids must be unique here and among the other bitmaps saved below, since a second picture
    // with the same id would overwrite the first without a message. Normal, pressed and disabled
    // faces are separate files with ids of their own.
    const TileDef tiles[] = {
        // main window, top row and browse choice (48)
        {206, 48, "images", State::Normal},
        {267, 48, "images", State::Pressed},
        {209, 48, "paint", State::Normal},
        {268, 48, "paint", State::Pressed},
        {287, 48, "paint", State::Disabled},
        {208, 48, "print", State::Normal},
        {269, 48, "print", State::Pressed},
        {286, 48, "print", State::Disabled},
        {210, 48, "help", State::Normal},
        {266, 48, "help", State::Pressed},
        {307, 48, "samples", State::Normal},
        {304, 48, "samples", State::Pressed},
        {305, 48, "camera", State::Normal},
        {306, 48, "camera", State::Pressed},
        // palette modes (40)
        {262, 40, "cards", State::Normal},
        {217, 40, "cards", State::Pressed},
        {261, 40, "combos", State::Normal},
        {218, 40, "combos", State::Pressed},
        {324, 40, "wash", State::Normal},
        {323, 40, "wash", State::Pressed},
        // print page (40)
        {291, 40, "save", State::Normal},
        {289, 40, "print", State::Normal},
        {297, 40, "photo", State::Normal},
        {288, 40, "photo", State::Pressed},
        {293, 40, "after", State::Normal},
        {294, 40, "after", State::Pressed},
        {295, 40, "beforeafter", State::Normal},
        {296, 40, "beforeafter", State::Pressed},
        // painting tools (32)
        {222, 32, "search", State::Normal},
        {221, 32, "save", State::Normal},
        {219, 32, "undo", State::Normal},
        {220, 32, "restore", State::Normal},
        {318, 32, "polygon", State::Normal},
        {319, 32, "polygon", State::Pressed},
        {317, 32, "gear", State::Normal},
        // project views (32)
        {316, 32, "newproject", State::Normal},
        {190, 32, "delete", State::Normal},
        {194, 32, "help", State::Normal},
        {248, 32, "scan", State::Normal},
        {249, 32, "products", State::Normal},
        {185, 32, "newplan", State::Normal},
        {189, 32, "print", State::Normal},
        {187, 32, "send", State::Normal},
        {247, 32, "paint", State::Normal},
        {191, 32, "copy", State::Normal},
    };
    for (const TileDef& t : tiles)
        SaveButton(t.id, Tile(t.size, QString::fromLatin1(t.glyph), t.state));

    // Wizard and dialog buttons: pills with the caption drawn over the free side.
    SaveButton(270, Pill(128, 32, QStringLiteral("left"), -1));   // Back, caption right
    SaveButton(272, Pill(128, 32, QStringLiteral("right"), 1));   // Next, caption left
    SaveButton(271, Pill(128, 32, QStringLiteral("cancel"), 1));  // Cancel
    SaveButton(275, Pill(128, 32, QStringLiteral("ok"), 1));      // Finish
    SaveButton(277, Pill(180, 36, QStringLiteral("folder"), 1));  // photograph from a file
    SaveButton(276, Pill(180, 36, QStringLiteral("scanner"), 1)); // from a scanner or camera
    SaveButton(264, Pill(180, 36, QStringLiteral("send"), 1));    // send the photograph
    SaveButton(263, Pill(180, 36, QString(), 0));                 // more images, caption centred
    SaveButton(308, Pill(96, 28, QString(), 0));                  // OK / search, caption centred

    // Strips and small images.
    Save(PaletteStrip(), QStringLiteral("bmp/174.bmp"));
    Save(CategoryStrip(), QStringLiteral("bmp/215.bmp"));
    {
        QImage tabs = Blank(32, 16);
        QPainter p(&tabs);
        p.drawImage(0, 0, Tile(16, QStringLiteral("newplan"), State::Normal));
        p.drawImage(16, 0, Tile(16, QStringLiteral("cards"), State::Normal));
        // Both tiles are copied at their own size, so this painter needs no smoothing. It is ended
        // before Flatten reads the image.
        p.end();
        Save(Flatten(tabs, kWindowGrey, kMagenta), QStringLiteral("bmp/179.bmp"));
    }
    {
        QImage row(10, 16, QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter p(&row);
        Smooth(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kTealLight);
        p.drawEllipse(QRectF(1.5, 4.5, 7, 7));
        p.end();
        Save(row, QStringLiteral("bmp/315.bmp"));
    }
    Save(RadioMarks(), QStringLiteral("bmp/IDB_RADIOBTN.bmp"));

    // Pictures and logos.
    Save(Background(256), QStringLiteral("bmp/204.bmp"));
    Save(StartPicture(), QStringLiteral("bmp/201.bmp"));
    Save(ChipRow(180, 40), QStringLiteral("bmp/202.bmp"));
    // The chips are symmetrical, so the horizontal flip changes nothing but their order, which now
    // starts with teal and ends with red.
    Save(ChipRow(180, 40).mirrored(true, false), QStringLiteral("bmp/203.bmp"));
    Save(OwnImagesPicture(220, 70, kWindowGrey), QStringLiteral("bmp/205.bmp"));
    // The same picture on a second backdrop. The background is painted into the bitmap and not
    // keyed out, so each place with another grey needs its own file.
    Save(OwnImagesPicture(220, 70, QColor(0xE6, 0xE6, 0xE6)), QStringLiteral("bmp/256.bmp"));
    Save(Wordmark(380, 110, QStringLiteral("Pintavo"), QStringLiteral("Try the colours before you paint"),
                  kWindowGrey, true),
         QStringLiteral("bmp/257.bmp"));
    Save(Wordmark(600, 150, QStringLiteral("Velmaro"), QStringLiteral("Masking service"), Qt::white, true),
         QStringLiteral("bmp/300.bmp"));
    Save(Wordmark(1200, 180, QStringLiteral("Kestora"), QStringLiteral("Colour plan for your home"),
                  Qt::white, true),
         QStringLiteral("bmp/141.bmp"));
    // The empty tagline selects the layout with the larger name centred in the height.
    Save(Wordmark(600, 150, QStringLiteral("Kestora"), QString(), Qt::white, true),
         QStringLiteral("bmp/139.bmp"));
    Save(Wordmark(600, 150, QStringLiteral("Maalimo"), QStringLiteral("Paint shops"), Qt::white, false),
         QStringLiteral("bmp/159.bmp"));
    // The name holds a letter outside ASCII, so the compiler has to read this source file as UTF-8
    // or the logo shows wrong characters.
    Save(Wordmark(600, 150, QStringLiteral("Sävyla"), QStringLiteral("Paint shops"), Qt::white, false),
         QStringLiteral("bmp/161.bmp"));
    {
        QImage seal(300, 300, QImage::Format_RGB32);
        seal.fill(Qt::white);
        QPainter p(&seal);
        Smooth(p);
        p.setPen(QPen(kTealDark, 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(15, 15, 270, 270));
        // The pictogram is scaled to 160 pixels and placed at (70, 50), which centres it in the
        // 300 pixel wide ring. The restore is needed so that the name below is laid out in pixels;
        // otherwise its font and box would be enlarged and shifted as well.
        p.save();
        p.translate(70, 50);
        p.scale(1.6, 1.6);
        Named(QStringLiteral("products"))(p, kTealDark, true);
        p.restore();
        p.setPen(kTealDark);
        p.setFont(Face(34));
        p.drawText(QRectF(0, 200, 300, 50), Qt::AlignCenter, QStringLiteral("Kestora"));
        p.end();
        Save(seal, QStringLiteral("bmp/163.bmp"));
    }
    // The banks in the order of the dialog's options: Nordea Solo, Sampo, Osuuspankki, Sp/Pop.
    Save(BankLogo(QStringLiteral("N"), {QStringLiteral("Nordea"), QStringLiteral("Solo")},
                  QColor(0x2B, 0x5E, 0xA8)),
         QStringLiteral("bmp/281.bmp"));
    Save(BankLogo(QStringLiteral("S"), {QStringLiteral("Sampo")}, QColor(0x2F, 0x8A, 0x4A)),
         QStringLiteral("bmp/282.bmp"));
    Save(BankLogo(QStringLiteral("OP"), {QStringLiteral("Osuuspankki")}, QColor(0x8A, 0x3F, 0xA0)),
         QStringLiteral("bmp/283.bmp"));
    Save(BankLogo(QStringLiteral("SP"), {QStringLiteral("Sp/Pop")}, QColor(0x1F, 0x6E, 0x7C)),
         QStringLiteral("bmp/284.bmp"));

    // Icon and cursor.
    Save(AppIcon(256), QStringLiteral("ico/128.png"));
    Save(Cursor(), QStringLiteral("cur/274.png"));
    return 0;
}
