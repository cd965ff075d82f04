// Painting in the main window end to end on a 4 x 3 photograph of grey 150 with
// three parts: opening, picking a part on the view, cards and colours, the part
// rows, combinations, colour wash, brightness, undo, the unpainted photograph
// and the colour search.
#include "app/colorsearchdlg.h"
#include "app/core/paintcore.h"
#include "app/maindlg_controls.h"
#include "app/paintview.h"
#include "test_maindlg_fixture.h"
#include "ui/colorlistbox.h"
#include "ui/colorswatch.h"
#include "ui/imageradiobutton.h"
#include "ui/thumbnailtile.h"

#include <QComboBox>
#include <QEventLoop>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

using namespace fixture;

namespace {

class PaintingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenFirstHouse());
        view = dlg->PaintView();
        // Pattern painting ends with smoothing unless Shift is held; tests hold it for exact pixels.
        view->SetShiftKeyProbe([] { return true; });
        ASSERT_EQ(view->Image().Width(), 4);
        ASSERT_EQ(ListCount(Item(IDC_PART_LIST)), 3);
    }

    CColorListBox* List(int id) const { return qobject_cast<CColorListBox*>(Item(id)); }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(Item(id)); }
    int32_t Pixel(int x, int y) const { return view->Image().PixelAt(x, y); }

    // A click on the photograph at picture pixel (x, y).
    void PickAt(int x, int y) {
        const QPoint origin = view->ImageOrigin();
        const int z = view->ZoomLevel();
        Click(view->viewport(), origin + QPoint(x * z / 100 + z / 200, y * z / 100 + z / 200));
    }
    // Picks a part and chooses a card by name.
    void PickWithCard(int x, int y, const char* card) {
        PickAt(x, y);
        Combo(IDC_PALETTE_LIST)
            ->setCurrentIndex(Combo(IDC_PALETTE_LIST)->findText(QString::fromLatin1(card)));
    }
    // Selects a row of the colour list as a click would.
    void ChooseColor(int row) { ClickRow(List(IDC_COLOR_LIST), row); }
    int Row(const QString& text, int id = IDC_COLOR_LIST) const {
        for (int i = 0; i < ListCount(Item(id)); ++i)
            if (ListRow(Item(id), i).text == text) return i;
        return -1;
    }
    const CPlanColorItem& Record(int32_t key) {
        for (const CPlanColorItem& r : dlg->PartRecords())
            if (r.maskColor == key) return r;
        static CPlanColorItem none;
        ADD_FAILURE() << "no record " << key;
        return none;
    }

    CPaintView* view = nullptr;
};

// Grey 150 painted with a colour (offset from the colour): max(0, C + W - 255) per channel.
int32_t Painted(int r, int g, int b, int offset) {
    const int w = int(150 + offset - 150 * 0.00392156862745098);
    auto ch = [w](int c) { return std::max(0, c + w - 255); };
    return MakeRgb(ch(r), ch(g), ch(b));
}

} // namespace

TEST_F(PaintingTest, OpeningListsThePartsAndOffersTheCards) {
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).text, QStringLiteral("Wall"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 2).text, QStringLiteral("Door"));
    EXPECT_EQ(dlg->PaletteMode(), 0);
    EXPECT_TRUE(Shown(IDC_COLOR_WASH)); // the last part is indoor
    EXPECT_FALSE(Shown(IDC_PATTERN_LIST));
    // With no part selected the cards of the last part (Door: card 2) are offered.
    ASSERT_EQ(Combo(IDC_PALETTE_LIST)->count(), 1);
    EXPECT_EQ(Combo(IDC_PALETTE_LIST)->itemText(0), QStringLiteral("Trim colours"));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(x, y), MakeRgb(150, 150, 150));
}

