// The paint view as a window: fitting and centring, picking a part with the
// mouse, the zoom menu, the mask-colour list, painting through the view, saving.
#include "app/core/maskio.h"
#include "app/paintview.h"
#include "platform/colors.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "tests/common/testutil.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The two keys the test masks are painted with. The tests compare them for exact equality, so they
// must survive the mask file unchanged.
constexpr int32_t kWall = MakeRgb(255, 0, 0);
constexpr int32_t kRoof = MakeRgb(10, 20, 30);
constexpr int32_t kWhite = 0xFFFFFF;

// The owner: records the private messages it receives.
class Owner : public QWidget, public AppMessageTarget {
public:
    struct Message {
        int msg;
        intptr_t wParam, lParam;
    };
    std::vector<Message> received;
    // Keeps the messages in order of arrival, so a test can require exactly one and would notice a
    // second one sent for the same click.
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override {
        received.push_back({msg, wParam, lParam});
        return 0;
    }
};

// Red follows the column and blue the row, so neighbouring pixels differ: (30, 29) gives red 130,
// green 120, blue 169. The remainders keep both channels below 256 for large pictures.
Dib Photo(int w, int h) {
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, MakeRgb(100 + x % 100, 120, 140 + y % 100));
    return d;
}

// Left half wall, right half roof; the top-left pixel white, and one editor colour.
Dib Mask(int w, int h) {
    // The split is an integer half: at width 40, columns 0 to 19 are wall and 20 to 39 roof. The
    // two special pixels are set after the loop, which would otherwise overwrite them.
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, x < w / 2 ? kWall : kRoof);
    d.SetPixelAt(0, 0, kWhite);
    d.SetPixelAt(w - 1, h - 1, 0x020101);
    return d;
}

// The view is a raw pointer because its parent widget deletes it. Members are destroyed in reverse
// order, so the owner and its view go before the recorder and the folder.
struct Fixture {
    ScopedProgramFolder folder;
    ReportRecorder report;
    Owner owner;
    CPaintView* view;

    Fixture() {
        // Larger than the view, so the parent does not clip it. The owner is shown after the view
        // exists, because a child created under an already visible parent stays hidden until shown
        // itself.
        owner.resize(420, 320);
        view = new CPaintView(&owner);
        view->setGeometry(0, 0, 400, 300);
        owner.show();
    }
    // Writes the photograph and its mask side by side under one base name and returns only the
    // photograph's path; LoadImage has to find the .ms2 file from that. The checks are EXPECT
    // because ASSERT needs a function returning void.
    QString Add(const QString& name, const Dib& photo, const Dib& mask) {
        QByteArray jpeg;
        EXPECT_TRUE(EncodeJpeg(photo, 95, jpeg).ok);
        folder.Write(name + QStringLiteral(".jpg"), jpeg);
        EXPECT_TRUE(WriteTiffMask(mask, folder.File(name + QStringLiteral(".ms2"))));
        return folder.File(name + QStringLiteral(".jpg"));
    }
    // Sends a press and a release straight to the viewport, in viewport coordinates. sendEvent
    // returns after the handler has run, so a test can look at the owner's messages at once,
    // without an event loop.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        // On release the button that changed is still named, but the set of held buttons is
        // already empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
    }
};
} // namespace

TEST(PaintView, StartsEmptyWithItsViewerSettings) {
    Fixture f;
    EXPECT_FALSE(f.view->HasImage());
    EXPECT_EQ(f.view->ImageAlignment(), ZoomViewer::kAlignCenter);
    EXPECT_EQ(f.view->BackgroundColor(), QColor(Qt::white));
    EXPECT_FALSE(f.view->IsDragScrollEnabled()) << "the left button picks parts";
    EXPECT_TRUE(f.view->IsContextMenuEnabled());
    EXPECT_EQ(f.view->PaintColor(), kWhite);
    EXPECT_EQ(f.view->Brightness(), 0);
    EXPECT_EQ(f.view->PatternIndex(), -1);
    f.view->SetPartColor(kWall, 0, 1); // nothing to paint, nothing breaks
    f.Click(QPoint(10, 10));
    EXPECT_TRUE(f.owner.received.empty());
}

