// A gallery of every control and every bitmap on one window, on a real X server.
// The screenshot goes to $PINTAVO_GALLERY_PNG (or gallery.png in the temp folder)
// so a person can look at the set as a whole.
#include "platform/fonts.h"
#include "platform/resources.h"
#include "tests/common/testutil.h"
#include "ui/colorlabel.h"
#include "ui/colorlistbox.h"
#include "ui/colorswatch.h"
#include "ui/draweffects.h"
#include "ui/imagebutton.h"
#include "ui/imageradiobutton.h"
#include "ui/panelstatic.h"
#include "ui/resizectrl.h"
#include "ui/resourcebitmap.h"
#include "ui/tabcontainer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds one window by hand with fixed pixel positions, fills it with controls and loaded bitmaps,
// grabs it to an image file and only then asserts on the bitmaps and on two button states. The two
// id tables drive both the drawing loops and the final load checks, so an id added here is shown
// and tested. Picture turns any image into a label on the window, and EffectsSheet supplies one
// such image painted in memory. Running coordinates such as x, tx, wx and by carry from one block
// to the next, so moving a block shifts what follows it.
const int kButtonIds[] = {206, 267, 209, 268, 287, 208, 269, 286, 210, 266, 307, 304, 305, 306,
                          262, 217, 261, 218, 324, 323, 291, 289, 297, 288, 293, 294, 295, 296,
                          222, 221, 219, 220, 318, 319, 317, 316, 190, 194, 248, 249, 185, 189,
                          187, 247, 191, 270, 272, 271, 275, 277, 276, 264, 263, 308, 179};
// Unlike the button ids, these are tested only for loading, not for a key colour in the corner.
const int kPictureIds[] = {204, 201, 202, 203, 205, 256, 257, 300, 141, 139,
                           159, 161, 163, 281, 282, 283, 284, 174, 215, 315};

// The label belongs to the parent and is deleted with it. An image wider than maxW is scaled down
// with its proportions kept, a narrower one is never enlarged, and the label takes the size of the
// result. A null image has width 0 and gives an empty label, so the gallery still gets drawn and
// the load checks at the end report the id.
QLabel* Picture(QWidget* parent, const QImage& img, int x, int y, int maxW) {
    auto* l = new QLabel(parent);
    QImage shown = img.width() > maxW ? img.scaledToWidth(maxW, Qt::SmoothTransformation) : img;
    l->setPixmap(QPixmap::fromImage(shown));
    l->setGeometry(x, y, shown.width(), shown.height());
    return l;
}

QImage EffectsSheet() {
    QImage img(560, 150, QImage::Format_RGB32);
    // The same grey as the window's palette, so the sheet blends into the window around it.
    img.fill(QColor(0xD1, 0xD1, 0xD1));
    QPainter p(&img);
    CDrawEffects fx;
    fx.SeedNoise(5);
    for (int e = 0; e <= 15; ++e) {
        // Eight cells to a row: effect 10 has column 2 and row 1, which puts it at x 144, y 78.
        // Effect 15 ends at x 544, y 138, inside the 560 by 150 image; more effects would need a
        // taller one.
        const QRect r(8 + (e % 8) * 68, 8 + (e / 8) * 70, 60, 60);
        fx.FillEffect(p, e, r, MakeRgb(0x36, 0x9A, 0xA8), MakeRgb(0xF2, 0xC1, 0x4E),
                      MakeRgb(0x1F, 0x3E, 0x5C), 20, 0);
        fx.DrawBorder(p, r, MakeRgb(255, 255, 255), MakeRgb(0x60, 0x60, 0x60), BORDER_SOLID, 1);
    }
    // The painter is ended before the return, so none is active on the image when it is handed
    // over.
    p.end();
    return img;
}

} // namespace

