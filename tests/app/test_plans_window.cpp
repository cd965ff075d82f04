// Colour plans in the main window on the 4 x 3 test photograph: the commands per
// view mode, saving a plan while painting, its tile among the own images, applying
// it by a double-click, renaming and deleting from the menu and from the tile, and
// a damaged plan file that no command may overwrite.
#include "app/core/plans.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "app/paintview.h"
#include "platform/jpeg.h"
#include "test_maindlg_fixture.h"
#include "ui/colorlistbox.h"
#include "ui/imagebutton.h"
#include "ui/imageradiobutton.h"
#include "ui/thumbnailtile.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>
#include <functional>

using namespace fixture;

namespace {

class PlansWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        dlg->OnTimer(0);
        dlg->resize(1400, 900);
        dlg->OnImages();
        ClickRow(List(IDC_CATEGORY_LIST), 0);
        ASSERT_EQ(dlg->SampleTiles().size(), 3u);
        OpenSample(0);
        view = dlg->PaintView();
        view->SetShiftKeyProbe([] { return true; }); // exact pattern pixels, no smoothing
    }

    void OpenSample(int tile) {
        dlg->OnCommand(IDC_IMAGES);
        dlg->OnCommand(IDC_BROWSE_SAMPLES);
        DoubleClick(dlg->SampleTiles()[size_t(tile)], QPoint(20, 20));
        QApplication::processEvents();
        ASSERT_EQ(dlg->ViewMode(), 2);
    }

    CColorListBox* List(int id) const { return qobject_cast<CColorListBox*>(Item(id)); }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(Item(id)); }
    int32_t Pixel(int x, int y) const { return view->Image().PixelAt(x, y); }
    void PickAt(int x, int y) {
        const QPoint origin = view->ImageOrigin();
        const int z = view->ZoomLevel();
        Click(view->viewport(), origin + QPoint(x * z / 100 + z / 200, y * z / 100 + z / 200));
    }
    int Row(const QString& text) const {
        for (int i = 0; i < ListCount(Item(IDC_COLOR_LIST)); ++i)
            if (ListRow(Item(IDC_COLOR_LIST), i).text == text) return i;
        return -1;
    }
    // Paints the wall with a colour of the facade card.
    void PaintWall(const char* colour) {
        PickAt(0, 0);
        Combo(IDC_PALETTE_LIST)->setCurrentIndex(Combo(IDC_PALETTE_LIST)->findText(QStringLiteral("Facade")));
        ClickRow(List(IDC_COLOR_LIST), Row(QString::fromLatin1(colour)));
    }
    // Lays a pattern over the door: base light, top red.
    void PatternDoor() {
        PickAt(0, 2);
        dlg->OnCommand(IDC_COLOR_WASH);
        static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO))->setChecked(true);
        ClickRow(List(IDC_COLOR_LIST), Row(QStringLiteral("KSR 2002 Light")));
        static_cast<CImageRadioButton*>(Item(IDC_BASE_RADIO))->setChecked(false);
        static_cast<CImageRadioButton*>(Item(IDC_TOP_RADIO))->setChecked(true);
        ClickRow(List(IDC_COLOR_LIST), Row(QStringLiteral("5555 Red")));
    }
    const CPlanColorItem& Record(int32_t key) {
        for (const CPlanColorItem& r : dlg->PartRecords())
            if (r.maskColor == key) return r;
        static CPlanColorItem none;
        ADD_FAILURE() << "no record " << key;
        return none;
    }
    std::vector<int32_t> Pixels() const {
        std::vector<int32_t> p;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                p.push_back(Pixel(x, y));
        return p;
    }

    // Answers the next name dialog with `name`, or cancels it when `name` is null. The
    // dialog may open a few event turns later (a posted tile command): it is waited for.
    void AnswerName(const QString& name, QString* labelSeen = nullptr, QString* startSeen = nullptr,
                    int tries = 50) {
        QTimer::singleShot(0, [this, name, labelSeen, startSeen, tries] {
            auto* d = qobject_cast<CNameDlg*>(QApplication::activeModalWidget());
            if (!d && tries > 0) {
                AnswerName(name, labelSeen, startSeen, tries - 1);
                return;
            }
            ASSERT_NE(d, nullptr);
            if (labelSeen) *labelSeen = d->Label();
            if (startSeen) *startSeen = d->Name();
            if (name.isNull()) {
                d->reject();
                return;
            }
            d->SetName(name);
            d->accept();
        });
    }
    void SavePlan(const QString& name) {
        AnswerName(name);
        dlg->OnCommand(IDC_SAVE_PLAN);
    }
    std::vector<CPlanData> FilePlans() {
        std::vector<CPlanData> plans;
        EXPECT_EQ(LoadPlans(PlansFilePath(), plans).status, PlansRead::Loaded);
        return plans;
    }
    bool Enabled(int command) const {
        QAction* a = dlg->MenuAction(command);
        return a && a->isEnabled();
    }
    // Opens a tile's context menu as the right button does and chooses a command in it.
    void ChooseFromTileMenu(CThumbnailTile* tile, int command) {
        QTimer::singleShot(0, [command] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->data().toInt() == command) {
                    menu->setActiveAction(a);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                    return;
                }
            ADD_FAILURE() << "no item " << command;
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), tile->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(tile, &e);
    }
    void ShowOwnImages() {
        dlg->OnCommand(IDC_IMAGES);
        dlg->OnCommand(IDC_BROWSE_OWN);
        ASSERT_EQ(dlg->ViewMode(), 1);
    }

    CPaintView* view = nullptr;
};

} // namespace

