// The progress dialog: centring, refresh from the controller's state, cancel, and a transfer
// that keeps the program's windows alive while it blocks the GUI thread.
#include "../common/testutil.h"
#include "../servicecore/scriptedpeer.h"
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/serverclient.h"
#include "service/progressdlg.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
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

namespace {

// The lines as one text, readable in a failure.
std::string Lines(const QStringList& lines) {
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// What the three lines of each progress dialog hold when it is first painted (a line elided to its
// width holds its whole text in its tooltip).
class FirstPaints : public QObject {
public:
    std::vector<QStringList> lines;
    void Watch(QWidget* dialog) {
        dialog->installEventFilter(this);
        m_waiting.push_back(dialog);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto it = std::find(m_waiting.begin(), m_waiting.end(), watched);
        if (event->type() == QEvent::Paint && it != m_waiting.end()) {
            QStringList texts;
            for (int id : {1290, 1291, 1292}) {
                const QLabel* line = DlgItemAs<QLabel>(static_cast<QWidget*>(watched), id);
                texts << (line->toolTip().isEmpty() ? line->text() : line->toolTip());
            }
            lines.push_back(texts);
            m_waiting.erase(it);
        }
        return false;
    }

private:
    std::vector<QObject*> m_waiting;
};

// An order with `upload` as its photograph; its job number, or -1.
int32_t SendOrder(CServerClient& client, const QString& upload) {
    if (!client.SendCommand(CMD_SEND_ORDER)) return -1;
    for (const char* text : {"Street 1", "00100", "Town", "a@b.fi", "Country", "jpg"})
        client.SendWideString(QString::fromLatin1(text));
    client.SendInt(kNoShopId);
    client.SendInt(0);
    client.SendInt(300);
    if (client.SendOrderFile(upload) != 0) return -1;
    const int32_t job = client.ReceiveInt();
    client.ReceiveString();
    return client.Failed() ? -1 : job;
}

} // namespace

TEST(ProgressDialog, AReceiveShowsItsOwnFileAndSizeFromItsFirstPaint) {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_TOTAL_OF"), QStringLiteral("Total of"));
    SetStringForTesting(QStringLiteral("IDS_BYTES"), QStringLiteral("Bytes"));
    QTemporaryDir state, samples;
    WriteAll(samples.filePath(QStringLiteral("room.jpg")), QByteArray(3000, 'p'));
    WriteAll(samples.filePath(QStringLiteral("room.msk")), QByteArray(500, 'm'));
    devserver::Options opt;
    opt.stateDir = state.path();
    opt.samplesDir = samples.path();
    devserver::DevServer server(opt);
    ASSERT_TRUE(server.Start());
    QByteArray photo;
    ASSERT_TRUE(EncodeJpeg(Dib(40, 30, 0x80), 90, photo).ok);
    const QString upload = folder.File(QStringLiteral("temp1.jpg"));
    WriteAll(upload, photo);

    QWidget window;
    window.resize(1000, 700);
    window.show();
    CServerClient client;
    InstallProgressDialog(client, &window);
    client.markReceived = [](int32_t) { return true; };
    // Each change of the dialog's state is drawn at once, as when every pump finds its time due.
    int64_t now = 0;
    client.Progress().clock = [&now] { return now += 1000; };
    FirstPaints first;
    const auto makeDialog = client.Progress().viewFactory;
    client.Progress().viewFactory = [&](CProgressController& c, void* parent) {
        auto view = makeDialog(c, parent);
        first.Watch(dynamic_cast<QWidget*>(view.get()));
        return view;
    };
    ASSERT_EQ(client.Connect(server.Port(), QStringLiteral("127.0.0.1"), &window), 1);

    // Each receive follows an upload, whose dialog showed the upload file and its total.
    const struct {
        const char* name;
        std::function<void(int32_t job)> receive;
        std::function<QStringList(int32_t job)> shown;
    } cases[] = {
        {"a finished photograph", [&](int32_t job) { client.FetchImage(job, QDateTime::currentDateTime()); },
         [&](int32_t job) {
             const qint64 mask = QFileInfo(state.filePath(QStringLiteral("orders/%1.msk").arg(job))).size();
             return QStringList{QStringLiteral("%1.jpg: %2 Bytes").arg(job).arg(photo.size()),
                                ProgressTotalText(photo.size() + mask), QString()};
         }},
        {"a sample", [&](int32_t) { client.GetSample(QStringLiteral("room.jpg")); },
         [](int32_t) {
             return QStringList{QStringLiteral("room.jpg: 3000 Bytes"), ProgressTotalText(3500), QString()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first.lines.clear();
        const int32_t job = SendOrder(client, upload);
        ASSERT_GT(job, 0);
        c.receive(job);
        ASSERT_EQ(first.lines.size(), 2u) << "a dialog was not painted";
        EXPECT_EQ(Lines(first.lines[0]),
                  Lines({QStringLiteral("%1: %2 Bytes").arg(upload).arg(photo.size()).left(kProgressTextMax),
                         ProgressTotalText(photo.size()), QString()}));
        EXPECT_EQ(Lines(first.lines[1]), Lines(c.shown(job)));
    }
    client.Disconnect();
    server.Stop();
    ClearStringTable();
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
