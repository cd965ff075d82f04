// The markup message box: sizes, button texts from the language table, the
// answer, Escape and the close box, captions, and the program's report seam.
#include "platform/openexternal.h"
#include "platform/report.h"
#include "platform/stringtable.h"
#include "platform/syscolors.h"
#include "platform/widgets/messagebeep.h"
#include "ui/htmlmessagebox.h"
#include "ui/reportwindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// The string table, the beep handler and the report handlers are global to the program, so the
// fixture sets them up for each test and clears them after it.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStringTable();
        SetStringForTesting(QStringLiteral("IDS_OK"), QStringLiteral("OK"));
        SetStringForTesting(QStringLiteral("IDS_YES"), QStringLiteral("Yes"));
        SetStringForTesting(QStringLiteral("IDS_NO"), QStringLiteral("No"));
        SetStringForTesting(QStringLiteral("IDS_CANCEL"), QStringLiteral("Cancel"));
        // Records the icon instead of sounding it. The handler holds this, so TearDown has to
        // remove it before the fixture is destroyed.
        SetBeepHandler([this](unsigned icon) { beeps.push_back(icon); });
    }
    void TearDown() override {
        SetBeepHandler(nullptr);
        ClearStringTable();
        // Some tests call InstallReportWindows; clearing the handlers keeps its effect from
        // reaching later tests.
        SetMessageBoxHandler(nullptr);
        SetNoticeHandler(nullptr);
    }
    std::vector<unsigned> beeps;
};

HtmlMessageBoxParams Params(const QString& text, unsigned flags, const QString& caption = QString()) {
    // The parameters hold pointers, so the strings are static to outlive this call. The next call
    // overwrites both, which changes what earlier parameters point to: build each box before
    // asking for the next set.
    static QString t, c;
    t = text;
    c = caption;
    HtmlMessageBoxParams p;
    p.text = &t;
    p.caption = &c;
    p.flags = flags;
    return p;
}

// Runs `show` while `act` is applied to the box once it is on screen; returns what show returned.
int WhileShown(const std::function<int()>& show, const std::function<void(CHtmlMessageBoxDialog*)>& act) {
    // show blocks in the modal loop of the box, so the timer is what gets act to run meanwhile.
    // act has to end the box, or show never returns.
    QTimer poll;
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CHtmlMessageBoxDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || done) return;
        // Set before act runs, because act may let events through and a second tick must not apply
        // it again.
        done = true;
        act(box);
    });
    poll.start(5);
    const int result = show();
    // Fails when show came back without a box ever being seen.
    EXPECT_TRUE(done);
    return result;
}

void PressKey(QWidget* w, int key) {
    // Only the press is sent, straight to w and handled before this returns, so the test need not
    // set the focus first.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST_F(MessageBoxTest, EmptyTextIsOnlyTheButtonRow) {
    CHtmlMessageBoxDialog box(Params(QString(), MB_OK), nullptr);
    EXPECT_EQ(box.MessageBandHeight(), 0);
    EXPECT_EQ(box.ButtonWidth(), 80);
    EXPECT_GE(box.ButtonHeight(), 23);
    // No text means no margin above the buttons either: 11 + 80 + 11 = 102 wide, and the row with
    // 11 px below it.
    EXPECT_EQ(box.size(), QSize(11 + 80 + 11, box.ButtonHeight() + 11));
    EXPECT_EQ(box.Button(IDOK)->geometry(), QRect(11, 0, 80, box.ButtonHeight()));
}

TEST_F(MessageBoxTest, SizeFollowsTheMeasuredText) {
    struct Case {
        QString text;
        bool wide;
    };
    const Case cases[] = {
        {QStringLiteral("Saved."), false},
        {QStringLiteral("A much longer message that needs a wide box ") + QString(40, u'x'), true}};
    for (const Case& c : cases) {
        CHtmlMessageBoxDialog box(Params(c.text, MB_YESNO), nullptr);
        CHtmlTextRenderer measure;
        const QSize text = measure.Layout(c.text);
        // Left margin plus two buttons with 11 px after each: 11 + 2 x 91 = 193 at the least width
        // of 80. The box takes the larger of this and the text with its 28 px of margins.
        const int buttons = 11 + 2 * (box.ButtonWidth() + 11);
        EXPECT_EQ(box.MessageBandHeight(), text.height() + 28) << c.text;
        EXPECT_EQ(box.width(), std::max(text.width() + 28, buttons)) << c.text;
        EXPECT_EQ(box.height(), text.height() + 28 + box.ButtonHeight() + 11) << c.text;
        // Makes sure each case really reaches its own side of the maximum.
        EXPECT_EQ(box.width() > buttons, c.wide) << c.text;
        // The row is centred and the buttons sit 11 px above the bottom.
        const QRect yes = box.Button(IDYES)->geometry(), no = box.Button(IDNO)->geometry();
        // The gap after the last button does not count for centring: with 80 px buttons, (193 -
        // 171) / 2 = 11.
        EXPECT_EQ(yes.left(), (box.width() - (2 * (box.ButtonWidth() + 11) - 11)) / 2) << c.text;
        EXPECT_EQ(no.left(), yes.left() + box.ButtonWidth() + 11);
        EXPECT_EQ(yes.bottom() + 1, box.height() - 11);
    }
}

