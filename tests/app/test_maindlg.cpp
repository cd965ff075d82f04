// The main window: initialisation, view modes, start-up timer, keyboard,
// resizing, categories and sample tiles, commands and language texts.
#include "app/aboutdlg.h"
#include "app/maindlg_controls.h"
#include "app/paintview.h"
#include "output/shopinfodlg.h"
#include "platform/openexternal.h"
#include "platform/singleinstance.h"
#include "test_maindlg_fixture.h"
#include "ui/colorlistbox.h"
#include "ui/elidedcombobox.h"
#include "ui/imagebutton.h"
#include "ui/thumbnailtile.h"
#include "ui/viewctrl.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <set>

using namespace fixture;

namespace {
// Every control that some view mode shows, and the menu commands that some mode enables.
const int kModeControls[] = {IDC_BRIGHTNESS,      IDC_DARK_PICTURE,  IDC_LIGHT_PICTURE,  IDC_RIGHT_PANEL,
                             IDC_PALETTE_LABEL,   IDC_RESTORE_PHOTO, IDC_UNDO,           IDC_SAVE_PLAN,
                             IDC_SEARCH,          IDC_PAINT_VIEW,    IDC_COLOR_LIST,     IDC_PALETTE_LIST,
                             IDC_PART_LIST,       IDC_CAPTION_PART,  IDC_CAPTION_COLOR,  IDC_CAPTION_CARD,
                             IDC_COMBINATIONS,    IDC_COLOR_MAPS,    IDC_COLOR_WASH,     IDC_SAMPLE_STRIP,
                             IDC_OWN_STRIP,       IDC_CATEGORY_LIST, IDC_PRINT_VIEW,     IDC_PRINT_FRAME,
                             IDC_PRINT_SAVE,      IDC_PRINT_PRINT,   IDC_LAYOUT_IMAGE,   IDC_LAYOUT_AFTER,
                             IDC_LAYOUT_BEFORE,   IDC_ELEMENTS,      IDC_OWN_PICTURE,    IDC_CAPTION_PROVIDER,
                             IDC_CAPTION_CONTACT, IDC_LEFT_PANEL,    IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN,
                             IDC_BASE_RADIO,      IDC_TOP_RADIO,     IDC_PATTERN_LIST,   IDC_PATTERN_PICTURE,
                             IDC_BASE_SWATCH,     IDC_TOP_SWATCH,    IDC_HELP_VIEW};
const int kModeMenu[] = {ID_SAVE_PLAN, ID_SAVE_PDF,      ID_SAVE_JPG,     ID_PREVIEW, ID_PRINT,
                         ID_UNDO,      ID_PAINT_PICTURE, ID_COLOR_SEARCH, ID_RENAME,  ID_DELETE};

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent over(QEvent::ShortcutOverride, key, mods);
    QApplication::sendEvent(w, &over);
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}
} // namespace