TEST_F(PaintingTest, PickCardAndColourPaintsThePartAndItsRow) {
    PickAt(0, 0); // the wall
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), 0);
    ASSERT_EQ(Combo(IDC_PALETTE_LIST)->count(), 2); // Facade and Trim colours
    // The card chosen before (the door's Trim colours) stays chosen.
    EXPECT_EQ(Combo(IDC_PALETTE_LIST)->currentIndex(), 1);
    Combo(IDC_PALETTE_LIST)->setCurrentIndex(0);
    ChooseColor(Row("KSR 1234 Brick"));
    // Brick (200, 100, 50): offset trunc(70 - 350 / 25.5) = 56, W = 205.
    const int32_t brick = Painted(200, 100, 50, 56);
    EXPECT_EQ(brick, MakeRgb(150, 50, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(x, y), brick) << x << "," << y;
    EXPECT_EQ(Pixel(2, 0), MakeRgb(150, 150, 150)); // the trim is untouched
    EXPECT_EQ(Pixel(0, 2), MakeRgb(150, 150, 150)); // and the door

    const CPlanColorItem& wall = Record(kWall);
    EXPECT_EQ(wall.selColor, MakeRgb(200, 100, 50));
    EXPECT_EQ(wall.colorName, QStringLiteral("KSR 1234 Brick"));
    EXPECT_EQ(wall.mapName, QStringLiteral("Facade"));
    EXPECT_EQ(wall.brighness, 56);
    EXPECT_EQ(static_cast<QSlider*>(Item(IDC_BRIGHTNESS))->value(), 56);
    const CColorListRow row = ListRow(Item(IDC_PART_LIST), 0);
    EXPECT_EQ(row.text, QStringLiteral("Wall\tKSR 1234 Brick\tFacade"));
    EXPECT_EQ(row.background, MakeRgb(200, 100, 50));
    EXPECT_EQ(row.selectedTextColor, 0x1E1E1E); // dark text on the light brick
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), 0);

    // Another card for the same part: its colours replace the list; the deep red gets
    // the light selected-text colour.
    Combo(IDC_PALETTE_LIST)->setCurrentIndex(1);
    ChooseColor(Row("ksr 5556 Deep red"));
    EXPECT_EQ(Record(kWall).mapName, QStringLiteral("Trim colours"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).selectedTextColor, 0xD1D1D1);
}

// The selected row of a painted part keeps its swatch as background: its text is light on
// a dark colour and dark on a light one, by how light the colour looks, not by its red.
TEST(PartRowLook, SelectedTextContrastsWithTheSwatch) {
    const struct {
        const char* what;
        int32_t color;
        ColorRef selectedText;
    } cases[] = {
        {"brick", MakeRgb(200, 100, 50), 0x1E1E1E},
        {"oxblood, red above 100", MakeRgb(120, 24, 32), 0xD1D1D1},
        {"navy", MakeRgb(20, 30, 90), 0xD1D1D1},
        {"pale aqua, red below 100", MakeRgb(90, 220, 220), 0x1E1E1E},
        {"deep red", MakeRgb(100, 0, 0), 0xD1D1D1},
        {"white", MakeRgb(255, 255, 255), 0x1E1E1E},
    };
    for (const auto& c : cases) {
        CPlanColorItem rec;
        rec.partName = QStringLiteral("Wall");
        rec.selColor = c.color;
        const CColorListRow row = PartRowLook(rec);
        EXPECT_EQ(row.background, c.color) << c.what;
        EXPECT_EQ(row.selectedTextColor, c.selectedText) << c.what;
    }
    // An unpainted row keeps the grey of the list with dark text.
    CPlanColorItem undone;
    undone.selColor = -1;
    EXPECT_EQ(PartRowLook(undone).selectedTextColor, 0x1E1E1Eu);
    EXPECT_EQ(PartRowLook(undone).background, 0xC8D0D4);
}

TEST_F(PaintingTest, PartRowOfADarkColourShowsItsText) {
    folder.Write("DataBase/trim.xml", Xml(R"(<palette>
        <c R="26" G="26" B="26">KSR 3006 Night</c>
        <c R="120" G="24" B="32">KSR 3007 Oxblood</c>
        <c R="240" G="230" B="220">KSR 2002 Light</c></palette>)"));
    PickWithCard(0, 0, "Facade"); // the wall; its second card is read afresh
    PickWithCard(0, 0, "Trim colours");
    ChooseColor(Row("KSR 3006 Night"));
    PickAt(0, 2); // the door, so the wall's row is drawn unselected
    ChooseColor(Row("KSR 2002 Light"));
    CColorListBox* parts = List(IDC_PART_LIST);
    ASSERT_EQ(ListRow(parts, 0).text, QStringLiteral("Wall\tKSR 3006 Night\tTrim colours"));
    ASSERT_EQ(ListSelection(parts), 2);
    // Black names on the darkest colours cannot be read: the row gets light text.
    const ColorRef text = parts->ItemTextColor(0);
    EXPECT_GT(GetRValue(text) + GetGValue(text) + GetBValue(text), 3 * 160);
    // A light colour keeps the black text of the table.
    EXPECT_EQ(parts->ItemTextColor(2), 0x000000u);

    // What is drawn: light letters on the dark row, selected or not, also on a dark
    // colour whose red is high.
    auto hasLightLetters = [parts](int row) {
        QApplication::processEvents();
        const QImage shot = parts->viewport()->grab().toImage();
        // Inside the 2-pixel selection frame.
        const QRect r = parts->visualItemRect(parts->item(row)).adjusted(3, 3, -3, -3);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 128) return true;
        return false;
    };
    EXPECT_TRUE(hasLightLetters(0));
    PickAt(0, 0);
    ASSERT_EQ(ListSelection(parts), 0);
    EXPECT_TRUE(hasLightLetters(0)) << "selected night";
    ChooseColor(Row("KSR 3007 Oxblood"));
    ASSERT_EQ(ListSelection(parts), 0);
    EXPECT_TRUE(hasLightLetters(0)) << "selected oxblood";
}

