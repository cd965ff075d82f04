#include "platform/widgets/dlgtemplate.h"
#include "ui/resizectrl.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct Step {
    int delta;
    int expectValue;
    int expectRemainder;
    bool expectChange;
};

void RunSteps(const char* name, int share, int start, bool isSize, std::initializer_list<Step> steps) {
    int value = start, remainder = 0;
    int i = 0;
    for (const Step& s : steps) {
        const bool changed = ApplyResizeShare(s.delta, share, remainder, value, isSize, 100);
        EXPECT_EQ(value, s.expectValue) << name << " step " << i;
        EXPECT_EQ(remainder, s.expectRemainder) << name << " step " << i;
        EXPECT_EQ(changed, s.expectChange) << name << " step " << i;
        ++i;
    }
}
} // namespace

TEST(ResizeShare, RemaindersAreCarriedFromOneResizeToTheNext) {
    // Half of three 1-pixel widenings: 0, 1, 0 pixels.
    RunSteps("half", 50, 40, true, {{1, 40, 50, true}, {1, 41, 1, true}, {1, 41, 51, true}});
    // A resize of the other direction only: the remainder grows by one and a change is reported.
    RunSteps("other axis", 50, 40, true, {{0, 40, 1, true}});
    // Shrinking a stretching control below 0 keeps 0 and carries the missing pixels.
    RunSteps("clamp", 100, 10, true, {{-30, 0, -2000, true}, {25, 5, 0, true}});
    // An edge may go negative; only sizes are clamped.
    RunSteps("edge", 100, 10, false, {{-30, -20, 0, true}});
    // Share 0 never changes anything.
    RunSteps("zero share", 0, 10, true, {{7, 10, 0, false}, {-3, 10, 0, false}});
    // A third: the equal-magnitude rule nudges the second step, so the pixel comes at the third.
    RunSteps("third", 33, 0, false, {{1, 0, 33, true}, {1, 0, 67, true}, {1, 1, 0, true}, {1, 1, 33, true}});
    // Shrinking: remainder takes the dividend's sign.
    RunSteps("shrink", 50, 100, false, {{-3, 99, -50, true}, {-1, 99, -99, true}});
}

TEST(ResizeCtrl, AddRefusesBadShares) {
    QWidget window;
    window.resize(300, 200);
    auto* child = new QWidget(&window);
    SetDlgItemId(child, 1049);
    CResizeCtrl rc;
    ASSERT_TRUE(rc.Create(&window, true, 100));
    EXPECT_FALSE(rc.Create(&window, true, 100)); // created before
    struct Case {
        int l, t, w, h;
        bool ok;
    } cases[] = {{0, 0, 0, 0, true},    {100, 0, 0, 100, true}, {-1, 0, 0, 0, false},  {0, 101, 0, 0, false},
                 {60, 0, 50, 0, false}, {0, 50, 0, 51, false},  {50, 50, 50, 50, true}};
    for (const Case& c : cases)
        EXPECT_EQ(rc.Add(child, c.l, c.t, c.w, c.h), c.ok) << c.l << c.t << c.w << c.h;
    EXPECT_TRUE(rc.Add(1049, 0, 0, 100, 0));
    EXPECT_FALSE(rc.Add(9999, 0, 0, 100, 0)); // no such control
    EXPECT_FALSE(rc.Add(static_cast<QWidget*>(nullptr), 0, 0, 0, 0));
    EXPECT_EQ(rc.Items().size(), 4u);

    CResizeCtrl noPartition;
    EXPECT_FALSE(noPartition.Create(&window, true, 0)); // would divide by zero
    CResizeCtrl noWindow;
    EXPECT_FALSE(noWindow.Create(nullptr, true, 100));
}

