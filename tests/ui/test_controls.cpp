/*
 * Checks custom Qt controls from the outside: each test builds a control, drives it with calls or
 * simulated mouse and help events, grabs it into an image and compares single pixels with the
 * expected colours. Px() turns grabbed pixels into the ColorRef values that the controls' setters
 * take, and FillRows() gives the colour list tests the same three rows, so their coordinates
 * follow from its row height and picture size. The last two tests cover an off-screen drawing
 * surface and a picture loader in place of widgets. Tooltips and the colour dialog hook are shared
 * by the whole process, so a test that uses them puts them back before it ends.
 */
#include "platform/messages.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "tests/common/testutil.h"
#include "ui/colorlabel.h"
#include "ui/colorlistbox.h"
#include "ui/colorswatch.h"
#include "ui/elidedcombobox.h"
#include "ui/imageradiobutton.h"
#include "ui/memorydc.h"
#include "ui/notifystatic.h"
#include "ui/panelstatic.h"
#include "ui/tabcontainer.h"

#include <QColorDialog>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The ColorRef values written as hex literals in these tests are greys, whose three bytes are
// equal, so byte order plays no part in them. Other colours go through MakeRgb().
ColorRef Px(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// The colour list's picture strip: image 0 red, 1 green, 2 blue, 35 x 20 each.
QImage Strip() {
    // Three pictures of 35 pixels make the 105, and picture i starts at x = 35 * i.
    QImage s(105, 20, QImage::Format_RGB32);
    const QRgb c[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 35; ++x)
                s.setPixel(35 * i + x, y, c[i]);
    return s;
}

// Rows as the colour list gets them from a colour card and a combination card.
void FillRows(CColorListBox& list) {
    // The tests address the rows as 0 to 2, so the list must be empty on entry. At a height of 24
    // the rows start at y = 0, 24 and 48.
    list.SetImageStrip(Strip(), 35, 20);
    list.Delegate()->SetRowHeight(24);
    int r = list.AddString(QStringLiteral("Heading"));
    list.SetItemTextColor(r, 0x808080);
    list.SetItemBkColor(r, 0xFFFFFF);
    list.SetItemHighlightColor(r, 0x646464);
    list.SetItemImage(r, 1);
    r = list.AddString(QStringLiteral("K 301"));
    list.SetItemTextColor(r, 0xFFFFFF);
    list.SetItemBkColor(r, MakeRgb(40, 90, 160));
    list.SetItemHighlightColor(r, 0x646464);
    // With -1 the row has no picture, and the indent of -35 takes back the width of one, so its
    // text starts at the left edge.
    list.SetItemImage(r, -1);
    list.SetItemIndent(r, -35);
    r = list.AddString(QStringLiteral("Summer"));
    list.SetItemTextColor(r, 0x404040);
    list.SetItemBkColor(r, 0xE6E6E6);
    list.SetItemHighlightColor(r, 0x646464);
    list.SetItemImage(r, 0);
}

// Being a widget as well as a message target, it can be the parent of the control under test.
// Messages are kept in order of arrival as message, w and l.
struct DblClickTarget : QWidget, AppMessageTarget {
    std::vector<std::array<intptr_t, 3>> got;
    intptr_t OnAppMessage(int msg, intptr_t w, intptr_t l) override {
        got.push_back({msg, w, l});
        return 0;
    }
};

} // namespace

