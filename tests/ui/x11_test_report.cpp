// On a real X server: a message with a table, an image, a link and bold text
// in the message box, and a notice that shows such a text as written, as a person
// sees them on the screen, and
// the keyboard focus staying put while notices slide. Screenshots are written
// to $PINTAVO_SCREENSHOT_DIR (or a folder under the temporary directory).
#include "platform/report.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"
#include "ui/htmlmessagebox.h"
#include "ui/notifypopup.h"
#include "ui/reportwindows.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString ShotDir() {
    QString dir = qEnvironmentVariable("PINTAVO_SCREENSHOT_DIR");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("pintavo-report-shots"));
    QDir().mkpath(dir);
    return dir;
}

int Count(const QImage& img, const std::function<bool(const QColor&)>& pred) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pred(QColor(img.pixel(x, y)))) ++n;
    return n;
}

bool IsLinkBlue(const QColor& c) {
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}
bool IsPictureRed(const QColor& c) {
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}
bool IsDark(const QColor& c) {
    return qGray(c.rgb()) < 60;
}

QString RichMessage(const QString& picture) {
    return QStringLiteral(
               "<b>Your order was sent.</b><br>"
               "<table border=1 cellpadding=4 bgcolor=#f4f4f4 bordercolorlight=white bordercolordark=gray>"
               "<tr><td><bmp file=\"%1\"></td><td><b>Job</b></td><td>10452</td></tr>"
               "<tr><td colspan=2>Delivery</td><td>3 days</td></tr></table>"
               "See <a href=\"https://www.example.com/orders\">your orders</a> for details.")
        .arg(picture);
}

} // namespace

TEST(ReportOnScreen, MessageBoxShowsRichTextAndANoticeItsTextAsWritten) {
    QTemporaryDir tmp;
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(230, 20, 20));
    const QString picturePath = tmp.filePath(QStringLiteral("house.png"));
    ASSERT_TRUE(picture.save(picturePath));
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_OK"), QStringLiteral("OK"));
    InstallReportWindows();

    QImage boxShot, boxOnScreen;
    bool boxSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CHtmlMessageBoxDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || boxSeen) return;
        boxSeen = true;
        // The X server shows the box some events after it was shown: that is waited for.
        WaitUntil([&] {
            const QRect g = box->geometry();
            boxOnScreen = box->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
            return Count(boxOnScreen, IsLinkBlue) > 30;
        });
        boxShot = box->grab().toImage();
        box->Button(IDOK)->click();
    });
    poll.start(20);
    const QString caption = QStringLiteral("Pintavo");
    EXPECT_EQ(ProgramMessageBox(RichMessage(picturePath), &caption, MB_OK | MB_ICONEXCLAMATION), IDOK);
    poll.stop();
    ASSERT_FALSE(boxShot.isNull());
    boxShot.save(QDir(ShotDir()).filePath(QStringLiteral("messagebox.png")));
    boxOnScreen.save(QDir(ShotDir()).filePath(QStringLiteral("messagebox-screen.png")));
    EXPECT_GT(Count(boxShot, IsLinkBlue), 30);
    EXPECT_GE(Count(boxShot, IsPictureRed), 24 * 16 - 4);
    EXPECT_GT(Count(boxShot, IsDark), 300);
    EXPECT_EQ(QColor(boxShot.pixel(2, boxShot.height() - 3)), QColor(0xD1, 0xD1, 0xD1));
    EXPECT_GT(Count(boxOnScreen, IsLinkBlue), 30); // what the X server shows, not only what we drew

    // A plain question with a path in it, as most of the program asks.
    QImage plainShot;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CHtmlMessageBoxDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !plainShot.isNull() || !box->Button(IDNO)) return;
        plainShot = box->grab().toImage();
        box->Button(IDNO)->click();
    });
    poll.start(20);
    SetStringForTesting(QStringLiteral("IDS_YES"), QStringLiteral("Yes"));
    SetStringForTesting(QStringLiteral("IDS_NO"), QStringLiteral("No"));
    const QString blank = QStringLiteral(" ");
    EXPECT_EQ(ProgramMessageBox(QStringLiteral("Delete the plan?\n/home/anna/R&D/<old>/plan 1.xml"), &blank,
                                MB_YESNO | MB_ICONHAND),
              IDNO);
    poll.stop();
    ASSERT_FALSE(plainShot.isNull());
    plainShot.save(QDir(ShotDir()).filePath(QStringLiteral("messagebox-plain.png")));
    EXPECT_GT(Count(plainShot, IsDark), 200);

    ShowNotice(QStringLiteral(
                   "<b>Order sent</b><br><table border=1><tr><td><bmp file=\"%1\"></td>"
                   "<td>Job <b>10452</b></td></tr></table><a href=\"https://www.example.com\">Details</a>")
                   .arg(picturePath));
    ASSERT_EQ(CNotifyPopup::OpenCount(), 1);
    CNotifyPopup* notice = CNotifyPopup::OpenPopups().back();
    // Up after 20 ticks of its timer, however long they take here.
    ASSERT_TRUE(WaitUntil([&] { return notice->CurrentRect().height() == 100; }));
    const QRect g = notice->geometry();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(g.x() + g.width(), work.x() + work.width() - 10);
    EXPECT_EQ(g.y() + g.height(), work.y() + work.height());
    // What the X server shows, once it shows the text.
    QImage shot;
    WaitUntil([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
        return Count(shot, IsDark) > 100;
    });
    shot.save(QDir(ShotDir()).filePath(QStringLiteral("notice.png")));
    // Tags are characters in a notice: black text, no link and no picture.
    EXPECT_EQ(Count(shot, IsLinkBlue), 0);
    EXPECT_EQ(Count(shot, IsPictureRed), 0);
    EXPECT_GT(Count(shot, IsDark), 100);
    notice->StopTimer();
    while (notice->Tick()) {
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessageBoxHandler(nullptr);
    SetNoticeHandler(nullptr);
}

