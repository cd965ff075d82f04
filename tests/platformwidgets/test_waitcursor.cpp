// The wait cursor of a scope: shown while it lives, the cursor before it back at its end or at
// Restore, never taken down twice.
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The shape the application's cursor has now; Qt::ArrowCursor stands for none set.
Qt::CursorShape Shown() {
    const QCursor* c = QApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

TEST(WaitCursor, ShownForItsScopeAndNested) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
        {
            WaitCursor inner;
            EXPECT_EQ(Shown(), Qt::WaitCursor);
        }
        EXPECT_EQ(Shown(), Qt::WaitCursor) << "the outer one still works";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Restore puts the cursor before it back at once, and the end of the scope then takes nothing
// more: a cursor set outside stays.
TEST(WaitCursor, RestoreEndsItOnce) {
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        WaitCursor wait;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
        wait.Restore();
        EXPECT_EQ(Shown(), Qt::CrossCursor);
        wait.Restore();
        EXPECT_EQ(Shown(), Qt::CrossCursor);
    }
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
