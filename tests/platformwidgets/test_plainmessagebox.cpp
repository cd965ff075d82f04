// The platform's plain message box behind the report seam: what it shows for the box's flags,
// what it answers, and that the libraries above the base see their widget libraries loaded.
#include "platform/report.h"
#include "platform/widgets/plainmessagebox.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Answers the first plain box shown while it lives with `button`, and keeps what it showed.
class PlainBoxAnswerer {
public:
    // A modal box holds the test inside its own event loop, so the click has to come from a timer
    // that fires within that loop. Create the answerer before opening the box. The slot captures
    // this object's address, so the object must stay where it is.
    explicit PlainBoxAnswerer(QMessageBox::StandardButton button) {
        QObject::connect(&m_poll, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box that is not up yet is left for the next tick, 5 ms later. Once one box has
            // been seen, later ticks do nothing, so each box needs an answerer of its own.
            if (!box || !box->isVisible() || seen) return;
            seen = true;
            // Everything is copied out before the click, since the click ends the box and the
            // caller may then destroy it.
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            // A button the box does not have comes back as null, and nothing is clicked.
            if (QAbstractButton* b = box->button(button)) b->click();
        });
        m_poll.start(5);
    }
    // The fields below hold plain defaults until this is true, which is why the tests assert it
    // before they compare them.
    bool seen = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;

private:
    QTimer m_poll;
};
} // namespace

TEST(PlainMessageBox, ShowsTheFlagsButtonsAndIconAndAnswersTheButtonChosen) {
    // The button clicked and the answer returned are separate columns, because the box speaks in
    // Qt's buttons and its caller expects the ID values.
    struct Case {
        unsigned flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton chosen;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information,
         QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
         QMessageBox::Yes, IDYES},
        {MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Warning, QMessageBox::No, IDNO},
        {MB_RETRYCANCEL | MB_ICONERROR, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Critical,
         QMessageBox::Retry, IDRETRY},
    };
    const QString caption = QStringLiteral("Pintavo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        PlainBoxAnswerer answerer(c.chosen);
        EXPECT_EQ(PlainMessageBox(QStringLiteral("The plan was saved."), &caption, c.flags), c.answer);
        ASSERT_TRUE(answerer.seen);
        EXPECT_EQ(answerer.text, QStringLiteral("The plan was saved."));
        EXPECT_EQ(answerer.title, caption);
        // The whole set is compared, so an extra button fails as surely as a missing one.
        EXPECT_EQ(answerer.buttons, c.buttons);
        EXPECT_EQ(answerer.icon, c.icon);
    }
}

TEST(PlainMessageBox, StandsBehindTheReportSeamOnceInstalled) {
    // The program's own handler is asked before the platform's, so it has to go for the plain box
    // to be reached. Both old handlers are kept and put back at the end.
    const MessageBoxHandler program = SetMessageBoxHandler(nullptr);
    const MessageBoxHandler platform = SetPlatformMessageBoxHandler(nullptr);
    InstallPlainMessageBox();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Main window"));
    window.show();
    QApplication::setActiveWindow(&window);
    {
        // No caption given: the box takes the active window's title.
        PlainBoxAnswerer answerer(QMessageBox::No);
        EXPECT_EQ(ProgramMessageBox(QStringLiteral("Replace it?"), MB_YESNO), IDNO);
        ASSERT_TRUE(answerer.seen);
        EXPECT_EQ(answerer.text, QStringLiteral("Replace it?"));
        EXPECT_EQ(answerer.title, QStringLiteral("Main window"));
    }
    {
        PlainBoxAnswerer answerer(QMessageBox::Ok);
        // MB_ICONHAND carries no button bits, and MB_OK is zero, so this is a box with OK alone.
        EXPECT_EQ(SystemMessageBox(QStringLiteral("Can not allocate enough memory"), nullptr, MB_ICONHAND),
                  IDOK);
        EXPECT_TRUE(answerer.seen);
    }
    SetPlatformMessageBoxHandler(platform);
    SetMessageBoxHandler(program);
}

// The check the tests of the libraries without widgets make sees widget libraries where they are.
TEST(WidgetLibraries, AreSeenInAProcessThatLinksThem) {
    const QStringList loaded = LoadedWidgetLibraries();
    // Finding none would mean that the listing misses a library this process surely uses, and then
    // an empty list elsewhere would prove nothing.
    EXPECT_TRUE(loaded.filter(QStringLiteral("libQt6Widgets.so")).size() == 1)
        << loaded.join(' ').toStdString();
}