TEST(PaintView, SmallPhotographsAreCentredAtFullSizeLargeOnesFitted) {
    Fixture f;
    const QString small = f.Add(QStringLiteral("small"), Photo(40, 30), Mask(40, 30));
    const QString large = f.Add(QStringLiteral("large"), Photo(800, 450), Mask(800, 450));
    ASSERT_EQ(f.view->LoadImage(small, 1, 1), 1);
    EXPECT_EQ(f.view->ZoomLevel(), 100);
    EXPECT_FALSE(f.view->IsZoomedToWindow());
    const QSize area = f.view->viewport()->size();
    // Half the spare space on either side: a viewport of 400 x 300 puts a 40 x 30 picture at (180,
    // 135).
    EXPECT_EQ(f.view->ImageOrigin(), QPoint((area.width() - 40) / 2, (area.height() - 30) / 2));

    // Loaded into the same view, so fitting is decided anew for the loaded picture and not kept
    // from the small one before it.
    ASSERT_EQ(f.view->LoadImage(large, 1, 1), 1);
    EXPECT_TRUE(f.view->IsZoomedToWindow());
    EXPECT_EQ(f.view->ZoomLevel(), 50); // 400 / 800 and 300 / 450: the smaller, 50 %
    // The fitted width leaves nothing to scroll to sideways.
    EXPECT_EQ(f.view->horizontalScrollBar()->maximum(), 0);
}

TEST(PaintView, ClickPicksThePartUnderThePointer) {
    Fixture f;
    const QString path = f.Add(QStringLiteral("house"), Photo(40, 30), Mask(40, 30));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);
    // Read after the load, since it depends on the picture's size. At 100 % one viewport pixel is
    // one picture pixel, so origin plus picture point is where to click.
    const QPoint origin = f.view->ImageOrigin();

    struct Case {
        const char* what;
        QPoint image; // picture point clicked
        bool sends;
        int32_t key;
    };
    // The picture covers x 0 to 39 and y 0 to 29, so row 29 is the last one inside and row 31 lies
    // below it.
    const Case cases[] = {
        {"wall", {3, 5}, true, kWall},
        {"roof", {30, 29}, true, kRoof},
        {"white: no part", {0, 0}, false, 0},
        {"left of the picture", {-3, 5}, false, 0},
        {"below the picture", {5, 31}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.owner.received.clear();
        f.Click(origin + c.image);
        // The point is recorded even when no part is hit, and it is not clamped: a click left of
        // the picture gives x = -3.
        EXPECT_EQ(f.view->ClickPoint(), c.image);
        if (c.sends) {
            ASSERT_EQ(f.owner.received.size(), 1u);
            EXPECT_EQ(f.owner.received[0].msg, WM_PART_PICKED);
            EXPECT_EQ(f.owner.received[0].wParam, c.key);
            EXPECT_EQ(f.owner.received[0].lParam, 0);
            EXPECT_EQ(f.view->PartKey(), c.key);
        } else {
            EXPECT_TRUE(f.owner.received.empty());
        }
    }
    f.owner.received.clear();
    // The same point sent the wall key with the left button above, so silence here can come only
    // from the button.
    f.Click(origin + QPoint(3, 5), Qt::RightButton);
    EXPECT_TRUE(f.owner.received.empty()) << "only the left button picks";
}

TEST(PaintView, ClickAtAnotherZoomAndWithoutMask) {
    Fixture f;
    const QString path = f.Add(QStringLiteral("house"), Photo(40, 30), Mask(40, 30));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);
    f.view->SetZoomLevel(300); // 120 x 90 on the screen, still centred
    const QPoint origin = f.view->ImageOrigin();
    // Picture column 25 covers screen columns 75 to 77, and this hits 77, the last. The conversion
    // must round down: 77 / 3 is 25.67, and rounding to nearest would give 26. Column 25 is in the
    // roof half.
    f.Click(origin + QPoint(3 * 25 + 2, 3 * 7 + 1));
    EXPECT_EQ(f.view->ClickPoint(), QPoint(25, 7));
    ASSERT_EQ(f.owner.received.size(), 1u);
    EXPECT_EQ(f.owner.received[0].wParam, kRoof);

    // A photograph without a mask: the click reports key 0.
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(Photo(40, 30), 90, jpeg).ok);
    f.folder.Write(QStringLiteral("bare.jpg"), jpeg);
    ASSERT_EQ(f.view->LoadImage(f.folder.File(QStringLiteral("bare.jpg")), 1, 1), 1);
    // The missing mask is reported once while the load still succeeds. The earlier load with a
    // mask added no notice, or the count would be higher.
    EXPECT_EQ(f.report.notices.size(), 1);
    f.owner.received.clear();
    f.Click(f.view->ImageOrigin() + QPoint(4, 4));
    ASSERT_EQ(f.owner.received.size(), 1u);
    // This differs from a white mask pixel, which sends nothing at all: without a mask the message
    // does go out, with key 0.
    EXPECT_EQ(f.owner.received[0].wParam, 0);
}