TEST_F(MainWindowTest, InitialisationLeavesTheStartPage) {
    EXPECT_EQ(dlg->ViewMode(), 0);
    for (int id : {IDC_DISCLAIMER, IDC_SOFTWARE_NAME, IDC_START_PICTURE, IDC_LOGO1, IDC_LOGO2, IDC_IMAGES,
                   IDC_PAINT, IDC_PRINT, IDC_HELP})
        EXPECT_TRUE(Shown(id)) << id;
    // Nothing of mode 0 is shown yet.
    for (int id : kModeControls)
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_FALSE(Item(IDC_PAINT)->isEnabled());
    EXPECT_FALSE(Item(IDC_PRINT)->isEnabled());
    for (int id : kModeMenu)
        EXPECT_FALSE(dlg->MenuAction(id)->isEnabled()) << id;
    // The removed items and the Tools menu are gone; five popups remain.
    for (int id : {ID_SHOW_ALL_PALETTES, ID_PAINT_ALL_ELEMENTS, ID_IMPORT, ID_EXPORT})
        EXPECT_EQ(dlg->MenuAction(id), nullptr) << id;
    EXPECT_EQ(dlg->MenuBar()->actions().size(), 5);
    EXPECT_EQ(GetSettingInt(QStringLiteral("ShowAllPalettes"), -1), 0);
    // The database is open: categories listed, English checked, the firm in the title.
    EXPECT_EQ(ListCount(Item(IDC_CATEGORY_LIST)), 5);
    EXPECT_TRUE(dlg->MenuAction(1190)->isChecked());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Kestora"));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(MainWindowTest, EachViewModeShowsAndEnablesExactlyItsTable) {
    struct Mode {
        int mode;
        std::set<int> shows;
        std::set<int> menu;
        bool paintEnabled;
    };
    // The own-images panel is not in this build: it stays hidden in mode 1.
    const Mode modes[] = {
        {0,
         {IDC_LEFT_PANEL, IDC_CATEGORY_LIST, IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN, IDC_SAMPLE_STRIP},
         {ID_PAINT_PICTURE},
         true},
        {1,
         {IDC_LEFT_PANEL, IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN, IDC_OWN_STRIP, IDC_OWN_PICTURE,
          IDC_CAPTION_PROVIDER, IDC_CAPTION_CONTACT},
         {ID_RENAME, ID_DELETE, ID_PAINT_PICTURE},
         true},
        {2,
         {IDC_BRIGHTNESS, IDC_RIGHT_PANEL, IDC_PALETTE_LABEL, IDC_RESTORE_PHOTO, IDC_UNDO, IDC_SAVE_PLAN,
          IDC_SEARCH, IDC_DARK_PICTURE, IDC_LIGHT_PICTURE, IDC_PAINT_VIEW, IDC_COLOR_LIST, IDC_PALETTE_LIST,
          IDC_PART_LIST, IDC_CAPTION_PART, IDC_CAPTION_COLOR, IDC_CAPTION_CARD, IDC_COMBINATIONS,
          IDC_COLOR_MAPS},
         {ID_SAVE_PLAN, ID_UNDO, ID_COLOR_SEARCH, ID_SAVE_PDF, ID_SAVE_JPG, ID_PREVIEW, ID_PRINT},
         false},
        {3,
         {IDC_PRINT_VIEW, IDC_PRINT_FRAME, IDC_PRINT_SAVE, IDC_PRINT_PRINT, IDC_LAYOUT_IMAGE,
          IDC_LAYOUT_AFTER, IDC_LAYOUT_BEFORE},
         {ID_PAINT_PICTURE, ID_SAVE_PDF, ID_SAVE_JPG},
         false},
        {4, {IDC_HELP_VIEW}, {}, false},
        {7, {}, {}, false},
    };
    for (const Mode& m : modes) {
        // Every mode starts from the start page so that "keeps its state" shows.
        NewWindow();
        dlg->show();
        dlg->SetViewMode(m.mode);
        for (int id : kModeControls)
            EXPECT_EQ(Shown(id), m.shows.count(id) == 1) << "mode " << m.mode << " id " << id;
        for (int id : kModeMenu)
            EXPECT_EQ(dlg->MenuAction(id)->isEnabled(), m.menu.count(id) == 1)
                << "mode " << m.mode << " cmd " << id;
        EXPECT_EQ(Item(IDC_PAINT)->isEnabled(), m.paintEnabled) << m.mode;
    }
    // Paint and print keep their state in modes 2 to 4.
    dlg->SetViewMode(0);
    dlg->SetViewMode(2);
    EXPECT_TRUE(Item(IDC_PAINT)->isEnabled());
}

TEST_F(MainWindowTest, StartupTimerRunsOnce) {
    EXPECT_FALSE(dlg->StartupDone());
    EXPECT_EQ(dlg->MenuBar()->actions().at(0)->text(), QString());
    dlg->OnTimer(1); // another timer: nothing
    EXPECT_FALSE(dlg->StartupDone());
    dlg->OnTimer(0);
    EXPECT_TRUE(dlg->StartupDone());
    EXPECT_EQ(dlg->MenuBar()->actions().at(0)->text(), QStringLiteral("File"));
    // A second message of timer 0 does not apply the texts again.
    SetStringForTesting(QStringLiteral("IDS_FILE"), QStringLiteral("Changed"));
    dlg->OnTimer(0);
    EXPECT_EQ(dlg->MenuBar()->actions().at(0)->text(), QStringLiteral("File"));
    // The real timer (100 ms) finds the work done and does nothing more: it is due before this.
    startTimer.Release();
    RunTimersDueWithin(150);
    EXPECT_EQ(dlg->MenuBar()->actions().at(0)->text(), QStringLiteral("File"));
}

TEST_F(MainWindowTest, TheStartupTimerRunsTheStartupByItself) {
    startTimer.Release();
    RunTimersDueWithin(150);
    EXPECT_TRUE(dlg->StartupDone());
    EXPECT_EQ(dlg->MenuBar()->actions().at(0)->text(), QStringLiteral("File"));
}