TEST_F(PaintingTest, PartRowKeepsTheColourCodeAndShowsAllThreeTextsAsTooltipWhenCut) {
    const QString longName = QStringLiteral("KSR 3006 Night over the northern harbour");
    folder.Write("DataBase/trim.xml", Xml(R"(<palette>
        <c R="26" G="26" B="26">KSR 3006 Night over the northern harbour</c>
        <c R="240" G="230" B="220">KSR 2002 Light</c></palette>)"));
    PickWithCard(0, 0, "Facade");
    PickWithCard(0, 0, "Trim colours");
    ChooseColor(Row(longName));
    PickAt(0, 2);
    ChooseColor(Row(QStringLiteral("KSR 2002 Light")));
    CColorListBox* parts = List(IDC_PART_LIST);
    ASSERT_NE(parts, nullptr);
    QApplication::processEvents();
    auto* d = qobject_cast<CColorListDelegate*>(parts->itemDelegate());
    ASSERT_NE(d, nullptr);
    auto tip = [&](int row) {
        QStyleOptionViewItem o;
        o.initFrom(parts->viewport());
        o.font = parts->font();
        o.rect = parts->visualItemRect(parts->item(row));
        return d->ToolTipText(o, parts->model()->index(row, 0));
    };
    // Wall: the colour's name is cut, so the tooltip holds part, colour and card whole.
    EXPECT_EQ(tip(0), QStringLiteral("Wall\n%1\nTrim colours").arg(longName));
    // An unpainted row that fits has none.
    EXPECT_TRUE(tip(1).isEmpty());

    // The colour column always has room for a code and its ellipsis, and the three
    // columns lie side by side inside the row under their captions.
    const QRect row = parts->visualItemRect(parts->item(0));
    const QFontMetrics fm(parts->item(0)->font());
    const QRect part = PartColumnRect(row, 0), colour = PartColumnRect(row, 1), card = PartColumnRect(row, 2);
    EXPECT_GE(colour.width(), fm.horizontalAdvance(QStringLiteral("KSR 1234") + QChar(0x2026)));
    EXPECT_EQ(fm.elidedText(longName, Qt::ElideRight, colour.width()).left(8), QStringLiteral("KSR 3006"));
    EXPECT_LT(part.right(), colour.left());
    EXPECT_LT(colour.right(), card.left());
    EXPECT_LE(card.right(), row.right());
    EXPECT_GE(card.width(), fm.horizontalAdvance(QStringLiteral("Facade")));
    for (int id : {IDC_CAPTION_COLOR, IDC_CAPTION_CARD}) {
        const int column = id == IDC_CAPTION_COLOR ? 1 : 2;
        const int captionLeft =
            parts->viewport()->mapFrom(Item(id)->parentWidget(), Item(id)->geometry().topLeft()).x();
        EXPECT_NEAR(captionLeft, PartColumnRect(row, column).left(), 3) << id;
    }
}

TEST_F(PaintingTest, HeadingRowPaintsWhiteAndNothingWithoutAPart) {
    // No part selected: choosing a colour changes nothing.
    ChooseColor(1);
    for (const CPlanColorItem& r : dlg->PartRecords())
        EXPECT_EQ(r.selColor, -1);
    EXPECT_EQ(Pixel(0, 0), MakeRgb(150, 150, 150));
    PickWithCard(1, 1, "Facade");
    ChooseColor(Row("Whites"));
    EXPECT_EQ(Record(kWall).selColor, 0xFFFFFF);
    EXPECT_EQ(Record(kWall).colorName, QStringLiteral("Whites"));
    EXPECT_EQ(Pixel(1, 1), MakeRgb(189, 189, 189)); // white with offset 40 on grey 150
}

TEST_F(PaintingTest, CombinationIsAppliedToEveryMatchingPart) {
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    dlg->OnCommand(IDC_COMBINATIONS);
    EXPECT_EQ(dlg->PaletteMode(), 1);
    ASSERT_EQ(Combo(IDC_PALETTE_LIST)->count(), 1);
    EXPECT_EQ(Combo(IDC_PALETTE_LIST)->itemText(0), QStringLiteral("Combinations"));
    ASSERT_EQ(ListRow(Item(IDC_COLOR_LIST), 0).text, QStringLiteral("Calm"));
    // Choosing an entry applies its whole combination.
    ChooseColor(2);
    // Wall (50, 60, 70): offset 62; door (80, 90, 100): offset 59; the trim has no entry.
    EXPECT_EQ(Pixel(0, 0), Painted(50, 60, 70, 62));
    EXPECT_EQ(Pixel(0, 0), MakeRgb(6, 16, 26));
    EXPECT_EQ(Pixel(1, 2), Painted(80, 90, 100, 59));
    EXPECT_EQ(Pixel(3, 0), MakeRgb(150, 150, 150));
    EXPECT_EQ(Record(kWall).selColor, MakeRgb(50, 60, 70));
    EXPECT_EQ(Record(kWall).mapName, QStringLiteral("Facade"));
    EXPECT_EQ(Record(kDoor).colorName, QStringLiteral("KSR 2001 Dark"));
    EXPECT_EQ(Record(kTrim).selColor, -1);
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), -1);
    // Picking a part ends combination mode.
    PickAt(3, 0);
    EXPECT_EQ(dlg->PaletteMode(), 0);
}

