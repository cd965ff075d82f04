// The client's waits and lost connections against the development server: a wait without the
// progress dialog (no Cancel) ends at its total limit however the server trickles its reply, a
// wait with the dialog keeps its idle limit and Cancel, a connection that went away is made
// again once without a word, and every failure is told by its cause.
#include "platform/stringtable.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace service;
using devserver::Fault;

namespace {

// The injected total limit of waits without a dialog, and the file's idle limit; the idle limit
// of integers and strings is far above it, so only the total limit can end a trickle in time.
constexpr int kLimitMs = 2000;
constexpr int kIdleMs = 20000;
// The server's trickle: one byte every so often, well inside every idle limit.
constexpr int kTrickleMs = 300;
// A failure is due within the limits plus this.
constexpr int kMarginMs = 5000;

const struct {
    const char* key;
    const char* text;
} kTexts[] = {
    {"IDS_NO_SERVER", "No service."},        {"IDS_SERVICE_TIMEOUT", "Timed out."},
    {"IDS_SERVICE_REFUSED", "Refused."},     {"IDS_SERVICE_RESET", "Reset."},
    {"IDS_SERVICE_CLOSED", "Closed."},       {"IDS_DOWNLOAD_CUT", "Cut off."},
    {"IDS_SERVICE_BAD_REPLY", "Bad reply."},
};

struct Waits : ::testing::Test {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    QTemporaryDir samples, updates, state;
    std::unique_ptr<devserver::DevServer> server;
    CServerClient client;

    void SetUp() override {
        ClearStringTable();
        for (const auto& t : kTexts)
            SetStringForTesting(QString::fromLatin1(t.key), QString::fromLatin1(t.text));
        // A thumbnail of 100 bytes: whole in half a minute at the trickle, so only a limit ends
        // it sooner. A sample whose photograph and mask fill many pieces.
        WriteAll(samples.filePath(QStringLiteral("tiny.tbn")), QByteArray(100, 't'));
        WriteAll(samples.filePath(QStringLiteral("big.jpg")), QByteArray(200000, 'p'));
        WriteAll(samples.filePath(QStringLiteral("big.msk")), QByteArray(50000, 'm'));
        WriteAll(updates.filePath(QStringLiteral("Help/help.zip")), QByteArray(5000, 'h'));
        WriteAll(updates.filePath(QStringLiteral("Database/a.zip")), QByteArray(3000, 'a'));
        WriteAll(updates.filePath(QStringLiteral("Database/b.zip")), QByteArray(3000, 'b'));
        StartServer({});
    }
    void TearDown() override {
        client.Disconnect();
        if (server) server->Stop();
    }
    void StartServer(const std::function<void(devserver::Options&)>& tune) {
        devserver::Options opt;
        opt.samplesDir = samples.path();
        opt.updatesDir = updates.path();
        opt.stateDir = state.path();
        opt.trickleMs = kTrickleMs;
        opt.stallMs = 60000;
        if (tune) tune(opt);
        if (server) server->Stop();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
    }
    void Limits(int ioMs, int fileMs, int totalMs) {
        client.Socket().ioTimeoutMs = ioMs;
        client.Socket().fileIdleTimeoutMs = fileMs;
        client.Socket().replyLimitMs = totalMs;
    }
    QStringList BoxTexts() const {
        QStringList out;
        for (const auto& b : reports.boxes)
            out << b.text;
        return out;
    }
    QStringList Left() const {
        QStringList out;
        for (const QString& sub :
             {QStringLiteral("Samples"), QStringLiteral("Help"), QStringLiteral("DataBase")})
            for (const QString& f : QDir(folder.File(sub)).entryList(QDir::Files | QDir::Hidden))
                out << sub + QLatin1Char('/') + f;
        return out;
    }
};

bool Prices(CServerClient& c) {
    ServicePrices p;
    return c.GetPrices(p) == 1;
}

} // namespace