TEST_F(MessageBoxTest, IconIsPutBesideTheTextInATable) {
    CHtmlMessageBoxDialog plain(Params(QStringLiteral("x"), MB_YESNO), nullptr);
    EXPECT_EQ(plain.MessageMarkup(), QStringLiteral("x"));
    CHtmlMessageBoxDialog stop(Params(QStringLiteral("x"), MB_YESNO | MB_ICONHAND), nullptr);
    // The icon travels inside the markup as a handle in hex, and the renderer finds the picture
    // under that handle, so it has to be registered there as well.
    EXPECT_EQ(stop.MessageMarkup(),
              QStringLiteral("<table cellpadding=5><tr><td width=32><icon handle=0x%1></td>"
                             "<td>x</td></tr></table>")
                  .arg(CHtmlMessageBoxDialog::IconHandle(MB_ICONHAND), 0, 16));
    EXPECT_FALSE(CHtmlTextRenderer::RegisteredImage(CHtmlMessageBoxDialog::IconHandle(MB_ICONHAND)).isNull());
    EXPECT_NE(CHtmlMessageBoxDialog::IconHandle(MB_ICONHAND),
              CHtmlMessageBoxDialog::IconHandle(MB_ICONEXCLAMATION));
    // The icon cell makes the band at least as tall as the icon with its padding.
    EXPECT_GE(stop.MessageBandHeight(), 32 + 2 * 5 + 28);
    EXPECT_EQ(stop.DefaultIndex(), 0);
    EXPECT_TRUE(stop.Button(IDYES)->isDefault());
}

