// The client on a slow link, against the development server's throttle: transfers that take
// longer than the idle limit complete as long as bytes keep moving, a link that goes silent fails
// within the limit plus a margin of seconds, and a cancel ends a slow transfer at once, without a
// message and without a file, after which the next request works.
#include "platform/dib.h"
#include "platform/stringtable.h"
#include "platform/tempdir.h"
#include "service/core/orderrecords.h"
#include "service/core/ordersend.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace service;
using devserver::Fault;

namespace {

constexpr int64_t kRate = 5000; // bytes per second, each direction
// The client's idle limits here: well below the length of the transfers below, so a limit on
// the whole transfer (or on a 64 KiB piece) would fail them.
constexpr int kIdleMs = 2000;
// A failure is due within the idle limit plus this; the server's stalls last far longer.
constexpr int kMarginMs = 5000;

enum class Direction { Receive, Send };

QByteArray Noise(int size, quint32 seed) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (char& c : b)
        c = char(rng.bounded(256));
    return b;
}

// A photograph whose JPEG is some 35 kilobytes: noise does not compress.
Dib NoisyPhoto() {
    Dib d(256, 192);
    QRandomGenerator rng(7);
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x)
            d.SetPixelAt(x, y, int32_t(rng.bounded(0x1000000)));
    return d;
}

OrderSendInput Order() {
    OrderSendInput o;
    o.street = QStringLiteral("Tie 1");
    o.postalCode = QStringLiteral("00100");
    o.city = QStringLiteral("Helsinki");
    o.email = QStringLiteral("a@b.fi");
    o.country = QStringLiteral("Suomi");
    o.productCode = 300;
    return o;
}

QStringList UploadFiles() {
    return QDir(PrivateTempDir()).entryList({QStringLiteral("*temp1.jpg")}, QDir::Files);
}

struct SlowLink : ::testing::Test {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    QTemporaryDir samples, state;
    std::unique_ptr<devserver::DevServer> server;
    CServerClient client;
    QString reference;
    std::vector<ImageStatusRecord> records;
    const QByteArray photo = Noise(30000, 1), mask = Noise(8000, 2);

    void SetUp() override {
        ClearStringTable();
        SetStringForTesting(QStringLiteral("IDS_NO_SERVER"), QStringLiteral("No service."));
        SetStringForTesting(QStringLiteral("IDS_SEND_ERROR"), QStringLiteral("Send failed."));
        WriteAll(samples.filePath(QStringLiteral("slow.jpg")), photo);
        WriteAll(samples.filePath(QStringLiteral("slow.msk")), mask);
        devserver::Options opt;
        opt.samplesDir = samples.path();
        opt.stateDir = state.path();
        opt.throttleBytesPerSecond = kRate;
        opt.stallMs = 60000;
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        client.Socket().ioTimeoutMs = kIdleMs;
        client.Socket().fileIdleTimeoutMs = kIdleMs;
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
    }
    void TearDown() override {
        client.Disconnect();
        server->Stop();
    }
    // Runs the request of the direction: a sample fetched, or an order sent with its photograph.
    bool Run(Direction d, OrderSendStatus* status = nullptr) {
        if (d == Direction::Receive) return client.GetSample(QStringLiteral("slow.jpg")) == 1;
        const OrderSendResult r =
            SendOrderToService(client, Order(), NoisyPhoto(), kNoShopId, reference, records, {});
        if (status) *status = r.status;
        return r.status == OrderSendStatus::Sent;
    }
    QStringList Left() const {
        QStringList out;
        for (const QString& sub : {QStringLiteral("Samples"), QStringLiteral("Download")})
            for (const QString& f : QDir(folder.File(sub)).entryList(QDir::Files | QDir::Hidden))
                out << sub + QLatin1Char('/') + f;
        return out + UploadFiles();
    }
    int Logged(const char* prefix) const {
        int n = 0;
        for (const std::string& l : server->Log())
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

const struct {
    const char* name;
    Direction direction;
} kDirections[] = {
    {"receive", Direction::Receive},
    {"send", Direction::Send},
};

} // namespace

TEST_F(SlowLink, TransfersLongerThanTheIdleLimitComplete) {
    for (const auto& c : kDirections) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(Run(c.direction));
        // The throttle made it outlast the limit several times over; it still arrived whole.
        EXPECT_GT(timer.elapsed(), 2 * kIdleMs);
        if (c.direction == Direction::Receive) {
            EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Samples/slow.jpg"))), photo);
            EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Samples/slow.msk"))), mask);
        } else {
            ASSERT_EQ(records.size(), 1u);
            const QFileInfo sent(state.filePath(QStringLiteral("orders/%1.jpg").arg(records[0].jobNumber)));
            EXPECT_GT(sent.size(), 2 * kRate * kIdleMs / 1000);
        }
        EXPECT_TRUE(reports.boxes.empty());
        EXPECT_TRUE(client.IsConnected());
    }
}

