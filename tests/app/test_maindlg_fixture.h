#pragma once
// A small program folder for the main window's tests: a colour database with
// two categories, four samples (4 x 3 BMP photographs of grey 150 with a mask of
// three parts), two colour cards, one combination card, a pattern texture, and
// English and Finnish language files; and the development server in-process,
// which the database names as the service, so the window connects at start-up.
#include "app/maindlg.h"
#include "app/paintview.h"
#include "platform/dib.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"
#include "ui/thumbnailtile.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace fixture {

// Mask keys (R | G << 8 | B << 16) of the three parts.
constexpr int32_t kWall = 0x0000C8; // red 200
constexpr int32_t kTrim = 0x00C800; // green 200
constexpr int32_t kDoor = 0xC80000; // blue 200

inline QByteArray Xml(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body;
}

// `serverSettings`: the service's elements of the settings (serverip, serverport).
inline QByteArray Database(const char* firstSampleName = "House 1", const QByteArray& serverSettings = {}) {
    return Xml(QByteArray(R"(<db>
  <versions><software>1.5</software><database>2.0049</database><help>1.0</help></versions>
  <settings><feedback>https://feedback.example.org/survey</feedback>)") +
               serverSettings + R"(</settings>
  <parts>
    <outdoor>
      <p R="200" G="0" B="0" name="Wall"><c t="">1</c><c t="">2</c></p>
      <p R="0" G="200" B="0" name="Trim"><c t="">2</c></p>
    </outdoor>
    <indoor>
      <p R="0" G="0" B="200" name="Door"><c t="">2</c></p>
    </indoor>
  </parts>
  <Kestora>
    <cat><m name="Houses"><s>Wooden</s><s>Stone</s></m><!-- rooms follow --><m name="Rooms"><s>Kitchens</s></m></cat>
    <samples>
      <s main="1" sub="1"><path>h1.bmp</path><name>)" +
               firstSampleName + R"(</name><desc>Wooden</desc></s>
      <s main="1" sub="2"><path>h2.bmp</path><name>House 2</name><desc>Stone</desc></s>
      <s main="1" sub="2"><path>h3.bmp</path><name>House 3</name><desc>Stone</desc></s>
      <s main="2" sub="1"><path>r1.bmp</path><name>Room 1</name><desc>Kitchen</desc></s>
    </samples>
    <palettes>
      <pal1 name="Facade"><colors>facade.xml</colors></pal1>
      <pal2 name="Trim colours"><colors>trim.xml</colors></pal2>
    </palettes>
    <combipalettes>
      <k name="Combinations"><colors>combo.xml</colors><type>0</type></k>
    </combipalettes>
  </Kestora>
</db>)");
}

// The photograph: grey 150 everywhere; the mask: wall top-left, trim top-right,
// door along the bottom row except its last pixel, which is white (no part).
inline Dib Photograph() {
    return Dib(4, 3, 150);
}
inline Dib Mask() {
    Dib m(4, 3, 0xFF);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            m.SetPixelAt(x, y, x < 2 ? kWall : kTrim);
    for (int x = 0; x < 3; ++x)
        m.SetPixelAt(x, 2, kDoor);
    return m;
}

// Texture 0: white in even columns, black in odd ones.
inline Dib Texture() {
    Dib t(100, 100, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; x += 2)
            t.SetPixelAt(x, y, 0xFFFFFF);
    return t;
}

// Holds back the start-up timer (100 ms) of a new window: a test runs the start-up itself
// (OnTimer(0)) at the step it chooses, and a loaded machine, which can take longer than that
// to show the window, does not run it in the middle of another step. Once the start-up killed
// its timer, the window may get the same id for another timer (the brightness timer's 0 ms):
// that one is not held.
class StartTimerHold : public QObject {
public:
    // Holds the timers `window` has when it is new: the start-up timer.
    void Hold(QObject* window) {
        m_window = window;
        m_held.clear();
        for (const QAbstractEventDispatcher::TimerInfo& t :
             QAbstractEventDispatcher::instance()->registeredTimers(window))
            m_held.insert(t.timerId, t.interval);
        window->installEventFilter(this);
    }
    void Release() { m_held.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_window || e->type() != QEvent::Timer) return false;
        const int id = static_cast<QTimerEvent*>(e)->timerId();
        if (!m_held.contains(id)) return false;
        for (const QAbstractEventDispatcher::TimerInfo& t :
             QAbstractEventDispatcher::instance()->registeredTimers(m_window))
            if (t.timerId == id) return t.interval == m_held.value(id);
        return false;
    }