TEST(ColorListBox, RowsShowTheirColourImageAndIndent) {
    QWidget parent;
    parent.resize(220, 120);
    auto* list = new CColorListBox(&parent);
    list->setGeometry(0, 0, 200, 100);
    FillRows(*list);
    parent.show();
    const QImage img = list->viewport()->grab().toImage();
    // Heading row (0..23): white background, image 1 (green) from x = 2.
    EXPECT_EQ(Px(img, 10, 12), MakeRgb(0, 255, 0));
    EXPECT_EQ(Px(img, 150, 3), 0xFFFFFF);
    // Colour row (24..47): no image, its colour over the whole row; the indent
    // moves the text to the left edge.
    EXPECT_EQ(Px(img, 10, 26), MakeRgb(40, 90, 160));
    EXPECT_EQ(Px(img, 190, 45), MakeRgb(40, 90, 160));
    const QRect textRect = list->Delegate()->TextRect(list->model()->index(1, 0), QRect(0, 24, 200, 24));
    EXPECT_EQ(textRect.left(), 6);
    // One fully white pixel is enough, because the row's background is blue and nothing but the
    // text is white. The scan stays two pixels inside the row's top and bottom.
    bool whiteText = false;
    for (int x = 6; x < 40; ++x)
        for (int y = 26; y < 46; ++y)
            whiteText |= Px(img, x, y) == 0xFFFFFF;
    EXPECT_TRUE(whiteText);
    // Combination row (48..71): light grey with image 0 (red).
    EXPECT_EQ(Px(img, 10, 60), MakeRgb(255, 0, 0));
    EXPECT_EQ(Px(img, 190, 60), 0xE6E6E6);
    EXPECT_EQ(list->ItemIndent(1), -35);
    EXPECT_EQ(list->ItemImage(0), 1);
    EXPECT_EQ(list->ItemHighlightTextColor(0), 0x808080); // none set: the row's text colour
}

TEST(ColorListBox, SelectionIsAFrameAroundAnUnchangedBackground) {
    QWidget parent;
    parent.resize(220, 120);
    auto* list = new CColorListBox(&parent);
    list->setGeometry(0, 0, 200, 100);
    FillRows(*list);
    parent.show();
    // y = 30 falls into the second row, which covers 24 to 47.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(list->GetCurSel(), 1);
    const QImage img = list->viewport()->grab().toImage();
    // Rows 24 and 25 belong to the frame and 26 is background again, which fixes the thickness at
    // exactly two pixels at the top.
    EXPECT_EQ(Px(img, 100, 24), 0x646464); // 2-pixel frame
    EXPECT_EQ(Px(img, 100, 25), 0x646464);
    EXPECT_EQ(Px(img, 1, 35), 0x646464);
    EXPECT_EQ(Px(img, 100, 26), MakeRgb(40, 90, 160)); // background stays
    EXPECT_EQ(Px(img, 100, 3), 0xFFFFFF);              // other rows unframed
    // A selected heading row keeps readable grey text on its white background.
    list->SetCurSel(0);
    const QImage heading = list->viewport()->grab().toImage();
    // The range must miss everything else that is darker than 200: the green picture, which ends
    // before x = 45, and the frame, whose grey is 100 and which takes up the outer two pixel rows.
    bool greyText = false;
    for (int x = 45; x < 150; ++x)
        for (int y = 3; y < 21; ++y)
            greyText |= qGray(heading.pixel(x, y)) < 200;
    EXPECT_TRUE(greyText);
    list->SetCurSel(-1);
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST(ColorListBox, EmptyListDrawsNothingNotEvenAFocusFrame) {
    QWidget parent;
    parent.resize(220, 120);
    auto* list = new CColorListBox(&parent);
    list->setGeometry(0, 0, 200, 100);
    parent.show();
    // The focus is requested on purpose, since a focused view could draw a frame even without
    // rows.
    list->setFocus();
    const QImage img = list->viewport()->grab().toImage();
    // Steps of two still sample row 0 and column 0, where a focus frame along the edge would run.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            ASSERT_EQ(Px(img, x, y), 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(list->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST(ColorListBox, RowTooWideEndsWithAnEllipsisAndShowsItsWholeTextAsTooltip) {
    const QString whole = QStringLiteral("KSR 5004 Snow, soft tone of the northern winter morning");
    QWidget parent;
    parent.resize(220, 120);
    auto* list = new CColorListBox(&parent);
    list->setGeometry(0, 0, 200, 100);
    FillRows(*list);
    // This is the fourth row, from y = 72 to 95, so it still lies inside the 100 pixels of the
    // list.
    const int wide = list->AddString(whole);
    list->SetItemBkColor(wide, 0xFFFFFF);
    list->SetItemImage(wide, 2);
    parent.show();

    CColorListDelegate* d = list->Delegate();
    // Builds by hand the style option that a view passes to its delegate, so the delegate's text
    // methods can be asked without painting.
    auto option = [&](int row) {
        QStyleOptionViewItem o;
        o.initFrom(list->viewport());
        o.font = list->font();
        o.rect = list->visualItemRect(list->item(row));
        return o;
    };
    const QModelIndex wideIndex = list->model()->index(wide, 0);
    const QString shown = d->ShownText(option(wide), wideIndex, option(wide).rect);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without its last character, the ellipsis, the shown text must be an unchanged beginning of
    // the whole one.
    EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
    EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(shown),
              d->TextRect(wideIndex, option(wide).rect).width());
    EXPECT_EQ(d->ToolTipText(option(wide), wideIndex), whole);
    // Rows that fit show whole and have no tooltip.
    for (int row = 0; row < wide; ++row) {
        const QModelIndex i = list->model()->index(row, 0);
        EXPECT_EQ(d->ShownText(option(row), i, option(row).rect), list->item(row)->text());
        EXPECT_TRUE(d->ToolTipText(option(row), i).isEmpty()) << row;
    }
    // Hovering the row shows the tooltip.
    const QPoint at = list->visualItemRect(list->item(wide)).center();
    // The event goes straight to the viewport, so the test does not wait for the hover delay.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), whole);
    // The tooltip is shared by the application and would otherwise still be there for the next
    // test that reads it.
    QToolTip::hideText();

    // What is drawn ends where the row's text rectangle ends, not at the list's edge.
    const QImage img = list->viewport()->grab().toImage();
    // The row's background is white and the row is not selected, so any other colour to the right
    // of the text rectangle would be text running over.
    const QRect text = d->TextRect(wideIndex, list->visualItemRect(list->item(wide)));
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.right() + 1; x < img.width(); ++x)
            ASSERT_EQ(Px(img, x, y), 0xFFFFFF) << x << "," << y;
}

