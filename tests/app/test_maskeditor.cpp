// The mask editor in the main window: cutting a new part out of the selected part
// with rectangles, naming it, the mask and elements file it is saved as, and the
// new part painting in a colour of its own.
#include "app/core/maskedit.h"
#include "app/core/maskio.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "app/paintview.h"
#include "test_maindlg_fixture.h"
#include "ui/colorlistbox.h"
#include "ui/thumbnailtile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTimer>

using namespace fixture;

namespace {

// Fixture for the mask editor tests. OnSelectElements works as a switch: the first call starts
// editing on a copy of the mask, rectangles then change only that copy, and the second call ends
// the run by opening the name dialog. Only an accepted name and a successful save carry the copy
// over into the view's mask, the part list and the project's files.
class MaskEditorTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The assertions inside OpenFirstHouse return only from that function, so this wrapper is
        // what stops the set-up when one of them fails.
        ASSERT_NO_FATAL_FAILURE(OpenFirstHouse());
        // Borrowed from the main window, which owns it; it must not be used once TearDown has
        // reset dlg.
        view = dlg->PaintView();
        ASSERT_EQ(ListCount(Item(IDC_PART_LIST)), 3);
        // Only project 7 gets a folder. The cancel test relies on there being none for project -1.
        QDir().mkpath(folder.File(QStringLiteral("Projects/7")));
    }

    CColorListBox* List(int id) const { return qobject_cast<CColorListBox*>(Item(id)); }
    // Row of the part with this mask key, or -1 if no record has it; passed on to
    // SetListSelection, -1 leaves no row selected.
    int RowOf(int32_t key) const {
        for (const CPlanColorItem& r : dlg->PartRecords())
            if (r.maskColor == key) return r.index;
        return -1;
    }
    // The pointer goes into the window's own records, so fetch it again after any step that may
    // add or replace records.
    const CPlanColorItem* Record(int32_t key) const {
        for (const CPlanColorItem& r : dlg->PartRecords())
            if (r.maskColor == key) return &r;
        return nullptr;
    }
    // A drag on the photograph from picture point a to picture point b (points
    // outside the picture are allowed: the view reaches beyond it).
    void Drag(QPoint a, QPoint b) {
        // The points are added to the origin without scaling, so one picture pixel counts as one
        // view pixel here, unlike the clicks of the painting tests, which reckon with the zoom
        // level.
        const QPoint origin = view->ImageOrigin();
        view->OnLButtonDown(origin + a);
        view->OnMouseMove(origin + (a + b) / 2);
        view->OnMouseMove(origin + b);
        view->OnLButtonUp(origin + b);
    }
    // Answers the name dialog that the next step opens.
    void AnswerName(const QString& name, bool ok) {
        // The dialog blocks its caller in an event loop of its own, so the answer has to be queued
        // before the step that opens it. The timer fires inside that loop and finds the dialog as
        // the active modal widget.
        QTimer::singleShot(0, this->dlg.get(), [this, name, ok] {
            auto* d = qobject_cast<CNameDlg*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no name dialog";
                return;
            }
            // Read before SetName replaces the text, so that a test can check what the dialog
            // showed when it opened.
            shownLabel = d->Label();
            shownName = d->Name();
            d->SetName(name);
            ok ? d->accept() : d->reject();
        });
    }
    // One editing run on the part at picture point `pick`: the rectangles, then the name.
    void Cut(QPoint pick, const std::vector<std::pair<QPoint, QPoint>>& rectangles, const QString& name,
             bool ok = true) {
        // The list row and the view's current part are set separately, since no click is made that
        // would bring them into step.
        SetListSelection(Item(IDC_PART_LIST), RowOf(view->Mask().IsEmpty() ? 0 : KeyAt(pick)));
        view->SetCurrentPart(KeyAt(pick), -1);
        dlg->OnSelectElements();
        // A failure here leaves only Cut; the calling test goes on with its own checks.
        ASSERT_TRUE(dlg->IsEditingElements());
        for (const auto& [a, b] : rectangles)
            Drag(a, b);
        AnswerName(name, ok);
        dlg->OnSelectElements();
    }
    // Three bytes per pixel, with rows counted from the top. The point must lie inside the
    // picture, as nothing checks it.
    int32_t KeyAt(QPoint p) const { return MaskKeyOfPixel(view->Mask().TopRow(p.y()) + 3 * p.x()); }
    int32_t EditKeyAt(int x, int y) const { return MaskKeyOfPixel(view->EditMask().TopRow(y) + 3 * x); }

    CPaintView* view = nullptr;
    QString shownLabel, shownName;
};