TEST_F(PaintingTest, ColourWashWithTwoColoursAndAPattern) {
    PickAt(0, 2); // the door
    dlg->OnCommand(IDC_COLOR_WASH);
    EXPECT_EQ(dlg->PaletteMode(), 2);
    for (int id : {IDC_BASE_RADIO, IDC_TOP_RADIO, IDC_PATTERN_LIST, IDC_BASE_SWATCH, IDC_TOP_SWATCH})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_EQ(Combo(IDC_PATTERN_LIST)->currentIndex(), 0);
    // Base colour: light; then the top colour: red.
    static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO))->setChecked(true);
    ChooseColor(Row("KSR 2002 Light"));
    static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO))->setChecked(false);
    static_cast<CImageRadioButton*>(Item(IDC_TOP_RADIO))->setChecked(true);
    ChooseColor(Row("5555 Red"));
    const CPlanColorItem& door = Record(kDoor);
    EXPECT_EQ(door.baseColor, MakeRgb(240, 230, 220));
    EXPECT_EQ(door.topColor, MakeRgb(101, 0, 0));
    EXPECT_EQ(door.kuvioIndex, 0);
    EXPECT_EQ(door.baseColorName, QStringLiteral("KSR 2002 Light"));
    EXPECT_EQ(door.topColorName, QStringLiteral("5555 Red"));
    EXPECT_EQ(door.topMapName, QStringLiteral("Trim colours"));
    EXPECT_EQ(door.selColor, PatternRepresentativeColor(door.baseColor, door.topColor));
    EXPECT_TRUE(door.colorName.isEmpty());
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 2).text, QStringLiteral("Door"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 2).background, door.selColor);
    EXPECT_EQ(static_cast<CColorSwatch*>(Item(IDC_BASE_SWATCH))->GetColor(), door.baseColor);
    EXPECT_EQ(static_cast<CColorSwatch*>(Item(IDC_TOP_SWATCH))->GetColor(), door.topColor);
    // White texture columns (even x) show the base colour, lifted alike in every channel;
    // black ones the top colour, darkened.
    const int32_t even = Pixel(0, 2), odd = Pixel(1, 2);
    EXPECT_EQ(Pixel(2, 2), even);
    EXPECT_EQ(GetRValue(even) - GetGValue(even), 10);
    EXPECT_EQ(GetGValue(even) - GetBValue(even), 10);
    EXPECT_LT(GetRValue(odd), 101);
    EXPECT_EQ(GetGValue(odd), 0);
    EXPECT_EQ(GetBValue(odd), 0);
    EXPECT_EQ(Pixel(0, 0), MakeRgb(150, 150, 150)); // the wall stays unpainted

    // Another pattern repaints the part with the same colour row under the new pattern.
    ASSERT_TRUE(Texture().SaveBmp(folder.File("Help/kuvio2.bmp")));
    Combo(IDC_PATTERN_LIST)->setCurrentIndex(1);
    EXPECT_EQ(Record(kDoor).kuvioIndex, 1);
}

TEST_F(PaintingTest, ColourChoiceStaysAsClickedWhenAnotherPartIsPicked) {
    auto* base = static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO));
    auto* top = static_cast<CImageRadioButton*>(Item(IDC_TOP_RADIO));
    PickAt(0, 2); // the door
    dlg->OnCommand(IDC_COLOR_WASH);
    ASSERT_TRUE(base->isChecked());
    // The user chooses the pattern colour first, then the part, then the colour.
    top->click();
    ASSERT_TRUE(top->isChecked());
    PickWithCard(3, 0, "Trim colours"); // the trim
    EXPECT_TRUE(top->isChecked());
    EXPECT_FALSE(base->isChecked());
    ChooseColor(Row("KSR 2001 Dark"));
    const CPlanColorItem& trim = Record(kTrim);
    EXPECT_EQ(trim.topColor, MakeRgb(10, 20, 30));
    EXPECT_EQ(trim.topColorName, QStringLiteral("KSR 2001 Dark"));
    EXPECT_EQ(trim.baseColor, 0xFFFFFF); // the base swatch as it was
    EXPECT_EQ(static_cast<CColorSwatch*>(Item(IDC_TOP_SWATCH))->GetColor(), MakeRgb(10, 20, 30));

    // Back to the base colour, then away to the colour cards and back: the choice holds.
    base->click();
    dlg->OnCommand(IDC_COLOR_MAPS);
    dlg->OnCommand(IDC_COLOR_WASH);
    EXPECT_TRUE(base->isChecked());
    ChooseColor(Row("KSR 2002 Light"));
    EXPECT_EQ(Record(kTrim).baseColor, MakeRgb(240, 230, 220));
    EXPECT_EQ(Record(kTrim).topColor, MakeRgb(10, 20, 30));
}