TEST_F(MainWindowTest, LeftAndRightDoNothingInTheLists) {
    dlg->OnImages();
    auto* categories = qobject_cast<CColorListBox*>(Item(IDC_CATEGORY_LIST));
    ASSERT_NE(categories, nullptr);
    categories->setFocus();
    SetListSelection(categories, 1);
    for (int key : {Qt::Key_Left, Qt::Key_Right}) {
        SendKey(categories, key);
        EXPECT_EQ(ListSelection(categories), 1);
    }
    // Other keys still reach the list.
    SendKey(categories, Qt::Key_Down);
    EXPECT_EQ(ListSelection(categories), 2);
    // Esc and Enter do not end the window.
    SendKey(dlg.get(), Qt::Key_Escape);
    SendKey(dlg.get(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 0);
}

TEST_F(MainWindowTest, LeftAndRightMoveBetweenOpenMenus) {
    dlg->show();
    QMenuBar* bar = dlg->MenuBar();
    const QList<QAction*> popups = bar->actions();
    ASSERT_GE(popups.size(), 2);
    // Menus open and switch through queued events: wait for each step, however busy the machine is.
    bar->setActiveAction(popups[0]);
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    SendKey(QApplication::activePopupWidget(), Qt::Key_Right);
    EXPECT_TRUE(
        WaitUntil([&] { return bar->activeAction() == popups[1] && QApplication::activePopupWidget(); }));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    SendKey(QApplication::activePopupWidget(), Qt::Key_Left);
    EXPECT_TRUE(WaitUntil([&] { return bar->activeAction() == popups[0]; }));
    while (QWidget* p = QApplication::activePopupWidget())
        p->close();
    // With the menus closed the two keys are the window's again and do nothing.
    auto* categories = qobject_cast<CColorListBox*>(Item(IDC_CATEGORY_LIST));
    ASSERT_NE(categories, nullptr);
    dlg->OnImages();
    SetListSelection(categories, 1);
    SendKey(categories, Qt::Key_Right);
    EXPECT_EQ(ListSelection(categories), 1);
}

namespace {
// key -> text of a language file, entities resolved, as the string table reads it.
std::map<QString, QString> LanguageTexts(const QString& path) {
    std::map<QString, QString> texts;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return texts;
    QXmlStreamReader xml(&f);
    while (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("translations")) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                const QString key = xml.name().toString();
                texts[key] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
    }
    return texts;
}

// Names of a colour database by kind: "category" (main names and sub rows of the
// categories) and "sample" (the two captions of each sample).
std::map<QString, QStringList> DatabaseNames(const QString& path) {
    std::map<QString, QStringList> names;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return names;
    QXmlStreamReader xml(&f);
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) open.removeLast();
        if (!xml.isStartElement()) continue;
        const QString name = xml.name().toString(), parent = open.isEmpty() ? QString() : open.last();
        if (parent == QLatin1String("cat") && xml.attributes().hasAttribute(QLatin1String("name")))
            names["category"] << xml.attributes().value(QLatin1String("name")).toString();
        if (parent.startsWith(QLatin1String("main")) && open.size() > 1 &&
            open[open.size() - 2] == QLatin1String("cat")) {
            names["category"] << xml.readElementText();
            continue;
        }
        if (parent == QLatin1String("sample") &&
            (name == QLatin1String("name") || name == QLatin1String("desc"))) {
            names["sample"] << xml.readElementText();
            continue;
        }
        open << name;
    }
    return names;
}

// The group headings of a language's colour cards (their d rows) and the names of its
// combinations: the rows of the colour list that title the colours under them.
std::map<QString, QStringList> CardHeadings(const QDir& dir, const QString& code) {
    std::map<QString, QStringList> names;
    for (const QString& file : dir.entryList({QStringLiteral("ksr_*_%1.xml").arg(code)}, QDir::Files)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("d"))
                names["heading"] << xml.readElementText();
            else if (xml.name() == QLatin1String("combination"))
                names["combination"] << xml.attributes().value(QLatin1String("name")).toString();
        }
    }
    return names;
}
} // namespace

