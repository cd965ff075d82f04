// The progress dialog: centring, refresh from the controller's state, cancel, and a transfer
// that keeps the program's windows alive while it blocks the GUI thread.
#include "../common/testutil.h"
#include "../servicecore/scriptedpeer.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/serverclient.h"
#include "service/progressdlg.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

using namespace service;

TEST(ProgressDialog, CentredOverTheParentOnlyWhenItIsLargerBothWays) {
    const QRect dialog(0, 0, 324, 266);
    const QRect desktop(0, 0, 1280, 800);
    const struct {
        QRect parent;
        QPoint expected;
    } cases[] = {
        {QRect(100, 50, 800, 600), QPoint(100 + 400 - 162, 50 + 300 - 133)},
        {QRect(100, 50, 300, 600), QPoint(640 - 162, 400 - 133)}, // narrower
        {QRect(100, 50, 800, 266), QPoint(640 - 162, 400 - 133)}, // as tall, not taller
        {QRect(), QPoint(640 - 162, 400 - 133)},                  // no parent
        {QRect(0, 0, 325, 267), QPoint(162 - 162, 133 - 133)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredDialogPosition(dialog, c.parent, desktop), c.expected) << c.parent.width();
}

TEST(ProgressDialog, RefreshShowsTheStateAndCancelLeavesAnEmptyDialog) {
    CProgressController controller;
    controller.viewFactory = [](CProgressController& c, void*) {
        return std::make_unique<CProgressDlg>(c, nullptr);
    };
    int64_t now = 0;
    controller.clock = [&] { return now; };
    controller.Initialise(nullptr);
    controller.Start();
    auto* dlg = dynamic_cast<CProgressDlg*>(controller.View());
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->isVisible());
    now += 100;
    controller.SetShowCancel(true);
    controller.SetShowBar1(true);
    controller.SetBar1Range(1000);
    controller.SetBar1Pos(250);
    controller.SetTitle(QStringLiteral("Transferring"));
    controller.SetLine(0, QString(150, QLatin1Char('w')));
    controller.SetVisible(true);
    now += 100;
    controller.PumpMessages();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Transferring"));
    auto* bar1 = DlgItemAs<QProgressBar>(dlg, 1289);
    auto* bar2 = DlgItemAs<QProgressBar>(dlg, 1293);
    auto* cancel = DlgItemAs<QPushButton>(dlg, 2);
    auto* line0 = DlgItemAs<QLabel>(dlg, 1290);
    EXPECT_TRUE(bar1->isVisible());
    EXPECT_FALSE(bar2->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(bar1->maximum(), 1000);
    EXPECT_EQ(bar1->value(), 250);
    // The line is cut to 100 characters, then elided to the dialog's width with a tooltip.
    EXPECT_TRUE(line0->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(line0->toolTip(), QString(100, QLatin1Char('w')));
    EXPECT_LE(line0->fontMetrics().horizontalAdvance(line0->text()), line0->width());

    // A change of position only: stored now, shown at the next pump.
    now += 10;
    controller.SetBar1Pos(600);
    EXPECT_EQ(bar1->value(), 250);
    now += 50;
    controller.PumpMessages();
    EXPECT_EQ(bar1->value(), 600);

    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_TRUE(controller.IsCancelled());
    EXPECT_TRUE(dlg->isVisible()); // stays until the transfer side stops
    EXPECT_FALSE(bar1->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(line0->text(), QString());
    // No refresh after a cancel.
    controller.SetLine(0, QStringLiteral("late"));
    now += 100;
    controller.PumpMessages();
    EXPECT_EQ(line0->text(), QString());
    controller.Stop();
    controller.End();
    EXPECT_EQ(controller.View(), nullptr);
}

namespace {

// The server side of a long transfer: the file in 64 KiB pieces with a short pause between them.
ScriptedPeer::Script SlowFile(size_t bytes, int pauseMs) {
    return [bytes, pauseMs](ScriptedPeer& p) {
        p.Handshake();
        const std::string piece(64 * 1024, 'p');
        for (size_t sent = 0; sent < bytes; sent += piece.size()) {
            p.Write(piece.substr(0, std::min(piece.size(), bytes - sent)));
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    };
}

} // namespace

TEST(ProgressDialog, TransferKeepsTheWindowAliveAndCancelLeavesNoFile) {
    ScopedProgramFolder folder;
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_TOTAL_OF"), QStringLiteral("Total of"));
    const int32_t total = 20 * 1024 * 1024;
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole");
        ScriptedPeer peer(SlowFile(size_t(total), 3));
        QWidget window;
        window.resize(1000, 700);
        window.show();
        CServerClient client;
        InstallProgressDialog(client, &window);
        ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1"), &window), 1);

        // The main window's 20 ms timer and what it sees of the dialog. Counted in events, not
        // milliseconds: the timer fires only while the transfer lets the window's events through.
        int ticks = 0, ticksAtCancel = -1;
        std::set<int> barValues;
        bool dialogShown = false;
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            if (auto* dlg = dynamic_cast<CProgressDlg*>(client.Progress().View())) {
                dialogShown = dialogShown || dlg->isVisible();
                if (auto* bar = DlgItemAs<QProgressBar>(dlg, 1289)) barValues.insert(bar->value());
                // The user cancels once the bar has moved a few times.
                if (cancel && ticksAtCancel < 0 && barValues.size() >= 3) {
                    ticksAtCancel = ticks;
                    QTest::keyClick(dlg, Qt::Key_Escape);
                }
            }
        });
        tick.start();

        const QString target = folder.File(cancel ? QStringLiteral("Download/cancelled.jpg")
                                                  : QStringLiteral("Download/big.jpg"));
        client.StartProgress();
        client.Progress().SetBar1Range(total);
        const int result = client.ReceiveFile(target, total);
        client.StopProgress();
        tick.stop();

        EXPECT_EQ(result == 0, !cancel);
        EXPECT_EQ(QFile::exists(target), !cancel);
        if (!cancel) {
            EXPECT_EQ(QFileInfo(target).size(), total);
            // The peer pauses after each of its 320 pieces, so the transfer spans many pumps.
            EXPECT_GE(ticks, 10);
            EXPECT_GE(barValues.size(), 5u);
        } else {
            ASSERT_GE(ticksAtCancel, 0);
            // The transfer ended at the cancel, not after the rest of the file.
            EXPECT_LE(ticks - ticksAtCancel, 3);
            EXPECT_TRUE(client.Cancelled());
        }
        EXPECT_TRUE(dialogShown);
        EXPECT_EQ(QDir(folder.File(QStringLiteral("Download"))).entryList(QDir::Files | QDir::Hidden).size(),
                  1);
        client.Disconnect();
    }
}

TEST(ProgressDialog, CancelAndTitleFitInEveryLanguage) {
    SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
    for (const LanguageInfo& language : Languages()) {
        SCOPED_TRACE(language.code);
        ASSERT_TRUE(WriteSettingInt(QStringLiteral("SelectedLanguage"), language.settingValue));
        LoadStringTable();
        CProgressController controller;
        CProgressDlg dlg(controller, nullptr);
        auto* cancel = DlgItemAs<QPushButton>(&dlg, 2);
        ASSERT_NE(cancel, nullptr);
        EXPECT_NE(cancel->text(), QStringLiteral("IDS_CANCEL"));
        EXPECT_LE(cancel->sizeHint().width(), cancel->width());
        auto* line = DlgItemAs<QLabel>(&dlg, 1291);
        const QString total = ProgressRunningText(999999, true, 99999.9);
        EXPECT_LE(line->fontMetrics().horizontalAdvance(total), line->width()) << total.toStdString();
    }
    ClearStringTable();
}
