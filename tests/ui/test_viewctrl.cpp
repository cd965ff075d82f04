// The thumbnail strip and its tiles: grid, selection frame, thumbnail loading
// and the reports that reach the strip's owner.
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/xmlutil.h"
#include "tests/common/testutil.h"
#include "ui/thumbnailtile.h"
#include "ui/viewctrl.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// sendEvent() delivers directly, so the handlers for press and release have finished when this
// returns. The release carries NoButton as its button state, because Qt reports the buttons still
// held after the event.
void Click(QWidget* w, Qt::MouseButton b) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), b, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Sends the order Qt itself uses: press, release, double-click, release. The owner therefore gets
// the messages of a plain click before those of the double-click.
void DoubleClick(QWidget* w) {
    Click(w, Qt::LeftButton);
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // This still goes to w after its double-click handler has run, so w must outlive that handler,
    // even when the handler has the tile released.
    QApplication::sendEvent(w, &release);
}

// The strip's owner: records what reaches it.
class Owner : public QWidget, public AppMessageTarget {
public:
    struct Msg {
        int msg;
        intptr_t w, l;
    };
    std::vector<Msg> got;
    // What the owner does with a message besides recording it.
    std::function<void(int msg)> onMessage;
    intptr_t OnAppMessage(int msg, intptr_t w, intptr_t l) override {
        // Recorded before the callback runs, so a callback that looks at the list finds the
        // message it was called for.
        got.push_back({msg, w, l});
        if (onMessage) onMessage(msg);
        return 0;
    }
};

// Builds a strip of six tiles in an owner window, anew for each test. The owner has to be a live
// AppMessageTarget, since the tests read the tiles' reports from its list.
struct StripFixture : ::testing::Test {
    Owner owner;
    CViewCtrl* strip = nullptr;
    std::vector<CCaptionTile*> tiles;

    void SetUp() override {
        owner.resize(400, 500);
        auto* ph = new QLabel(&owner);
        // The id must be set before CreateFromStatic(), which finds the placeholder by it and
        // takes over its place and id.
        SetDlgItemId(ph, 1183);
        ph->setGeometry(0, 0, 302, 450);
        strip = new CViewCtrl;
        ASSERT_TRUE(strip->CreateFromStatic(1183, &owner));
        strip->SetLargeCells(1);
        owner.show();
        // The columns follow from the client width, which is read only after the window has been
        // shown and its layout events have run.
        QApplication::processEvents();
        strip->SetColumns(ColumnsForWidth(strip->ClientWidth()));
        MakeTiles();
        // Six tiles in two columns fill three rows: 2 * 132 + 10 = 274 wide and 3 * 132 + 10 = 406
        // high. The extra 10 is the margin at the far side.
        strip->SetScrollSizes(QSize(strip->Columns() * kTilePitch + 10, 3 * kTilePitch + 10));
    }
    void MakeTiles() {
        // This drops the pointers but deletes no tile. Earlier tiles stay children of the canvas
        // until they are released or the canvas goes.
        tiles.clear();
        for (int n = 0; n < 6; ++n) {
            auto* t = new CCaptionTile(strip->Canvas());
            t->SetIndex(n);
            t->setGeometry(TileRect(n, strip->Columns()));
            t->show();
            tiles.push_back(t);
        }
    }
};

} // namespace

// The column is the index modulo the columns and the row is the quotient. Index 5 in two columns
// is column 1, row 2, so x = 10 + 132 = 142 and y = 10 + 2 * 132 = 274. A QRect made from two
// points includes both, hence 142 + 122 - 1 = 263.
TEST(TileGrid, PositionsFollowThe132PixelPitch) {
    struct Case {
        int width, columns, index;
        QRect rect;
    } cases[] = {
        {300, 2, 5, QRect(QPoint(142, 274), QPoint(263, 395))}, // x 142..264, y 274..396 exclusive
        {500, 3, 6, QRect(10, 274, 122, 122)},
        {100, 1, 2, QRect(10, 274, 122, 122)}, // narrower than one pitch: still one column
        {132, 1, 0, QRect(10, 10, 122, 122)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnsForWidth(c.width), c.columns) << c.width;
        EXPECT_EQ(TileRect(c.index, c.columns), c.rect) << c.width << " " << c.index;
    }
}