TEST(ReportOnScreen, TypingGoesOnWhileNoticesSlide) {
    InstallReportWindows();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Typing"));
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.resize(300, 80);
    window.show();
    window.activateWindow();
    edit->setFocus();
    WaitUntil([&] { return QApplication::focusWidget() == edit; });
    ASSERT_EQ(QApplication::focusWidget(), edit);

    for (int i = 0; i < 3; ++i)
        ShowNotice(QStringLiteral("Notice %1").arg(i));
    const auto popups = CNotifyPopup::OpenPopups();
    ASSERT_EQ(popups.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const QRect r = popups[size_t(i)]->CurrentRect();
        EXPECT_EQ(r.x() + r.width(),
                  QGuiApplication::primaryScreen()->availableGeometry().right() + 1 - 10 - 10 * i);
    }
    // Every step of the slide, until all three are up, leaves the focus and the active window.
    auto allUp = [&popups] {
        return std::all_of(popups.begin(), popups.end(),
                           [](CNotifyPopup* p) { return p->CurrentRect().height() == 100; });
    };
    for (int step = 0; !allUp(); ++step) {
        ASSERT_LT(step, kEventWaitMs / CNotifyPopup::kTickMs) << "the notices never came up";
        RunTimersDueWithin(CNotifyPopup::kTickMs);
        ASSERT_EQ(QApplication::focusWidget(), edit) << step;
        ASSERT_EQ(QApplication::activeWindow(), &window) << step;
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(QApplication::focusWidget(), &key);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    for (CNotifyPopup* p : CNotifyPopup::OpenPopups()) {
        p->StopTimer();
        while (p->Tick()) {
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CNotifyPopup::OpenCount(), 0);
    SetMessageBoxHandler(nullptr);
    SetNoticeHandler(nullptr);
}