TEST_F(MaskEditorTest, NoPartSelectedAsksForOneAndDoesNotStart) {
    // The part list has no selected row, so the call must end with a message instead of starting a
    // run.
    SetListSelection(Item(IDC_PART_LIST), -1);
    dlg->OnSelectElements();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, LookupString("IDS_SELECT_PART"));
    EXPECT_TRUE(rec.boxes[0].hasCaption);
    EXPECT_EQ(rec.boxes[0].caption, QStringLiteral(" "));
    // The mask keeps the icon bits alone, so the choice of buttons does not matter to the check.
    EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_FALSE(dlg->IsEditingElements());
    EXPECT_FALSE(view->IsWaitingForOutline());
}

TEST_F(MaskEditorTest, RectanglesCutANewPartThatIsNamedSavedListedAndPaints) {
    dlg->SetSelectedProjectImage({7, 3});
    const Dib maskBefore = view->Mask();
    // Pixel (0, 1) is the one wall pixel that neither rectangle reaches, so it serves as the
    // unpainted reference at the end.
    const int32_t wallPixel = view->Image().PixelAt(0, 1);
    SetListSelection(Item(IDC_PART_LIST), RowOf(kWall));
    view->SetCurrentPart(kWall, -1);
    dlg->OnSelectElements();
    ASSERT_TRUE(dlg->IsEditingElements());
    EXPECT_TRUE(view->IsWaitingForOutline());
    EXPECT_EQ(view->ImageAlignment(), ZoomViewer::kAlignTopLeft);
    EXPECT_TRUE(view->EditMask() == maskBefore);

    // The first rectangle runs past the photograph's right and bottom edges and over
    // the trim: columns 1.. of rows 0.., only the wall's pixels (1, 0) and (1, 1) change.
    // The drag draws a red outline and picks nothing.
    const QPoint origin = view->ImageOrigin();
    view->OnLButtonDown(origin + QPoint(0, 0));
    EXPECT_TRUE(view->IsDraggingOutline());
    view->OnMouseMove(origin + QPoint(30, 20));
    // The corners run round from the pressed point: (0, 0), (30, 0), (30, 20), (0, 20).
    ASSERT_EQ(view->Outline().size(), 4u);
    EXPECT_EQ(view->Outline()[1].x, 30);
    EXPECT_EQ(view->Outline()[1].y, 0);
    EXPECT_EQ(view->Outline()[3].x, 0);
    EXPECT_EQ(view->Outline()[3].y, 20);
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(origin + QPoint(15, 0)), QColor(255, 0, 0)) << "the outline's top side";
    EXPECT_EQ(shot.pixelColor(origin + QPoint(30, 10)), QColor(255, 0, 0)) << "its right side";
    view->OnLButtonUp(origin + QPoint(30, 20));
    EXPECT_FALSE(view->HasOutline());
    EXPECT_TRUE(view->IsWaitingForOutline());
    EXPECT_EQ(ListSelection(Item(IDC_PART_LIST)), RowOf(kWall)) << "no part was picked";
    // The second starts left of and above the photograph: column 0 of row 0.
    Drag(QPoint(-5, -5), QPoint(0, 1));
    struct Pixel {
        int x, y;
        int32_t key;
    };
    // A rectangle takes the columns after its left edge up to its right edge, and the rows from
    // its top edge to just before its bottom edge. The first, (0, 0) to (30, 20), takes columns 1
    // to 30 and rows 0 to 19; the second, (-5, -5) to (0, 1), takes columns -4 to 0 and rows -5 to
    // 0. Trim, door and white pixels inside them keep their keys, because only the selected part
    // is cut.
    for (const Pixel& p :
         {Pixel{0, 0, 0x000101}, Pixel{1, 0, 0x000101}, Pixel{1, 1, 0x000101}, Pixel{0, 1, kWall},
          Pixel{2, 0, kTrim}, Pixel{3, 1, kTrim}, Pixel{0, 2, kDoor}, Pixel{3, 2, kNoPartKey}})
        EXPECT_EQ(EditKeyAt(p.x, p.y), p.key) << p.x << "," << p.y;
    EXPECT_TRUE(view->Mask() == maskBefore) << "the mask changes only when the part is named";

    AnswerName(QStringLiteral("Upper wall"), true);
    dlg->OnSelectElements();
    EXPECT_EQ(shownLabel, LookupString("IDS_ELEMENT_NAME"));
    EXPECT_EQ(shownName, QString());
    EXPECT_FALSE(dlg->IsEditingElements());
    EXPECT_EQ(view->ImageAlignment(), ZoomViewer::kAlignCenter);
    EXPECT_TRUE(rec.notices.isEmpty()) << rec.notices.join(QLatin1Char('|')).toStdString();

    // The row, the record, the mask file and the elements file.
    ASSERT_EQ(ListCount(Item(IDC_PART_LIST)), 4);
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 3).text, QStringLiteral("Upper wall"));
    EXPECT_EQ(ListRow(Item(IDC_PART_LIST), 3).background, 0xC8D0D4);
    const CPlanColorItem* made = Record(0x000101);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->partName, QStringLiteral("Upper wall"));
    // Indexes count from 0, so the new part follows the three of the database.
    EXPECT_EQ(made->index, 3);
    EXPECT_EQ(made->newElement, 1);
    EXPECT_EQ(made->parentMaskColor, kWall);
    EXPECT_EQ(made->count, Record(kWall)->count) << "the cards of the part it was cut from";
    EXPECT_EQ(view->CountEditorParts(), 1);
    EXPECT_TRUE(view->Mask() == view->EditMask());
    Dib saved;
    ASSERT_EQ(ReadTiffMask(saved, folder.File(QStringLiteral("Projects/7/Img_3.ms2"))), 1);
    // Compared by key, pixel by pixel, with the mask the view now holds.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(MaskKeyOfPixel(saved.TopRow(y) + 3 * x), KeyAt(QPoint(x, y))) << x << "," << y;
    const QByteArray elements = ReadAll(folder.File(QStringLiteral("Projects/7/Img_3.xml")));
    // Keys are written in decimal: 0x000101 is 257 and the wall's 0x0000C8 is 200. The closing tag
    // in the expected text also proves that no further part follows.
    EXPECT_TRUE(
        elements.contains("\t<p1>\r\n\t\t<name>Upper wall</name>\r\n\t\t<maskColor>257</maskColor>\r\n"
                          "\t\t<parentMaskColor>200</parentMaskColor>\r\n\t</p1>\r\n</elems>"))
        << elements.toStdString();

    // The new part, chosen in the list, paints in a colour of its own; the rest of the
    // wall stays unpainted.
    ClickRow(List(IDC_PART_LIST), 3);
    EXPECT_EQ(view->PartKey(), 0x000101);
    ASSERT_GT(ListCount(Item(IDC_COLOR_LIST)), 1);
    int colourRow = 0;
    // A heading can be chosen too and paints white, so the search goes on to the first real
    // colour. If there were none, colourRow would equal the row count and ClickRow would fail its
    // range check.
    while (colourRow < ListCount(Item(IDC_COLOR_LIST)) && ListRow(Item(IDC_COLOR_LIST), colourRow).heading)
        ++colourRow;
    ClickRow(List(IDC_COLOR_LIST), colourRow);
    const int32_t newColour = view->Image().PixelAt(0, 0);
    EXPECT_NE(newColour, wallPixel);
    EXPECT_EQ(view->Image().PixelAt(1, 0), newColour);
    EXPECT_EQ(view->Image().PixelAt(1, 1), newColour);
    EXPECT_EQ(view->Image().PixelAt(0, 1), wallPixel);
    EXPECT_NE(Record(0x000101)->selColor, -1);
}