TEST(ElidedComboBox, ClosedBoxElidesItsTextAndShowsItWholeAsTooltip) {
    const QString whole = QStringLiteral("Laserunek, pociągnięcia pędzla i gąbki");
    QWidget parent;
    parent.resize(200, 40);
    auto* box = new CElidedComboBox(&parent);
    box->setGeometry(0, 0, 140, 22);
    box->addItems({QStringLiteral("Linen"), whole});
    parent.show();
    EXPECT_EQ(box->ShownText(), QStringLiteral("Linen"));
    EXPECT_TRUE(box->ElidedToolTip().isEmpty());
    box->setCurrentIndex(1);
    EXPECT_TRUE(box->ShownText().endsWith(QChar(0x2026))) << box->ShownText().toStdString();
    // The elided text must fit into the room that the box itself reports.
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->ShownText()), box->TextRoom());
    // The lower bound keeps the check above meaningful: a room measured far too small would elide
    // nearly any text and still pass.
    EXPECT_GT(box->TextRoom(), 80);
    EXPECT_EQ(box->ElidedToolTip(), whole);
    QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), box->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(box, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
}

TEST(ColorLabel, PaintsItsBackgroundAndWrapsRightAligned) {
    QWidget parent;
    parent.resize(200, 100);
    auto* label = new CColorLabel(&parent);
    label->setGeometry(0, 0, 120, 80);
    label->setAlignment(Qt::AlignRight);
    label->SetBkColor(0xE6E6E6);
    label->SetWindowText(QStringLiteral("Colour cards for the outer walls"));
    parent.show();
    const QImage img = label->grab().toImage();
    EXPECT_EQ(Px(img, 1, 1), 0xE6E6E6);
    // Two or more lines, each ending near the right edge.
    int lines = 0;
    // A text line is a run of pixel rows that contain dark pixels, counted at its first row. Rows
    // seen as clear, dark, dark, clear, dark count as two lines.
    bool inLine = false;
    int rightmost = 0;
    for (int y = 0; y < 80; ++y) {
        bool dark = false;
        for (int x = 0; x < 120; ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                dark = true;
                rightmost = std::max(rightmost, x);
            }
        if (dark && !inLine) ++lines;
        inLine = dark;
    }
    EXPECT_GE(lines, 2);
    // Left-aligned text that wraps would normally end further from the edge, so ink beyond x = 110
    // in a width of 120 speaks for the right alignment.
    EXPECT_GT(rightmost, 110);

    // Shorter text leaves nothing of the old one.
    label->SetWindowText(QStringLiteral("Cards"));
    // A label that never held another text is the reference. Any pixel left over from the longer
    // text would make the two images differ.
    CColorLabel fresh;
    fresh.resize(120, 80);
    fresh.setAlignment(Qt::AlignRight);
    fresh.SetBkColor(0xE6E6E6);
    fresh.SetWindowText(QStringLiteral("Cards"));
    // Both images are brought to the same format first, because QImage comparison also looks at
    // the format.
    EXPECT_EQ(label->grab().toImage().convertToFormat(QImage::Format_RGB32),
              fresh.grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(label->font().family(), CColorLabel::ControlFont().family());
}

TEST(ColorLabel, AmpersandsAreDrawnNotTakenForMnemonics) {
    // A shop or project name such as "Smith & Sons" keeps its "&": one "&" draws one
    // glyph and "&&" draws two, neither an underline nor nothing.
    auto inkColumns = [](const QString& text) {
        CColorLabel label;
        label.resize(120, 30);
        label.SetWindowText(text);
        const QImage img = label.grab().toImage();
        // Counts the pixel columns that hold at least one dark pixel. The break makes a column
        // count once however tall the glyph is, so the number measures the width of the ink.
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qGray(img.pixel(x, y)) < 128) {
                    ++n;
                    break;
                }
        return n;
    };
    const int one = inkColumns(QStringLiteral("&"));
    EXPECT_GT(one, 3);
    // With 8 columns for one glyph the pair must take more than 12, which a single "&" cannot
    // reach.
    EXPECT_GT(inkColumns(QStringLiteral("&&")), one + one / 2);
    // The additional space leaves no ink, so the difference has to come from the "&" itself.
    EXPECT_GT(inkColumns(QStringLiteral("A & B")), inkColumns(QStringLiteral("A B")) + 3);
}