TEST_F(PlansWindowTest, CommandsFollowTheViewMode) {
    struct Case {
        int mode;
        bool save, rename, del, paintPicture;
    } cases[] = {
        {2, true, false, false, false}, {0, false, false, false, true}, {1, false, true, true, true}};
    for (const Case& c : cases) {
        if (c.mode == 0) dlg->OnCommand(IDC_BROWSE_SAMPLES), dlg->OnCommand(IDC_IMAGES);
        if (c.mode == 1) ShowOwnImages();
        ASSERT_EQ(dlg->ViewMode(), c.mode);
        EXPECT_EQ(Enabled(ID_SAVE_PLAN), c.save) << c.mode;
        EXPECT_EQ(Shown(IDC_SAVE_PLAN), c.save) << c.mode;
        EXPECT_EQ(Enabled(ID_RENAME), c.rename) << c.mode;
        EXPECT_EQ(Enabled(ID_DELETE), c.del) << c.mode;
        EXPECT_EQ(Enabled(ID_PAINT_PICTURE), c.paintPicture) << c.mode;
        EXPECT_TRUE(Enabled(ID_OWN_IMAGES)) << c.mode;
        EXPECT_TRUE(Item(IDC_SAVE_PLAN)->isEnabled());
        EXPECT_TRUE(Item(IDC_BROWSE_OWN)->isEnabled());
    }
    EXPECT_TRUE(Shown(IDC_OWN_STRIP));
    EXPECT_FALSE(Shown(IDC_SAMPLE_STRIP));
    // The menu's own images go back to browsing from painting.
    OpenSample(1);
    dlg->OnCommand(ID_OWN_IMAGES);
    EXPECT_EQ(dlg->ViewMode(), 1);
    EXPECT_TRUE(Shown(IDC_OWN_STRIP));
}