TEST_F(PaintingTest, PaintButtonReturnsFromHelpWithTheColourWashControls) {
    dlg->OnCommand(IDC_COLOR_WASH);
    dlg->OnHelpPage();
    EXPECT_EQ(dlg->ViewMode(), 4);
    EXPECT_FALSE(Shown(IDC_PATTERN_LIST));
    dlg->OnCommand(IDC_PAINT);
    EXPECT_EQ(dlg->ViewMode(), 2);
    for (int id :
         {IDC_BASE_RADIO, IDC_TOP_RADIO, IDC_PATTERN_LIST, IDC_BASE_SWATCH, IDC_TOP_SWATCH, IDC_COLOR_WASH})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_EQ(view->Image().Width(), 4); // the photograph is still open
}

TEST_F(PaintingTest, PaintButtonReturnsToTheOpenPhotographWithItsColours) {
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    const int32_t wall = Pixel(0, 0);
    ASSERT_NE(wall, MakeRgb(150, 150, 150));
    // A look at the pictures, then back to painting: the open photograph's tile is still selected.
    dlg->OnImages();
    ASSERT_EQ(dlg->ViewMode(), 0);
    ASSERT_EQ(dlg->SampleStrip()->SelectedIndex(), 0);
    dlg->OnCommand(IDC_PAINT);
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_EQ(Pixel(0, 0), wall);
    EXPECT_EQ(Record(kWall).selColor, MakeRgb(200, 100, 50));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).text, QStringLiteral("Wall\tKSR 1234 Brick\tFacade"));

    // Another tile selected: the paint button opens that photograph afresh.
    dlg->OnImages();
    Click(dlg->SampleTiles()[1], QPoint(20, 20));
    ASSERT_EQ(dlg->SampleStrip()->SelectedIndex(), 1);
    dlg->OnCommand(IDC_PAINT);
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_TRUE(view->Path().endsWith(QStringLiteral("h2.bmp"))) << view->Path().toStdString();
    EXPECT_EQ(Pixel(0, 0), MakeRgb(150, 150, 150));
    EXPECT_EQ(Record(kWall).selColor, -1);
}

TEST_F(PaintingTest, MissingTextureKeepsThePartAsItWas) {
    PickAt(0, 2);
    ChooseColor(Row("KSR 2001 Dark"));
    const CPlanColorItem before = Record(kDoor);
    ASSERT_EQ(before.colorName, QStringLiteral("KSR 2001 Dark"));
    const int32_t pixel = Pixel(0, 2);
    dlg->OnCommand(IDC_COLOR_WASH);
    rec.notices.clear();
    Combo(IDC_PATTERN_LIST)->setCurrentIndex(4); // kuvio5.bmp does not exist
    ASSERT_EQ(rec.notices.size(), 1);
    EXPECT_TRUE(rec.notices[0].contains(QStringLiteral("kuvio5.bmp")));
    const CPlanColorItem& after = Record(kDoor);
    EXPECT_EQ(after.selColor, before.selColor);
    EXPECT_EQ(after.baseColor, -1);
    EXPECT_EQ(after.kuvioIndex, -1);
    EXPECT_EQ(after.colorName, before.colorName);
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 2).text, QStringLiteral("Door\tKSR 2001 Dark\tTrim colours"));
    EXPECT_EQ(Pixel(0, 2), pixel);
}

TEST_F(PaintingTest, SliderRepaintsTheSelectedPartThenUndo) {
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    PickWithCard(3, 1, "Trim colours"); // the trim
    ChooseColor(Row("KSR 2001 Dark"));
    const int32_t trim = Pixel(3, 1);
    PickAt(0, 0);
    auto* slider = static_cast<QSlider*>(Item(IDC_BRIGHTNESS));
    EXPECT_EQ(slider->value(), 56);
    // A drag: many positions, one repaint with the last.
    for (int v : {60, 80, 100})
        slider->setValue(v);
    QApplication::processEvents();
    EXPECT_EQ(Pixel(0, 0), Painted(200, 100, 50, 100));
    EXPECT_EQ(Pixel(0, 0), MakeRgb(194, 94, 44));
    EXPECT_EQ(Record(kWall).brighness, 100);
    EXPECT_EQ(Pixel(3, 1), trim); // the other part keeps its own brightness

    dlg->OnCommand(IDC_UNDO);
    EXPECT_EQ(Pixel(0, 0), MakeRgb(150, 150, 150));
    EXPECT_EQ(Record(kWall).selColor, -1);
    EXPECT_EQ(Record(kWall).brighness, 0);
    EXPECT_EQ(slider->value(), 0);
    const CColorListRow row = ListRow(Item(IDC_PART_LIST), 0);
    EXPECT_EQ(row.text, QStringLiteral("Wall"));
    EXPECT_EQ(row.background, 0xC8D0D4);
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), 0);
    EXPECT_EQ(Pixel(3, 1), trim);
}

