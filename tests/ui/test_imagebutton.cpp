/*
 * Drives CImageButton with synthetic Qt events and checks what a user would see and get: state,
 * clicks and painted pixels. MakeButton builds a 60 x 40 button from one-colour pictures made by
 * Solid, so a single pixel read from a grab of the widget tells which picture was drawn, where,
 * and whether its transparent colour was left out. Signal spies or lambda counters record the
 * clicks. The later tests cover set-up from resource bitmaps, creation from dialog template rows,
 * and which button is pressed by Enter in a dialog.
 */
#include "platform/syscolors.h"
#include "ui/imagebutton.h"
#include "ui/resourcebitmap.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A 20 x 20 picture in one colour with a magenta frame (the transparent colour).
QImage Solid(QRgb rgb) {
    QImage img(20, 20, QImage::Format_RGB32);
    // Opaque magenta everywhere; the loops then paint 2 to 17 in both directions, leaving a 2 px
    // frame. Magenta has equal red and blue, so it matches the 0xFF00FF key whichever of the two
    // comes first.
    img.fill(0xFFFF00FF);
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x)
            img.setPixel(x, y, rgb);
    return img;
}

// These are 0xAARRGGBB, while ColorRef keeps red in the low byte, so the tests convert them with
// FromQColor before comparing. The grey 0xD1D1D1 reads the same in both orders and is compared as
// a plain literal.
const QRgb kNormal = 0xFF2060C0, kPressed = 0xFFC03020, kDisabled = 0xFF808080;

// Renders the whole widget on each call and reads one pixel in widget coordinates, which match the
// image only at a device pixel ratio of 1.
ColorRef PixelAt(QWidget& w, int x, int y) {
    return FromQColor(w.grab().toImage().pixelColor(x, y));
}

// A 60 x 40 button with the set-up colours and the three test pictures.
CImageButton* MakeButton(QWidget* parent, int type, bool withDisabled = true) {
    auto* b = new CImageButton(parent, type);
    b->setGeometry(0, 0, 60, 40);
    // Each picture is followed by its transparent colour: normal first, an empty second pair, then
    // pressed and disabled.
    b->SetImages(Solid(kNormal), 0xFF00FF, QImage(), 0, Solid(kPressed), 0xFF00FF,
                 withDisabled ? Solid(kDisabled) : QImage(), 0xFF00FF);
    // The even slots share one grey and the odd ones black, so a switch to other slots, as on
    // hovering, cannot change a pixel by itself.
    for (int slot : {0, 2, 4})
        b->SetColor(slot, 0xD1D1D1);
    for (int slot : {1, 3, 5})
        b->SetColor(slot, 0);
    b->SetImageAlign(CImageButton::ALIGN_HCENTER | CImageButton::ALIGN_VCENTER);
    // The bits are added to those already set; assigning 9 alone would clear whatever flags the
    // button started with.
    b->SetFlags(b->GetFlags() | 9);
    return b;
}

} // namespace

TEST(ImageButton, RadioGroupKeepsOnePressedAndTheParentStillGetsTheClick) {
    QWidget parent;
    parent.resize(300, 60);
    CImageButton* radios[3];
    QSignalSpy* spies[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = MakeButton(&parent, BS_AUTORADIOBUTTON);
        radios[i]->move(70 * i, 0);
        spies[i] = new QSignalSpy(radios[i], &QAbstractButton::clicked);
    }
    auto* push = MakeButton(&parent, BS_PUSHBUTTON);
    push->move(220, 0);
    push->SetCheck(true); // a window marking its current choice
    // This one stays at 0, 0 on top of the first radio button; the clicks go straight to the
    // widget named in the call, so the overlap does not matter.
    auto* otherGroup = MakeButton(&parent, BS_AUTORADIOBUTTON);
    otherGroup->SetRadioGroup(1);
    otherGroup->SetCheck(true);
    parent.show();

    QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(radios[0]->GetCheck(), 0);
    EXPECT_EQ(radios[1]->GetCheck(), 1);
    EXPECT_EQ(radios[2]->GetCheck(), 0);
    EXPECT_EQ(spies[1]->count(), 1);
    // The mouse is up again by now: the pressed state comes from the check, not from a held
    // button.
    EXPECT_EQ(radios[1]->CurrentState(), CImageButton::STATE_PRESSED);
    EXPECT_EQ(radios[0]->CurrentState(), CImageButton::STATE_NORMAL);

    QTest::mouseClick(radios[2], Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(radios[1]->GetCheck(), 0);
    EXPECT_EQ(radios[2]->GetCheck(), 1);
    EXPECT_EQ(radios[1]->CurrentState(), CImageButton::STATE_NORMAL);
    EXPECT_EQ(spies[2]->count(), 1);
    // Buttons outside the group keep their state; a push button answers 0 to the check query.
    EXPECT_TRUE(push->PressedLook());
    EXPECT_EQ(push->GetCheck(), 0);
    EXPECT_EQ(otherGroup->GetCheck(), 1);

    // Clicking the checked one again keeps it checked.
    QTest::mouseClick(radios[2], Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(radios[2]->GetCheck(), 1);
    for (QSignalSpy* s : spies)
        delete s;
}

TEST(ImageButton, RadioPressReleasedOffTheButtonLeavesItAsItWas) {
    // Dragged off before the release: no click, no check, and the look follows the check,
    // so an unchosen button does not stay looking chosen.
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        QWidget parent;
        parent.resize(200, 60);
        CImageButton* b = MakeButton(&parent, BS_AUTORADIOBUTTON);
        b->SetCheck(checked);
        QSignalSpy clicks(b, &QAbstractButton::clicked);
        parent.show();
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 20));
        EXPECT_EQ(b->CurrentState(), CImageButton::STATE_PRESSED);
        // x = 150 is in the button's own coordinates and lies past its 60 px width, so the release
        // counts as outside.
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(150, 20));
        EXPECT_EQ(clicks.count(), 0);
        EXPECT_EQ(b->GetCheck(), checked ? 1 : 0);
        EXPECT_EQ(b->PressedLook(), checked);
        EXPECT_EQ(b->CurrentState(), checked ? CImageButton::STATE_PRESSED : CImageButton::STATE_NORMAL);
    }
}