TEST_F(PlansWindowTest, SavedPlanShowsAsATileAndADoubleClickPaintsItAgain) {
    PaintWall("KSR 1234 Brick");
    // The wall brightened on the slider: the plan keeps that brightness, not the colour's own.
    PickAt(0, 0);
    static_cast<QSlider*>(Item(IDC_BRIGHTNESS))->setValue(90);
    QApplication::processEvents();
    ASSERT_EQ(Record(kWall).brighness, 90);
    PatternDoor();
    const std::vector<int32_t> painted = Pixels();
    const CPlanColorItem wall = Record(kWall), door = Record(kDoor);
    ASSERT_NE(wall.selColor, -1);
    ASSERT_TRUE(door.HasPattern());

    QString label, start;
    AnswerName(QStringLiteral("  Red & <white>  "), &label, &start);
    dlg->OnCommand(ID_SAVE_PLAN);
    EXPECT_EQ(label, QStringLiteral("IDS_GIVE_NAME"));
    EXPECT_EQ(start, QStringLiteral("IDS_IMAGE"));

    // The file: one plan with the photograph's file as found (case kept), both painted parts.
    const std::vector<CPlanData> plans = FilePlans();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].id, 1);
    EXPECT_EQ(plans[0].name, QStringLiteral("Red & <white>"));
    EXPECT_EQ(plans[0].path, folder.File("Samples/h1.bmp"));
    ASSERT_EQ(plans[0].colors.size(), 2u);
    EXPECT_EQ(plans[0].colors[0].maskColor, kWall);
    EXPECT_EQ(plans[0].colors[0].substitutes[0], QString());
    EXPECT_EQ(plans[0].colors[1].maskColor, kDoor);
    EXPECT_EQ(plans[0].colors[1].kuvioIndex, door.kuvioIndex);
    // Its thumbnail: 4 x 3 gives 120 x 90.
    Dib thumb;
    ASSERT_EQ(JpgOpen(folder.File("Samples/h1.bmp_1.tbn"), thumb), 1);
    EXPECT_EQ(thumb.Width(), 120);
    EXPECT_EQ(thumb.Height(), 90);

    // The tile among the own images.
    ShowOwnImages();
    ASSERT_EQ(dlg->OwnTiles().size(), 1u);
    CCaptionTile* tile = dlg->OwnTiles()[0];
    EXPECT_EQ(tile->Caption1(), QStringLiteral("Red & <white>"));
    EXPECT_EQ(tile->Caption2Color(), 0xFFFFFF);
    EXPECT_EQ(tile->Id(), 0);
    EXPECT_EQ(tile->OwnImage(), 0);
    EXPECT_TRUE(tile->HasPicture());
    EXPECT_EQ(tile->geometry(), TileRect(0, dlg->OwnStrip()->Columns()));
    EXPECT_EQ(tile->ContextCommands(), (QList<int>{ID_TILE_DELETE, ID_TILE_RENAME}));
    EXPECT_EQ(dlg->OwnStrip()->ScrollSize().height(), 142);

    // Something else is painted, then the plan brings the colours back.
    OpenSample(1);
    PaintWall("KSR 1001 White");
    ShowOwnImages();
    DoubleClick(dlg->OwnTiles()[0], QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_EQ(view->Path(), folder.File("Samples/h1.bmp").toLower());
    EXPECT_EQ(Pixels(), painted);
    for (int32_t key : {kWall, kDoor}) {
        const CPlanColorItem& now = Record(key);
        const CPlanColorItem& was = key == kWall ? wall : door;
        EXPECT_EQ(now.selColor, was.selColor);
        EXPECT_EQ(now.baseColor, was.baseColor);
        EXPECT_EQ(now.topColor, was.topColor);
        EXPECT_EQ(now.kuvioIndex, was.kuvioIndex);
        EXPECT_EQ(now.colorName, was.colorName);
        EXPECT_EQ(now.mapName, was.mapName);
        EXPECT_EQ(now.brighness, was.brighness);
    }
    EXPECT_EQ(Record(kTrim).selColor, -1);
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).text, QStringLiteral("Wall\tKSR 1234 Brick\tFacade"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 0).background, wall.selColor);
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), -1);
    EXPECT_EQ(dlg->PaletteMode(), 0);
    EXPECT_TRUE(rec.boxes.empty());
}

