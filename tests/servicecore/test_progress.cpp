// The progress controller with an injected clock and a fake view: pumps at most every 50 ms,
// refreshes the view only when something changed, cuts long texts, and starts afresh.
#include "service/core/progress.h"

#include <gtest/gtest.h>

using namespace service;

namespace {

// The counts live outside the view because they are read after the controller has destroyed it.
struct Counts {
    int made = 0;
    int destroyed = 0;
    int full = 0;
    int partial = 0;
    int pumps = 0;
    int allEventPumps = 0;
};

// The fake keeps a reference to the counts, which must therefore outlive it. Construction and
// destruction are counted too, so a test can tell a new view from a reused one.
class FakeView : public IProgressView {
public:
    FakeView(Counts& c, bool showing) : m_c(c), m_showing(showing) { ++m_c.made; }
    ~FakeView() override { ++m_c.destroyed; }
    void Refresh(bool full) override { ++(full ? m_c.full : m_c.partial); }
    bool IsShowing() const override { return m_showing; }

private:
    Counts& m_c;
    bool m_showing;
};

// The lambdas capture this, so a Rig must not be copied or moved. Members are destroyed in reverse
// order: counts stands before controller so that a view the controller still holds can count its
// own destruction.
struct Rig {
    Counts counts;
    // Time moves only when a test adds to it, so the 50 ms limit is checked without waiting.
    int64_t now = 1000;
    CProgressController controller;
    explicit Rig(bool showing = true) {
        controller.clock = [this] { return now; };
        controller.eventPump = [this](bool all) {
            ++counts.pumps;
            counts.allEventPumps += all ? 1 : 0;
        };
        // showing is captured by value because the constructor's parameter is gone by the time the
        // factory runs.
        controller.viewFactory = [this, showing](CProgressController&, void*) {
            return std::make_unique<FakeView>(counts, showing);
        };
    }
};

} // namespace

// The first pump falls at 1000. At 1049 nothing is due, and at 1050 the next one runs, so a gap of
// exactly 50 ms is enough. The 30 set at 1049 is stored but never shown, as 40 replaces it before
// the next refresh.
TEST(Progress, SettersWithinFiftyMillisecondsPumpOnce) {
    Rig rig;
    rig.controller.Initialise(nullptr);
    rig.controller.Start();
    rig.controller.SetBar1Pos(10);
    rig.controller.SetBar2Pos(20);
    EXPECT_EQ(rig.counts.pumps, 1);
    EXPECT_EQ(rig.counts.partial, 1);
    rig.now += 49;
    rig.controller.SetBar1Pos(30);
    EXPECT_FALSE(rig.controller.IsCancelled());
    EXPECT_EQ(rig.counts.pumps, 1);
    rig.now += 1;
    rig.controller.SetBar1Pos(40);
    EXPECT_EQ(rig.counts.pumps, 2);
    // The view was refreshed once per pump with the latest values.
    EXPECT_EQ(rig.counts.partial, 2);
    EXPECT_EQ(rig.controller.State().bar1Pos, 40);
    EXPECT_EQ(rig.controller.State().bar2Pos, 20);
    // All events are handled while the (modal) dialog shows.
    EXPECT_EQ(rig.counts.allEventPumps, 2);
}

TEST(Progress, PumpWithoutChangesDoesNotRefresh) {
    Rig rig(false);
    rig.controller.Initialise(nullptr);
    rig.controller.Start();
    rig.controller.PumpMessages();
    rig.now += 100;
    // Asking for the cancel state pumps as well when a pump is due, so a loop that only polls it
    // still handles events.
    EXPECT_FALSE(rig.controller.IsCancelled());
    EXPECT_EQ(rig.counts.pumps, 2);
    EXPECT_EQ(rig.counts.partial, 0);
    // Without a dialog showing, user input waits.
    EXPECT_EQ(rig.counts.allEventPumps, 0);
}

TEST(Progress, TextsAreCutAtOneHundredCharacters) {
    Rig rig;
    rig.controller.Initialise(nullptr);
    const QString longText(150, QLatin1Char('x'));
    rig.controller.SetLine(0, longText);
    rig.controller.SetTitle(longText);
    rig.controller.SetLine(2, QStringLiteral("short"));
    rig.controller.SetLine(3, QStringLiteral("ignored"));
    rig.controller.SetLine(-1, QStringLiteral("ignored"));
    const ProgressState s = rig.controller.State();
    EXPECT_EQ(s.lines[0], QString(100, QLatin1Char('x')));
    EXPECT_EQ(s.title, QString(100, QLatin1Char('x')));
    EXPECT_EQ(s.lines[1], QString());
    EXPECT_EQ(s.lines[2], QStringLiteral("short"));
}

TEST(Progress, StartStopStartMakesAFreshViewAndClearsTheCancel) {
    Rig rig;
    CProgressController& c = rig.controller;
    c.Initialise(nullptr);
    // The controller counts as active from Initialise on, before Start is called.
    EXPECT_TRUE(c.IsActive());
    c.Start();
    c.SetShowCancel(true);
    c.SetVisible(true);
    c.SetBar1Range(500);
    c.SetBar1Pos(200);
    c.SetLine(1, QStringLiteral("kept"));
    c.SetTitle(QStringLiteral("Transfer"));
    c.Cancel();
    EXPECT_TRUE(c.IsCancelled());
    c.Stop();
    c.End();
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(rig.counts.made, 1);
    EXPECT_EQ(rig.counts.destroyed, 1);
    EXPECT_EQ(c.View(), nullptr);
    ProgressState s = c.State();
    // The title, the two flags and the bar position go back to their defaults, so a caller must
    // set them again for each run.
    EXPECT_EQ(s.title, QStringLiteral("Progress Dialog"));
    EXPECT_FALSE(s.showCancel);
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.bar1Pos, 0);
    EXPECT_EQ(s.bar1Range, 500); // ranges and lines stay
    EXPECT_EQ(s.lines[1], QStringLiteral("kept"));

    c.Initialise(nullptr);
    c.Start();
    // The cancel of the first run must not reach the second, or a new transfer would end at once.
    EXPECT_FALSE(c.IsCancelled());
    EXPECT_EQ(rig.counts.made, 2);
    EXPECT_NE(c.View(), nullptr);
    c.End();
    EXPECT_EQ(rig.counts.destroyed, 2);
}

// No view, clock or event pump is injected here, so the setters have to work with a null view and
// the controller's own defaults.
TEST(Progress, WithoutAFactoryTheStateStillMoves) {
    CProgressController c;
    c.Initialise(nullptr);
    c.Start();
    c.SetBar2Range(1000);
    c.SetBar2Pos(700);
    EXPECT_EQ(c.View(), nullptr);
    EXPECT_EQ(c.State().bar2Pos, 700);
    EXPECT_FALSE(c.IsCancelled());
    c.End();
}