TEST_F(MainWindowTest, FixedTextsFitTheirControlsInEveryLanguageAndDatabase) {
    // Texts that stand on one line in a control of fixed size: the labels, captions,
    // choices and pattern names of every language file, the category names and sample
    // captions of every colour database, the group headings of the colour cards and the
    // combinations' names. Rows with a colour's or a card's name elide instead.
    dlg->OnImages();
    struct Room {
        QFont font;
        int width;
    };
    auto label = [&](int id) { return Room{Item(id)->font(), Item(id)->width()}; };
    // Picture buttons keep 6 pixels either side of their caption; the radio buttons'
    // text starts 15 pixels in, after the mark.
    auto button = [&](int id) { return Room{Item(id)->font(), Item(id)->width() - 12}; };
    auto radio = [&](int id) { return Room{Item(id)->font(), Item(id)->width() - 15}; };
    auto combo = [&](int id) {
        auto* c = qobject_cast<CElidedComboBox*>(Item(id));
        return c ? Room{c->font(), c->TextRoom()} : Room{QFont(), 0};
    };
    // Category rows start after their 40-pixel picture and margins (46) and end 2 before the edge.
    auto categories = [&] {
        auto* l = qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST));
        QFont font = l->font();
        if (l->count() > 0 && l->item(0)->data(Qt::FontRole).isValid()) font = l->item(0)->font();
        return Room{font, l->viewport()->width() - 48};
    };
    // Measured in bold: a strip drawn in normal weight (Chinese) only has more room.
    auto tile = [] {
        CCaptionTile t;
        t.resize(kTileSize, kTileSize);
        t.SetCaptions(QStringLiteral("x"), QString());
        return Room{t.Layout().font, t.CaptionRoom()};
    };
    const struct {
        std::vector<const char*> keys;
        Room room;
    } languageRows[] = {
        {{"IDS_SAMPLES", "IDS_MY_PICTURES"}, button(IDC_BROWSE_SAMPLES)},
        {{"IDS_PART_TO_PAINT"}, label(IDC_CAPTION_PART)},
        {{"IDS_COLOR_TONE"}, label(IDC_CAPTION_COLOR)},
        {{"IDS_COLOR_MAP"}, label(IDC_CAPTION_CARD)},
        {{"IDS_COLOR_MAPS", "IDS_COLOR_COMBOS", "IDS_PATTERN_PAINTING"}, label(IDC_PALETTE_LABEL)},
        {{"IDS_BASE_COLOR"}, radio(IDC_BASE_RADIO)},
        {{"IDS_TEXTURE_COLOR"}, radio(IDC_TOP_RADIO)},
        {{"IDS_COLOR_WASH", "IDS_COLOR_WASH1", "IDS_COLOR_WASH2", "IDS_COLOR_WASH3", "IDS_COLOR_WASH4",
          "IDS_COLOR_WASH5"},
         combo(IDC_PATTERN_LIST)},
    };
    // Headings of the colour list: after the row's picture, in a list that shows its scroll bar.
    auto headings = [&] {
        auto* l = qobject_cast<CColorListBox*>(Item(IDC_COLOR_LIST));
        CColorListRow heading;
        heading.text = QStringLiteral("x");
        heading.textColor = 0x808080;
        heading.background = 0xFFFFFF;
        heading.imageIndex = 1;
        heading.heading = true;
        AddListRow(l, heading);
        const int width = l->width() - 2 * l->frameWidth() - l->verticalScrollBar()->sizeHint().width();
        const QModelIndex index = l->model()->index(l->count() - 1, 0);
        const int room = l->Delegate()->TextRect(index, QRect(0, 0, width, 20)).width();
        const QFont font = l->item(l->count() - 1)->font();
        ClearListRows(l);
        return Room{font, room};
    };
    const struct {
        const char* kind;
        Room room;
    } databaseRows[] = {{"category", categories()}, {"sample", tile()}};
    const Room headingRoom = headings();

    const QDir dir(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase"));
    int languages = 0, databases = 0;
    for (const LanguageInfo& lang : Languages()) {
        const QString code = QLatin1String(lang.code);
        const auto texts = LanguageTexts(dir.filePath(QStringLiteral("lang_%1.xml").arg(code)));
        languages += !texts.empty();
        for (const auto& row : languageRows) {
            ASSERT_GT(row.room.width, 0) << row.keys[0];
            const QFontMetrics fm(row.room.font);
            for (const char* key : row.keys) {
                const auto it = texts.find(QLatin1String(key));
                ASSERT_NE(it, texts.end()) << code.toStdString() << " " << key;
                EXPECT_LE(fm.horizontalAdvance(it->second), row.room.width)
                    << code.toStdString() << " " << key << " \"" << it->second.toStdString() << "\" ("
                    << fm.horizontalAdvance(it->second) << " > " << row.room.width << ")";
            }
        }
        for (const auto& [kind, texts] : CardHeadings(dir, code)) {
            const QFontMetrics fm(headingRoom.font);
            for (const QString& text : texts)
                EXPECT_LE(fm.horizontalAdvance(text), headingRoom.width)
                    << code.toStdString() << " " << kind.toStdString() << " \"" << text.toStdString()
                    << "\" (" << fm.horizontalAdvance(text) << " > " << headingRoom.width << ")";
        }
        const auto names = DatabaseNames(dir.filePath(QStringLiteral("Kantavo_%1.xml").arg(code)));
        databases += !names.empty();
        for (const auto& row : databaseRows) {
            const auto it = names.find(QLatin1String(row.kind));
            ASSERT_NE(it, names.end()) << code.toStdString() << " " << row.kind;
            const QFontMetrics fm(row.room.font);
            for (const QString& text : it->second)
                EXPECT_LE(fm.horizontalAdvance(text), row.room.width)
                    << code.toStdString() << " " << row.kind << " \"" << text.toStdString() << "\" ("
                    << fm.horizontalAdvance(text) << " > " << row.room.width << ")";
        }
    }
    EXPECT_EQ(languages, 11);
    EXPECT_EQ(databases, 11);
}