TEST_F(Waits, AWaitWithoutTheDialogEndsAtItsLimitHoweverTheServerTrickles) {
    const struct {
        const char* name;
        int command;
        int trickleMs;
        std::function<bool(CServerClient&)> run;
    } cases[] = {
        {"prices", CMD_GET_PRICES, kTrickleMs, Prices},
        // Its reply is one integer: four bytes of a slower trickle outlast the limit.
        {"pay code check", CMD_CHECK_PAY_CODE, kLimitMs / 2,
         [](CServerClient& c) { return c.CheckPayCode(0, QStringLiteral("KSR-1000")) == 0; }},
        // The server's versions equal the local ones: nothing would be asked.
        {"version check", CMD_CHECK_VERSIONS, kTrickleMs,
         [](CServerClient& c) {
             c.localVersions = [] { return UpdateVersions{1000, 1000, 1000}; };
             return c.CheckUpdates() == 1;
         }},
        // The size comes within the limit; the bytes of the file are what trickles past it.
        {"thumbnail", CMD_GET_SAMPLE_THUMB, kTrickleMs,
         [this](CServerClient& c) {
             return c.GetSampleThumb(folder.File(QStringLiteral("Samples/tiny.jpg"))) == 1;
         }},
        // The greeting of a new connection; Connect tells nothing itself.
        {"handshake", devserver::kHandshake, kTrickleMs,
         [this](CServerClient& c) { return c.Connect(server->Port(), QStringLiteral("127.0.0.1")) == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer([&](devserver::Options& o) { o.trickleMs = c.trickleMs; });
        reports.boxes.clear();
        Limits(kIdleMs, kLimitMs, kLimitMs);
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        server->SetFault(Fault::Trickle, c.command);
        if (c.command != devserver::kHandshake) {
            ASSERT_EQ(client.Reconnect(), 0);
        }
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(c.run(client));
        const qint64 spent = timer.elapsed();
        // The thumbnail's bytes share the limit of its size.
        EXPECT_GE(spent, kLimitMs - 10);
        EXPECT_LT(spent, kLimitMs + kMarginMs);
        EXPECT_EQ(client.LastFailure(), ServiceFailure::TimedOut);
        const QStringList expected =
            c.command == devserver::kHandshake ? QStringList{} : QStringList{QStringLiteral("Timed out.")};
        EXPECT_EQ(BoxTexts(), expected);
        EXPECT_TRUE(Left().isEmpty()) << Left().join(',').toStdString();
        client.Disconnect();
    }
}

TEST_F(Waits, AThumbnailFetchEndsWithinItsLimitHoweverSteadilyTheServerSends) {
    // The server sends the thumbnail evenly at 2 KiB/s, twice the least rate a file must keep,
    // so neither the idle limit nor the least rate ends the wait.
    const struct {
        const char* name;
        qint64 bytes;
        ServiceFailure failure;
        const char* told;
        qint64 atLeastMs;
    } cases[] = {
        // Whole only after 85 minutes: no thumbnail is that large, so none of it is waited for.
        {"a 10 MB announcement", 10 * 1024 * 1024, ServiceFailure::BadReply, "Bad reply.", 0},
        // Small enough to be one, but whole only after half a minute: the fetch's limit ends it.
        {"a 64 KB thumbnail", 64 * 1024, ServiceFailure::TimedOut, "Timed out.", kLimitMs - 10},
    };
    StartServer([](devserver::Options& o) { o.steadyBytesPerSecond = 2048; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.boxes.clear();
        QFile thumb(samples.filePath(QStringLiteral("steady.tbn")));
        ASSERT_TRUE(thumb.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(thumb.resize(c.bytes)); // sparse: nothing to write
        thumb.close();
        Limits(kIdleMs, kLimitMs, kLimitMs);
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        server->SetFault(Fault::Steady, CMD_GET_SAMPLE_THUMB);
        ASSERT_EQ(client.Reconnect(), 0);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(client.GetSampleThumb(folder.File(QStringLiteral("Samples/steady.jpg"))), 0);
        const qint64 spent = timer.elapsed();
        EXPECT_GE(spent, c.atLeastMs);
        EXPECT_LT(spent, kLimitMs + kMarginMs);
        EXPECT_EQ(client.LastFailure(), c.failure);
        EXPECT_EQ(BoxTexts(), QStringList{QString::fromLatin1(c.told)});
        EXPECT_TRUE(Left().isEmpty()) << Left().join(',').toStdString();
        client.Disconnect();
    }
}

TEST_F(Waits, AWaitWithTheDialogKeepsItsIdleLimitAndCancel) {
    Limits(kIdleMs, kIdleMs, kLimitMs);
    ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
    // The total and the photograph's size (read before the dialog opens) come at once; the
    // photograph trickles.
    server->SetFault(Fault::Trickle, CMD_GET_SAMPLE, 8);
    ASSERT_EQ(client.Reconnect(), 0);
    // The user cancels once the transfer has run well past the total limit of waits without
    // the dialog.
    QElapsedTimer timer;
    timer.start();
    qint64 cancelledAt = -1;
    client.Progress().eventPump = [&](bool) {
        if (cancelledAt < 0 && timer.elapsed() > 2 * kLimitMs) {
            cancelledAt = timer.elapsed();
            client.Progress().Cancel();
        }
    };
    EXPECT_EQ(client.GetSample(QStringLiteral("big.jpg")), 0);
    client.Progress().eventPump = nullptr;
    EXPECT_GT(cancelledAt, 0) << "the transfer ended before the user cancelled";
    EXPECT_EQ(client.LastFailure(), ServiceFailure::Cancelled);
    EXPECT_TRUE(reports.boxes.empty()) << BoxTexts().join('|').toStdString();
    EXPECT_TRUE(Left().isEmpty()) << Left().join(',').toStdString();
}

TEST_F(Waits, AThumbnailOnASlowButSteadyLinkStillArrives) {
    // 5000 bytes a second, far above the least rate: 20 kB outlast the file's idle limit
    // several times over, within the fetch's limit.
    const QByteArray thumb(20000, 'x');
    WriteAll(samples.filePath(QStringLiteral("slow.tbn")), thumb);
    StartServer([](devserver::Options& o) { o.throttleBytesPerSecond = 5000; });
    const int fileIdleMs = 1000;
    Limits(kLimitMs, fileIdleMs, 30000);
    ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(client.GetSampleThumb(folder.File(QStringLiteral("Samples/slow.jpg"))), 1);
    EXPECT_GT(timer.elapsed(), 2 * fileIdleMs);
    EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Samples/slow.tbn"))), thumb);
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(Waits, TheNextRequestAfterALostConnectionConnectsAgainWithoutAWord) {
    Limits(1000, 1000, 30000);
    const struct {
        const char* name;
        std::function<void()> lose;
        const char* told; // what the failed request said, if one failed
    } cases[] = {
        {"the server restarted while the program was idle", [&] { ASSERT_TRUE(server->DropClient()); },
         nullptr},
        {"a request timed out",
         [&] {
             server->SetFault(Fault::Stall, CMD_GET_PRICES, 8);
             ASSERT_EQ(client.Reconnect(), 0);
             EXPECT_FALSE(Prices(client));
         },
         "Timed out."},
        {"a request was reset",
         [&] {
             server->SetFault(Fault::Reset, CMD_GET_PRICES, 8);
             ASSERT_EQ(client.Reconnect(), 0);
             EXPECT_FALSE(Prices(client));
         },
         "Reset."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        c.lose();
        EXPECT_EQ(BoxTexts(), c.told ? QStringList{QString::fromLatin1(c.told)} : QStringList{});
        reports.boxes.clear();
        const int connections = server->Connections();
        ASSERT_TRUE(Prices(client));
        EXPECT_EQ(server->Connections(), connections + 1);
        EXPECT_TRUE(reports.boxes.empty()) << BoxTexts().join('|').toStdString();
        EXPECT_EQ(client.LastFailure(), ServiceFailure::None);
        // and the connection made is kept for the next one.
        ASSERT_TRUE(Prices(client));
        EXPECT_EQ(server->Connections(), connections + 1);
    }
}

TEST_F(Waits, AServiceThatCannotBeReachedAgainIsToldByItsCauseOncePerRequest) {
    ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
    server->Stop(); // gone for good: the port refuses
    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request);
        reports.boxes.clear();
        EXPECT_FALSE(Prices(client));
        EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Refused.")});
        EXPECT_EQ(client.LastFailure(), ServiceFailure::Refused);
        EXPECT_TRUE(client.ConnectFailed());
    }
    // A connection the program closed itself stays closed, and nothing is told.
    client.Disconnect();
    reports.boxes.clear();
    EXPECT_FALSE(Prices(client));
    EXPECT_TRUE(reports.boxes.empty());
    EXPECT_EQ(client.LastFailure(), ServiceFailure::NotConnected);
}

TEST_F(Waits, ADownloadCutOffByTheServerIsToldAsACutDownload) {
    Limits(2000, 2000, 30000);
    const struct {
        const char* name;
        Fault fault;
        int command;
        int64_t after;
        std::function<bool(CServerClient&)> run;
        const char* told;
    } cases[] = {
        {"sample closed inside its photograph", Fault::DropFile, CMD_GET_SAMPLE, 1000,
         [](CServerClient& c) { return c.GetSample(QStringLiteral("big.jpg")) == 1; }, "Cut off."},
        {"sample reset inside its photograph", Fault::Reset, CMD_GET_SAMPLE, 1000,
         [](CServerClient& c) { return c.GetSample(QStringLiteral("big.jpg")) == 1; }, "Cut off."},
        {"thumbnail closed inside its bytes", Fault::DropFile, CMD_GET_SAMPLE_THUMB, 10,
         [this](CServerClient& c) {
             return c.GetSampleThumb(folder.File(QStringLiteral("Samples/tiny.jpg"))) == 1;
         },
         "Cut off."},
        {"help set closed inside a file", Fault::DropFile, CMD_HELP_UPDATE, 100,
         [](CServerClient& c) { return c.UpdateHelp() == 1; }, "Cut off."},
        {"database set closed between its files", Fault::CutSet, CMD_DATABASE_UPDATE, 1,
         [](CServerClient& c) { return c.UpdateDatabase() == 1; }, "Cut off."},
        // Outside a download the causes are the connection's own.
        {"prices reset", Fault::Reset, CMD_GET_PRICES, 8, Prices, "Reset."},
        {"prices in garbage", Fault::RandomBytes, CMD_GET_PRICES, 0, Prices, "Bad reply."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.boxes.clear();
        reports.notices.clear();
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        server->SetFault(c.fault, c.command, c.after);
        ASSERT_EQ(client.Reconnect(), 0);
        EXPECT_FALSE(c.run(client));
        EXPECT_EQ(BoxTexts(), QStringList{QString::fromLatin1(c.told)});
        client.Disconnect();
    }
}