TEST_F(StripFixture, PlaceholderGivesItsPlaceAndId) {
    EXPECT_EQ(DlgItem(&owner, 1183), strip);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 302, 450));
    EXPECT_EQ(strip->Columns(), 2);
    CViewCtrl other;
    EXPECT_FALSE(other.CreateFromStatic(4242, &owner));
}

TEST_F(StripFixture, ClickingMovesTheRedFrame) {
    Click(tiles[3], Qt::LeftButton);
    Click(tiles[1], Qt::LeftButton);
    EXPECT_EQ(strip->SelectedIndex(), 1);
    EXPECT_EQ(strip->PreviousIndex(), 3);
    ASSERT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(owner.got[1].msg, WM_TILE_CLICKED);
    EXPECT_EQ(owner.got[1].w, 1);
    // The second value is the tile's id, which is -1 as long as none has been set.
    EXPECT_EQ(owner.got[1].l, -1);

    const QImage shot = strip->Canvas()->grab().toImage();
    // Tile 1 starts at x 142, so its frame covers 137 to 141. The probe at 139 is inside it and
    // the one at 135 is outside. With 10 pixels between tiles, two neighbouring frames touch but
    // do not overlap.
    const QRect t1 = TileRect(1, 2), t3 = TileRect(3, 2);
    // The 5-pixel frame around tile 1 is red; around tile 3 it is grey again.
    EXPECT_EQ(shot.pixelColor(t1.left() - 3, t1.top() + 20), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(t1.right() + 3, t1.bottom() - 3), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(t3.left() - 3, t3.top() + 20), QColor(0xD1, 0xD1, 0xD1));
    EXPECT_EQ(shot.pixelColor(t1.left() - 7, t1.top() + 20), QColor(0xD1, 0xD1, 0xD1));
}

TEST_F(StripFixture, DoubleClickOpensOrFetches) {
    tiles[4]->SetId(-1);
    DoubleClick(tiles[4]);
    bool opened = false;
    // The click that opens a double-click is in the list as well, so the message is searched for
    // and not expected at a fixed place.
    for (const auto& m : owner.got)
        if (m.msg == WM_OPEN_IMAGE) {
            opened = true;
            EXPECT_EQ(m.w, 4);
            EXPECT_EQ(m.l, -1);
        }
    EXPECT_TRUE(opened);
    EXPECT_EQ(strip->SelectedIndex(), 4);

    // An own image still being masked asks for its order instead.
    owner.got.clear();
    tiles[2]->SetOwnImage(1);
    // The second argument is the received state: with 0 the double-click asks for order 777, and
    // with 1, further down, it opens the image.
    tiles[2]->SetOrder(777, 0);
    DoubleClick(tiles[2]);
    bool fetched = false;
    for (const auto& m : owner.got) {
        EXPECT_NE(m.msg, WM_OPEN_IMAGE);
        if (m.msg == WM_FETCH_OWN_IMAGE) {
            fetched = true;
            EXPECT_EQ(m.w, 2);
            EXPECT_EQ(m.l, 777);
        }
    }
    EXPECT_TRUE(fetched);
    // Once received it opens like any other.
    owner.got.clear();
    tiles[2]->SetOrder(777, 1);
    DoubleClick(tiles[2]);
    EXPECT_TRUE(std::any_of(owner.got.begin(), owner.got.end(),
                            [](const Owner::Msg& m) { return m.msg == WM_OPEN_IMAGE; }));
}