// The slider shows the brightness of the part selected. A reopened plan selects no part,
// so the slider no longer shows the part it painted last (here the door's, in a plan where
// the wall was brightened), and each part picked shows its own saved brightness.
TEST_F(PlansWindowTest, ReopenedPlanShowsEachPartsBrightnessOnTheSlider) {
    auto* slider = static_cast<QSlider*>(Item(IDC_BRIGHTNESS));
    PaintWall("KSR 1234 Brick");
    slider->setValue(90);
    QApplication::processEvents();
    PatternDoor();
    slider->setValue(30);
    QApplication::processEvents();
    ASSERT_EQ(Record(kWall).brighness, 90);
    ASSERT_EQ(Record(kDoor).brighness, 30);
    const std::vector<int32_t> painted = Pixels();
    SavePlan(QStringLiteral("Bright wall"));

    // Another photograph opened: none of its parts is selected or brightened.
    OpenSample(1);
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), -1);
    EXPECT_EQ(slider->value(), 0);

    ShowOwnImages();
    slider->setValue(77); // left over from elsewhere
    DoubleClick(dlg->OwnTiles()[0], QPoint(20, 20));
    QApplication::processEvents();
    ASSERT_EQ(dlg->ViewMode(), 2);
    ASSERT_EQ(Pixels(), painted);
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), -1);
    EXPECT_EQ(slider->value(), 0);
    for (int pick = 0; pick < 2; ++pick) {
        PickAt(0, 0);
        QApplication::processEvents();
        EXPECT_EQ(slider->value(), 90) << "wall, pick " << pick;
        PickAt(0, 2);
        QApplication::processEvents();
        EXPECT_EQ(slider->value(), 30) << "door, pick " << pick;
    }
    // Picking changed nothing.
    EXPECT_EQ(Record(kWall).brighness, 90);
    EXPECT_EQ(Record(kDoor).brighness, 30);
    EXPECT_EQ(Pixels(), painted);
}

// The program folder was moved since the plan was saved: Plans.xml still names the old place,
// and the photograph and its thumbnail are found at the same place in the folder run now.
TEST_F(PlansWindowTest, PlanOfAMovedProgramFolderFindsItsPhotographInTheNewOne) {
    PaintWall("KSR 1234 Brick");
    SavePlan(QStringLiteral("Brick"));
    const std::vector<int32_t> brick = Pixels();
    std::vector<CPlanData> plans = FilePlans();
    ASSERT_EQ(plans.size(), 1u);
    plans[0].path = QStringLiteral("/media/old-disk/Pintavo/Samples/h1.bmp");
    ASSERT_TRUE(SavePlansFile(PlansFilePath(), plans));
    OpenSample(1); // h2: grey, unpainted
    ASSERT_NE(Pixels(), brick);

    ShowOwnImages();
    ASSERT_EQ(dlg->OwnTiles().size(), 1u);
    EXPECT_TRUE(dlg->OwnTiles()[0]->HasPicture());
    DoubleClick(dlg->OwnTiles()[0], QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_EQ(view->Path(), folder.File("Samples/h1.bmp").toLower());
    EXPECT_EQ(Pixels(), brick);
    EXPECT_TRUE(rec.boxes.empty());
}

// A photograph that is in neither place: the user is told which one, and nothing is painted,
// least of all the photograph that happens to be open.
TEST_F(PlansWindowTest, PlanWhosePhotographIsGoneSaysSoAndChangesNothing) {
    PaintWall("KSR 1234 Brick");
    SavePlan(QStringLiteral("Brick"));
    ASSERT_TRUE(QFile::remove(folder.File("Samples/h1.bmp")));
    OpenSample(1); // h2: grey, unpainted
    const std::vector<int32_t> grey = Pixels();
    ShowOwnImages();
    // A double-click on the plan's tile, or the tile chosen and the paint button pressed.
    for (const bool paintButton : {false, true}) {
        SCOPED_TRACE(paintButton ? "the paint button" : "a double-click");
        rec.boxes.clear();
        OpenTile(dlg->OwnTiles()[0], paintButton);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_PLAN_PHOTO_MISSING\n") +
                                         QDir::toNativeSeparators(folder.File("Samples/h1.bmp")));
        EXPECT_EQ(dlg->ViewMode(), 1);
        EXPECT_FALSE(static_cast<CImageButton*>(Item(IDC_PAINT))->GetCheck());
        EXPECT_TRUE(static_cast<CImageButton*>(Item(IDC_IMAGES))->GetCheck());
        EXPECT_EQ(view->Path(), folder.File("Samples/h2.bmp").toLower());
        EXPECT_EQ(Pixels(), grey);
        EXPECT_EQ(Record(kWall).selColor, -1);
    }
}