TEST_F(PaintingTest, SliderAfterAPatternOfAnotherPartPaintsOnlyThisPart) {
    // The door gets a pattern; then the wall, painted with one colour, is brightened.
    PickAt(0, 2);
    dlg->OnCommand(IDC_COLOR_WASH);
    ChooseColor(Row("KSR 2001 Dark"));
    const int32_t door = Pixel(0, 2);
    dlg->OnCommand(IDC_COLOR_MAPS);
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    // Back in colour-wash mode, the slider moves the wall: it stays one colour.
    dlg->OnCommand(IDC_COLOR_WASH);
    PickAt(0, 0);
    static_cast<QSlider*>(Item(IDC_BRIGHTNESS))->setValue(100);
    QApplication::processEvents();
    EXPECT_EQ(Pixel(0, 0), MakeRgb(194, 94, 44));
    EXPECT_EQ(Pixel(1, 1), MakeRgb(194, 94, 44));
    EXPECT_EQ(Pixel(0, 2), door);
}

TEST_F(PaintingTest, ReturnToTheUnpaintedPhotographRestoresEveryPixel) {
    const Dib original = view->Image();
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    PickWithCard(3, 0, "Trim colours");
    ChooseColor(Row("KSR 2001 Dark"));
    EXPECT_FALSE(view->Image() == original);
    dlg->OnCommand(IDC_RESTORE_PHOTO);
    EXPECT_TRUE(view->Image() == original);
    ASSERT_EQ(dlg->PartRecords().size(), 3u);
    for (const CPlanColorItem& r : dlg->PartRecords())
        EXPECT_EQ(r.selColor, -1);
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).text, QStringLiteral("Wall"));
}

// The Finnish database: the same parts and cards (same numbers, same rows) under Finnish
// names, in files of their own; without the trim card if asked.
void WriteFinnishDatabase(const ScopedProgramFolder& folder, bool trimCard = true) {
    QByteArray db = Database("Talo 1");
    for (auto [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"name=\"Wall\"", "name=\"Seinä\""},
             {"name=\"Trim colours\"", "name=\"Listavärit\""},
             {"name=\"Trim\"", "name=\"Lista\""},
             {"name=\"Door\"", "name=\"Ovi\""},
             {"name=\"Facade\"", "name=\"Julkisivu\""},
             {"facade.xml", "facade_fin.xml"},
             {"trim.xml", "trim_fin.xml"}})
        db.replace(from, to);
    if (!trimCard) db.replace("<pal2 name=\"Listavärit\"><colors>trim_fin.xml</colors></pal2>", "");
    folder.Write("DataBase/Kantavo_fin.xml", db);
    folder.Write("DataBase/facade_fin.xml", Xml(R"(<palette><d>Valkoiset</d>
        <c R="255" G="255" B="255">KSR 1001 Valkoinen</c>
        <c R="200" G="100" B="50">KSR 1234 Tiili</c></palette>)"));
    folder.Write("DataBase/trim_fin.xml", Xml(R"(<palette>
        <c R="10" G="20" B="30">KSR 2001 Tumma</c>
        <c R="240" G="230" B="220">KSR 2002 Vaalea</c>
        <c R="101" G="0" B="0">5555 Punainen</c>
        <c R="100" G="0" B="0">ksr 5556 Syvä punainen</c></palette>)"));
}

TEST_F(PaintingTest, LanguageChangeKeepsThePaintedPartsAndNamesThemAnew) {
    WriteFinnishDatabase(folder);
    // The wall: one colour. The door: a pattern of two colours of the trim card.
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    PickAt(0, 2);
    dlg->OnCommand(IDC_COLOR_WASH);
    static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO))->setChecked(true);
    ChooseColor(Row("KSR 2002 Light"));
    static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO))->setChecked(false);
    static_cast<CImageRadioButton*>(Item(IDC_TOP_RADIO))->setChecked(true);
    ChooseColor(Row("5555 Red"));
    const int32_t wallPixel = Pixel(0, 0), doorPixel = Pixel(0, 2);
    const int32_t doorColor = Record(kDoor).selColor;

    dlg->OnCommand(1189); // Suomi
    // The colours stay as they are.
    EXPECT_EQ(Pixel(0, 0), wallPixel);
    EXPECT_EQ(Pixel(0, 2), doorPixel);
    EXPECT_EQ(Record(kWall).selColor, MakeRgb(200, 100, 50));
    EXPECT_EQ(Record(kDoor).selColor, doorColor);
    EXPECT_EQ(Record(kTrim).selColor, -1);
    // Every name comes from the Finnish database.
    EXPECT_EQ(Record(kWall).colorName, QStringLiteral("KSR 1234 Tiili"));
    EXPECT_EQ(Record(kWall).mapName, QStringLiteral("Julkisivu"));
    EXPECT_EQ(Record(kDoor).baseColorName, QStringLiteral("KSR 2002 Vaalea"));
    EXPECT_EQ(Record(kDoor).baseMapName, QStringLiteral("Listavärit"));
    EXPECT_EQ(Record(kDoor).topColorName, QStringLiteral("5555 Punainen"));
    EXPECT_EQ(Record(kDoor).topMapName, QStringLiteral("Listavärit"));
    const CColorListRow wall = ListRow(Item(IDC_PART_LIST), 0);
    EXPECT_EQ(wall.text, QStringLiteral("Seinä\tKSR 1234 Tiili\tJulkisivu"));
    EXPECT_EQ(wall.background, MakeRgb(200, 100, 50));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 1).text, QStringLiteral("Lista"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 2).text, QStringLiteral("Ovi"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 2).background, doorColor);
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), 2);

    // The names last chosen in colour-wash mode follow too: the trim's first top colour
    // takes the base names of the door's base colour.
    PickAt(3, 0);
    ChooseColor(Row("KSR 2001 Tumma"));
    EXPECT_EQ(Record(kTrim).baseColorName, QStringLiteral("KSR 2002 Vaalea"));
    EXPECT_EQ(Record(kTrim).baseMapName, QStringLiteral("Listavärit"));

    // And back: the English names return.
    dlg->OnCommand(1190); // English
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).text, QStringLiteral("Wall\tKSR 1234 Brick\tFacade"));
    EXPECT_EQ(Record(kDoor).topColorName, QStringLiteral("5555 Red"));
    EXPECT_EQ(Record(kTrim).topColorName, QStringLiteral("KSR 2001 Dark"));
    EXPECT_EQ(Pixel(0, 0), wallPixel);
    EXPECT_TRUE(rec.boxes.empty());
}

