// The slide-up notice and its gradient: bands, positions tick by tick, five
// seconds to close, stacking, focus, and what is drawn.
#include "platform/report.h"
#include "tests/common/testutil.h"
#include "ui/notifypopup.h"
#include "ui/reportwindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The available geometry leaves out task bars and docks, and it is asked for afresh at each call,
// so expected positions follow the screen the test runs on.
QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}
// This edge is exclusive: x plus width is one past the last pixel, where QRect::right() would give
// one less. The expected rectangles below depend on that.
int WorkRight() {
    return WorkArea().x() + WorkArea().width();
}
int WorkBottom() {
    return WorkArea().y() + WorkArea().height();
}

// Runs the remaining ticks of every open notice and lets the deferred deletes happen.
void CloseAll() {
    for (CNotifyPopup* p : CNotifyPopup::OpenPopups()) {
        p->StopTimer();
        // A whole life takes 270 ticks, so the limit of 1000 lets any notice finish and only keeps
        // a Tick() that never returns false from hanging the run.
        for (int i = 0; i < 1000 && p->Tick(); ++i) {
        }
    }
    // Deferred deletes have to be asked for by type here, because no event loop comes round
    // between tests to carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a notice and hands back the newest entry of the open list with its timer stopped, so that
// it moves only when a test calls Tick(). The notice deletes itself after its last tick, so the
// pointer must not be used beyond that.
CNotifyPopup* NewNotice(const QString& text, ColorRef colour = 0xD1D1D1) {
    ShowProgramNotice(text, colour);
    CNotifyPopup* p = CNotifyPopup::OpenPopups().back();
    p->StopTimer();
    return p;
}

// QRect::bottom() and right() are inclusive, hence the <= in both loops. The area must lie inside
// the image. A grey below 80 is far darker than the 0xD1 background, so only text counts.
int DarkPixels(const QImage& img, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 80) ++n;
    return n;
}

class NotifyTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a notice left open cannot shift the positions the next
    // test expects.
    void TearDown() override { CloseAll(); }
};

} // namespace

TEST(ColorGradient, ProgramNoticeBands) {
    CColorGradient g;
    g.SetColors({0xD1D1D1, 0xD1D1D1, 0xFFFFFF});
    // Bands run from the right end of the notice to the left. Each pair of neighbouring colours
    // gets 100 of the 200 pixels, and the equal first pair gives a single band.
    const auto bands = g.Bands(200, 0, 200);
    // The right half in the colour, the left half in 46 steps towards white.
    ASSERT_EQ(bands.size(), 47u);
    EXPECT_EQ(bands[0], (CColorGradient::Band{0xD1D1D1, 100}));
    int total = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        total += bands[i].width;
        if (i > 0) {
            // Band 1 starts again at 0xD1 and band 46 has 0xD1 + 45 = 0xFE, so white itself is not
            // reached. 100 pixels over 46 bands gives widths of 2 or 3.
            const int v = 0xD1 + int(i) - 1;
            EXPECT_EQ(bands[i].color, MakeRgb(v, v, v)) << i;
            EXPECT_TRUE(bands[i].width == 2 || bands[i].width == 3) << i;
        }
    }
    EXPECT_EQ(total, 200);
    EXPECT_EQ(bands.back().color, 0xFEFEFE);
}

TEST(ColorGradient, OneStopPartsAndBandLimits) {
    CColorGradient one;
    one.SetColors({0x123456});
    // A single colour fills just the asked part: 40 - 10 = 30 pixels.
    EXPECT_EQ(one.Bands(50, 10, 40), (std::vector<CColorGradient::Band>{{0x123456, 30}}));

    CColorGradient g;
    g.SetColors({0x000000, 0x0000FF}); // red 0 to 255 over 100 px: at most 100 bands
    auto all = g.Bands(100, 0, 100);
    EXPECT_EQ(all.size(), 100u);
    auto part = g.Bands(100, 50, 60);
    int total = 0;
    for (const auto& b : part)
        total += b.width;
    EXPECT_EQ(total, 10);
    // A part may begin with bands of width 0, so the first visible one is searched for. Pixel 50
    // of 100 gives 255 * 50 / 100 = 127, rounded down.
    auto first =
        std::find_if(part.begin(), part.end(), [](const CColorGradient::Band& b) { return b.width > 0; });
    ASSERT_NE(first, part.end());
    EXPECT_EQ(first->color, MakeRgb(127, 0, 0));
    auto limited = g.Bands(100, 0, 100, 10);
    EXPECT_EQ(limited.size(), 10u);
    // With ten bands the second one is a tenth of the way: 255 / 10 = 25, rounded down.
    EXPECT_EQ(limited[1].color, MakeRgb(25, 0, 0));
    CColorGradient none;
    EXPECT_TRUE(none.Bands(100, 0, 100).empty());
}