TEST_F(PlansWindowTest, RenameAndDeleteFromTheMenuAndFromTheTile) {
    SavePlan(QStringLiteral("One"));
    PaintWall("KSR 1234 Brick");
    SavePlan(QStringLiteral("Two"));
    SavePlan(QStringLiteral("Three"));
    ASSERT_EQ(FilePlans().size(), 3u);
    ShowOwnImages();
    ASSERT_EQ(dlg->OwnTiles().size(), 3u);

    // Rename then Cancel writes the same bytes again.
    const QByteArray before = ReadAll(PlansFilePath());
    Click(dlg->OwnTiles()[1], QPoint(20, 20));
    AnswerName(QString());
    dlg->OnCommand(ID_RENAME);
    EXPECT_EQ(ReadAll(PlansFilePath()), before);

    // The menu's rename acts on the clicked tile.
    Click(dlg->OwnTiles()[1], QPoint(20, 20));
    AnswerName(QStringLiteral("Second"));
    dlg->OnCommand(ID_RENAME);
    EXPECT_EQ(FilePlans()[1].name, QStringLiteral("Second"));
    ASSERT_EQ(dlg->OwnTiles().size(), 3u);
    EXPECT_EQ(dlg->OwnTiles()[1]->Caption1(), QStringLiteral("Second"));

    // The tile's own rename, from its menu: the tile clicked before is not the one renamed.
    AnswerName(QStringLiteral("Third"));
    ChooseFromTileMenu(dlg->OwnTiles()[2], ID_TILE_RENAME);
    QApplication::processEvents();
    EXPECT_EQ(FilePlans()[2].name, QStringLiteral("Third"));

    // The menu's delete asks nothing and deletes the first; the others keep their ids and thumbnails.
    Click(dlg->OwnTiles()[0], QPoint(20, 20));
    dlg->OnCommand(ID_DELETE);
    EXPECT_TRUE(rec.boxes.empty());
    std::vector<CPlanData> plans = FilePlans();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].id, 2);
    EXPECT_EQ(plans[1].id, 3);
    ASSERT_EQ(dlg->OwnTiles().size(), 2u);
    EXPECT_TRUE(dlg->OwnTiles()[0]->HasPicture());
    EXPECT_EQ(dlg->OwnTiles()[0]->Caption1(), QStringLiteral("Second"));
    EXPECT_TRUE(QFileInfo::exists(folder.File("Samples/h1.bmp_1.tbn"))); // the thumbnail stays
    // With no tile clicked since the delete, the menu's delete matches no plan.
    dlg->OnCommand(ID_DELETE);
    EXPECT_EQ(FilePlans().size(), 2u);

    // The tile's delete asks first: No keeps the plan, Yes deletes it.
    rec.answer = IDNO;
    ChooseFromTileMenu(dlg->OwnTiles()[1], ID_TILE_DELETE);
    QApplication::processEvents();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_DELTE_PLAN_DATA"));
    EXPECT_EQ(FilePlans().size(), 2u);
    rec.answer = IDYES;
    ChooseFromTileMenu(dlg->OwnTiles()[1], ID_TILE_DELETE);
    QApplication::processEvents();
    plans = FilePlans();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].name, QStringLiteral("Second"));
    EXPECT_EQ(dlg->OwnTiles().size(), 1u);
}