TEST(PanelStatic, FillInsideAOnePixelFrame) {
    CPanelStatic panel;
    panel.resize(30, 20);
    panel.SetColor(0xE6E6E6);
    const QImage img = panel.grab().toImage();
    // The two opposite corners, (0, 0) and (29, 19), show that the frame reaches all four sides,
    // and (1, 1) that it is one pixel thick there.
    EXPECT_EQ(Px(img, 0, 0), CPanelStatic::kFrameColor);
    EXPECT_EQ(Px(img, 29, 19), CPanelStatic::kFrameColor);
    EXPECT_EQ(Px(img, 1, 1), 0xE6E6E6);
    EXPECT_EQ(Px(img, 15, 10), 0xE6E6E6);
}

TEST(NotifyStatic, DoubleClickTellsTheOwner) {
    DblClickTarget owner;
    owner.resize(100, 100);
    auto* pic = new CNotifyStatic(&owner);
    pic->setGeometry(0, 0, 50, 50);
    owner.show();
    QTest::mouseDClick(pic, Qt::LeftButton, {}, QPoint(10, 10));
    // Exactly one message may arrive for the whole sequence of presses and releases, and the size
    // is asserted before the entry is read.
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0][0], WM_STATIC_DBLCLK);
    EXPECT_EQ(owner.got[0][1], 0);
    EXPECT_EQ(owner.got[0][2], 0);
}

TEST(ColorSwatch, DialogStartsAtBlackAndOnlyAConfirmedColourCounts) {
    std::vector<QColor> initials;
    QColor answer;
    // This replaces the real dialog. It captures answer by reference, so the test chooses the
    // outcome of the next click by assigning to it beforehand.
    Dialogs().chooseColor = [&](const QColor& initial, QWidget*) {
        initials.push_back(initial);
        // The user defines a custom colour while the dialog is open.
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        return answer;
    };
    QWidget parent;
    parent.resize(100, 40);
    auto* a = new CColorSwatch(&parent);
    auto* b = new CColorSwatch(&parent);
    a->setGeometry(0, 0, 30, 30);
    b->setGeometry(40, 0, 30, 30);
    // The signal carries this id, by which a receiver can tell several swatches apart.
    SetDlgItemId(a, 1298);
    a->SetColor(MakeRgb(200, 10, 10));
    parent.show();
    QSignalSpy picked(a, &CColorSwatch::colorPicked);

    // An invalid QColor stands for a cancelled dialog: the swatch keeps its colour and sends no
    // signal.
    answer = QColor(); // cancelled
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a->GetColor(), MakeRgb(200, 10, 10));
    EXPECT_EQ(picked.count(), 0);

    answer = QColor(10, 20, 30);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a->GetColor(), MakeRgb(10, 20, 30));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1298);
    EXPECT_EQ(Px(a->grab().toImage(), 15, 15), MakeRgb(10, 20, 30));

    // The cancelled dialog counts too, so two calls must have been recorded.
    ASSERT_EQ(initials.size(), 2u);
    for (const QColor& c : initials)
        EXPECT_EQ(c, QColor(0, 0, 0)); // never the swatch's colour
    // The custom colour is kept for every swatch.
    EXPECT_EQ(CColorSwatch::CustomColors()[3], MakeRgb(1, 2, 3));
    // Overwriting Qt's own slot separates it from the kept colours. If b then finds (1, 2, 3) in
    // its dialog, the colours were put back before it opened, although b had never opened one
    // itself.
    QColorDialog::setCustomColor(3, Qt::white);
    QColor seen;
    Dialogs().chooseColor = [&](const QColor&, QWidget*) {
        seen = QColorDialog::customColor(3);
        return QColor();
    };
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, QColor(1, 2, 3));
    // The hook refers to local variables of this test, so it must not outlive them.
    ResetDialogs();
}