private:
    QObject* m_window = nullptr;
    QHash<int, int> m_held; // timer id -> its interval when held
};

// Counts the tiles a strip's canvas holds, those waiting for the event loop to delete them too,
// the tiles made, and the most it held when a tile was made.
class TileCensus : public QObject {
public:
    explicit TileCensus(QWidget* canvas) : m_canvas(canvas) {
        most = Now();
        canvas->installEventFilter(this);
    }
    int Now() const { return int(m_canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()); }
    int most = 0;
    int made = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_canvas && e->type() == QEvent::ChildAdded) {
            ++made;
            most = std::max(most, Now());
        }
        return false;
    }

private:
    QWidget* m_canvas;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::Options opt;
        opt.samplesDir = folder.File("ServerSamples");
        opt.stateDir = serverState.path();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        folder.Write("DataBase/Kantavo_eng.xml", Database("House 1", ServerSettings()));
        folder.Write("DataBase/Kantavo_fin.xml", Database("Talo 1", ServerSettings()));
        folder.Write("DataBase/facade.xml", Xml(R"(<palette><d>Whites</d>
            <c R="255" G="255" B="255">KSR 1001 White</c>
            <c R="200" G="100" B="50">KSR 1234 Brick</c></palette>)"));
        folder.Write("DataBase/trim.xml", Xml(R"(<palette>
            <c R="10" G="20" B="30">KSR 2001 Dark</c>
            <c R="240" G="230" B="220">KSR 2002 Light</c>
            <c R="101" G="0" B="0">5555 Red </c>
            <c R="100" G="0" B="0">ksr 5556 Deep red</c></palette>)"));
        folder.Write("DataBase/combo.xml", Xml(R"(<combinations><combination name="Calm">
            <entry R1="200" G1="0" B1="0" R="50" G="60" B="70" Pal="Facade">KSR 1234 Brick</entry>
            <entry R1="0" G1="0" B1="200" R="80" G="90" B="100" Pal="Trim colours">KSR 2001 Dark</entry>
            </combination></combinations>)"));
        folder.Write("DataBase/lang_eng.xml", Xml(R"(<lang><translations>
            <IDS_FILE>File</IDS_FILE><IDS_EDIT>Edit</IDS_EDIT><IDS_HELP>Help</IDS_HELP>
            <IDS_COLOR_MAPS>Colour cards</IDS_COLOR_MAPS><IDS_SAVE>Save</IDS_SAVE>
            <IDS_SOFTWARE_NAME>Pintavo</IDS_SOFTWARE_NAME></translations></lang>)"));
        folder.Write("DataBase/lang_fin.xml", Xml(R"(<lang><translations>
            <IDS_FILE>Tiedosto</IDS_FILE><IDS_EDIT>Muokkaa</IDS_EDIT><IDS_HELP>Ohje</IDS_HELP>
            <IDS_COLOR_MAPS>Värikartat</IDS_COLOR_MAPS><IDS_SAVE>Tallenna</IDS_SAVE>
            <IDS_SOFTWARE_NAME>Pintavo</IDS_SOFTWARE_NAME></translations></lang>)"));
        QDir().mkpath(folder.File("Samples"));
        QDir().mkpath(folder.File("Help"));
        for (const char* name : {"h1", "h2", "h3", "r1"}) {
            ASSERT_TRUE(Photograph().SaveBmp(folder.File(QStringLiteral("Samples/%1.bmp").arg(name))));
            ASSERT_TRUE(Mask().SaveBmp(folder.File(QStringLiteral("Samples/%1.msk").arg(name))));
        }
        ASSERT_TRUE(Texture().SaveBmp(folder.File("Help/kuvio1.bmp")));
        WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
        LoadStringTable();
        NewWindow();
        dlg->setWindowState(Qt::WindowNoState);
        dlg->show();
        QApplication::processEvents();
    }
    // A new main window in `dlg`, its start-up timer held back.
    void NewWindow() {
        dlg = std::make_unique<CMainDlg>();
        startTimer.Hold(dlg.get());
    }
    void TearDown() override {
        dlg.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearStringTable();
        if (server) server->Stop();
    }
    QByteArray ServerSettings() const {
        return "<serverip>127.0.0.1</serverip><serverport>" + QByteArray::number(server->Port()) +
               "</serverport>";
    }
    // How many lines of the server's log begin with `prefix`.
    int Logged(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : server->Log())
            n += line.rfind(prefix, 0) == 0;
        return n;
    }

    QWidget* Item(int id) const { return DlgItem(dlg->Client(), id); }
    // The start-up's work done, the window large enough for the painting panel, and the first
    // house of the first category (h1.bmp) opened for painting.
    void OpenFirstHouse();
    // Paints the wall (picture pixel 0, 0) with "KSR 1234 Brick" of the facade card.
    void PaintWallBrick();
    // Opens a thumbnail tile as the user does: by a double-click, or (`paintButton`) by a click
    // that chooses it and then a click on the paint button.
    void OpenTile(QWidget* tile, bool paintButton);
    bool Shown(int id) const {
        QWidget* w = id == IDC_PAINT_VIEW ? reinterpret_cast<QWidget*>(dlg->PaintView()) : Item(id);
        return w && !w->isHidden();
    }

    ScopedProgramFolder folder;
    ReportRecorder rec;
    QTemporaryDir serverState;
    std::unique_ptr<devserver::DevServer> server;
    StartTimerHold startTimer;
    std::unique_ptr<CMainDlg> dlg;
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), b,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, QPoint pos) {
    SendMouse(w, QEvent::MouseButtonPress, pos);
    SendMouse(w, QEvent::MouseButtonRelease, pos);
}

inline void DoubleClick(QWidget* w, QPoint pos) {
    Click(w, pos);
    SendMouse(w, QEvent::MouseButtonDblClick, pos);
    SendMouse(w, QEvent::MouseButtonRelease, pos);
}

// A click on a row of a list, as the user makes it.
inline void ClickRow(QListWidget* list, int row) {
    ASSERT_NE(list, nullptr);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, list->count());
    list->scrollToItem(list->item(row));
    Click(list->viewport(), list->visualItemRect(list->item(row)).center());
}