TEST_F(MainWindowTest, ResizingKeepsTheAnchorsInProportion) {
    QWidget* c = dlg->Client();
    ASSERT_EQ(c->size(), QSize(kMainTemplateWidth, kMainTemplateHeight));
    const QRect help = Item(IDC_HELP)->geometry(), name = Item(IDC_SOFTWARE_NAME)->geometry(),
                disclaimer = Item(IDC_DISCLAIMER)->geometry(), panel = Item(IDC_LEFT_PANEL)->geometry(),
                view = dlg->PaintView()->geometry(), colors = Item(IDC_COLOR_LIST)->geometry(),
                parts = Item(IDC_PART_LIST)->geometry(), logo = Item(IDC_LOGO1)->geometry();
    dlg->resize(dlg->width() + 200, dlg->height() + 100);
    QApplication::processEvents();
    ASSERT_EQ(c->size(), QSize(kMainTemplateWidth + 200, kMainTemplateHeight + 100));
    EXPECT_EQ(Item(IDC_HELP)->geometry(), help.translated(200, 0));
    EXPECT_EQ(Item(IDC_SOFTWARE_NAME)->geometry(), name.translated(100, 40));
    EXPECT_EQ(Item(IDC_DISCLAIMER)->geometry(), disclaimer.translated(0, 100).adjusted(0, 0, 200, 0));
    EXPECT_EQ(Item(IDC_LEFT_PANEL)->geometry(), panel.adjusted(0, 0, 0, 100));
    EXPECT_EQ(dlg->PaintView()->geometry(), view.adjusted(0, 0, 200, 100));
    EXPECT_EQ(Item(IDC_COLOR_LIST)->geometry(), colors.translated(200, 0).adjusted(0, 0, 0, 100));
    EXPECT_EQ(Item(IDC_PART_LIST)->geometry(), parts.translated(200, 100));
    EXPECT_EQ(Item(IDC_LOGO1)->geometry(), logo); // not anchored
}

TEST_F(MainWindowTest, CategoryChoiceFillsTheStrip) {
    dlg->OnImages();
    QWidget* categories = Item(IDC_CATEGORY_LIST);
    // Rows: Houses, Wooden, Stone, Rooms, Kitchens; the comment makes no row.
    ASSERT_EQ(ListCount(categories), 5);
    EXPECT_EQ(ListRow(categories, 3).text, QStringLiteral("Rooms"));
    EXPECT_EQ(ListRow(categories, 3).imageIndex, 1);
    EXPECT_EQ(ListRow(categories, 4).imageIndex, -1);
    CViewCtrl* strip = dlg->SampleStrip();
    const int columns = ColumnsForWidth(strip->ClientWidth());
    ASSERT_GE(columns, 2);

    struct Case {
        int row;
        std::vector<QString> names;
    } cases[] = {
        {2, {"House 2", "House 3"}},            // Stone: main 1, sub 2
        {0, {"House 1", "House 2", "House 3"}}, // Houses as a whole
        {4, {"Room 1"}},                        // Kitchens
    };
    for (const Case& c : cases) {
        ClickRow(static_cast<CColorListBox*>(categories), c.row);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto& tiles = dlg->SampleTiles();
        ASSERT_EQ(tiles.size(), c.names.size()) << c.row;
        for (size_t n = 0; n < tiles.size(); ++n) {
            EXPECT_EQ(tiles[n]->Caption1(), c.names[n]);
            EXPECT_EQ(tiles[n]->Index(), int(n));
            EXPECT_EQ(tiles[n]->geometry(), TileRect(int(n), columns));
            EXPECT_EQ(tiles[n]->parentWidget(), strip->Canvas());
            EXPECT_TRUE(tiles[n]->HasPicture()); // the BMP photograph is its own thumbnail
        }
        // Only the current tiles remain in the strip.
        EXPECT_EQ(strip->Canvas()->findChildren<CCaptionTile*>().size(), c.names.size());
    }
}

