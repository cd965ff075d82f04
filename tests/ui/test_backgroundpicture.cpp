#include "ui/backgroundpicture.h"
#include "ui/resourcebitmap.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QRgb PixelOf(QWidget& w, int x, int y) {
    return w.grab().toImage().pixel(x, y) | 0xFF000000u;
}

} // namespace

TEST(BackgroundPicture, TilesBitmap204BehindChildrenFromTheTopLeft) {
    const QImage bmp = LoadResourceBitmap(kBackgroundBitmapId).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bmp.isNull());
    QWidget w;
    w.resize(bmp.width() * 2 + 5, bmp.height() + 5);
    auto* label = new QLabel(&w); // a child that does not fill its own background
    label->setGeometry(bmp.width(), 0, bmp.width(), bmp.height());
    ASSERT_TRUE(AttachBackgroundPicture(&w));
    EXPECT_TRUE(HasBackgroundPicture(&w));
    // The picture's own pixels at the origin, and again one picture width to the right (tiled, not
    // stretched); the label lets the picture show through.
    for (QPoint p : {QPoint(0, 0), QPoint(3, 2), QPoint(bmp.width() - 1, bmp.height() - 1)}) {
        EXPECT_EQ(PixelOf(w, p.x(), p.y()), bmp.pixel(p)) << p.x() << "," << p.y();
        EXPECT_EQ(PixelOf(w, p.x() + bmp.width(), p.y()), bmp.pixel(p)) << "tile " << p.x() << "," << p.y();
    }
    EXPECT_EQ(PixelOf(w, 2, bmp.height() + 1), bmp.pixel(2, 1)) << "second row of tiles";
}

TEST(BackgroundPicture, AttachesOnceAndLeavesAWindowPlainWithoutThePicture) {
    QWidget w;
    w.resize(40, 30);
    ASSERT_TRUE(AttachBackgroundPicture(&w));
    const QBrush first = w.palette().brush(QPalette::Window);
    // A second request (even naming another bitmap) keeps the first attachment.
    EXPECT_TRUE(AttachBackgroundPicture(&w, 256));
    EXPECT_EQ(w.palette().brush(QPalette::Window).texture().cacheKey(), first.texture().cacheKey());

    QWidget plain;
    plain.resize(40, 30);
    const QPalette before = plain.palette();
    EXPECT_FALSE(AttachBackgroundPicture(&plain, 99999));
    EXPECT_FALSE(HasBackgroundPicture(&plain));
    EXPECT_EQ(plain.palette().brush(QPalette::Window), before.brush(QPalette::Window));
    EXPECT_FALSE(plain.autoFillBackground());
    EXPECT_FALSE(AttachBackgroundPicture(nullptr));
}