TEST(ImageButton, PushButtonShowsPressedImageShiftedWhileHeld) {
    QWidget parent;
    parent.resize(100, 60);
    CImageButton* b = MakeButton(&parent, BS_PUSHBUTTON);
    parent.show();
    // Image 20 x 20 centred in 60 x 40: x = 20, y = 10; the coloured part starts 2 pixels in.
    const QImage normal = b->grab().toImage();
    // The coloured part covers x 22 to 37 and y 12 to 27; 22, 12 is its first pixel, and 21, 11 is
    // still in the frame.
    EXPECT_EQ(FromQColor(normal.pixelColor(22, 12)), FromQColor(QColor(kNormal)));
    EXPECT_EQ(FromQColor(normal.pixelColor(21, 11)), 0xD1D1D1); // magenta left out
    EXPECT_EQ(FromQColor(normal.pixelColor(2, 2)), 0xD1D1D1);

    // Hovering with the set-up colours changes nothing visible.
    QEnterEvent enter(QPointF(30, 20), QPointF(30, 20), QPointF(30, 20));
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_TRUE(b->Hovering());
    EXPECT_EQ(b->grab().toImage(), normal);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 20));
    const QImage pressed = b->grab().toImage();
    EXPECT_EQ(b->LastState(), CImageButton::STATE_PRESSED);
    // The whole picture moves by one pixel, so the old first pixel is now frame, and the coloured
    // part runs from 23, 13 to 38, 28.
    EXPECT_EQ(FromQColor(pressed.pixelColor(22, 12)), 0xD1D1D1); // shifted right and down by one
    EXPECT_EQ(FromQColor(pressed.pixelColor(23, 13)), FromQColor(QColor(kPressed)));
    EXPECT_EQ(FromQColor(pressed.pixelColor(38, 28)), FromQColor(QColor(kPressed)));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_FALSE(b->PressedLook());
    EXPECT_EQ(b->grab().toImage(), normal);
}

TEST(ImageButton, DisabledButtonUsesItsDisabledImageOrAnEmbossedNormalOne) {
    QWidget parent;
    parent.resize(200, 60);
    CImageButton* with = MakeButton(&parent, BS_PUSHBUTTON, true);
    CImageButton* without = MakeButton(&parent, BS_PUSHBUTTON, false);
    without->move(100, 0);
    without->setText(QStringLiteral("Paint"));
    parent.show();
    EXPECT_EQ(with->ImageCount(), 4);
    // Without the fourth picture the count drops by one, and the disabled look has to be made from
    // the normal picture.
    EXPECT_EQ(without->ImageCount(), 3);
    with->setEnabled(false);
    without->setEnabled(false);
    EXPECT_EQ(PixelAt(*with, 22, 12), FromQColor(QColor(kDisabled)));
    EXPECT_EQ(with->LastState(), CImageButton::STATE_DISABLED);
    // The disabled state paints the button face colour, not the set-up grey.
    EXPECT_EQ(PixelAt(*with, 2, 2), GetSysColor(COLOR_BTNFACE));
    const QImage embossed = without->grab().toImage();
    EXPECT_NE(FromQColor(embossed.pixelColor(25, 15)), FromQColor(QColor(kNormal)));
    // The caption is drawn twice: grey text with a white copy below right.
    bool grey = false, white = false;
    // Glyph positions depend on the font, so the whole button is searched and one exact pixel of
    // each colour is enough.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const ColorRef c = FromQColor(embossed.pixelColor(x, y));
            grey |= c == GetSysColor(COLOR_GRAYTEXT);
            white |= c == GetSysColor(COLOR_WINDOW);
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(white);
}