TEST_F(MainWindowTest, DoubleClickOnATileOpensItsPhotograph) {
    dlg->OnImages();
    ClickRow(static_cast<CColorListBox*>(Item(IDC_CATEGORY_LIST)), 2); // Stone: h2, h3
    ASSERT_EQ(dlg->SampleTiles().size(), 2u);
    CCaptionTile* tile = dlg->SampleTiles()[1];
    DoubleClick(tile, QPoint(30, 30));
    EXPECT_EQ(dlg->SampleStrip()->SelectedIndex(), 1);
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_TRUE(dlg->PaintView()->Path().endsWith(QStringLiteral("samples/h3.bmp"), Qt::CaseInsensitive));
    EXPECT_EQ(ListCount(Item(IDC_PART_LIST)), 3);
    // The last part listed is indoor: the colour-wash button is offered.
    EXPECT_TRUE(Shown(IDC_COLOR_WASH));
    // The images button returns to the samples as they were left.
    dlg->OnCommand(IDC_IMAGES);
    EXPECT_EQ(dlg->ViewMode(), 0);
    EXPECT_TRUE(Shown(IDC_SAMPLE_STRIP));
    EXPECT_FALSE(Shown(IDC_PAINT_VIEW));
    EXPECT_EQ(dlg->SampleStrip()->SelectedIndex(), 1);
    // The tile survives its own double-click; a refill later removes it safely.
    ClickRow(static_cast<CColorListBox*>(Item(IDC_CATEGORY_LIST)), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlg->SampleTiles().size(), 3u);
}

TEST_F(MainWindowTest, PaintButtonWithoutSelectionStaysBrowsing) {
    dlg->OnImages();
    dlg->OnPaintButton();
    EXPECT_EQ(dlg->ViewMode(), 0);
    EXPECT_TRUE(static_cast<CImageButton*>(Item(IDC_IMAGES))->GetCheck());
    EXPECT_FALSE(static_cast<CImageButton*>(Item(IDC_PAINT))->GetCheck());
}

TEST_F(MainWindowTest, LanguageChangeChangesMenuAndButtonTexts) {
    dlg->OnTimer(0);
    ASSERT_EQ(dlg->MenuBar()->actions().at(0)->text(), QStringLiteral("File"));
    ASSERT_EQ(static_cast<CImageButton*>(Item(IDC_COLOR_MAPS))->TipText(), QStringLiteral("Colour cards"));
    dlg->OnCommand(1189); // Suomi
    EXPECT_EQ(GetSettingInt(QStringLiteral("SelectedLanguage"), 0), 11);
    EXPECT_TRUE(dlg->MenuAction(1189)->isChecked());
    EXPECT_FALSE(dlg->MenuAction(1190)->isChecked());
    EXPECT_EQ(dlg->MenuBar()->actions().at(0)->text(), QStringLiteral("Tiedosto"));
    EXPECT_EQ(dlg->MenuBar()->actions().at(4)->text(), QStringLiteral("Ohje"));
    EXPECT_EQ(dlg->MenuAction(ID_SAVE_PLAN)->text(), QStringLiteral("Tallenna"));
    EXPECT_EQ(static_cast<CImageButton*>(Item(IDC_COLOR_MAPS))->TipText(), QStringLiteral("Värikartat"));
    EXPECT_EQ(GetDlgItemText(dlg->Client(), IDC_PRINT_SAVE), QStringLiteral("Tallenna"));
    EXPECT_EQ(GetDlgItemText(dlg->Client(), IDC_PALETTE_LABEL), QStringLiteral("Värikartat"));
    // The Finnish database is open now: its sample names show.
    dlg->OnImages();
    ClickRow(static_cast<CColorListBox*>(Item(IDC_CATEGORY_LIST)), 1);
    ASSERT_EQ(dlg->SampleTiles().size(), 1u);
    EXPECT_EQ(dlg->SampleTiles()[0]->Caption1(), QStringLiteral("Talo 1"));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(MainWindowTest, LanguageChangeNamesTheShownSampleTilesAnew) {
    dlg->OnTimer(0);
    dlg->OnImages();
    auto* categories = static_cast<CColorListBox*>(Item(IDC_CATEGORY_LIST));
    ClickRow(categories, 1); // Houses > Wooden
    ASSERT_EQ(dlg->SampleTiles().size(), 1u);
    ASSERT_EQ(dlg->SampleTiles()[0]->Caption1(), QStringLiteral("House 1"));
    const CCaptionTile* tile = dlg->SampleTiles()[0];
    dlg->OnCommand(1189); // Suomi
    // The same tile, no click needed: the caption and the chosen category come from the new database.
    ASSERT_EQ(dlg->SampleTiles().size(), 1u);
    EXPECT_EQ(dlg->SampleTiles()[0], tile);
    EXPECT_EQ(tile->Caption1(), QStringLiteral("Talo 1"));
    EXPECT_EQ(ListSelection(categories), 1);
    EXPECT_EQ(dlg->Database().SelectedSubCategory(), 1);
}

TEST_F(MainWindowTest, CtrlIOpensTheShopDialogAndItsNameReachesTheTitle) {
    for (auto [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Liike", "Paint Corner"},
                                                                    {"Katu", "Main Street 1"},
                                                                    {"PostiNro", "00100"},
                                                                    {"PostiPaikka", "Town"},
                                                                    {"Puhelin", "123"},
                                                                    {"Sahkoposti", "shop@example.org"},
                                                                    {"YTunnus", "1234567-8"}})
        WriteSettingString(QString::fromLatin1(key), QString::fromLatin1(value));
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* shop = qobject_cast<CShopInfoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(shop, nullptr);
        seen = true;
        SetDlgItemText(shop, 1089, QStringLiteral("Colour Shop"));
        shop->accept();
    });
    SendKey(Item(IDC_HELP), Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(seen);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tavolin - Colour Shop, id -1"));
    EXPECT_EQ(GetSettingString(QStringLiteral("Liike")), QStringLiteral("Colour Shop"));

    // Cancel changes nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    SendKey(Item(IDC_HELP), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tavolin - Colour Shop, id -1"));
}