TEST_F(StripFixture, ContextMenuItemsAndPlanCommands) {
    // With an empty string table a text comes back as the name of its id, which is what the
    // message box check below compares with.
    ClearStringTable();
    EXPECT_TRUE(tiles[0]->ContextCommands().isEmpty()); // a sample tile shows no menu
    tiles[1]->SetOwnImage(1);
    EXPECT_EQ(tiles[1]->ContextCommands(), QList<int>({ID_TILE_FETCH}));
    tiles[5]->SetOwnImage(1);
    tiles[5]->SetId(2);
    // Fetching is offered for any own image, while deleting and renaming also need an id.
    EXPECT_EQ(tiles[5]->ContextCommands(), QList<int>({ID_TILE_FETCH, ID_TILE_DELETE, ID_TILE_RENAME}));

    // The right click selects tile 5. The strip sends its stored selection with a plan command, so
    // the 5 and 2 expected below come from here.
    Click(tiles[5], Qt::RightButton);
    owner.got.clear();
    {
        ReportRecorder no(IDNO);
        tiles[5]->RunCommand(ID_TILE_DELETE);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].text, QStringLiteral("IDS_DELTE_PLAN_DATA"));
        EXPECT_EQ(no.boxes[0].caption, QStringLiteral(" "));
    }
    // The delete report is posted, so the queue has to be emptied before an empty list proves that
    // No sent nothing.
    QApplication::processEvents();
    EXPECT_TRUE(owner.got.empty());
    {
        ReportRecorder yes(IDYES);
        tiles[5]->RunCommand(ID_TILE_DELETE);
    }
    QApplication::processEvents();
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].msg, WM_DELETE_PLAN);
    EXPECT_EQ(owner.got[0].w, 5);
    EXPECT_EQ(owner.got[0].l, 2);
    // After a delete the strip forgets its selection, so a second menu delete passes -1, -1.
    EXPECT_EQ(strip->SelectedIndex(), -1);
    // The zeros passed in do not reach the owner: the strip puts its own stored index and id in
    // their place.
    SendAppMessage(strip, WM_DELETE_PLAN, 0, 0);
    ASSERT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(owner.got[1].w, -1);
    EXPECT_EQ(owner.got[1].l, -1);

    // Rename passes the stored selection on and keeps it.
    Click(tiles[3], Qt::LeftButton);
    owner.got.clear();
    SendAppMessage(strip, WM_RENAME_PLAN, 0, 0);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].w, 3);
    EXPECT_EQ(strip->SelectedIndex(), 3);
}