TEST(PaintView, ScrolledAndTopLeftPicturesMapClicksBack) {
    Fixture f;
    const QString path = f.Add(QStringLiteral("house"), Photo(200, 160), Mask(200, 160));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);
    f.view->SetZoomLevel(400); // 800 x 640 on the screen: scrolls both ways
    // Set after the zoom, because the scroll range comes from the zoomed size; at 100 % this 200 x
    // 160 picture would have nothing to scroll.
    f.view->SetScrollPosition(QPoint(120, 200));
    EXPECT_EQ(f.view->ScrollPosition(), QPoint(120, 200));
    // For a picture larger than the viewport the origin is the negated scroll position, so the
    // same origin arithmetic serves centred and scrolled pictures. The corner then maps to 120 / 4
    // = 30 and 200 / 4 = 50.
    EXPECT_EQ(f.view->ImageOrigin(), QPoint(-120, -200));
    EXPECT_EQ(f.view->ClientToImage(QPoint(0, 0)), QPoint(30, 50));
    f.Click(QPoint(283, 3)); // (120 + 283) / 4 = 100, (200 + 3) / 4 = 50: the roof begins at x = 100
    EXPECT_EQ(f.view->ClickPoint(), QPoint(100, 50));
    ASSERT_EQ(f.owner.received.size(), 1u);
    EXPECT_EQ(f.owner.received[0].wParam, kRoof);

    // Back at 100 % the picture is smaller than the viewport, so the alignment decides where it
    // lies.
    f.view->SetZoomLevel(100);
    f.view->SetImageAlignment(ZoomViewer::kAlignTopLeft);
    f.view->SetScrollPosition(QPoint(0, 0));
    EXPECT_EQ(f.view->ImageOrigin(), QPoint(0, 0));
    f.view->SetImageAlignment(ZoomViewer::kAlignCenter);
    EXPECT_EQ(f.view->ImageOrigin().x(), (f.view->viewport()->width() - 200) / 2);
}

TEST(PaintView, ZoomMenu) {
    Fixture f;
    const QString path = f.Add(QStringLiteral("house"), Photo(40, 30), Mask(40, 30));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);
    auto actionsOf = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        return texts;
    };

    // The entries and check marks reflect the view's state at the moment of building, so the menu
    // is built again after each zoom change below.
    std::unique_ptr<QMenu> menu(f.view->BuildZoomMenu(nullptr));
    EXPECT_EQ(actionsOf(menu.get()), (QStringList{"Zoom", "Size to content"})) << "at 100 % no Zoom 100%";
    QMenu* zoom = menu->actions()[0]->menu();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(actionsOf(zoom), (QStringList{"10%", "25%", "50%", "100%", "200%", "300%", "400%", "500%",
                                            "600%", "700%", "800%", "900%", "1000%"}));
    EXPECT_TRUE(zoom->actions()[3]->isChecked());
    // The command number is 26790 plus the position in the list, so 100 % at position 3 is 26793.
    // The separate "Zoom 100%" entry further down carries that same number.
    EXPECT_EQ(zoom->actions()[0]->data().toInt(), 26790);
    EXPECT_EQ(zoom->actions()[12]->data().toInt(), 26802);
    // Position 5 is 300 %. Triggering the action changes the view directly, with no menu on the
    // screen.
    zoom->actions()[5]->trigger();
    EXPECT_EQ(f.view->ZoomLevel(), 300);

    menu.reset(f.view->BuildZoomMenu(nullptr));
    ASSERT_EQ(actionsOf(menu.get()), (QStringList{"Zoom", "Size to content", "Zoom 100%"}));
    EXPECT_TRUE(menu->actions()[0]->menu()->actions()[5]->isChecked());
    EXPECT_EQ(menu->actions()[2]->data().toInt(), 26793);
    menu->actions()[2]->trigger();
    EXPECT_EQ(f.view->ZoomLevel(), 100);

    menu.reset(f.view->BuildZoomMenu(nullptr));
    menu->actions()[1]->trigger(); // size to content: fitted
    EXPECT_TRUE(f.view->IsZoomedToWindow());
    menu.reset(f.view->BuildZoomMenu(nullptr));
    EXPECT_EQ(actionsOf(menu.get()), (QStringList{"Zoom", "Size to content"}));
    // While the picture is fitted, both entries stay visible but disabled, and "Zoom 100%" is not
    // offered.
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
}

