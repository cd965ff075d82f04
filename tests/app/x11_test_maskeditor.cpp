// The mask editor as a person uses it, on a real X server, in a program folder
// made for the test from the shipped databases, help pictures and samples, with a
// project folder to save into: a sample opened, its first part cut in two by two
// rectangles dragged with the mouse, the new part named, then painted in a colour
// of its own. Screenshots of each step go to $PINTAVO_SHOT_DIR (or the temp folder).
#include "app/core/maskedit.h"
#include "app/core/maskio.h"
#include "app/maindlg.h"
#include "app/maindlg_controls.h"
#include "app/namedlg.h"
#include "app/paintview.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"
#include "ui/thumbnailtile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}

QString ShotPath(const char* name) {
    // Without a folder to keep them in, the shots go to a folder of this run alone, so two runs
    // at once never write the same file.
    static QTemporaryDir ownFolder;
    const QString dir = qEnvironmentVariableIsSet("PINTAVO_SHOT_DIR")
                            ? qEnvironmentVariable("PINTAVO_SHOT_DIR")
                            : ownFolder.path();
    return QDir(dir).filePath(QString::fromLatin1(name));
}

void Shoot(QWidget* window, const char* name) {
    QApplication::processEvents();
    QTest::qWait(50);
    const QPixmap shot = window->screen()->grabWindow(0);
    EXPECT_TRUE(shot.save(ShotPath(name)));
}

void ClickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

TEST(MaskEditorOnScreen, RectanglesDrawnNamedAndTheNewPartPainted) {
    ScopedProgramFolder folder;
    ReportRecorder report;
    for (const char* sub : {"DataBase", "Help", "Samples"})
        CopyTree(QStringLiteral(PINTAVO_SOURCE_DIR "/data/") + QString::fromLatin1(sub),
                 folder.File(QString::fromLatin1(sub)));
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("Projects/1"))));
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
    LoadStringTable();

    CMainDlg dlg;
    dlg.SetSelectedProjectImage({1, 1});
    dlg.setWindowState(Qt::WindowNoState);
    dlg.show();
    dlg.resize(1240, 760);
    dlg.move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, kEventWaitMs));
    dlg.OnTimer(0);
    dlg.OnImages();
    auto* categories = qobject_cast<QListWidget*>(DlgItem(dlg.Client(), IDC_CATEGORY_LIST));
    ASSERT_TRUE(categories);
    ClickRow(categories, 0);
    ASSERT_FALSE(dlg.SampleTiles().empty());
    QTest::mouseDClick(dlg.SampleTiles()[0], Qt::LeftButton, {}, QPoint(30, 30));
    QApplication::processEvents();
    ASSERT_EQ(dlg.ViewMode(), 2);
    CPaintView* view = dlg.PaintView();
    ASSERT_FALSE(view->Mask().IsEmpty());

    // The first part of the list is the one to cut.
    auto* parts = qobject_cast<QListWidget*>(DlgItem(dlg.Client(), IDC_PART_LIST));
    ASSERT_TRUE(parts);
    const int partRows = parts->count();
    ASSERT_GT(partRows, 0);
    ClickRow(parts, 0);
    const int32_t parent = dlg.PartRecords()[0].maskColor;
    ASSERT_EQ(view->PartKey(), parent);
    const Dib before = view->Mask();

    dlg.OnSelectElements();
    ASSERT_TRUE(dlg.IsEditingElements());
    QApplication::processEvents();
    // Two rectangles with the mouse: the left half of the picture's top half, and a
    // band across its lower right, dragged from outside the picture inwards.
    QWidget* vp = view->viewport();
    const QPoint o = view->ImageOrigin();
    const int z = view->ZoomLevel();
    const QSize shown(view->Image().Width() * z / 100, view->Image().Height() * z / 100);
    auto drag = [&](QPoint a, QPoint b, const char* shot) {
        QTest::mousePress(vp, Qt::LeftButton, {}, a);
        QTest::mouseMove(vp, (a + b) / 2);
        QTest::mouseMove(vp, b);
        if (shot) Shoot(&dlg, shot);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
    };
    drag(o + QPoint(2, 2), o + QPoint(shown.width() / 2, shown.height() / 2), "maskeditor_1_drag.png");
    drag(o + QPoint(shown.width() + 30, shown.height() * 3 / 4),
         o + QPoint(shown.width() / 2, shown.height() * 3 / 5), nullptr);
    Shoot(&dlg, "maskeditor_2_rectangles.png");

    QTimer::singleShot(200, &dlg, [] {
        auto* d = qobject_cast<CNameDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, QStringLiteral("Upper wall"));
        d->accept();
    });
    dlg.OnSelectElements();
    QApplication::processEvents();
    EXPECT_TRUE(report.notices.isEmpty()) << report.notices.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(parts->count(), partRows + 1);
    EXPECT_EQ(parts->item(partRows)->text(), QStringLiteral("Upper wall"));

    // Only pixels of the parent changed, and they all took the new colour.
    const int32_t key = EditorPartKey(0);
    int64_t cut = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            const int32_t now = MaskKeyOfPixel(view->Mask().TopRow(y) + 3 * x);
            const int32_t was = MaskKeyOfPixel(before.TopRow(y) + 3 * x);
            if (now != was) {
                EXPECT_EQ(was, parent);
                EXPECT_EQ(now, key);
                ++cut;
            }
        }
    EXPECT_GT(cut, 1000);
    Dib saved;
    ASSERT_EQ(ReadTiffMask(saved, folder.File(QStringLiteral("Projects/1/Img_1.ms2"))), 1);
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("Projects/1/Img_1.xml"))));

    // The new part painted in the seventh colour of its card; its parent stays as it was.
    const Dib unpaintedShown = view->Image();
    ClickRow(parts, partRows);
    auto* colours = qobject_cast<QListWidget*>(DlgItem(dlg.Client(), IDC_COLOR_LIST));
    ASSERT_TRUE(colours);
    int row = 0;
    while (row < colours->count() && ListRow(colours, row).heading)
        ++row;
    ASSERT_LT(row, colours->count());
    ClickRow(colours, row);
    QApplication::processEvents();
    const CPlanColorItem& made = dlg.PartRecords().back();
    EXPECT_EQ(made.colorName, ListRow(colours, row).text);
    int64_t changedNew = 0, changedOther = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            const bool differs = view->Image().PixelAt(x, y) != unpaintedShown.PixelAt(x, y);
            (MaskKeyOfPixel(view->Mask().TopRow(y) + 3 * x) == key ? changedNew : changedOther) += differs;
        }
    EXPECT_GT(changedNew, cut / 2);
    EXPECT_EQ(changedOther, 0);
    Shoot(&dlg, "maskeditor_3_painted.png");
    ClearStringTable();
}