// A strip made again from what a tile's own double-click or menu command set off: the other
// tiles go at once, the one whose handler runs when the event loop is back.
TEST_F(StripFixture, ReleasedTilesGoAtOnceButTheOneWhoseHandlerRuns) {
    const struct {
        const char* how;
        std::function<void(CCaptionTile*)> ask;
    } cases[] = {
        {"double-click", [](CCaptionTile* t) { DoubleClick(t); }},
        {"menu command", [](CCaptionTile* t) { t->RunCommand(ID_TILE_FETCH); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MakeTiles();
        // QPointers turn null when their object is deleted, so they can be checked after the raw
        // pointers in tiles have gone stale.
        std::vector<QPointer<CCaptionTile>> alive(tiles.begin(), tiles.end());
        // As an own image not yet received, tile 2 answers a double-click with the same fetch
        // message as the menu command, so one callback serves both cases.
        tiles[2]->SetOwnImage(1);
        bool rebuilt = false;
        owner.onMessage = [&](int msg) {
            // The rebuild must happen once only: a second pass would hand ReleaseTile() pointers
            // to tiles already deleted.
            if (msg != WM_FETCH_OWN_IMAGE || rebuilt) return;
            rebuilt = true;
            for (CCaptionTile* t : tiles)
                ReleaseTile(t);
            // Tile 2 is still on the call stack, since its handler sent this message. Deleting it
            // here would let that handler return into a freed object, so it is only hidden for
            // now.
            for (size_t i = 0; i < alive.size(); ++i)
                EXPECT_EQ(alive[i].isNull(), i != 2) << i;
            ASSERT_FALSE(alive[2].isNull());
            EXPECT_TRUE(alive[2]->isHidden());
        };
        c.ask(tiles[2]);
        // The callback holds references to locals of this loop pass, so it must not outlast them.
        owner.onMessage = nullptr;
        EXPECT_TRUE(rebuilt);
        EXPECT_FALSE(alive[2].isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive[2].isNull());
    }
    // Once its handler has returned, a tile goes at once like the others.
    MakeTiles();
    QPointer<CCaptionTile> clicked = tiles[0];
    DoubleClick(tiles[0]);
    ReleaseTile(tiles[0]);
    EXPECT_TRUE(clicked.isNull());
}

// The runs of rows (first, last) inside the tile's frame that hold caption ink (the
// tile has no picture).
std::vector<std::pair<int, int>> CaptionInkRuns(CCaptionTile& tile) {
    const QImage img = tile.grab().toImage();
    std::vector<std::pair<int, int>> runs;
    for (int y = 1; y < img.height() - 1; ++y) {
        bool ink = false;
        for (int x = 2; x < img.width() - 2 && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 160;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

TEST(CaptionTile, BothCaptionLinesShowWhole) {
    const QString chinese = QString::fromUtf8("\u95e8\u5eca\u548c\u56f4\u680f");
    auto runs = [](const QString& first, const QString& second) {
        CCaptionTile tile;
        tile.resize(122, 122);
        tile.SetCaptions(first, second);
        return CaptionInkRuns(tile);
    };
    // The lower line is not cut by the frame: descenders, and the taller glyphs of Chinese.
    for (const QString& text : {QStringLiteral("Two storeys"), chinese}) {
        // The same text is drawn once as the upper and once as the lower caption, the other being
        // empty. A lower line cut by the frame would give a run with fewer rows than the upper
        // one.
        const auto upper = runs(text, QString()), lower = runs(QString(), text);
        ASSERT_EQ(upper.size(), 1u) << text.toStdString();
        ASSERT_EQ(lower.size(), 1u) << text.toStdString();
        EXPECT_EQ(upper[0].second - upper[0].first, lower[0].second - lower[0].first) << text.toStdString();
    }
    // The two lines stay apart.
    for (const QString& text : {QStringLiteral("Wooden house"), chinese})
        EXPECT_EQ(runs(text, text).size(), 2u) << text.toStdString();
}

TEST(CaptionTile, OneStripSharesOneTypeSizeWithEveryCaptionInsideTheFrame) {
    const QString chinese1 = QString::fromUtf8("\u6728\u5c4b"),
                  chinese2 = QString::fromUtf8("\u95e8\u5eca\u548c\u56f4\u680f");
    const QString tooLong = QStringLiteral("Cottages and terraced houses by the lake");
    // The expected size is taken from the font itself and not written as a number, because a size
    // in points gives different pixels on different screens.
    const int nominal = MakeFont(QStringLiteral("Arial"), 12, FW_BOLD).pixelSize();
    struct Case {
        QString first, second;
    };
    // The order matters: the weight check below expects the unemboldened face for index 1, the
    // strip that holds Chinese captions.
    const std::vector<std::vector<Case>> strips = {
        {{QStringLiteral("Wooden house"), QStringLiteral("Two storeys")},
         {QStringLiteral("Brick house"), QStringLiteral("By the quay")}},
        {{QStringLiteral("Wooden house"), QStringLiteral("Two storeys")}, {chinese1, chinese2}},
        {{tooLong, QStringLiteral("Gypsy")}, {QStringLiteral("Hallway"), QStringLiteral("Entrance")}},
    };
    for (size_t s = 0; s < strips.size(); ++s) {
        QWidget strip;
        std::vector<CCaptionTile*> tiles;
        for (const Case& c : strips[s]) {
            auto* t = new CCaptionTile(&strip);
            t->resize(122, 122);
            t->SetCaptions(c.first, c.second);
            tiles.push_back(t);
        }
        // Another tile on its way out (hidden) does not count.
        auto* leaving = new CCaptionTile(&strip);
        leaving->resize(122, 122);
        // Its Chinese caption would turn the other strips to normal weight if it were counted, so
        // the weight check would notice.
        leaving->SetCaptions(chinese1, tooLong + tooLong);
        leaving->hide();

        const CCaptionLayout first = tiles[0]->Layout();
        // Full size whatever the language; glyphs of the fallback face unemboldened.
        EXPECT_EQ(first.font.pixelSize(), nominal) << s;
        EXPECT_EQ(first.font.weight(), s == 1 ? QFont::Normal : QFont::Bold) << s;
        for (CCaptionTile* t : tiles) {
            const CCaptionLayout l = t->Layout();
            EXPECT_EQ(l.font, first.font) << s;
            EXPECT_EQ(l.baseline1, first.baseline1) << s;
            EXPECT_EQ(l.baseline2, first.baseline2) << s;
            // Each caption's ink lies inside the frame, with a blank row above the frame,
            // the lines apart and the picture above them.
            const QFontMetrics fm(l.font);
            // tightBoundingRect() measures from the baseline at y 0, so the rectangle is moved
            // down by the baseline to get tile coordinates.
            const QRect ink1 =
                fm.tightBoundingRect(t->ShownCaption(t->Caption1(), l.font)).translated(0, l.baseline1);
            const QRect ink2 =
                fm.tightBoundingRect(t->ShownCaption(t->Caption2(), l.font)).translated(0, l.baseline2);
            // In a tile 122 high the lowest ink row may be 119: row 120 stays blank and row 121 is
            // the frame.
            EXPECT_LE(ink2.bottom(), t->height() - 3) << s << " " << t->Caption2().toStdString();
            EXPECT_LT(ink1.bottom() + 1, ink2.top()) << s;
            EXPECT_LT(l.pictureBottom + 1, ink1.top()) << s;
            EXPECT_GE(l.pictureBottom, 85) << s;
            // The checks above rest on font metrics. This one looks at the drawn pixels, which
            // would show a painter that does not follow the layout.
            const auto runs = CaptionInkRuns(*t);
            ASSERT_EQ(runs.size(), 2u) << s << " " << t->Caption1().toStdString();
            EXPECT_LE(runs.back().second, t->height() - 3) << s;
            EXPECT_GT(runs.front().first, l.pictureBottom) << s;
        }
    }
}

// The sample captions of every shipped colour database, in the strips they are shown in
// (outdoor and indoor): every caption's ink, soft edges included, keeps two blank rows
// above the bottom of the frame and two blank columns beside it.
TEST(CaptionTile, ShippedSampleCaptionsKeepClearOfTheFrameInEveryLanguage) {
    const QDir db(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase"));
    const QStringList files = db.entryList({QStringLiteral("Kantavo_*.xml")}, QDir::Files);
    // Without a fixed count, an empty or wrong folder would pass with nothing checked. The number
    // has to change when a language file is added or removed.
    ASSERT_EQ(files.size(), 11);
    for (const QString& file : files) {
        pugi::xml_document doc;
        ASSERT_TRUE(LoadXmlFile(db.filePath(file), doc)) << file.toStdString();
        std::map<int, std::vector<std::pair<QString, QString>>> strips;
        // Samples are grouped by their main attribute. pugixml gives 0 for a missing attribute, so
        // a sample without one joins group 0.
        for (pugi::xml_node sample : doc.document_element().child("Kestora").child("samples").children())
            strips[sample.attribute("main").as_int()].push_back(
                {NodeText(sample.child("name")), NodeText(sample.child("desc"))});
        ASSERT_EQ(strips.size(), 2u) << file.toStdString();
        for (const auto& [main, captions] : strips) {
            // Tiles with the same parent share one layout, so each group gets a parent of its own,
            // as in the program's strips.
            QWidget strip;
            std::vector<CCaptionTile*> tiles;
            for (const auto& [name, desc] : captions) {
                auto* t = new CCaptionTile(&strip);
                t->resize(kTileSize, kTileSize);
                t->SetCaptions(name, desc);
                tiles.push_back(t);
            }
            for (CCaptionTile* t : tiles) {
                SCOPED_TRACE(testing::Message() << file.toStdString() << ": " << t->Caption1().toStdString()
                                                << " / " << t->Caption2().toStdString());
                const QImage img = t->grab().toImage();
                // The start values lie outside the picture, so the first ink pixel replaces them
                // all. If none is found, lowest stays -1 and the assertion below stops before the
                // limits are compared.
                int lowest = -1, left = img.width(), right = -1;
                for (int y = 1; y < img.height() - 1; ++y)
                    for (int x = 1; x < img.width() - 1; ++x)
                        if (qGray(img.pixel(x, y)) < 245) {
                            lowest = std::max(lowest, y);
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                ASSERT_GE(lowest, 0) << "no caption drawn";
                // For a height of 122 the limit is row 118, so rows 119 and 120 stay blank above
                // the frame at 121. The sides work alike: columns 1 and 2 are blank, and so are
                // 119 and 120.
                EXPECT_LE(lowest, img.height() - 4) << "ink on the rows above the frame";
                EXPECT_GE(left, 3);
                EXPECT_LE(right, img.width() - 4);
            }
        }
    }
}

TEST(CaptionTile, CaptionWiderThanTheTileEndsWithAnEllipsisAndIsTheTooltip) {
    const QString tooLong = QStringLiteral("Cottages and terraced houses by the lake");
    CCaptionTile tile;
    tile.resize(122, 122);
    tile.SetCaptions(tooLong, QStringLiteral("Shelves"));
    // Fitting depends on the font, so the one the tile has settled on is used and not the nominal
    // one.
    const QFont font = tile.Layout().font;
    const QString shown = tile.ShownCaption(tooLong, font);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), tile.CaptionRoom());
    EXPECT_EQ(tile.ShownCaption(QStringLiteral("Shelves"), font), QStringLiteral("Shelves"));

    tile.show();
    // A tooltip event sent by hand spares the test the hover delay, and it is handled before
    // sendEvent() returns.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), tile.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&tile, &help);
    // The tooltip holds both captions in full, although only the first one was shortened.
    EXPECT_EQ(tile.toolTip(), tooLong + QStringLiteral("\nShelves"));
    EXPECT_EQ(QToolTip::text(), tile.toolTip());
    // The tooltip window is shared by the whole application, so it is taken down before the next
    // check.
    QToolTip::hideText();

    // Captions that fit have no tooltip.
    tile.SetCaptions(QStringLiteral("Kitchen"), QStringLiteral("Shelves"));
    QApplication::sendEvent(&tile, &help);
    EXPECT_TRUE(tile.toolTip().isEmpty());
}

TEST(ThumbnailTile, ReadsTheTbnBesideThePhotograph) {
    ScopedProgramFolder folder;
    ReportRecorder rec;
    Dib thumb(8, 6, 0x40);
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(thumb, 90, jpeg).ok);
    folder.Write("Samples/House.tbn", jpeg);
    // If the tile opened this file, decoding would fail, so a loaded picture 8 pixels wide can
    // only have come from the .tbn, which holds JPEG data.
    folder.Write("Samples/House.JPG", "not a jpeg: the tile must never read the photograph");

    CThumbnailTile tile;
    EXPECT_EQ(CThumbnailTile::ThumbnailPathFor(folder.File("Samples/House.JPG")),
              folder.File("Samples/House.tbn"));
    EXPECT_EQ(tile.LoadImage(folder.File("Samples/House.JPG")), 1);
    EXPECT_TRUE(tile.HasPicture());
    EXPECT_EQ(tile.Picture().Width(), 8);
    EXPECT_TRUE(rec.notices.isEmpty());

    CThumbnailTile missing;
    // A missing thumbnail is an ordinary case: the result is 0 and the tile simply has no picture.
    EXPECT_EQ(missing.LoadImage(folder.File("Samples/Other.JPG")), 0);
    EXPECT_FALSE(missing.HasPicture());

    // A damaged thumbnail leaves the tile empty.
    folder.Write("Samples/Bad.tbn", "garbage");
    CThumbnailTile bad;
    EXPECT_EQ(bad.LoadImage(folder.File("Samples/Bad.jpg")), 0);
    EXPECT_FALSE(bad.HasPicture());

    // Neither .jpg, .tbn nor .bmp: nothing is read.
    folder.Write("Samples/x.png", "png");
    CThumbnailTile other;
    EXPECT_EQ(other.LoadImage(folder.File("Samples/x.png")), 0);
}