TEST_F(NotifyTest, SlidesUpStaysFiveSecondsAndSlidesDown) {
    CNotifyPopup* p = NewNotice(QStringLiteral("Saved"));
    EXPECT_EQ(p->Colour(), 0xD1D1D1);
    // 200 pixels wide plus a margin of 10 puts the left edge 210 from the right. The height is 0
    // until the first tick, so nothing shows yet.
    EXPECT_EQ(p->CurrentRect(), QRect(WorkRight() - 210, WorkBottom(), 200, 0));
    EXPECT_FALSE(p->isVisible());
    for (int tick = 1; tick <= 20; ++tick) {
        ASSERT_TRUE(p->Tick());
        // Top and height change together by 5 pixels, so the bottom edge stays on the work area's
        // edge: after tick 3 the notice is 15 high and starts 15 above it.
        EXPECT_EQ(p->CurrentRect(), QRect(WorkRight() - 210, WorkBottom() - 5 * tick, 200, 5 * tick)) << tick;
    }
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->geometry(), QRect(WorkRight() - 210, WorkBottom() - 100, 200, 100));
    for (int tick = 21; tick <= 250; ++tick)
        ASSERT_TRUE(p->Tick());
    // 250 ticks of 20 ms make 5000. The ticks are called without waiting, so Elapsed() counts
    // ticks and not real time.
    EXPECT_EQ(p->Elapsed(), 5000u);
    EXPECT_TRUE(p->Rising());
    EXPECT_EQ(p->CurrentRect().height(), 100);
    ASSERT_TRUE(p->Tick()); // 5020 ms: starts to shrink
    EXPECT_FALSE(p->Rising());
    EXPECT_EQ(p->CurrentRect().height(), 95);
    for (int tick = 252; tick <= 269; ++tick)
        ASSERT_TRUE(p->Tick());
    EXPECT_EQ(p->CurrentRect().height(), 5);
    // Taken before the last tick, because p itself cannot tell that its object is gone. The notice
    // leaves the open list at once but is deleted only with the posted events.
    QPointer<CNotifyPopup> alive(p);
    EXPECT_FALSE(p->Tick()); // tick 270: gone
    EXPECT_EQ(CNotifyPopup::OpenCount(), 0);
    EXPECT_FALSE(p->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(NotifyTest, NoticesStackTenPixelsApartAndTheCornerIsFreedAgain) {
    std::vector<CNotifyPopup*> shown;
    for (int i = 0; i < 3; ++i)
        shown.push_back(NewNotice(QStringLiteral("Notice %1").arg(i)));
    ASSERT_EQ(CNotifyPopup::OpenCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QRect r = shown[size_t(i)]->CurrentRect();
        // Each further notice is moved 10 pixels to the left, so the right edges lie 10, 20 and 30
        // from the work area's edge and the notices overlap.
        EXPECT_EQ(r.x() + r.width(), WorkRight() - 10 - 10 * i);
        EXPECT_EQ(r.width(), 200);
    }
    CloseAll();
    EXPECT_EQ(CNotifyPopup::OpenCount(), 0);
    CNotifyPopup* again = NewNotice(QStringLiteral("Again"));
    EXPECT_EQ(again->CurrentRect().x() + again->CurrentRect().width(), WorkRight() - 10);
}

TEST_F(NotifyTest, RunsOnItsOwnTimer) {
    // NewNotice() would stop the timer, so the notice is opened directly here.
    ShowProgramNotice(QStringLiteral("timer"), 0xD1D1D1);
    CNotifyPopup* p = CNotifyPopup::OpenPopups().back();
    WaitUntil([&] { return p->CurrentRect().height() == 100; });
    EXPECT_EQ(p->CurrentRect().height(), 100);
    // Full height takes 100 / 5 = 20 ticks, which is 400 ms on the notice's own count.
    EXPECT_GE(p->Elapsed(), 400u);
}

TEST_F(NotifyTest, FocusNeverMoves) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    CNotifyPopup* p = NewNotice(QStringLiteral("Sent"));
    for (int i = 0; i < 30; ++i) {
        p->Tick();
        // Focus changes can arrive as events, so they are let through after each tick. Thirty
        // ticks cover the 20 of the rise and 10 at full height.
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit) << i;
        ASSERT_NE(QApplication::activeWindow(), p) << i;
    }
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(NotifyTest, DrawsGradientAndText) {
    CNotifyPopup* p = NewNotice(QStringLiteral("File saved"));
    for (int i = 0; i < 20; ++i)
        p->Tick();
    QImage img = p->grab().toImage();
    ASSERT_EQ(img.size(), QSize(200, 100));
    EXPECT_EQ(QColor(img.pixel(190, 10)), QColor(0xD1, 0xD1, 0xD1)); // right half: the colour
    EXPECT_GT(qGray(img.pixel(5, 10)), 0xF5);                        // towards white at the left
    EXPECT_GT(DarkPixels(img, QRect(40, 35, 120, 30)), 20);          // the text in the middle
    // Rows 5 to 24 lie above the single line of text, so a dark pixel here would mean text out of
    // place.
    EXPECT_EQ(DarkPixels(img, QRect(10, 5, 180, 20)), 0);
}