TEST_F(SlowLink, ALinkThatGoesSilentFailsWithinTheIdleLimitAndAMargin) {
    const struct {
        const char* name;
        Direction direction;
        Fault fault;
        int command;
        const char* message;
    } cases[] = {
        // Silent in the middle of the photograph, and the server no longer reading the upload.
        {"reply stalls", Direction::Receive, Fault::Stall, CMD_GET_SAMPLE, "IDS_SERVICE_TIMEOUT"},
        {"upload stalls", Direction::Send, Fault::StallUpload, CMD_SEND_ORDER,
         "Send failed.\nIDS_SERVICE_TIMEOUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.boxes.clear();
        server->SetFault(c.fault, c.command, 10000);
        ASSERT_EQ(client.Reconnect(), 0);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(Run(c.direction));
        const qint64 spent = timer.elapsed();
        EXPECT_GE(spent, kIdleMs);
        EXPECT_LT(spent, kIdleMs + kMarginMs);
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].text, QString::fromLatin1(c.message));
        EXPECT_TRUE(Left().isEmpty()) << Left().join(',').toStdString();
        EXPECT_FALSE(client.IsConnected());
    }
}

TEST_F(SlowLink, CancelEndsTheTransferAtOnceQuietlyAndTheNextRequestWorks) {
    // An order the server has finished, to be fetched after the cancel.
    const int32_t job = 4711;
    WriteAll(state.filePath(QStringLiteral("orders/4711.jpg")), Noise(1500, 3));
    WriteAll(state.filePath(QStringLiteral("orders/4711.msk")), Noise(500, 4));
    WriteAll(state.filePath(QStringLiteral("orders/4711.txt")), "0\n300\n");
    std::vector<ImageStatusRecord> orders(1);
    orders[0].jobNumber = job;
    const int32_t photoSize = int32_t(photo.size()), maskSize = int32_t(mask.size());
    const struct {
        const char* name;
        Direction direction;
        std::function<bool(const ProgressState&)> now; // when the user cancels
    } cases[] = {
        {"receiving the photograph", Direction::Receive,
         [=](const ProgressState& s) { return s.bar1Range == photoSize && s.bar1Pos > 0; }},
        // The photograph has arrived: it goes with the cancelled mask.
        {"receiving the mask", Direction::Receive,
         [=](const ProgressState& s) { return s.bar1Range == maskSize && s.bar1Pos > 0; }},
        {"sending", Direction::Send, [](const ProgressState& s) { return s.bar1Pos > 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteOrderRecords(folder.File(QStringLiteral("wdata.dat")), orders));
        const int connections = server->Connections();
        // The window's events during the transfer; the user cancels at the first that sees the
        // transfer where the case wants it.
        int pumps = 0, pumpsAtCancel = -1;
        client.Progress().eventPump = [&](bool) {
            ++pumps;
            if (pumpsAtCancel < 0 && c.now(client.Progress().State())) {
                pumpsAtCancel = pumps;
                client.Progress().Cancel();
            }
        };
        OrderSendStatus status = OrderSendStatus::Sent;
        EXPECT_FALSE(Run(c.direction, &status));
        client.Progress().eventPump = nullptr;
        ASSERT_GT(pumpsAtCancel, 0);
        // Taken up in the wait it happened in, not after the rest of a piece (dozens of pumps).
        EXPECT_LE(pumps - pumpsAtCancel, 2);
        if (c.direction == Direction::Send) {
            EXPECT_EQ(status, OrderSendStatus::Cancelled);
        }
        EXPECT_TRUE(reports.boxes.empty()) << reports.boxes[0].text.toStdString();
        EXPECT_TRUE(reports.notices.isEmpty()) << reports.notices.join('|').toStdString();
        EXPECT_TRUE(Left().isEmpty()) << Left().join(',').toStdString();
        EXPECT_TRUE(client.IsConnected());

        // Own images fetch afterwards, over a new connection made without a word.
        ASSERT_EQ(client.FetchImage(job, QDateTime::currentDateTime()), 1);
        EXPECT_EQ(server->Connections(), connections + 1);
        EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Download/4711.jpg"))).size(), 1500);
        EXPECT_TRUE(reports.boxes.empty());
        for (const QString& f : QDir(folder.File(QStringLiteral("Download"))).entryList(QDir::Files))
            QFile::remove(folder.File(QStringLiteral("Download/") + f));
        reports.notices.clear();
    }
    EXPECT_EQ(Logged("CMD_SEND_ORDER"), 0) << "a cancelled upload never reaches the order list";
}
