// The crop viewer: loading by extension, the frame dragged with the mouse and
// the crop on double-click, the hit radius at other zooms, the context menu,
// and rotating and flipping the picture that will be sent.
#include "service/cropviewer.h"

#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {
// A picture whose every pixel tells where it came from.
int32_t Colour(int x, int y) {
    // The low byte is x, the next y and the third a mix of both, so for coordinates up to 255 no
    // two pixels share a colour and a cut shifted by one pixel shows. Colour(2, 1) is 2 | 1 << 8 |
    // 17 << 16 = 0x110102. Beyond 255 x runs into the bits of y.
    return x | y << 8 | ((x * 7 + y * 3) & 0xFF) << 16;
}
Dib Picture(int w, int h) {
    Dib d(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, Colour(x, y));
    return d;
}

// A BMP file: 14-byte file header and a packed DIB with palette.
QByteArray BmpFile(int width, int height, int bits, const std::vector<uint32_t>& palette,
                   const QByteArray& rows) {
    // The header starts as 40 zero bytes, so fields not set below stay 0. The caller passes the
    // pixel rows already packed, padded to four bytes and bottom row first, as a BMP with a
    // positive height stores them.
    QByteArray dib(40, '\0');
    // Writes the value lowest byte first, as BMP fields are stored, whatever the byte order of the
    // machine. The four bytes from `at` on must already exist in the array.
    auto put32 = [](QByteArray& b, int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    put32(dib, 0, 40);
    put32(dib, 4, uint32_t(width));
    put32(dib, 8, uint32_t(height));
    dib[12] = 1;
    dib[14] = char(bits);
    // The number of palette entries is given because the palette may be shorter than the bit depth
    // allows: five colours at 4 bits, where 16 are possible. A reader needs it to know where the
    // pixels begin.
    put32(dib, 32, uint32_t(palette.size()));
    for (uint32_t c : palette) { // R | G << 8 | B << 16 stored as B, G, R, 0
        dib.append(char(c >> 16)).append(char(c >> 8)).append(char(c)).append('\0');
    }
    dib.append(rows);
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The total size can be written only now that the palette and the rows have been appended.
    put32(file, 2, uint32_t(14 + dib.size()));
    // Where the pixels start: both headers and four bytes for each palette entry. With five
    // colours that is 14 + 40 + 20 = 74.
    put32(file, 10, uint32_t(14 + 40 + palette.size() * 4));
    return file + dib;
}

// A shown viewer in a window of its own, with helpers that send it mouse events directly. Members
// are destroyed in reverse order, so the window goes before the folder its pictures were loaded
// from. The viewer has no delete here because it is handed to owner as its parent.
struct Fixture {
    ScopedProgramFolder folder;
    QWidget owner;
    CCropViewer* viewer;

    Fixture() {
        owner.resize(420, 320);
        viewer = new CCropViewer(&owner);
        viewer->setGeometry(0, 0, 400, 300);
        // With the picture at the top left, unscrolled and at 100 %, a point in the viewport is
        // the same point in the picture. The tests rely on this when they compare mouse positions
        // with corners and cuts without converting them.
        viewer->SetImageAlignment(ZoomViewer::kAlignTopLeft);
        owner.show();
    }
    QString SaveBmp(const QString& name, const Dib& picture) {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in a function returning void.
        EXPECT_TRUE(picture.SaveBmp(folder.File(name)));
        return folder.File(name);
    }
    // A 200 x 150 picture loaded from a file with cropping on.
    void LoadAndEnable() {
        ASSERT_TRUE(viewer->LoadImage(SaveBmp(QStringLiteral("photo.bmp"), Picture(200, 150))));
        // This has to follow the load, since cropping cannot be switched on without a picture.
        viewer->EnableCrop(true);
    }
    // `buttons` is the state after the event, as Qt reports it: the left button is still in it
    // during a move but no longer on release. A move itself names no button as its cause. The
    // event goes to the viewport, which is where a scroll area receives its mouse input, and
    // sendEvent returns only after it has been handled.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, viewer->viewport()->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewer->viewport(), &e);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void Move(QPoint at) { Send(QEvent::MouseMove, at, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    // The button is released at the last point passed through, or where it was pressed if there
    // are none, which makes it a plain click.
    void Drag(QPoint from, std::initializer_list<QPoint> through) {
        Press(from);
        QPoint last = from;
        for (QPoint p : through)
            Move(last = p);
        Release(last);
    }
    // The full sequence Qt delivers for a double-click. The viewer therefore sees an ordinary
    // press and release at the same point first, and these must not disturb a frame already drawn.
    void DoubleClick(QPoint at) {
        Press(at);
        Release(at);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Release(at);
    }
};

// Checks that the cut is the given rectangle of a picture made by Picture(). The size is compared
// first so that the loops stay inside the cut, and the fatal assertion stops at the first wrong
// pixel instead of reporting thousands.
void ExpectCut(const Dib& cut, int left, int top, int width, int height) {
    ASSERT_EQ(cut.Width(), width);
    ASSERT_EQ(cut.Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(cut.PixelAt(x, y), Colour(left + x, top + y)) << "x " << x << " y " << y;
}
} // namespace

TEST(CropViewer, DraggedFrameCropsOnDoubleClickWithoutTheFarEdge) {
    struct Row {
        const char* name;
        QPoint from;
        std::vector<QPoint> through;
        QPoint click; // where the double-click lands
        int left, top, width, height;
    };
    // In "dragged outside" the points from (250, 20) on are refused whole, not clamped for each
    // axis: a corner that took y 20 would give a height of 80, not the 40 between 60 and 100. In
    // "click only" the frame has no area, so the double-click leaves the full 200 x 150.
    const Row rows[] = {
        // Corners at 40 and 100 give x 40 .. 99.
        {"up and left", {100, 100}, {{70, 60}, {40, 30}}, {150, 140}, 40, 30, 60, 70},
        {"down and right", {10, 20}, {{30, 50}}, {150, 140}, 10, 20, 20, 30},
        // Past the right edge the corner stays at the last point inside.
        {"dragged outside", {100, 100}, {{150, 60}, {250, 20}, {260, 10}}, {10, 140}, 100, 60, 50, 40},
        {"click only", {50, 50}, {}, {50, 50}, 0, 0, 200, 150},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        f.LoadAndEnable();
        // The drag is spelled out here instead of using Drag(), so that the dragging state can be
        // checked between the press and the release.
        f.Press(r.from);
        EXPECT_TRUE(f.viewer->IsDraggingCorner());
        QPoint last = r.from;
        for (QPoint p : r.through)
            f.Move(last = p);
        f.Release(last);
        EXPECT_FALSE(f.viewer->IsDraggingCorner());
        ASSERT_EQ(f.viewer->CornerCount(), 4);
        // The frame stays a rectangle: 1 at (2.x, 0.y), 3 at (0.x, 2.y).
        EXPECT_EQ(f.viewer->Corner(1), QPoint(f.viewer->Corner(2).x(), f.viewer->Corner(0).y()));
        EXPECT_EQ(f.viewer->Corner(3), QPoint(f.viewer->Corner(0).x(), f.viewer->Corner(2).y()));
        f.DoubleClick(r.click);
        EXPECT_EQ(f.viewer->CornerCount(), 0) << "the frame is cleared after the double-click";
        ExpectCut(f.viewer->Image(), r.left, r.top, r.width, r.height);
    }
}

TEST(CropViewer, EveryHandleDraggedEveryWayCropsTheFrameShown) {
    // The frame from (60, 40) to (140, 110): corner 0 top-left, 1 top-right, 2 bottom-right,
    // 3 bottom-left. Whichever handle moves, the corner opposite it stays, the frame stays the
    // rectangle between the two, and the double-click cuts exactly that (far edge excluded).
    const QPoint start[4] = {{60, 40}, {140, 40}, {140, 110}, {60, 110}};
    const struct {
        const char* way;
        QPoint by;
        // Past the opposite corner instead: the frame turns over and still cuts what it shows.
        bool across;
    } moves[] = {
        {"left", {-25, 0}, false},      {"right", {30, 0}, false},       {"up", {0, -20}, false},
        {"down", {0, 25}, false},       {"up-left", {-25, -20}, false},  {"down-right", {30, 25}, false},
        {"up-right", {15, -30}, false}, {"down-left", {-35, 20}, false}, {"across", {}, true},
    };
    // Four handles with nine moves each. The moves by a fixed distance keep the handle inside the
    // 200 x 150 picture and short of the opposite corner; x, for example, stays between 25 and
    // 170. A point outside the picture would be refused and the expected corner would be wrong.
    for (int handle = 0; handle < 4; ++handle) {
        for (const auto& m : moves) {
            SCOPED_TRACE(testing::Message() << "handle " << handle << " " << m.way);
            // Corners are numbered around the frame, so the opposite one is two further on: 0 and
            // 2, 1 and 3.
            const QPoint opposite = start[(handle + 2) % 4];
            // "across" goes past the opposite corner by a quarter of the frame's size. For handle
            // 0 the x becomes 140 + 80 / 4 = 160, so the cut runs from x 140 and is 20 wide.
            const QPoint to = m.across ? opposite + (opposite - start[handle]) / 4 : start[handle] + m.by;
            Fixture f;
            f.LoadAndEnable();
            // The press sets corner 0 and the drag carries corner 2. The check that follows makes
            // sure the numbering matches start[] before a handle is picked by its index.
            f.Drag(start[0], {start[2]});
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(f.viewer->Corner(i), start[i]) << i;
            // From the handle, in two steps, to its new place.
            f.Drag(start[handle], {(start[handle] + to) / 2, to});
            EXPECT_EQ(f.viewer->Corner(handle), to);
            EXPECT_EQ(f.viewer->Corner((handle + 2) % 4), opposite) << "the opposite corner stays";
            EXPECT_EQ(f.viewer->Corner(1), QPoint(f.viewer->Corner(2).x(), f.viewer->Corner(0).y()));
            EXPECT_EQ(f.viewer->Corner(3), QPoint(f.viewer->Corner(0).x(), f.viewer->Corner(2).y()));
            // This point is at least 20 pixels left of every corner in all the cases, beyond the
            // nine-pixel radius, so the first press of the double-click picks up no handle.
            f.DoubleClick({5, 145});
            // The minimum and the absolute difference also cover a frame that has turned over.
            // Handle 0 moved left goes to (35, 40) with (140, 110) opposite, which cuts 105 x 70
            // from (35, 40).
            ExpectCut(f.viewer->Image(), std::min(to.x(), opposite.x()), std::min(to.y(), opposite.y()),
                      std::abs(to.x() - opposite.x()), std::abs(to.y() - opposite.y()));
        }
    }
}

TEST(CropViewer, WithoutCropOrPictureTheMouseChangesNothing) {
    Fixture f;
    f.DoubleClick({20, 20}); // no picture: nothing happens
    EXPECT_FALSE(f.viewer->HasImage());
    f.viewer->EnableCrop(true);
    EXPECT_FALSE(f.viewer->IsCropEnabled()) << "cropping needs a picture";
    EXPECT_EQ(f.viewer->BuildContextMenu(&f.owner), nullptr) << "no picture, no menu";

    ASSERT_TRUE(f.viewer->LoadImage(f.SaveBmp(QStringLiteral("a.bmp"), Picture(200, 150))));
    // The earlier EnableCrop(true) was made without a picture and is not remembered: after this
    // load cropping is still off.
    f.Drag({100, 100}, {{40, 30}});
    EXPECT_EQ(f.viewer->CornerCount(), 0) << "cropping is off until switched on";
    f.DoubleClick({50, 50});
    EXPECT_EQ(f.viewer->Image().Width(), 200);

    f.viewer->EnableCrop(true);
    f.Drag({100, 100}, {{40, 30}});
    f.viewer->EnableCrop(false);
    EXPECT_EQ(f.viewer->CornerCount(), 0) << "switching off clears the frame";
}

TEST(CropViewer, CornersAreHitWithinNineScreenPixels) {
    struct Row {
        int zoom;
        int offset; // picture pixels right of the corner where the button goes down
        bool hit;
    };
    // At 200 % the radius is 4.5 picture pixels; at 100 % nine.
    const Row rows[] = {{200, 4, true},  {200, 5, false}, {100, 8, true},
                        {100, 9, false}, {50, 17, true},  {50, 18, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.zoom << " % offset " << r.offset);
        Fixture f;
        f.LoadAndEnable();
        f.viewer->SetZoomLevel(r.zoom);
        // client() below only scales and knows nothing of a scroll offset, so the view has to be
        // at its origin after the zoom has changed.
        f.viewer->SetScrollPosition({0, 0});
        // The division drops fractions, but 20, 60 and 50 convert exactly at all three zooms, so
        // the corner itself lands where it is expected.
        auto client = [&](int x, int y) { return QPoint(x * r.zoom / 100, y * r.zoom / 100); };
        f.Drag(client(20, 20), {client(60, 50)});
        ASSERT_EQ(f.viewer->Corner(2), QPoint(60, 50));
        // The radius is measured on screen and nine itself is already a miss. At 200 % the offsets
        // 4 and 5 are 8 and 10 screen pixels. At 50 % the corner is at 30, and 77 and 78 become 38
        // and 39, which are 8 and 9 away.
        f.Press(client(60 + r.offset, 50));
        EXPECT_EQ(f.viewer->IsDraggingCorner(), r.hit);
        f.Release(client(60 + r.offset, 50));
    }
}

TEST(CropViewer, MenuOffersTheCommandsWithTheirTexts) {
    // The string table is shared by the whole program. The texts are set before the menu is built
    // from them and cleared at the end, so that later tests do not see them.
    SetStringForTesting(QStringLiteral("IDS_ALIGN"), QStringLiteral("Align"));
    SetStringForTesting(QStringLiteral("IDS_ROTATE"), QStringLiteral("Rotate"));
    SetStringForTesting(QStringLiteral("IDS_USETRACKZOOM"), QStringLiteral("Track zoom"));
    Fixture f;
    f.LoadAndEnable();
    f.viewer->SetTrackZoom(true);
    // The caller owns the menu. It is declared after the fixture and so is deleted while the owner
    // window still exists.
    std::unique_ptr<QMenu> menu(f.viewer->BuildContextMenu(&f.owner));
    ASSERT_TRUE(menu);
    std::map<int, QAction*> byId;
    // A std::function because the lambda calls itself to go down into submenus, which one held in
    // `auto` could not do by name. Entries without data, such as separators, are left out of the
    // map.
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu()) collect(a->menu());
            if (a->data().isValid()) byId[a->data().toInt()] = a;
        }
    };
    collect(menu.get());
    // count() is used because byId[id] would add a missing id with a null action.
    for (int id : {26775, 26776, 26777, 26803, 26804, 26805, 26806, 26700, 26771, 26772, 26773, 26774})
        EXPECT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Align"));
    EXPECT_TRUE(byId[26805]->isChecked()) << "track zoom is on";
    EXPECT_EQ(byId[26805]->text(), QStringLiteral("Track zoom"));
    EXPECT_FALSE(byId[26806]->isChecked());
    EXPECT_TRUE(byId[26775]->isChecked()) << "top-left is the current alignment";
    EXPECT_EQ(byId[26771]->text(), QStringLiteral("180"));

    f.viewer->ZoomToWindow();
    // The new menu is built before reset() deletes the old one, and the old actions go with it.
    // The pointers in byId are dead from here on, so the map is emptied and collected again before
    // it is next used.
    menu.reset(f.viewer->BuildContextMenu(&f.owner));
    EXPECT_FALSE(menu->actions().first()->isEnabled()) << "alignment is greyed while fitted";
    byId.clear();
    collect(menu.get());
    EXPECT_FALSE(byId[26803]->isEnabled());
    EXPECT_TRUE(byId[26804]->isChecked());

    // trigger() carries out the command without opening the menu, and alignment can be set this
    // way even while its heading is greyed.
    byId[26777]->trigger();
    EXPECT_EQ(f.viewer->ImageAlignment(), ZoomViewer::kAlignBottomRight);
    byId[26806]->trigger();
    EXPECT_TRUE(f.viewer->IsSmoothScrolling());
    ClearStringTable();
}