TEST_F(MaskEditorTest, ACutFromAMadePartRecordsTheDatabasePartAndTakesTheNextColour) {
    dlg->SetSelectedProjectImage({7, 3});
    // Takes columns 0 to 2 and rows -1 to 1, which covers all four wall pixels, so the whole wall
    // becomes the new part.
    Cut(QPoint(0, 0), {{QPoint(-1, -1), QPoint(2, 2)}}, QStringLiteral("Upper wall"));
    ASSERT_TRUE(Record(0x000101));
    EXPECT_EQ(KeyAt(QPoint(1, 1)), 0x000101);
    // Cut again, from the part just made.
    Cut(QPoint(1, 1), {{QPoint(0, 0), QPoint(1, 1)}}, QStringLiteral("Corner & <sill>"));
    // The first made part has key 0x000101, the second 0x010101.
    const CPlanColorItem* corner = Record(0x010101);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->parentMaskColor, kWall) << "the database part, not the part it was cut from";
    // The rectangle (0, 0) to (1, 1) takes column 1 of row 0 only, so (0, 0) stays with the first
    // made part.
    EXPECT_EQ(KeyAt(QPoint(1, 0)), 0x010101);
    EXPECT_EQ(KeyAt(QPoint(0, 0)), 0x000101);
    EXPECT_EQ(ListCount(Item(IDC_PART_LIST)), 5);
    const QByteArray elements = ReadAll(folder.File(QStringLiteral("Projects/7/Img_3.xml")));
    // 65793 is 0x010101 in decimal. The name's ampersand and angle brackets must be escaped, or
    // the file would not be well-formed XML.
    EXPECT_TRUE(elements.contains(
        "\t<p2>\r\n\t\t<name>Corner &amp; &lt;sill&gt;</name>\r\n\t\t<maskColor>65793</maskColor>"
        "\r\n\t\t<parentMaskColor>200</parentMaskColor>\r\n"))
        << elements.toStdString();
}