TEST_F(NotifyTest, TextIsShownAsItStandsNeverReadAsMarkup) {
    // Tags and entities stay characters: the whole text is drawn, in black.
    CNotifyPopup* m = NewNotice(QStringLiteral("<font color=blue>&amp;</font>"));
    CNotifyPopup* amp = NewNotice(QStringLiteral("&"));
    for (int i = 0; i < 20; ++i) {
        m->Tick();
        amp->Tick();
    }
    auto inkColumns = [](const QImage& img) {
        int n = 0;
        for (int x = 4; x < img.width() - 4; ++x)
            n += DarkPixels(img, QRect(x, 4, 1, img.height() - 8)) > 0 ? 1 : 0;
        return n;
    };
    const QImage img = m->grab().toImage();
    const int single = inkColumns(amp->grab().toImage());
    EXPECT_GT(single, 0);
    // Read as markup, the string would shrink to one blue ampersand, about as wide as the single
    // one. Its 29 characters drawn as they stand cover more than eight times as many columns.
    EXPECT_GT(inkColumns(img), 8 * single);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c(img.pixel(x, y));
            ASSERT_FALSE(c.blue() > 180 && c.red() < 80 && c.green() < 80) << x << "," << y;
        }
}

TEST_F(NotifyTest, TallTextIsShownFromItsTopAndShortTextWaitsForRoom) {
    QString tall;
    for (int i = 0; i < 12; ++i)
        tall += QStringLiteral("Line %1 of a long error message\n").arg(i);
    CNotifyPopup* p = NewNotice(tall);
    for (int i = 0; i < 20; ++i)
        p->Tick();
    const QImage img = p->grab().toImage();
    // Twelve lines are taller than the 100 pixels. Ink near the top shows that the overflow is cut
    // at the bottom and not shared between both ends.
    EXPECT_GT(DarkPixels(img, QRect(10, 3, 180, 15)), 10);

    CNotifyPopup* s = NewNotice(QStringLiteral("Short"));
    s->Tick(); // 5 px high: the text does not fit yet
    const QImage low = s->grab().toImage();
    EXPECT_EQ(DarkPixels(low, QRect(4, 2, 192, 1)), 0);
}

TEST_F(NotifyTest, NoticeFromAnotherThreadOpensOnTheMainThread) {
    InstallReportWindows();
    std::thread worker([] { ShowNotice(QStringLiteral("Received"), 0xD1D1D1); });
    worker.join();
    // The worker has finished by now, so a count of 0 shows that the call only queued the notice.
    // Qt widgets may be made on the main thread only.
    EXPECT_EQ(CNotifyPopup::OpenCount(), 0); // not yet: it waits for the main thread
    QCoreApplication::processEvents();
    ASSERT_EQ(CNotifyPopup::OpenCount(), 1);
    CNotifyPopup* p = CNotifyPopup::OpenPopups().back();
    EXPECT_EQ(p->thread(), qApp->thread());
    EXPECT_EQ(p->Text(), QStringLiteral("Received"));
    // Both handlers are cleared so that later tests do not open real windows.
    SetMessageBoxHandler(nullptr);
    SetNoticeHandler(nullptr);
}