TEST(ImageRadioButton, MarksFollowTheCheckState) {
    QWidget parent;
    parent.resize(200, 60);
    auto* base = new CImageRadioButton(QStringLiteral("Base colour"), &parent);
    auto* top = new CImageRadioButton(QStringLiteral("Top colour"), &parent);
    // The false makes this one a check box, which can also take the third state.
    auto* box = new CImageRadioButton(QStringLiteral("Tri"), &parent, false);
    base->setGeometry(0, 0, 120, 16);
    top->setGeometry(0, 20, 120, 16);
    box->setGeometry(0, 40, 120, 16);
    parent.show();
    // Indexed by check state: 0 unchecked, 1 checked, 2 indeterminate.
    const auto& marks = CImageRadioButton::Marks();
    ASSERT_EQ(marks[0].size(), QSize(12, 12));
    // The centre of each mark differs: the checked one has a dot, the indeterminate a grey one.
    EXPECT_NE(marks[0].pixel(6, 6), marks[1].pixel(6, 6));
    EXPECT_NE(marks[1].pixel(6, 6), marks[2].pixel(6, 6));

    // Samples the widget at (7, 7), inside its mark, for comparison with the middle of the plain
    // mark at (6, 6).
    auto centre = [](QWidget* w) { return w->grab().toImage().pixel(7, 7); };
    EXPECT_EQ(centre(base), marks[0].pixel(6, 6));
    // x = 50 lies on the caption, so a click beside the mark has to work as well.
    QTest::mouseClick(base, Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_EQ(base->GetCheck(), 1);
    EXPECT_EQ(centre(base), marks[1].pixel(6, 6));
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(50, 8));
    // Both radio buttons have the same parent, and checking one has to clear the other.
    EXPECT_EQ(base->GetCheck(), 0);
    EXPECT_EQ(top->GetCheck(), 1);
    box->SetCheck(2);
    EXPECT_EQ(box->GetCheck(), 2);
    EXPECT_EQ(centre(box), marks[2].pixel(6, 6));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(50, 8));
    // A click must leave the indeterminate state; which of the other two states follows is left
    // open.
    EXPECT_NE(box->GetCheck(), 2);
    EXPECT_EQ(base->GetCheck(), 0); // a check box is not part of the radio group
}

TEST(TabContainer, PaintsGrey) {
    CTabContainer tabs;
    tabs.resize(200, 120);
    // The tab widget takes ownership of the page, so it is not deleted here.
    tabs.addTab(new QWidget, QStringLiteral("Details"));
    tabs.show();
    // With the tabs at the bottom, the pixel at (100, 40) lies in the page area above them.
    EXPECT_EQ(tabs.tabPosition(), QTabWidget::South);
    EXPECT_EQ(Px(tabs.grab().toImage(), 100, 40), 0xD1D1D1);
}