TEST_F(MainWindowTest, FeedbackLogoAndRecommendOpenTheirAddresses) {
    QStringList opened;
    SetOpenExternalHandler([&opened](const QUrl& u) {
        opened << u.toString(QUrl::FullyEncoded);
        return true;
    });
    dlg->OnTimer(0);
    dlg->OnCommand(ID_FEEDBACK);
    dlg->OnCommand(IDC_LOGO1);
    QTimer::singleShot(0, [] {
        auto* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        if (auto* e = DlgItemAs<QLineEdit>(w, 1200)) e->setText(QStringLiteral("friend@example.org"));
        static_cast<QDialog*>(w)->accept();
    });
    SetStringForTesting(QStringLiteral("IDS_MAIL_SUBJECT"), QStringLiteral("Paint & colours"));
    SetStringForTesting(QStringLiteral("IDS_MAIL_MESSAGE"), QStringLiteral("Try it?"));
    dlg->OnCommand(ID_RECOMMEND);
    SetOpenExternalHandler(nullptr);
    ASSERT_EQ(opened.size(), 3) << opened.join(" | ").toStdString();
    EXPECT_EQ(opened[0], QStringLiteral("https://feedback.example.org/survey"));
    // The maker's own logo links to "http://" and the address of the language's text.
    EXPECT_TRUE(opened[1].startsWith(QStringLiteral("http://"))) << opened[1].toStdString();
    EXPECT_TRUE(opened[2].startsWith(QStringLiteral("mailto:friend@example.org?")))
        << opened[2].toStdString();
    EXPECT_TRUE(opened[2].contains(QStringLiteral("Subject=Paint%20%26%20colours&Body=Try%20it%3F")))
        << opened[2].toStdString();
}