TEST(PaintView, MaskPartsInFirstOccurrenceOrder) {
    Fixture f;
    const QString path = f.Add(QStringLiteral("house"), Photo(40, 30), Mask(40, 30));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);
    EXPECT_TRUE(f.view->MaskParts().empty()) << "the load clears the list; the main window scans";
    f.view->ScanMaskParts();
    // Memory order starts at the bottom row: wall before roof; white and 0x020101 are skipped.
    ASSERT_EQ(f.view->MaskParts().size(), 2u);
    EXPECT_EQ(f.view->MaskParts()[0].maskColor, kWall);
    EXPECT_EQ(f.view->MaskParts()[1].maskColor, kRoof);
    EXPECT_EQ(f.view->MaskParts()[0].addedByEditor, 0);
    CPaintView& v = *f.view;
    // Comparing addresses shows that a known key yields the list's own entry, not a copy or a
    // second entry.
    EXPECT_EQ(&v.FindOrAddMaskPart(kRoof, 1), &v.MaskParts()[1]);
    EXPECT_EQ(v.FindOrAddMaskPart(0x000101, 1).addedByEditor, 1);
    EXPECT_EQ(v.MaskParts().size(), 3u);
    v.ScanMaskParts();
    // The rescan also keeps the entry added by hand, which does not occur in the mask; had the
    // scan cleared the list first, the size would be 2.
    EXPECT_EQ(v.MaskParts().size(), 3u) << "a second scan adds no key twice";
    ASSERT_EQ(v.LoadImage(path, 1, 0), 1);
    EXPECT_TRUE(v.MaskParts().empty());
}

TEST(PaintView, PaintingThroughTheViewAndSaving) {
    Fixture f;
    const QString path = f.Add(QStringLiteral("house"), Photo(40, 30), Mask(40, 30));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);
    // A copy taken before painting, to compare against afterwards.
    const Dib original = f.view->Image();
    f.view->SetPartColor(kWall, MakeRgb(30, 120, 200), 1);
    // Choosing a colour also sets the brightness, derived from that colour.
    EXPECT_EQ(f.view->Brightness(), BrightnessOffset(MakeRgb(30, 120, 200)));
    EXPECT_FALSE(f.view->Image() == original);
    EXPECT_EQ(f.view->Image().PixelAt(35, 10), original.PixelAt(35, 10)) << "the roof is untouched";

    // The view shows the painted picture.
    const QImage shot = f.view->viewport()->grab().toImage();
    // A wall point, so it was repainted. The picture is shown at 100 %, so no scaling blends
    // neighbours and the colours can be compared exactly.
    const QPoint at = f.view->ImageOrigin() + QPoint(10, 10);
    EXPECT_EQ(FromQColor(shot.pixelColor(at)), f.view->Image().PixelAt(10, 10));

    f.view->SetBrightness(0, 1, 1);
    EXPECT_EQ(f.view->Brightness(), 0);
    f.view->ResetBrightness();
    f.view->SetCurrentPart(kRoof, -1);
    EXPECT_EQ(f.view->PartKey(), kRoof);
    EXPECT_EQ(f.view->PaintColor(), -1);

    // The upper-case extension must still select the BMP format; the file is then compared byte
    // for byte.
    const QString bmp = f.folder.File(QStringLiteral("out.BMP"));
    ASSERT_EQ(f.view->SaveImage(bmp), 1);
    EXPECT_EQ(ReadAll(bmp), f.view->Image().ToBmp());
    ASSERT_EQ(f.view->SaveImage(f.folder.File(QStringLiteral("out.jpg"))), 1);
    Dib decoded;
    ASSERT_TRUE(DecodeJpegFile(f.folder.File(QStringLiteral("out.jpg")), decoded).ok);
    // JPEG is lossy, so the size is checked instead of the pixels.
    EXPECT_EQ(decoded.Width(), 40);
    ASSERT_EQ(f.view->SaveImage(f.folder.File(QStringLiteral("out.png"))), 1);
    EXPECT_TRUE(DecodeJpegFile(f.folder.File(QStringLiteral("out.png.jpg")), decoded).ok)
        << "JPEG with .jpg added";

    // Without an image, saving reports 0 instead of 1.
    CPaintView empty;
    EXPECT_EQ(empty.SaveImage(f.folder.File(QStringLiteral("none.bmp"))), 0);
}