TEST(Gallery, EveryControlAndBitmapOnOneWindow) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pintavo gallery"));
    window.resize(1560, 1120);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0xD1, 0xD1, 0xD1));
    window.setPalette(pal);
    window.setFont(MakeFont(QStringLiteral("Arial"), 14));

    // The main window's picture buttons, set up as the main window does.
    struct B {
        // These go to SetUpImageButton in this order, with 0 where the entry names no bitmap.
        int n, p, d;
        bool radio;
    } top[] = {{206, 267, 0, true},  {209, 268, 287, true}, {208, 269, 286, true},
               {210, 266, 0, false}, {307, 304, 0, true},   {305, 306, 0, true}};
    int x = 12;
    // Holds the buttons in the order of the table above, because the group, check and state lines
    // below pick them by index. The window owns them.
    std::vector<CImageButton*> topButtons;
    for (const B& b : top) {
        auto* btn = new CImageButton(&window, b.radio ? BS_AUTORADIOBUTTON : BS_PUSHBUTTON);
        btn->setGeometry(x, 12, 60, 60);
        SetUpImageButton(btn, b.n, b.p, b.d);
        topButtons.push_back(btn);
        x += 66;
    }
    // Buttons 4 and 5 get a group of their own before anything is checked. Button 0 must stay
    // checked after button 4 is, since the last expectation reads its pressed state.
    topButtons[4]->SetRadioGroup(1);
    topButtons[5]->SetRadioGroup(1);
    topButtons[0]->SetCheck(true);
    topButtons[4]->SetCheck(true);
    topButtons[2]->setEnabled(false); // print greyed until a view enables it

    int tx = 420;
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // bare braces after it are converted to that type.
    for (auto [n, p] : {std::pair{262, 217},
                        {261, 218},
                        {324, 323},
                        {291, 0},
                        {289, 0},
                        {297, 288},
                        {293, 294},
                        {295, 296}}) {
        auto* btn = new CImageButton(&window, BS_AUTORADIOBUTTON);
        btn->SetRadioGroup(2);
        btn->setGeometry(tx, 18, 48, 48);
        SetUpImageButton(btn, n, p, 0, QStringLiteral("Tool %1").arg(n));
        if (n == 262) btn->SetCheck(true);
        tx += 52;
    }
    tx += 10;
    // The row starts at 846, after eight tools of 52 pixels each and the gap of 10. Its 16 buttons
    // end at 1484, within the window's 1560.
    for (int id : {222, 221, 219, 220, 318, 317, 316, 190, 194, 248, 249, 185, 189, 187, 247, 191}) {
        auto* btn = new CImageButton(&window);
        btn->setGeometry(tx, 24, 38, 38);
        SetUpImageButton(btn, id, 0, 0, QStringLiteral("Button %1").arg(id));
        tx += 40;
    }

    // Wizard buttons with their captions.
    struct W {
        int id;
        const char* text;
        int align;
    } wiz[] = {
        {270, "Back", DT_RIGHT},          {272, "Next", DT_LEFT},          {271, "Cancel", DT_LEFT},
        {275, "Ready", DT_LEFT},          {277, "From a file", DT_LEFT},   {276, "From a scanner", DT_LEFT},
        {264, "Send the photo", DT_LEFT}, {263, "More images", DT_CENTER}, {308, "Ok", DT_CENTER}};
    int wx = 12;
    for (const W& w : wiz) {
        auto* btn = new CImageButton(&window);
        btn->move(wx, 84);
        SetUpImageButton(btn, w.id, 0, 0, QString(), QString::fromLatin1(w.text), w.align, 0xD);
        // No size is set here, so the step uses the width the button has once it is set up;
        // reading it earlier could make neighbours overlap.
        wx += btn->width() + 8;
    }

    // Lists: colour list with its strip, category list.
    auto* colours = new CColorListBox(&window);
    colours->setGeometry(12, 140, 200, 300);
    colours->SetImageStrip(LoadResourceBitmap(174), 35, 20);
    colours->Delegate()->SetRowHeight(22);
    const QFont listFont = MakeFont(QStringLiteral("Arial"), 14);
    auto row = [&](const QString& text, ColorRef fg, ColorRef bg, int image, int indent) {
        // The index returned for the new row is what every setter below needs, so the string has
        // to be added first.
        const int r = colours->AddString(text);
        colours->SetItemTextColor(r, fg);
        colours->SetItemBkColor(r, bg);
        colours->SetItemHighlightColor(r, 0x646464);
        colours->SetItemImage(r, image);
        colours->SetItemIndent(r, indent);
        colours->SetItemFont(r, listFont);
    };
    // The colours written as plain hex numbers in this test read the same with red and blue
    // swapped; colours with unequal channels go through MakeRgb.
    row(QStringLiteral("Summer house"), 0x404040, 0xE6E6E6, 0, 0);
    row(QStringLiteral("Outdoor colours"), 0x808080, 0xFFFFFF, 1, 0);
    const ColorRef swatches[] = {MakeRgb(0xC8, 0x4A, 0x3C), MakeRgb(0xE8, 0xB8, 0x4C),
                                 MakeRgb(0x6B, 0x8E, 0x4E), MakeRgb(0x3E, 0x6A, 0x9A),
                                 MakeRgb(0x7A, 0x5C, 0x48), MakeRgb(0x9A, 0xA8, 0xB0),
                                 MakeRgb(0x2E, 0x4A, 0x5A)};
    int n = 301;
    // Adds K 301 to K 307 below the two heading rows, without an image. The indent of -35 mirrors
    // the strip's image width of 35 given above, so the two numbers belong together.
    for (ColorRef c : swatches)
        row(QStringLiteral("K %1").arg(n++), 0xFFFFFF, c, -1, -35);
    // Counted from 0, row 3 is the second colour, K 302, because rows 0 and 1 are headings.
    colours->SetCurSel(3);

    auto* categories = new CColorListBox(&window);
    categories->setGeometry(224, 140, 200, 300);
    categories->SetImageStrip(LoadResourceBitmap(215), 40, 40, 0x000000);
    // Six rows of 46 take 276 of the list's 300 pixels, so all the categories can be seen in the
    // picture.
    categories->Delegate()->SetRowHeight(46);
    const char* names[] = {"Detached houses", "Painted houses", "Before and after",
                           "Photographs",     "Colour cards",   "Combinations"};
    for (int i = 0; i < 6; ++i) {
        const int r = categories->AddString(QString::fromLatin1(names[i]));
        categories->SetItemBkColor(r, 0xE6E6E6);
        categories->SetItemHighlightColor(r, 0x646464);
        categories->SetItemImage(r, i);
    }

    // Small controls.
    auto* panel = new CPanelStatic(&window);
    panel->setGeometry(436, 140, 300, 300);
    panel->SetColor(0xE6E6E6);
    auto* label = new CColorLabel(&window);
    label->setGeometry(446, 150, 280, 40);
    label->SetBkColor(0xE6E6E6);
    label->SetWindowText(QStringLiteral("Colour cards for the outer walls of the house"));
    auto* right = new CColorLabel(&window);
    right->setGeometry(446, 192, 280, 20);
    right->setAlignment(Qt::AlignRight);
    right->SetBkColor(0xE6E6E6);
    right->SetWindowText(QStringLiteral("Right-aligned label"));
    auto* base = new CImageRadioButton(QStringLiteral("Base colour"), &window);
    base->setGeometry(446, 222, 120, 16);
    base->SetCheck(1);
    auto* topc = new CImageRadioButton(QStringLiteral("Top colour"), &window);
    topc->setGeometry(446, 242, 120, 16);
    auto* tri = new CImageRadioButton(QStringLiteral("Indeterminate"), &window, false);
    tri->setGeometry(446, 262, 120, 16);
    tri->SetCheck(2);
    auto* sw1 = new CColorSwatch(&window);
    sw1->setGeometry(600, 222, 40, 36);
    sw1->SetColor(MakeRgb(0xC8, 0x4A, 0x3C));
    auto* sw2 = new CColorSwatch(&window);
    sw2->setGeometry(650, 222, 40, 36);
    auto* tabs = new CTabContainer(&window);
    tabs->setGeometry(446, 290, 280, 140);
    // The colour key is applied once to the whole strip, and the tab icons are then cut from it as
    // 16 by 16 cells at x 0 and 16.
    const QImage tabStrip = ApplyMaskColor(LoadResourceBitmap(179), 0xFF00FF);
    tabs->addTab(new QWidget, QIcon(QPixmap::fromImage(tabStrip.copy(0, 0, 16, 16))),
                 QStringLiteral("Details"));
    tabs->addTab(new QWidget, QIcon(QPixmap::fromImage(tabStrip.copy(16, 0, 16, 16))),
                 QStringLiteral("Plan 1"));

    // Drawing effects and the background texture.
    Picture(&window, EffectsSheet(), 748, 140, 600);
    {
        // QImage leaves new pixels uninitialised, so the tiling has to cover the full 220 by 150.
        QImage tiled(220, 150, QImage::Format_RGB32);
        QPainter p(&tiled);
        CDrawEffects fx;
        fx.TileBitmap(p, 0, 0, 220, 150, LoadResourceBitmap(204), 0, 0, 256, 256);
        p.end();
        Picture(&window, tiled, 1320, 140, 220);
    }

    // Every picture and the radio marks, large ones scaled down.
    int px = 748, py = 300, rowH = 0;
    for (int id : kPictureIds) {
        // These three are shown elsewhere: 204 as the tiled texture, 174 and 215 below the button
        // bitmaps.
        if (id == 204 || id == 174 || id == 215) continue;
        const QImage img = LoadResourceBitmap(id);
        const int maxW = img.width() > 300 ? 300 : img.width();
        const int w = std::min(img.width(), maxW);
        // Wraps before placing, using the shown width: a picture 300 wide at x 1260 would end at
        // 1560, so it starts a new row. The row step is the tallest label so far plus 8.
        if (px + w > 1550) {
            px = 748;
            py += rowH + 8;
            rowH = 0;
        }
        QLabel* l = Picture(&window, img, px, py, maxW);
        px += w + 8;
        rowH = std::max(rowH, l->height());
    }
    // All button bitmaps as stored (magenta shows what is keyed out).
    int bx = 12, by = 460;
    for (int id : kButtonIds) {
        const QImage img = LoadResourceBitmap(id);
        // Stays left of the picture column at 748. Rows are a fixed 56 apart here, which suits
        // bitmaps up to that height.
        if (bx + img.width() > 740) {
            bx = 12;
            by += 56;
        }
        Picture(&window, img, bx, by, 200);
        bx += img.width() + 6;
    }
    // Here by is still the top of the last button row, so this strip follows the button bitmaps
    // down when more ids add rows.
    Picture(&window, LoadResourceBitmap(174), 12, by + 60, 200);
    Picture(&window, LoadResourceBitmap(215), 130, by + 60, 400);
    Picture(&window,
            ApplyMaskColor(LoadPictureFile(QStringLiteral(":/res/bmp/IDB_RADIOBTN.bmp")), 0xFF00FF)
                .scaled(108, 36),
            540, by + 60, 200);
    Picture(&window,
            LoadPictureFile(ResourcePath("ico", 128))
                .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation),
            660, by + 60, 64);

    // The resize controller keeps the lists stretching with the window.
    CResizeCtrl resize;
    // Declared after the window, the controller is destroyed before it.
    ASSERT_TRUE(resize.Create(&window, true, 100));
    ASSERT_TRUE(resize.Add(colours, 0, 0, 0, 100));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    // The layouts the resize controller asked for come before the picture is taken.
    QApplication::processEvents();

    // The default name is used only when the variable is unset.
    const QString out = qEnvironmentVariable("PINTAVO_GALLERY_PNG", QDir::temp().filePath("gallery.png"));
    // Has Qt render the window itself instead of reading the screen, so windows lying on top do
    // not appear in the picture.
    const QImage shot = window.grab().toImage();
    ASSERT_TRUE(shot.save(out));
    std::printf("gallery screenshot: %s\n", qPrintable(out));

    // Every bitmap of the set loads; button bitmaps carry the magenta key in a corner.
    for (int id : kButtonIds) {
        const QImage img = LoadResourceBitmap(id);
        // Stops the test on a null image because the next line reads a pixel from it. The mask
        // drops the alpha byte: 0xFFFF00FF becomes 0xFF00FF. A wrong corner colour is only
        // recorded, and the loop goes on to the other ids.
        ASSERT_FALSE(img.isNull()) << id;
        EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu) << id;
    }
    for (int id : kPictureIds)
        EXPECT_FALSE(LoadResourceBitmap(id).isNull()) << id;
    EXPECT_FALSE(LoadPictureFile(ResourcePath("cur", 274)).isNull());
    // The greyed print button draws its disabled bitmap, the checked images button its pressed one.
    EXPECT_EQ(topButtons[2]->LastState(), CImageButton::STATE_DISABLED);
    // Read after the grab, which has painted the buttons in their final state.
    EXPECT_EQ(topButtons[0]->LastState(), CImageButton::STATE_PRESSED);
}