TEST_F(MainWindowTest, OneLeftClickOnALogoOpensItsAddressOnce) {
    QStringList opened;
    SetOpenExternalHandler([&opened](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    SetStringForTesting(QStringLiteral("IDS_LOGO_LINK"), QStringLiteral("www.kestora.example/fi"));
    dlg->OnTimer(0);
    struct Case {
        int id;
        QString address;
    };
    for (const Case& c : {Case{IDC_LOGO1, QStringLiteral("http://www.kestora.example/fi")},
                          Case{IDC_LOGO2, QStringLiteral("https://feedback.example.org/survey")}}) {
        QWidget* logo = Item(c.id);
        ASSERT_NE(logo, nullptr);
        ASSERT_TRUE(Shown(c.id));
        const QPoint inside = logo->rect().center();
        opened.clear();
        Click(logo, inside);
        EXPECT_EQ(opened, QStringList{c.address}) << c.id;
        // The right button, and a press that is released outside, open nothing.
        SendMouse(logo, QEvent::MouseButtonPress, inside, Qt::RightButton);
        SendMouse(logo, QEvent::MouseButtonRelease, inside, Qt::RightButton);
        SendMouse(logo, QEvent::MouseButtonPress, inside);
        SendMouse(logo, QEvent::MouseButtonRelease, logo->rect().bottomRight() + QPoint(5, 5));
        EXPECT_EQ(opened.size(), 1) << c.id;
        // A double-click is one click and the double-click.
        DoubleClick(logo, inside);
        EXPECT_EQ(opened.size(), 2) << c.id;
    }
    SetOpenExternalHandler(nullptr);
}

TEST_F(MainWindowTest, ASecondStartBringsTheWindowBackAsItWas) {
    // The window fits itself to the work area 300 ms after it was made when it is maximised then;
    // on a loaded machine that would fall in the middle of a case below. It is due before this.
    RunTimersDueWithin(400);
    const QString key = QStringLiteral("PintavoMainTest-%1").arg(QCoreApplication::applicationPid());
    SingleInstanceGuard first(key);
    ASSERT_FALSE(first.AnotherIsRunning());
    int activations = 0;
    QObject::connect(&first, &SingleInstanceGuard::activateRequested, dlg.get(), &CMainDlg::BringToFront);
    QObject::connect(&first, &SingleInstanceGuard::activateRequested, [&activations] { ++activations; });
    const Qt::WindowStates sizeStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    struct Case {
        Qt::WindowStates before, after;
    };
    for (const Case& c :
         {Case{Qt::WindowMaximized | Qt::WindowMinimized, Qt::WindowMaximized},
          Case{Qt::WindowMinimized, Qt::WindowNoState}, Case{Qt::WindowMaximized, Qt::WindowMaximized},
          Case{Qt::WindowNoState, Qt::WindowNoState}}) {
        dlg->setWindowState(c.before);
        QApplication::processEvents();
        const int before = activations;
        SingleInstanceGuard second(key);
        ASSERT_TRUE(second.AnotherIsRunning());
        WaitUntil([&] { return activations > before; });
        // The states the window was brought back to come back from the platform as queued
        // events: all of them are taken before the state is read, so none meets the next case.
        QCoreApplication::processEvents(QEventLoop::AllEvents, kEventWaitMs);
        ASSERT_EQ(activations, before + 1);
        EXPECT_EQ(dlg->windowState() & sizeStates, c.after) << int(c.before);
        EXPECT_TRUE(dlg->isVisible());
    }
}

TEST_F(MainWindowTest, BrightnessSliderDrawsItsTicks) {
    auto* slider = static_cast<QSlider*>(Item(IDC_BRIGHTNESS));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 128);
    EXPECT_EQ(slider->pageStep(), 10);
    EXPECT_EQ(slider->tickInterval(), 10);
    // The ticks are drawn in the slider's height: without them it looks different.
    const QImage withTicks = slider->grab().toImage();
    const QSlider::TickPosition position = slider->tickPosition();
    slider->setTickPosition(QSlider::NoTicks);
    const QImage without = slider->grab().toImage();
    slider->setTickPosition(position);
    EXPECT_NE(position, QSlider::NoTicks);
    EXPECT_NE(withTicks, without);
}

TEST(MainWindowTexts, MailtoAndVersions) {
    // An empty address still gives "mailto:" followed directly by "?&CC=" and a blank.
    EXPECT_EQ(MailtoAddress(QString(), QStringLiteral("a&b"), QStringLiteral("x y")),
              QStringLiteral("mailto:?&CC=%20&BCC=%20&Subject=a%26b&Body=x%20y"));
    EXPECT_EQ(
        MailtoAddress(QStringLiteral("me@x.org&cc=evil@y.org"), QString(), QString()).section('?', 0, 0),
        QStringLiteral("mailto:me@x.org%26cc%3Devil@y.org"));
    EXPECT_EQ(CAboutDlg::VersionText(1500, 2004, 0),
              QStringLiteral("Software 1.500\nDatabase 2.004\nHelp 0.000"));
}

TEST(MainWindowTexts, AcceleratorTable) {
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier, Qt::Key_I)), ID_SHOP_IDENTITY);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier, Qt::Key_P)), ID_PRINT);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ControlModifier, Qt::Key_T)), ID_CTRL_T);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::NoModifier, Qt::Key_Left)), ID_KEY_LEFT);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::NoModifier, Qt::Key_Right)), ID_KEY_RIGHT);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::ShiftModifier, Qt::Key_Left)), 0);
    EXPECT_EQ(AcceleratorCommand(QKeyCombination(Qt::NoModifier, Qt::Key_I)), 0);
}