TEST(MemoryDC, StartsFilledAndHandsOverItsPicture) {
    CMemoryDC dc(1788, 2526, 0xFFFFFF);
    ASSERT_TRUE(dc.IsValid());
    const QImage& img = dc.Image();
    // Strides of 97 and 89 give 27 x 21 = 567 samples in place of some 4.5 million pixels. The
    // last one is at (1780, 2522), so the far corner is checked separately.
    for (int y = 0; y < 2526; y += 97)
        for (int x = 0; x < 1788; x += 89)
            ASSERT_EQ(Px(img, x, y), 0xFFFFFF);
    EXPECT_EQ(Px(img, 1787, 2525), 0xFFFFFF);
    // The arrow operator reaches the painter that draws into the picture.
    dc->fillRect(QRect(10, 10, 5, 5), Qt::black);
    // Detaching ends the drawing: the picture keeps what was painted, while the object is left
    // without a painter and no longer valid.
    QImage taken = dc.DetachBitmap();
    EXPECT_EQ(taken.size(), QSize(1788, 2526));
    EXPECT_EQ(Px(taken, 12, 12), 0);
    EXPECT_EQ(dc.Painter(), nullptr);
    EXPECT_FALSE(dc.IsValid());

    // An empty side, a negative side and a size that at four bytes a pixel would need 6.4 billion
    // bytes must all end in an invalid object instead of a crash.
    for (QSize s : {QSize(0, 10), QSize(-5, 10), QSize(40000, 40000)}) {
        CMemoryDC bad(s.width(), s.height());
        EXPECT_FALSE(bad.IsValid());
        EXPECT_EQ(bad.Painter(), nullptr);
    }
}

TEST(PanoramaBitmap, LoadsPicturesAndFailsSilently) {
    // Collects the message boxes raised from here on, so the last check can show that failed loads
    // stay silent.
    ReportRecorder recorder;
    QTemporaryDir dir;
    QImage a(96, 48, QImage::Format_RGB32);
    a.fill(Qt::red);
    ASSERT_TRUE(a.save(dir.filePath("a.bmp")));
    QImage b(20, 30, QImage::Format_RGB32);
    // JPEG is lossy, so this picture is recognised below by its size and not by its colour.
    b.fill(Qt::blue);
    ASSERT_TRUE(b.save(dir.filePath("b.jpg")));
    // The text begins with the BMP signature, so a check of the first two bytes alone would let it
    // through.
    WriteAll(dir.filePath("junk.bmp"), QByteArray("BM not really a picture"));
    // A BMP header that claims 60000 x 60000 pixels with almost no data behind it.
    QByteArray huge("BM");
    // BMP header fields are stored low byte first.
    auto le32 = [&huge](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            huge.append(char((v >> (8 * i)) & 0xFF));
    };
    // File size, a reserved field and the offset of the pixels: 14 bytes of file header and 40 of
    // info header make 54, and 16 bytes of data follow.
    le32(54 + 16);
    le32(0);
    le32(54);
    le32(40);
    le32(60000);
    le32(60000);
    // One plane and 24 bits per pixel, as two 16-bit fields. At three bytes a pixel the claimed
    // picture would take 10.8 billion bytes.
    huge.append(char(1)).append(char(0)).append(char(24)).append(char(0));
    // The six remaining fields of the info header, 24 bytes, bring the headers to their full 54.
    for (int i = 0; i < 6; ++i)
        le32(0);
    huge.append(QByteArray(16, '\x7f'));
    WriteAll(dir.filePath("huge.bmp"), huge);

    CPanoramaBitmap pic;
    EXPECT_FALSE(pic.Load(dir.filePath("missing.bmp")));
    EXPECT_TRUE(pic.IsNull());
    EXPECT_EQ(pic.Width(), 0);
    ASSERT_TRUE(pic.Load(dir.filePath("a.bmp")));
    EXPECT_EQ(pic.Width(), 96);
    EXPECT_EQ(pic.Height(), 48);
    ASSERT_TRUE(pic.Load(dir.filePath("b.jpg"))); // the second picture replaces the first
    EXPECT_EQ(pic.Width(), 20);
    EXPECT_EQ(pic.Height(), 30);
    EXPECT_FALSE(pic.Load(dir.filePath("huge.bmp"))); // refused before decoding
    EXPECT_FALSE(pic.Load(dir.filePath("junk.bmp")));
    // The picture from b.jpg must be gone after the failed loads, so a caller cannot go on showing
    // an old picture by mistake.
    EXPECT_TRUE(pic.IsNull());
    EXPECT_EQ(pic.Height(), 0);
    EXPECT_TRUE(recorder.boxes.empty());
}