TEST_F(MaskEditorTest, CancelAndAnUnwritableFolderChangeNothing) {
    const Dib maskBefore = view->Mask();
    struct Case {
        const char* what;
        int project;
        bool ok;
        const char* told; // the file the box names; null: no box
    };
    // In the second case the name is accepted but the save fails, as Projects/-1 does not exist.
    // The expected path has -1 for the image as well, although 3 is passed with the project.
    const Case cases[] = {
        {"Cancel", 7, false, nullptr},
        {"no project selected: no folder to write", -1, true, "Projects/-1/Img_-1.ms2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one recorder, so what an earlier case left must go before the counts
        // are checked.
        rec.notices.clear();
        rec.boxes.clear();
        dlg->SetSelectedProjectImage({c.project, 3});
        // This rectangle covers the whole picture, so a run that wrongly took effect would change
        // every wall pixel.
        Cut(QPoint(0, 0), {{QPoint(-1, -1), QPoint(3, 3)}}, QStringLiteral("Never"), c.ok);
        EXPECT_TRUE(rec.notices.isEmpty());
        if (c.told) {
            ASSERT_EQ(rec.boxes.size(), 1u);
            // Only the start is compared: the message, the file and a line break. The text that
            // follows is left open.
            EXPECT_TRUE(rec.boxes[0].text.startsWith(LookupString("IDS_FILE_ERROR") + QLatin1Char('\n') +
                                                     folder.File(QString::fromLatin1(c.told)) +
                                                     QLatin1Char('\n')))
                << rec.boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(rec.boxes.empty());
        }
        EXPECT_FALSE(dlg->IsEditingElements());
        EXPECT_FALSE(view->HasOutline());
        EXPECT_TRUE(view->Mask() == maskBefore);
        EXPECT_EQ(ListCount(Item(IDC_PART_LIST)), 3);
        EXPECT_EQ(dlg->PartRecords().size(), 3u);
        EXPECT_EQ(view->CountEditorParts(), 0);
        EXPECT_EQ(view->ImageAlignment(), ZoomViewer::kAlignCenter);
        // Checked after the failed save too, so that nothing is written to the project of the case
        // before.
        EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Projects/7/Img_3.ms2"))));
    }
    // The next run starts from the mask again: the dropped rectangles are gone.
    SetListSelection(Item(IDC_PART_LIST), RowOf(kWall));
    dlg->OnSelectElements();
    EXPECT_TRUE(view->EditMask() == maskBefore);
}

} // namespace