// Saving, renaming and deleting a plan make the strip again with its old tiles gone first, so it
// never holds two strips of tiles at once.
TEST_F(PlansWindowTest, APlanCommandNeverHoldsTwoStripsOfTiles) {
    for (const char* name : {"One", "Two", "Three"})
        SavePlan(QString::fromLatin1(name));
    const struct {
        const char* command;
        std::function<void()> run;
        size_t tiles;
    } steps[] = {
        {"save", [&] { SavePlan(QStringLiteral("Four")); }, 4},
        {"rename",
         [&] {
             ShowOwnImages();
             Click(dlg->OwnTiles()[1], QPoint(20, 20));
             AnswerName(QStringLiteral("Second"));
             dlg->OnCommand(ID_RENAME);
         },
         4},
        {"delete",
         [&] {
             Click(dlg->OwnTiles()[0], QPoint(20, 20));
             dlg->OnCommand(ID_DELETE);
         },
         3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        const int before = int(dlg->OwnTiles().size());
        TileCensus census(dlg->OwnStrip()->Canvas());
        step.run();
        ASSERT_EQ(dlg->OwnTiles().size(), step.tiles);
        EXPECT_EQ(census.most, std::max(before, int(step.tiles)));
        EXPECT_EQ(census.Now(), int(step.tiles));
    }
    EXPECT_EQ(dlg->OwnTiles()[0]->Caption1(), QStringLiteral("Second"));
}

TEST_F(PlansWindowTest, DamagedPlanFileIsNeverOverwritten) {
    SavePlan(QStringLiteral("One"));
    SavePlan(QStringLiteral("Two"));
    const QByteArray good = ReadAll(PlansFilePath());
    // What is wrong, in words of its own: the plans file, its path, the reader's reason.
    const QString told = QStringLiteral("IDS_PLANS_UNREADABLE\n") + PlansFilePath() + QLatin1Char('\n');
    auto expectRefused = [&](const QByteArray& damaged, bool withSave) {
        WriteAll(PlansFilePath(), damaged);
        rec.boxes.clear();
        // Saving asks whether to set the file aside; the answer here is no.
        if (withSave) SavePlan(QStringLiteral("Three"));
        dlg->OnRenamePlan(0, 0); // no dialog: the file is refused first
        dlg->OnDeletePlan(0, 0);
        EXPECT_EQ(ReadAll(PlansFilePath()), damaged);
        ASSERT_EQ(rec.boxes.size(), withSave ? 3u : 2u);
        for (size_t i = 0; i < rec.boxes.size(); ++i) {
            const auto& box = rec.boxes[i];
            EXPECT_TRUE(box.text.startsWith(told)) << box.text.toStdString();
            EXPECT_FALSE(box.hasCaption);
            const bool question = withSave && i == 0;
            EXPECT_EQ(box.flags,
                      question ? unsigned(MB_YESNO | MB_ICONQUESTION) : unsigned(MB_ICONEXCLAMATION));
            EXPECT_EQ(
                box.text.contains(QStringLiteral("IDS_PLANS_SET_ASIDE\n") + PlansFilePath() + ".damaged-"),
                question);
        }
        EXPECT_EQ(QDir(folder.Path()).entryList({QStringLiteral("Plans.xml*")}, QDir::Files),
                  QStringList{QStringLiteral("Plans.xml")});
    };
    for (const QByteArray& damaged :
         {good.left(good.size() / 2), QByteArray("garbage"), good.left(good.size() - 1), QByteArray()})
        expectRefused(damaged, true);
    // Cut anywhere, the file is refused and kept.
    for (qsizetype cut = 0; cut < good.size(); cut += 37)
        expectRefused(good.left(cut), false);
    // One byte changed at random: every change the reader refuses keeps the file as it is.
    QRandomGenerator rng(99);
    int refused = 0;
    for (int round = 0; round < 100; ++round) {
        QByteArray damaged = good;
        damaged[qsizetype(rng.bounded(int(good.size())))] = char(rng.bounded(256));
        std::vector<CPlanData> plans;
        if (LoadPlansFromBytes(damaged, plans).status == PlansRead::Loaded) continue;
        ++refused;
        expectRefused(damaged, false);
    }
    EXPECT_GT(refused, 10);
}

TEST_F(PlansWindowTest, DamagedPlanFileSetAsideMakesRoomForTheNewPlan) {
    SavePlan(QStringLiteral("One"));
    const QByteArray good = ReadAll(PlansFilePath());
    const QString thumbnail = folder.File("Samples/h1.bmp_1.tbn");
    ASSERT_TRUE(QFileInfo::exists(thumbnail));
    // Two damaged files in turn (empty, then cut short): each is set aside under a name of its
    // own beside Plans.xml, whole, and the plan just named is in a new Plans.xml.
    const QByteArray damages[] = {QByteArray(), good.left(good.size() / 2)};
    QStringList aside;
    for (const QByteArray& damaged : damages) {
        WriteAll(PlansFilePath(), damaged);
        rec.boxes.clear();
        rec.answer = IDYES;
        SavePlan(QStringLiteral("Kept"));
        rec.answer = IDOK;
        ASSERT_EQ(rec.boxes.size(), 1u);
        const QStringList lines = rec.boxes[0].text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        const QString name = lines.last();
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("Plans.xml.damaged-")))
            << name.toStdString();
        EXPECT_EQ(QFileInfo(name).absolutePath(), folder.Path());
        EXPECT_EQ(ReadAll(name), damaged);
        EXPECT_FALSE(aside.contains(name));
        aside << name;
        const std::vector<CPlanData> plans = FilePlans();
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(plans[0].name, QStringLiteral("Kept"));
        EXPECT_EQ(plans[0].id, 1);
    }
    // Nothing was deleted: both damaged files and the first plan's thumbnail are there.
    EXPECT_EQ(QDir(folder.Path()).entryList({QStringLiteral("Plans.xml.damaged-*")}, QDir::Files).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(thumbnail));
    ShowOwnImages();
    EXPECT_EQ(dlg->OwnTiles().size(), 1u);
}