TEST(CropViewer, RotatingAndFlippingChangeThePictureToSend) {
    // 3 x 2: a b c / d e f
    Fixture f;
    ASSERT_TRUE(f.viewer->LoadImage(f.SaveBmp(QStringLiteral("s.bmp"), Picture(3, 2))));
    // The sixth pixel is called g because f is the fixture; it is the f of the drawing above.
    const int32_t a = Colour(0, 0), b = Colour(1, 0), c = Colour(2, 0), d = Colour(0, 1), e = Colour(1, 1),
                  g = Colour(2, 1);
    // Reads the viewer's present picture afresh at each call, row by row from the top, in the
    // order in which the expected lists are written.
    auto pixels = [&] {
        std::vector<int32_t> v;
        const Dib& p = f.viewer->Image();
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                v.push_back(p.PixelAt(x, y));
        return v;
    };
    struct Row {
        int command;
        int w, h;
        std::vector<int32_t> after; // applied to the original each time
    };
    // Rotate90 turns clockwise: the left column read from the bottom up, d a, becomes the top row,
    // then e b and g c. A vertical flip swaps the rows; a horizontal one reverses each row.
    const Row rows[] = {
        {CCropViewer::kCmdRotate90, 2, 3, {d, a, e, b, g, c}},
        {CCropViewer::kCmdRotate180, 3, 2, {g, e, d, c, b, a}},
        {CCropViewer::kCmdRotate270, 2, 3, {c, g, b, e, a, d}},
        {CCropViewer::kCmdFlipVertically, 3, 2, {d, e, g, a, b, c}},
        {CCropViewer::kCmdFlipHorizontally, 3, 2, {c, b, a, g, e, d}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        // Loading again undoes the previous command; otherwise the turns and flips would add up
        // from row to row.
        ASSERT_TRUE(f.viewer->LoadImage(f.folder.File(QStringLiteral("s.bmp"))));
        EXPECT_TRUE(f.viewer->OnZoomCommand(r.command));
        EXPECT_EQ(f.viewer->Image().Width(), r.w);
        EXPECT_EQ(f.viewer->Image().Height(), r.h);
        EXPECT_EQ(pixels(), r.after);
    }
}

TEST(CropViewer, LoadsByExtensionInAnyCaseAndKeepsThePath) {
    Fixture f;
    const Dib photo = Picture(40, 30);
    QByteArray jpeg;
    // JPEG is lossy, so this test compares only the size of the loaded picture and never its
    // pixels.
    ASSERT_TRUE(EncodeJpeg(photo, 95, jpeg).ok);
    f.folder.Write(QStringLiteral("House.JPG"), jpeg);
    const QString path = f.folder.File(QStringLiteral("House.JPG"));
    ASSERT_TRUE(f.viewer->LoadImage(path));
    EXPECT_EQ(f.viewer->Path(), path) << "the path keeps its case";
    EXPECT_EQ(f.viewer->Image().Width(), 40);

    // The content is a good JPEG, so it is the extension that gets this file refused.
    f.folder.Write(QStringLiteral("note.txt"), jpeg);
    f.folder.Write(QStringLiteral("broken.bmp"), QByteArray("BM not a picture"));
    // A JPEG under a .bmp name, with a stray byte after its start marker, is held to the JPEG
    // limits: more scans than they take are refused as such.
    f.folder.Write(QStringLiteral("scans.bmp"),
                   GreyWithEmptyScans(512, 640, kMaxJpegScans + 50).insert(2, '\0'));
    const struct {
        const char* name;
        CCropViewer::LoadError error;
    } failures[] = {{"note.txt", CCropViewer::LoadError::Damaged},
                    {"missing.jpg", CCropViewer::LoadError::Unreadable},
                    {"broken.bmp", CCropViewer::LoadError::Damaged},
                    {"scans.bmp", CCropViewer::LoadError::Unsupported}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // Set back for each case so that the code left by the previous failure cannot pass for
        // this one.
        CCropViewer::LoadError error = CCropViewer::LoadError::None;
        EXPECT_FALSE(f.viewer->LoadImage(f.folder.File(name), &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(f.viewer->Path(), path) << "a failed load keeps the old path";
        EXPECT_EQ(f.viewer->Image().Width(), 40) << "and the old picture";
    }
    // A genuine JPEG under that name opens.
    f.folder.Write(QStringLiteral("photo.bmp"), QByteArray(jpeg).insert(2, '\0'));
    // It carries the same stray byte as scans.bmp and yet opens, which shows that scans.bmp was
    // refused neither for that byte nor for its name.
    ASSERT_TRUE(f.viewer->LoadImage(f.folder.File(QStringLiteral("photo.bmp"))));
    EXPECT_EQ(f.viewer->Image().Width(), 40);
}

TEST(CropViewer, PalettePicturesBecome24BitAndOneBitIsRefused) {
    Fixture f;
    // 3 x 2, 4 bits: bottom row 3 4 1, top row 1 2 0; a row is two bytes padded to four.
    const std::vector<uint32_t> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    // The length 8 is passed because the literal contains zero bytes and would otherwise end at
    // the first one. Three 4-bit pixels take 12 bits: 0x34 0x10 holds the indices 3, 4 and 1 and
    // an unused half byte.
    f.folder.Write(QStringLiteral("four.BMP"),
                   BmpFile(3, 2, 4, palette, QByteArray("\x34\x10\x00\x00\x12\x00\x00\x00", 8)));
    ASSERT_TRUE(f.viewer->LoadImage(f.folder.File(QStringLiteral("four.BMP"))));
    const Dib& p = f.viewer->Image();
    ASSERT_EQ(p.Width(), 3);
    ASSERT_EQ(p.Height(), 2);
    // Indexed by y first, with the top row, which is stored last in the file, coming first. Its
    // indices 1 2 0 give palette entries 0x0000FF, 0x00FF00 and 0x000000.
    const int32_t expected[2][3] = {{0x0000FF, 0x00FF00, 0x000000}, {0xFF0000, 0xFFFFFF, 0x0000FF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(p.PixelAt(x, y), expected[y][x]) << x << "," << y;

    f.folder.Write(QStringLiteral("lineart.bmp"),
                   BmpFile(8, 1, 1, {0xFFFFFF, 0x000000}, QByteArray("\xF0\x00\x00\x00", 4)));
    CCropViewer::LoadError error = CCropViewer::LoadError::None;
    EXPECT_FALSE(f.viewer->LoadImage(f.folder.File(QStringLiteral("lineart.bmp")), &error));
    EXPECT_EQ(error, CCropViewer::LoadError::OneBit);
    EXPECT_EQ(f.viewer->Image().Width(), 3) << "the picture shown stays";

    // The same 1-bit picture from the scanner is refused too; an 8-bit grey one is taken.
    const QByteArray lineart =
        BmpFile(8, 1, 1, {0xFFFFFF, 0x000000}, QByteArray("\xF0\x00\x00\x00", 4)).mid(14);
    EXPECT_FALSE(f.viewer->ConvertTo24Bit(reinterpret_cast<const uint8_t*>(lineart.constData()),
                                          size_t(lineart.size()), &error));
    EXPECT_EQ(error, CCropViewer::LoadError::OneBit);
    // mid(14) drops the file header, because ConvertTo24Bit takes the DIB alone. The two pixels
    // have the indices 1 and 0, so grey comes first and then black.
    const QByteArray grey = BmpFile(2, 1, 8, {0x000000, 0x808080}, QByteArray("\x01\x00\x00\x00", 4)).mid(14);
    f.Drag({1, 1}, {{2, 1}});
    const int corners = f.viewer->CornerCount();
    ASSERT_TRUE(
        f.viewer->ConvertTo24Bit(reinterpret_cast<const uint8_t*>(grey.constData()), size_t(grey.size())));
    EXPECT_EQ(f.viewer->Image().PixelAt(0, 0), 0x808080);
    EXPECT_EQ(f.viewer->Image().PixelAt(1, 0), 0);
    EXPECT_EQ(f.viewer->CornerCount(), corners) << "a scanned picture keeps the frame as it was";
}

// The viewer additions each show: bottom-right alignment moves the picture,
// track zoom zooms to a dragged rectangle, smooth scrolling glides.
TEST(ZoomViewerOptions, EachOptionHasAVisibleEffect) {
    QWidget owner;
    owner.resize(420, 320);
    // Both objects live on the stack, and the viewer is declared after its parent so that it is
    // destroyed first. In the other order the parent would try to delete it.
    ZoomViewer viewer(&owner);
    viewer.setGeometry(0, 0, 400, 300);
    owner.show();
    Dib small = Picture(100, 50);
    viewer.SetDib(&small);
    viewer.SetImageAlignment(ZoomViewer::kAlignBottomRight);
    // Measured from the viewport and not from the 400 x 300 given to the viewer, since a frame
    // around it may take some of that room.
    EXPECT_EQ(viewer.ImageOrigin(),
              QPoint(viewer.viewport()->width() - 100, viewer.viewport()->height() - 50));
    EXPECT_EQ(viewer.grab().toImage().pixelColor(5, 5), QColor(Qt::white));

    // Larger than the window in both directions, so that there is something to scroll to in the
    // last part.
    Dib big = Picture(1000, 800);
    viewer.SetDib(&big);
    viewer.SetImageAlignment(ZoomViewer::kAlignTopLeft);
    viewer.SetTrackZoom(true);
    auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButtons b) {
        QMouseEvent e(t, at, viewer.viewport()->mapToGlobal(at),
                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, b, Qt::NoModifier);
        QApplication::sendEvent(viewer.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    send(QEvent::MouseMove, {150, 130}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {150, 130}, Qt::NoButton);
    // 400 / 50 would allow about 800 % and 300 / 30 about 1000 %, so the bound of 400 leaves ample
    // room for the viewport's exact size.
    EXPECT_GT(viewer.ZoomLevel(), 400) << "a 50 x 30 rectangle fills the window";
    EXPECT_EQ(viewer.ClientToImage({0, 0}), QPoint(100, 100)) << "its corner is at the window's";

    // Track zoom left the view enlarged and scrolled. It is put back to 100 % at the origin so
    // that the distance below counts from 0.
    viewer.SetTrackZoom(false);
    viewer.SetZoomLevel(100);
    viewer.SetScrollPosition({0, 0});
    viewer.SetSmoothScrolling(true);
    // An angle delta of -120 is one notch of an ordinary wheel, turned so that the view moves
    // down.
    QWheelEvent wheel(QPointF(50, 50), viewer.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer.viewport(), &wheel);
    // Checked before the event loop runs again, so the glide has not had time to move the view; a
    // plain scroll would already have jumped.
    EXPECT_EQ(viewer.ScrollPosition().y(), 0) << "a smooth scroll starts where it was";
    const int target = 3 * viewer.verticalScrollBar()->singleStep();
    WaitUntil([&] { return viewer.ScrollPosition().y() == target; });
    EXPECT_EQ(viewer.ScrollPosition().y(), target) << "and ends three lines further";
}