TEST(ImageButton, SetUpKeepsTheDefaultStateAndLoadsResourceBitmaps) {
    QWidget parent;
    auto* def = new CImageButton(&parent, BS_DEFPUSHBUTTON);
    auto* plain = new CImageButton(&parent, BS_PUSHBUTTON);
    def->setGeometry(0, 0, 64, 64);
    plain->setGeometry(70, 0, 64, 64);
    SetUpImageButton(def, 209, 268, 287);
    // A last bitmap id of 0 means none, which gives three images instead of four.
    SetUpImageButton(plain, 209, 268, 0, QStringLiteral("Paint the picture"), QStringLiteral(""), DT_LEFT);
    EXPECT_TRUE(def->IsDefault());
    EXPECT_FALSE(plain->IsDefault());
    // The default mark is kept apart from the type, so a default button still reports the plain
    // push type.
    EXPECT_EQ(def->TemplateType(), BS_PUSHBUTTON);
    EXPECT_TRUE(def->ImagesReady());
    EXPECT_EQ(def->ImageCount(), 4);
    EXPECT_EQ(plain->ImageCount(), 3);
    EXPECT_EQ(def->GetFlags() & 9, 9);
    EXPECT_EQ(def->ImageAlign(), 5);
    // Vertical centring is added to the alignment the caller gives; without one the text is
    // centred both ways.
    EXPECT_EQ(plain->TextFormat(), DT_LEFT | DT_VCENTER);
    EXPECT_EQ(def->TextFormat(), DT_CENTER | DT_VCENTER);
    EXPECT_EQ(plain->toolTip(), QStringLiteral("Paint the picture"));
    for (int slot : {0, 2, 4})
        EXPECT_EQ(def->GetColor(slot), 0xD1D1D1);
    for (int slot : {1, 3, 5})
        EXPECT_EQ(def->GetColor(slot), 0);
    parent.show();
    // The magenta corners of the 48 x 48 tile are keyed out: the grey background shows.
    EXPECT_EQ(PixelAt(*plain, 8, 8), 0xD1D1D1);
    // The tile starts at (64 - 48) / 2 = 8 in both directions, so 8, 8 is its corner and 32, 32
    // its middle.
    EXPECT_NE(PixelAt(*plain, 32, 32), 0xD1D1D1);

    // A missing normal bitmap leaves the images not ready; the button still draws.
    CImageButton missing(&parent);
    EXPECT_FALSE(missing.SetIcons(99999, 0xFF00FF, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(missing.ImagesReady());
}

TEST(ImageButton, ColourSlotsChecksTipsAndSizeToContent) {
    CImageButton b;
    // Slots run from 0 to 5; an index outside is refused with false.
    EXPECT_FALSE(b.SetColor(6, 0x123456));
    EXPECT_FALSE(b.SetColor(-1, 0x123456));
    EXPECT_EQ(b.GetColor(0), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(b.SetColor(5, 0x123456));
    EXPECT_EQ(b.GetColor(5), 0x123456);

    CImageButton radio(nullptr, BS_RADIOBUTTON);
    radio.SetCheckValue(1);
    EXPECT_EQ(radio.GetCheck(), 1);
    radio.SetCheckValue(2); // any other value changes nothing
    EXPECT_EQ(radio.GetCheck(), 1);
    radio.SetCheckValue(0);
    EXPECT_EQ(radio.GetCheck(), 0);
    EXPECT_FALSE(radio.PressedLook());

    b.SetTipText(QString(), true); // nothing for no text
    EXPECT_TRUE(b.toolTip().isEmpty());
    b.SetTipText(QStringLiteral("Undo"), false);
    // The second argument switches the tip on; with false the text is not shown.
    EXPECT_TRUE(b.toolTip().isEmpty());
    b.SetTipText(QStringLiteral("Undo"), true);
    EXPECT_EQ(b.toolTip(), QStringLiteral("Undo"));

    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::red);
    CImageButton sized;
    sized.SetImages(img, kNoColor, QImage(), 0, QImage(), 0, QImage(), 0);
    // MakeButton adds only 9 and its buttons keep 60 x 40; the extra bit 4 here resizes the button
    // at once, to 32 + 6 each way, before any call of SizeToContent.
    sized.SetFlags(sized.GetFlags() | 0xD);
    EXPECT_EQ(sized.size(), QSize(38, 38)); // image + 6 each way
    sized.setText(QStringLiteral("A rather long caption"));
    sized.SizeToContent();
    const QFontMetrics fm(sized.font());
    // The caption is wider than the 32 px image, so it alone sets the width; the image width is
    // not added.
    EXPECT_EQ(sized.width(), fm.horizontalAdvance(sized.text()) + 6);
    EXPECT_EQ(sized.height(), std::max(fm.height(), 32) + 6);
}

TEST(ImageButton, TemplateRowsMakeTheMatchingButtonType) {
    QWidget dialog;
    // Each row holds id, class, place and text; a null text is allowed, and the rectangle is used
    // as pixels without scaling.
    const DlgItemTemplate rows[] = {{1117, CtlClass::RadioButton, QRect(0, 0, 60, 40), "IDS_SAMPLES"},
                                    {1241, CtlClass::PushButton, QRect(0, 50, 60, 40), nullptr},
                                    {1, CtlClass::DefPushButton, QRect(0, 100, 60, 40), "Ok"}};
    BuildDialogItems(&dialog, rows, MakeImageButton);
    auto* radio = DlgItemAs<CImageButton>(&dialog, 1117);
    auto* push = DlgItemAs<CImageButton>(&dialog, 1241);
    auto* ok = DlgItemAs<CImageButton>(&dialog, 1);
    ASSERT_TRUE(radio && push && ok);
    EXPECT_TRUE(radio->IsRadioType());
    EXPECT_FALSE(push->IsRadioType());
    EXPECT_TRUE(ok->IsDefault());
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_EQ(radio->geometry(), QRect(0, 0, 60, 40));
}

TEST(ImageButton, EnterInADialogPressesTheDefaultButton) {
    QDialog dialog;
    dialog.resize(200, 100);
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(10, 10, 100, 24);
    auto* ok = new CImageButton(&dialog, BS_DEFPUSHBUTTON);
    ok->setGeometry(10, 50, 60, 30);
    auto* cancel = new CImageButton(&dialog, BS_PUSHBUTTON);
    cancel->setGeometry(80, 50, 60, 30);
    QSignalSpy okClicks(ok, &QAbstractButton::clicked), cancelClicks(cancel, &QAbstractButton::clicked);
    dialog.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_EQ(cancelClicks.count(), 0);
    // A disabled default button takes no click, so the count stays at 1.
    ok->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    // A window that is no dialog (the main window) is left alone.
    QWidget plain;
    auto* def = new CImageButton(&plain, BS_DEFPUSHBUTTON);
    QSignalSpy defClicks(def, &QAbstractButton::clicked);
    plain.show();
    QTest::keyClick(&plain, Qt::Key_Return);
    EXPECT_EQ(defClicks.count(), 0);
}

TEST(ImageButton, EnterPressesTheFocusedPushButtonElseTheDefault) {
    QDialog dialog;
    dialog.resize(300, 100);
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(10, 10, 100, 24);
    auto* ok = new CImageButton(&dialog, BS_DEFPUSHBUTTON);
    ok->setGeometry(10, 50, 60, 30);
    auto* cancel = new CImageButton(&dialog, BS_PUSHBUTTON);
    cancel->setGeometry(80, 50, 60, 30);
    auto* radio = new CImageButton(&dialog, BS_AUTORADIOBUTTON);
    radio->setGeometry(150, 50, 60, 30);
    int accepted = 0, rejected = 0;
    QObject::connect(ok, &QAbstractButton::clicked, &dialog, [&] { ++accepted; });
    QObject::connect(cancel, &QAbstractButton::clicked, &dialog, [&] { ++rejected; });
    dialog.show();
    struct Case {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Clicks expected from this one key, since both counters are reset for each case.
        int accepted, rejected;
    };
    // The focused push button wins over the default one. Keypad Enter arrives with KeypadModifier
    // set, which must not count as a modifier, whereas Shift stops the press altogether.
    const Case cases[] = {
        {"Return on Cancel", cancel, Qt::Key_Return, Qt::NoModifier, 0, 1},
        {"keypad Enter on Cancel", cancel, Qt::Key_Enter, Qt::KeypadModifier, 0, 1},
        {"Return on the default button", ok, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"Return in the edit", edit, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"keypad Enter in the edit", edit, Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        // A radio-type button is no push button: the default is pressed.
        {"Return on a radio-type button", radio, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"Shift+Return on Cancel", cancel, Qt::Key_Return, Qt::ShiftModifier, 0, 0},
    };
    for (const Case& c : cases) {
        accepted = rejected = 0;
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key, c.mods);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(rejected, c.rejected) << c.name;
    }
}