TEST_F(PlansWindowTest, PlanFileThatCannotBeWrittenIsReported) {
    // Plans.xml leads into a folder that does not exist: there is no file to read, and
    // none can be written.
    ASSERT_TRUE(QFile::link(folder.File("gone/Plans.xml"), PlansFilePath()));
    SavePlan(QStringLiteral("One"));
    EXPECT_TRUE(rec.notices.isEmpty());
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(rec.boxes[0].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + PlansFilePath() + "\n"));
    EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
    EXPECT_FALSE(QFileInfo::exists(folder.File("gone")));
    EXPECT_TRUE(dlg->OwnTiles().empty());
}

TEST_F(PlansWindowTest, FullDiskWhileSavingKeepsEveryPlanAndSaysSo) {
    PaintWall("KSR 1234 Brick");
    for (int i = 0; i < 14; ++i)
        SavePlan(QStringLiteral("Plan %1").arg(i));
    const QByteArray before = ReadAll(PlansFilePath());
    // The length the file would have with one plan more.
    SavePlan(QStringLiteral("One more"));
    const qint64 size = ReadAll(PlansFilePath()).size();
    WriteAll(PlansFilePath(), before);
    ASSERT_GT(size, 8192);
    // Cut short anywhere: half of it, its last 4 KiB boundary, one byte short.
    for (const qint64 limit : {size / 2, (size - 1) / 4096 * 4096, size - 1}) {
        SCOPED_TRACE(limit);
        rec.boxes.clear();
        rec.notices.clear();
        {
            FileSizeLimit full{rlim_t(limit)};
            SavePlan(QStringLiteral("One more"));
        }
        EXPECT_EQ(ReadAll(PlansFilePath()), before);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(rec.boxes[0].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + PlansFilePath() + "\n"))
            << rec.boxes[0].text.toStdString();
        EXPECT_EQ(FilePlans().size(), 14u);
    }
    // With room again the next save goes through and keeps every plan.
    SavePlan(QStringLiteral("One more"));
    EXPECT_EQ(FilePlans().size(), 15u);
}