inline void MainWindowTest::OpenFirstHouse() {
    dlg->OnTimer(0);
    dlg->resize(1400, 900);
    dlg->OnImages();
    ClickRow(qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST)), 0);
    ASSERT_EQ(dlg->SampleTiles().size(), 3u);
    DoubleClick(dlg->SampleTiles()[0], QPoint(20, 20));
    QApplication::processEvents();
    ASSERT_EQ(dlg->ViewMode(), 2);
}

inline void MainWindowTest::OpenTile(QWidget* tile, bool paintButton) {
    if (paintButton) {
        Click(tile, QPoint(20, 20));
        Click(Item(IDC_PAINT), QPoint(5, 5));
    } else {
        DoubleClick(tile, QPoint(20, 20));
    }
    QApplication::processEvents();
}

inline void MainWindowTest::PaintWallBrick() {
    const QPoint origin = dlg->PaintView()->ImageOrigin();
    const int z = dlg->PaintView()->ZoomLevel();
    Click(dlg->PaintView()->viewport(), origin + QPoint(z / 200, z / 200));
    auto* cards = qobject_cast<QComboBox*>(Item(IDC_PALETTE_LIST));
    ASSERT_NE(cards, nullptr);
    cards->setCurrentIndex(cards->findText(QStringLiteral("Facade")));
    ClickRow(qobject_cast<QListWidget*>(Item(IDC_COLOR_LIST)), 2); // below the heading and white
    ASSERT_EQ(dlg->PartRecords()[0].selColor, 0x3264C8);
}

} // namespace fixture