TEST(PaintView, PatternsAndTheShiftKey) {
    Fixture f;
    // A texture in the program folder: columns alternate white and black.
    Dib texture(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            texture.SetPixelAt(x, y, x % 2 ? 0 : 0xFFFFFF);
    // Pattern index 2 below goes with kuvio3.bmp: the file number is the index plus one. The file
    // has to exist before the pattern is applied.
    f.folder.Write(QStringLiteral("Help/kuvio3.bmp"), texture.ToBmp());
    const QString path = f.Add(QStringLiteral("house"), Photo(40, 30), Mask(40, 30));
    ASSERT_EQ(f.view->LoadImage(path, 1, 1), 1);

    bool shift = true;
    // The probe stands in for the real keyboard. It captures the variable by reference, so
    // changing shift later changes what the view sees.
    f.view->SetShiftKeyProbe([&shift] { return shift; });
    // With Shift held the pattern is painted unsmoothed. The returned colour stands for the whole
    // pattern and becomes the paint colour.
    const int32_t held = f.view->SetPartPattern(kWall, MakeRgb(255, 0, 0), MakeRgb(255, 255, 0), 2, 1);
    EXPECT_EQ(held, MakeRgb(255, 159, 63));
    EXPECT_EQ(f.view->PaintColor(), held);
    EXPECT_EQ(f.view->PatternIndex(), 2);
    // Must be copied before the next repaint. Smoothing this copy through SmoothPart has to give
    // the same picture as the repaint without Shift at unchanged brightness.
    const Dib unsmoothed = f.view->Image();
    shift = false;
    f.view->SetBrightness(f.view->Brightness(), 1, 2);
    Dib expected = unsmoothed;
    f.view->SmoothPart(expected);
    EXPECT_TRUE(f.view->Image() == expected) << "without Shift the same pattern, smoothed";
    // kuvio5.bmp is missing: the texture loaded before stays in use.
    EXPECT_EQ(f.view->SetPartPattern(kWall, 0, 0, 4, 1), PatternRepresentativeColor(0, 0));
    // The index moves to the requested pattern even though its texture file is not there.
    EXPECT_EQ(f.view->PatternIndex(), 4);
}

TEST(ZoomViewer, SmallZoomsAverageInsteadOfSkippingPixels) {
    // Stripes of three black columns and one white: at 25 % each screen pixel stands for
    // four columns and must show their mean, 64, not whichever column a sample hit.
    Dib stripes(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            stripes.SetPixelAt(x, y, x % 4 == 3 ? 0xFFFFFF : 0);
    ZoomViewer viewer;
    viewer.resize(400, 300);
    viewer.SetImage(stripes);
    viewer.show();
    viewer.SetZoomLevel(25);
    const QImage shot = viewer.viewport()->grab().toImage();
    const QPoint o = viewer.ImageOrigin();
    // Taking every fourth column would hit the same stripe position each time, giving all black or
    // all white. The mean is 255 / 4 = 63.75, and the tolerance of 12 rules out both extremes.
    for (int x : {10, 11, 12, 13, 50}) {
        const QColor c = shot.pixelColor(o + QPoint(x, 30));
        EXPECT_NEAR(c.red(), 64, 12) << x;
        // Black and white sources can only average to grey, so red and blue must agree.
        EXPECT_EQ(c.red(), c.blue()) << x;
    }
    viewer.SetZoomLevel(100);
    const QImage full = viewer.viewport()->grab().toImage();
    const QPoint p = viewer.ImageOrigin();
    // At full size nothing is averaged: 10 % 4 is 2, a black column, and 11 % 4 is 3, the white
    // one.
    EXPECT_EQ(full.pixelColor(p + QPoint(10, 10)), QColor(Qt::black));
    EXPECT_EQ(full.pixelColor(p + QPoint(11, 10)), QColor(Qt::white));
}