TEST_F(MessageBoxTest, ButtonTextsComeFromTheLanguageTable) {
    SetStringForTesting(QStringLiteral("IDS_YES"), QStringLiteral("Kyllä"));
    SetStringForTesting(QStringLiteral("IDS_NO"), QStringLiteral("Ei"));
    CHtmlMessageBoxDialog box(Params(QStringLiteral("?"), MB_YESNO | MB_DEFBUTTON2), nullptr);
    // Buttons are listed from left to right, so the second one, chosen by MB_DEFBUTTON2, is No.
    ASSERT_EQ(box.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(box.Button(IDYES)->text(), QStringLiteral("Kyllä"));
    EXPECT_EQ(box.Button(IDNO)->text(), QStringLiteral("Ei"));
    EXPECT_TRUE(box.Button(IDNO)->isDefault());

    // One long text widens every button alike.
    SetStringForTesting(QStringLiteral("IDS_NO"), QStringLiteral("No, keep the plan as it is"));
    CHtmlMessageBoxDialog wide(Params(QStringLiteral("?"), MB_YESNO), nullptr);
    EXPECT_GT(wide.ButtonWidth(), 80);
    EXPECT_EQ(wide.Button(IDYES)->width(), wide.Button(IDNO)->width());

    // A missing text shows its key.
    ClearStringTable();
    CHtmlMessageBoxDialog keys(Params(QStringLiteral("?"), MB_OKCANCEL), nullptr);
    EXPECT_EQ(keys.Button(IDOK)->text(), QStringLiteral("IDS_OK"));
    EXPECT_EQ(keys.Button(IDCANCEL)->text(), QStringLiteral("IDS_CANCEL"));
}

TEST_F(MessageBoxTest, AnswersWithThePressedButton) {
    // The id of the pressed button is the return value of Show, whether it was clicked or pressed
    // with Return.
    CHtmlMessageBox box;
    EXPECT_EQ(WhileShown([&] { return box.Show(QStringLiteral("Delete?"), nullptr, MB_YESNO); },
                         [](CHtmlMessageBoxDialog* d) { d->Button(IDNO)->click(); }),
              IDNO);
    EXPECT_EQ(WhileShown([&] { return box.Show(QStringLiteral("Delete?"), nullptr, MB_YESNO | MB_ICONHAND); },
                         [](CHtmlMessageBoxDialog* d) { PressKey(d->Button(IDYES), Qt::Key_Return); }),
              IDYES);
    EXPECT_EQ(WhileShown([&] { return box.Show(QStringLiteral("Saved"), nullptr, MB_OK); },
                         [](CHtmlMessageBoxDialog* d) { d->Button(IDOK)->click(); }),
              IDOK);
}

TEST_F(MessageBoxTest, EachBoxSoundsTheSoundOfItsIcon) {
    // One sound per box, as the system's message beep: the stop sound, the exclamation
    // sound, or the plain bell for a box without an icon.
    CHtmlMessageBox box;
    const unsigned flags[] = {MB_YESNO | MB_ICONHAND, MB_ICONEXCLAMATION, MB_OK};
    // done closes the box with a result of its own, which works for all three flag sets although
    // the first has no OK button.
    for (unsigned f : flags)
        WhileShown([&] { return box.Show(QStringLiteral("Note"), nullptr, f); },
                   [](CHtmlMessageBoxDialog* d) { d->done(IDOK); });
    // Only the icon part of the flags reaches the handler: MB_YESNO is left out, and no icon gives
    // 0.
    EXPECT_EQ(beeps, (std::vector<unsigned>{MB_ICONHAND, MB_ICONEXCLAMATION, 0}));
    EXPECT_STREQ(MessageSoundName(MB_ICONHAND), "dialog-error");
    EXPECT_STREQ(MessageSoundName(MB_ICONEXCLAMATION), "dialog-warning");
    EXPECT_STREQ(MessageSoundName(MB_YESNO), "");
}

TEST_F(MessageBoxTest, EscapeAndCloseBoxCancelOnlyWhereCancelMeansSomething) {
    CHtmlMessageBox box;
    // Escape and the close box answer IDCANCEL even though the box has only an OK button.
    EXPECT_EQ(WhileShown([&] { return box.Show(QStringLiteral("Note"), nullptr, MB_OK); },
                         [](CHtmlMessageBoxDialog* d) { PressKey(d, Qt::Key_Escape); }),
              IDCANCEL);
    EXPECT_EQ(WhileShown([&] { return box.Show(QStringLiteral("Note"), nullptr, MB_OK); },
                         [](CHtmlMessageBoxDialog* d) { d->close(); }),
              IDCANCEL);
    bool stayed = false;
    EXPECT_EQ(WhileShown([&] { return box.Show(QStringLiteral("Really?"), nullptr, MB_YESNO); },
                         [&stayed](CHtmlMessageBoxDialog* d) {
                             // With only yes and no there is nothing to cancel to, so the close
                             // button is gone and both attempts below are ignored. Visibility is
                             // noted after them, and No is clicked last because Show would
                             // otherwise not return.
                             EXPECT_FALSE(d->CancelAllowed());
                             EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
                             PressKey(d, Qt::Key_Escape);
                             d->close();
                             stayed = d->isVisible();
                             d->Button(IDNO)->click();
                         }),
              IDNO);
    EXPECT_TRUE(stayed);
}

TEST_F(MessageBoxTest, CaptionGivenBlankOrTakenFromTheActiveWindow) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("Pintavo - Kestora"));
    main.show();
    QApplication::setActiveWindow(&main);
    CHtmlMessageBox box;
    QString seen;
    auto grab = [&seen](CHtmlMessageBoxDialog* d) {
        seen = d->windowTitle();
        d->Button(IDOK)->click();
    };
    const QString blank = QStringLiteral(" ");
    // A caption of one blank is a real caption and is kept; a null pointer asks for the title of
    // the active window.
    WhileShown([&] { return box.Show(QStringLiteral("x"), &blank, MB_OK); }, grab);
    EXPECT_EQ(seen, blank);
    WhileShown(
        [&] {
            // Set again right before Show, since the previous box was the active window in
            // between.
            QApplication::setActiveWindow(&main);
            return box.Show(QStringLiteral("x"), nullptr, MB_OK);
        },
        grab);
    EXPECT_EQ(seen, QStringLiteral("Pintavo - Kestora"));
    const QString own = QStringLiteral("Order");
    WhileShown([&] { return box.Show(QStringLiteral("x"), &own, MB_OK); }, grab);
    EXPECT_EQ(seen, own);
}