// A card whose rows moved in the other language is matched by colour; a card that is
// not there leaves the names as they were.
TEST_F(PaintingTest, LanguageChangeFindsMovedRowsAndKeepsUnknownNames) {
    WriteFinnishDatabase(folder, false);
    folder.Write("DataBase/facade_fin.xml", Xml(R"(<palette>
        <c R="200" G="100" B="50">KSR 1234 Tiili</c><d>Valkoiset</d>
        <c R="255" G="255" B="255">KSR 1001 Valkoinen</c></palette>)"));
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    PickWithCard(3, 0, "Trim colours");
    ChooseColor(Row("KSR 2001 Dark"));
    dlg->OnCommand(1189); // no trim card in Finnish
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).text, QStringLiteral("Seinä\tKSR 1234 Tiili\tJulkisivu"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 1).text, QStringLiteral("Lista\tKSR 2001 Dark\tTrim colours"));
}

namespace {
// Paint and timer events that reach the window or anything inside it.
class WindowActivity : public QObject {
public:
    explicit WindowActivity(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~WindowActivity() override { qApp->removeEventFilter(this); }
    int paints = 0, timers = 0;
    QStringList receivers;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint && e->type() != QEvent::Timer) return false;
        for (QObject* o = watched; o; o = o->parent()) {
            if (o != m_window) continue;
            (e->type() == QEvent::Paint ? paints : timers)++;
            if (receivers.size() < 10)
                receivers << QString::fromLatin1(watched->metaObject()->className()) +
                                 QLatin1String(e->type() == QEvent::Paint ? " paint" : " timer");
            break;
        }
        return false;
    }

private:
    QWidget* m_window;
};

void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TEST_F(PaintingTest, NothingIsPaintedWhileNothingChanges) {
    PickWithCard(0, 0, "Facade");
    ChooseColor(Row("KSR 1234 Brick"));
    for (int mode : {2, 0, 1, 3, 4, 2}) {
        dlg->SetViewMode(mode);
        // The change itself repaints; the list's delayed scroll after the last click (a
        // double-click time later) ends too.
        RunEventLoop(QApplication::doubleClickInterval() + 300);
        WindowActivity activity(dlg.get());
        RunEventLoop(1000);
        EXPECT_EQ(activity.paints, 0)
            << "mode " << mode << ": " << activity.receivers.join(", ").toStdString();
        EXPECT_EQ(activity.timers, 0)
            << "mode " << mode << ": " << activity.receivers.join(", ").toStdString();
    }
}