TEST(ResizeCtrl, ControlsFollowTheirSharesOverASequenceOfResizes) {
    QWidget window;
    window.resize(400, 300);
    auto* rightAnchored = new QWidget(&window); // left share 100
    rightAnchored->setGeometry(350, 10, 40, 20);
    auto* stretching = new QWidget(&window); // width and height 100
    stretching->setGeometry(10, 40, 300, 200);
    auto* middle = new QWidget(&window); // left 50, top 50
    middle->setGeometry(180, 140, 40, 20);
    auto* fixedOne = new QWidget(&window); // all 0
    fixedOne->setGeometry(5, 5, 10, 10);

    CResizeCtrl rc;
    ASSERT_TRUE(rc.Create(&window, true, 100));
    ASSERT_TRUE(rc.Add(rightAnchored, 100, 0, 0, 0));
    ASSERT_TRUE(rc.Add(stretching, 0, 0, 100, 100));
    ASSERT_TRUE(rc.Add(middle, 50, 50, 0, 0));
    ASSERT_TRUE(rc.Add(fixedOne, 0, 0, 0, 0));
    rc.SetMinTrackSizeFromWindow();
    EXPECT_EQ(window.minimumSize(), QSize(400, 300));
    window.resize(100, 100); // cannot be made smaller than at that moment
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // Three 1-pixel widenings: the middle control moves 0, 1, 0.
    const int middleX[] = {180, 181, 181};
    for (int i = 0; i < 3; ++i) {
        rc.Layout(401 + i, 300);
        EXPECT_EQ(middle->x(), middleX[i]) << i;
        EXPECT_EQ(rightAnchored->x(), 351 + i);
        EXPECT_EQ(stretching->width(), 301 + i);
    }
    EXPECT_EQ(rc.LastSize(), QSize(403, 300));
    // The same size again changes nothing.
    const QRect before = middle->geometry();
    rc.Layout(403, 300);
    EXPECT_EQ(middle->geometry(), before);

    rc.Layout(503, 400);
    EXPECT_EQ(stretching->geometry(), QRect(10, 40, 403, 300));
    EXPECT_EQ(middle->pos(), QPoint(231, 190)); // 181 + 50 (+ carried half), 140 + 50
    EXPECT_EQ(fixedOne->geometry(), QRect(5, 5, 10, 10));

    // Shrink far below: the stretching control stays at width 0 and gets the pixels back first.
    rc.Layout(50, 400);
    EXPECT_EQ(stretching->width(), 0);
    rc.Layout(453, 400); // 403 pixels back: exactly the lost 50 + 403 - 453... all of them
    EXPECT_EQ(stretching->width(), 353);
    rc.Layout(503, 400);
    EXPECT_EQ(stretching->width(), 403);
    EXPECT_EQ(fixedOne->geometry(), QRect(5, 5, 10, 10));
}

TEST(ResizeCtrl, FollowsTheWindowWhileEnabledOnly) {
    QWidget window;
    window.resize(200, 100);
    auto* child = new QWidget(&window);
    child->setGeometry(0, 0, 100, 50);
    CResizeCtrl rc;
    ASSERT_TRUE(rc.Create(&window, false, 100));
    ASSERT_TRUE(rc.Add(child, 0, 0, 100, 0));
    window.resize(220, 100); // not enabled: nothing happens
    EXPECT_EQ(child->width(), 100);
    ASSERT_TRUE(rc.Enable(true));
    EXPECT_FALSE(rc.Enable(true)); // no change of state
    window.show();
    window.resize(260, 100);
    EXPECT_EQ(child->width(), 140);
    ASSERT_TRUE(rc.Enable(false));
    window.resize(300, 100);
    EXPECT_EQ(child->width(), 140);
}

TEST(ResizeCtrl, ControllerOutlivingItsWindowIsHarmless) {
    auto rc = std::make_unique<CResizeCtrl>();
    {
        QWidget window;
        auto* child = new QWidget(&window);
        ASSERT_TRUE(rc->Create(&window, true, 100));
        ASSERT_TRUE(rc->Add(child, 0, 0, 100, 100));
    }
    EXPECT_FALSE(rc->IsEnabled());
    rc->Layout(500, 500); // the control is gone: skipped
    rc.reset();
}