TEST_F(MessageBoxTest, BackgroundIsFilledWithTheEffect) {
    HtmlMessageBoxParams p = Params(QStringLiteral("Grey"), MB_OK);
    p.background = HtmlMessageBoxArea{0, 0xD1D1D1, kNoColor, kNoColor};
    CHtmlMessageBoxDialog grey(p, nullptr);
    const QImage img = grey.grab().toImage();
    // 2, 2 lies in the margin, outside the text, so it shows the plain background.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0xD1, 0xD1, 0xD1));

    HtmlMessageBoxParams q = Params(QStringLiteral("Face"), MB_OK);
    CHtmlMessageBoxDialog face(q, nullptr); // effect -1: the button face
    EXPECT_EQ(face.grab().toImage().pixelColor(2, 2), ToQColor(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(MessageBoxTest, ProgramMessageBoxShowsPlainTextAsWritten) {
    InstallReportWindows();
    QString markup;
    const QString path = QStringLiteral("/home/anna/R&D/<2024>/talo.jpg");
    const int answer =
        WhileShown([&] { return ProgramMessageBox(path, MB_YESNO | MB_ICONEXCLAMATION); },
                   [&markup](CHtmlMessageBoxDialog* d) {
                       markup = d->MessageMarkup();
                       EXPECT_EQ(d->grab().toImage().pixelColor(3, 3), QColor(0xD1, 0xD1, 0xD1));
                       d->Button(IDYES)->click();
                   });
    EXPECT_EQ(answer, IDYES);
    // A part is searched for because the icon puts a table around the text. The path's ampersand
    // and brackets must arrive escaped, or the renderer could take them for markup.
    EXPECT_TRUE(markup.contains(QStringLiteral("R&amp;D/&lt;2024&gt;/talo.jpg")));
    // A b tag passes as markup, while a lone bracket or ampersand is escaped.
    EXPECT_EQ(ReportMarkup(QStringLiteral("<b>Saved</b>")), QStringLiteral("<b>Saved</b>"));
    EXPECT_EQ(ReportMarkup(QStringLiteral("a < b & c")), QStringLiteral("a &lt; b &amp; c"));
}

TEST_F(MessageBoxTest, LinkShowsTheHandAndOpensOnlyWebAddresses) {
    CHtmlMessageBoxDialog box(
        Params(QStringLiteral("Read <a href=\"https://www.example.com/help\">the help</a>."), MB_OK),
        nullptr);
    box.grab(); // one paint records where the link is
    ASSERT_EQ(box.Renderer().LinkAreas().size(), 1u);
    const QPoint over = box.Renderer().LinkAreas()[0].rect.center();
    auto move = [&box](const QPoint& p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(box.mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&box, &e);
    };
    move(over);
    EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box.Renderer().HoverLink(), 0);
    move(QPoint(2, 2));
    EXPECT_NE(box.cursor().shape(), Qt::PointingHandCursor);
    // -2 is the value for no link under the pointer; links count from 0.
    EXPECT_EQ(box.Renderer().HoverLink(), -2);

    std::vector<QUrl> opened;
    // Collects the address instead of starting a browser, and answers true for opened.
    SetOpenExternalHandler([&opened](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    // The press alone opens the link; no release is sent.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(over), QPointF(box.mapToGlobal(over)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    // TearDown does not clear this handler, which refers to a local vector, so it goes before the
    // ASSERT below, which could leave the test early.
    SetOpenExternalHandler(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.com/help")));
}

TEST_F(MessageBoxTest, ReportFromAnotherThreadIsShownByTheMainThread) {
    InstallReportWindows();
    std::atomic<bool> finished{false};
    int answer = 0;
    QThread* boxThread = nullptr;
    const int shown = WhileShown(
        [&] {
            std::thread worker([&] {
                const QString blank = QStringLiteral(" ");
                answer = ProgramMessageBox(QStringLiteral("Cancel sending?"), &blank, MB_YESNO | MB_ICONHAND);
                // Set after answer, so the main thread reads answer only when it is complete.
                finished = true;
            });
            // The worker is blocked in ProgramMessageBox until the main thread has shown the box
            // and got its answer, so this thread must keep handling events; joining at once would
            // wait forever. The box's modal loop runs inside processEvents, and the timer of
            // WhileShown fires there.
            while (!finished)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            worker.join();
            return answer;
        },
        [&boxThread](CHtmlMessageBoxDialog* d) {
            boxThread = d->thread();
            EXPECT_EQ(d->windowTitle(), QStringLiteral(" "));
            d->Button(IDYES)->click();
        });
    EXPECT_EQ(shown, IDYES);
    EXPECT_EQ(boxThread, qApp->thread());
}