TEST_F(PaintingTest, ColourSearchFindsCardAndRow) {
    PickAt(0, 0);
    struct Case {
        const char* typed;
        int card;
        const char* row;
    } cases[] = {
        {"KSR 1234", 0, "KSR 1234 Brick"},
        {"  ksr1234  ", 0, "KSR 1234 Brick"},
        {"1234", 0, "KSR 1234 Brick"},
        {"5556 deep red", 1, "ksr 5556 Deep red"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        QTimer::singleShot(0, [typed] {
            auto* search = qobject_cast<CColorSearchDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(search, nullptr);
            search->SetCode(typed);
            search->accept();
        });
        dlg->OnCommand(IDC_SEARCH);
        EXPECT_EQ(Combo(IDC_PALETTE_LIST)->currentIndex(), c.card) << c.typed;
        EXPECT_EQ(ListSelection(Item(IDC_COLOR_LIST)), Row(QString::fromLatin1(c.row))) << c.typed;
        EXPECT_EQ(Record(kWall).colorName, QString::fromLatin1(c.row)) << c.typed;
    }
    EXPECT_TRUE(rec.boxes.empty());
    // A code that no row has, and a part of a code, find nothing.
    for (const char* typed : {"9999", "123"}) {
        const QString t = QString::fromLatin1(typed);
        QTimer::singleShot(0, [t] {
            auto* search = qobject_cast<CColorSearchDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(search, nullptr);
            search->SetCode(t);
            search->accept();
        });
        dlg->OnCommand(ID_COLOR_SEARCH);
    }
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_COLOR_NOT_FOUND"));
    EXPECT_FALSE(rec.boxes[0].hasCaption);
    EXPECT_EQ(Record(kWall).colorName, QStringLiteral("ksr 5556 Deep red"));
}

// Cards long enough to scroll: a heading, then sixty colours.
QByteArray LongCard(const char* heading, int firstCode) {
    QByteArray body = "<palette><d>" + QByteArray(heading) + "</d>";
    for (int i = 0; i < 60; ++i)
        body += QStringLiteral("<c R=\"%1\" G=\"100\" B=\"50\">KSR %2</c>")
                    .arg(i * 4)
                    .arg(firstCode + i)
                    .toUtf8();
    return Xml(body + "</palette>");
}

TEST_F(PaintingTest, AnotherCardIsShownFromItsFirstRow) {
    folder.Write("DataBase/facade.xml", LongCard("Whites", 1000));
    folder.Write("DataBase/trim.xml", LongCard("Darks", 2000));
    PickWithCard(0, 0, "Facade");
    QListWidget* colors = List(IDC_COLOR_LIST);
    ASSERT_EQ(ListRow(colors, 0).text, QStringLiteral("Whites"));
    // The user scrolls down to the card's last colours.
    colors->scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(colors->verticalScrollBar()->value(), 0);
    ASSERT_NE(colors->indexAt(QPoint(2, 2)).row(), 0);

    // The other card starts at its heading, not where the last card was scrolled to.
    Combo(IDC_PALETTE_LIST)
        ->setCurrentIndex(Combo(IDC_PALETTE_LIST)->findText(QStringLiteral("Trim colours")));
    QApplication::processEvents();
    ASSERT_EQ(ListRow(colors, 0).text, QStringLiteral("Darks"));
    EXPECT_EQ(colors->verticalScrollBar()->value(), 0);
    EXPECT_EQ(colors->indexAt(QPoint(2, 2)).row(), 0);

    // So does the card shown when another photograph is opened.
    colors->scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(colors->verticalScrollBar()->value(), 0);
    dlg->OnImages();
    DoubleClick(dlg->SampleTiles()[0], QPoint(20, 20));
    QApplication::processEvents();
    ASSERT_EQ(dlg->ViewMode(), 2);
    ASSERT_EQ(ListRow(colors, 0).text, QStringLiteral("Darks"));
    EXPECT_EQ(colors->verticalScrollBar()->value(), 0);
    EXPECT_EQ(colors->indexAt(QPoint(2, 2)).row(), 0);
}

TEST(ColorCodes, NormalisedAndMatched) {
    EXPECT_TRUE(ColorCodeMatches(QStringLiteral("1234 BRICK"), QStringLiteral("1234")));
    EXPECT_TRUE(ColorCodeMatches(QStringLiteral("1234"), QStringLiteral("1234")));
    EXPECT_FALSE(ColorCodeMatches(QStringLiteral("12345"), QStringLiteral("1234")));
    EXPECT_FALSE(ColorCodeMatches(QStringLiteral("1234 BRICK"), QStringLiteral("BRICK")));
    EXPECT_EQ(NormalizeColorCode(QStringLiteral("  ksr 1234 "), true), QStringLiteral("1234"));
    EXPECT_EQ(NormalizeColorCode(QStringLiteral("  KSR 1234 "), false), QStringLiteral("1234 "));
    EXPECT_EQ(NormalizeColorCode(QStringLiteral("KSR1234KSR"), true), QStringLiteral("1234"));
}
