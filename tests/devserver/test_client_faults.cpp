// Every fault mode of the development server against the client's requests that carry files
// or many fields: the result, the one message and the cause it names, the time (below the
// shortened time-out plus a margin), no file or temporary file left, the order records
// untouched, the connection closed.
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "service/core/orderrecords.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace service;
using devserver::Fault;

namespace {

const QString kSamples = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples");
// Short enough that the stalls stay quick; set for the stalled requests only. A failure is due
// within the limit plus a margin of seconds; the server's stalls last far longer than both.
constexpr int kTimeoutMs = 1000;
constexpr int kMarginMs = 4000;
constexpr int kStallMs = 60000;

enum class Op { GetSample, FetchImage, GetPrices, SendOrder };
// What the user is told: nothing, a box naming the cause, or the finished image's own notice
// naming it.
enum class Message { None, TimedOut, CutDownload, BadReply, ReceiveTimedOut, ReceiveCut };

QString BoxText(Message m) {
    switch (m) {
    case Message::TimedOut:
        return QStringLiteral("IDS_SERVICE_TIMEOUT");
    case Message::CutDownload:
        return QStringLiteral("IDS_DOWNLOAD_CUT");
    case Message::BadReply:
        return QStringLiteral("IDS_SERVICE_BAD_REPLY");
    default:
        return {};
    }
}

QString NoticeText(Message m) {
    switch (m) {
    case Message::ReceiveTimedOut:
        return QStringLiteral("ReceiveImage: IDS_SERVICE_TIMEOUT");
    case Message::ReceiveCut:
        return QStringLiteral("ReceiveImage: IDS_DOWNLOAD_CUT");
    default:
        return {};
    }
}

const char* OpName(Op op) {
    switch (op) {
    case Op::GetSample:
        return "GetSample";
    case Op::FetchImage:
        return "FetchImage";
    case Op::GetPrices:
        return "GetPrices";
    case Op::SendOrder:
        return "SendOrderFile";
    }
    return "";
}

int CommandOf(Op op) {
    switch (op) {
    case Op::GetSample:
        return CMD_GET_SAMPLE;
    case Op::FetchImage:
        return CMD_FETCH_IMAGE;
    case Op::GetPrices:
        return CMD_GET_PRICES;
    case Op::SendOrder:
        return CMD_SEND_ORDER;
    }
    return 0;
}

struct Case {
    Fault fault;
    const char* name;
    Op op;
    bool ok;
    Message message;
};

// What each fault does to each request: a fault that finds nothing of its kind in a reply
// (no string in a sample reply, no file in a price reply) leaves the request whole. The reply
// to an order is read by the order's own sender, which reports it; the client shows nothing.
const Case kCases[] = {
    {Fault::Stall, "stall", Op::GetSample, false, Message::TimedOut},
    {Fault::Stall, "stall", Op::FetchImage, false, Message::ReceiveTimedOut},
    {Fault::Stall, "stall", Op::GetPrices, false, Message::TimedOut},
    {Fault::Stall, "stall", Op::SendOrder, false, Message::None},
    {Fault::DropFile, "drop-file", Op::GetSample, false, Message::CutDownload},
    {Fault::DropFile, "drop-file", Op::FetchImage, false, Message::ReceiveCut},
    {Fault::DropFile, "drop-file", Op::GetPrices, true, Message::None},
    {Fault::DropFile, "drop-file", Op::SendOrder, true, Message::None},
    {Fault::HugeString, "huge-string", Op::GetSample, true, Message::None},
    {Fault::HugeString, "huge-string", Op::FetchImage, true, Message::None},
    {Fault::HugeString, "huge-string", Op::GetPrices, false, Message::BadReply},
    {Fault::HugeString, "huge-string", Op::SendOrder, false, Message::None},
    {Fault::NegativeFileSize, "negative-file-size", Op::GetSample, false, Message::BadReply},
    {Fault::NegativeFileSize, "negative-file-size", Op::FetchImage, false, Message::BadReply},
    {Fault::NegativeFileSize, "negative-file-size", Op::GetPrices, true, Message::None},
    {Fault::NegativeFileSize, "negative-file-size", Op::SendOrder, true, Message::None},
    // The garbage announces a photograph whose bytes never come: the connection ends inside it.
    {Fault::RandomBytes, "random-bytes", Op::GetSample, false, Message::CutDownload},
    {Fault::RandomBytes, "random-bytes", Op::FetchImage, false, Message::BadReply},
    {Fault::RandomBytes, "random-bytes", Op::GetPrices, false, Message::BadReply},
    {Fault::RandomBytes, "random-bytes", Op::SendOrder, false, Message::None},
    {Fault::OtherJob, "other-job", Op::GetSample, true, Message::None},
    {Fault::OtherJob, "other-job", Op::FetchImage, false, Message::BadReply},
    {Fault::OtherJob, "other-job", Op::GetPrices, true, Message::None},
    {Fault::OtherJob, "other-job", Op::SendOrder, true, Message::None},
    {Fault::SlowInt, "slow-int", Op::GetSample, true, Message::None},
    {Fault::SlowInt, "slow-int", Op::FetchImage, true, Message::None},
    {Fault::SlowInt, "slow-int", Op::GetPrices, true, Message::None},
    {Fault::SlowInt, "slow-int", Op::SendOrder, true, Message::None},
};

QStringList FilesBelow(const QString& folder) {
    QStringList out;
    for (const QString& sub : {QStringLiteral("Samples"), QStringLiteral("Download")})
        for (const QString& f : QDir(folder + QLatin1Char('/') + sub).entryList(QDir::Files | QDir::Hidden))
            out << sub + QLatin1Char('/') + f;
    out.sort();
    return out;
}

// The order as the order wizard sends it; answers whether all of it went and came back whole.
bool SendOrder(CServerClient& client, const QString& photo, int32_t* job = nullptr) {
    if (!client.SendCommand(CMD_SEND_ORDER)) return false;
    for (const char* t : {"Tie 1", "00100", "Helsinki", "a@b.fi", "Suomi", "jpg"})
        client.SendWideString(QString::fromLatin1(t));
    client.SendInt(kNoShopId);
    client.SendInt(0);
    client.SendInt(200);
    if (client.SendOrderFile(photo) != 0) return false;
    const int32_t j = client.ReceiveInt();
    client.ReceiveString();
    if (job) *job = j;
    return !client.Failed();
}

} // namespace

TEST(ClientFaults, EveryFaultModeAgainstEveryRequest) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " x " + OpName(c.op));
        ScopedProgramFolder folder;
        ReportRecorder reports;
        ClearStringTable();
        SetStringForTesting(QStringLiteral("IDS_NO_SERVER"), QStringLiteral("No service."));
        SetStringForTesting(QStringLiteral("IDS_RECEIVE_FAILED"), QStringLiteral("receive failed"));
        QTemporaryDir state;
        devserver::Options opt;
        opt.samplesDir = kSamples;
        opt.stateDir = state.path();
        opt.stallMs = kStallMs;
        devserver::DevServer server(opt);
        ASSERT_TRUE(server.Start());
        CServerClient client;
        ASSERT_EQ(client.Connect(server.Port(), QStringLiteral("127.0.0.1")), 1);

        const QString photo = folder.File(QStringLiteral("Upload.jpg"));
        WriteAll(photo, ReadAll(kSamples + QStringLiteral("/kitchen.jpg")));
        int32_t job = 0;
        if (c.op == Op::FetchImage) {
            ASSERT_TRUE(SendOrder(client, photo, &job));
            // The server makes an order's mask at its first fetch, which takes a while: have it
            // made now, so that the short time-out below meets the transfer, not that work.
            client.FetchImage(job, QDateTime::currentDateTime());
            ASSERT_EQ(client.Reconnect(), 0);
            for (const QString& f : FilesBelow(folder.Path()))
                QFile::remove(folder.File(f));
            reports.boxes.clear();
            reports.notices.clear();
        }
        std::vector<ImageStatusRecord> records(2);
        records[0].jobNumber = job;
        records[1].jobNumber = job + 1;
        const QString wdata = folder.File(QStringLiteral("wdata.dat"));
        ASSERT_TRUE(WriteOrderRecords(wdata, records));
        const QByteArray wdataBefore = ReadAll(wdata);

        // Stalls begin 20 bytes into the reply: inside the first file of a sample or a finished
        // image, inside the numbers of the prices and inside the date of an order's reply.
        server.SetFault(c.fault, CommandOf(c.op), c.fault == Fault::Stall ? 20 : 8);
        ASSERT_EQ(client.Reconnect(), 0);
        // Only a stall waits for the limit: every other fault ends with the connection, so its
        // request ends within the margin under the program's own limits, and a sound reply is
        // never cut short by a loaded machine. The stalled reply is the only one shortened.
        if (c.fault == Fault::Stall) {
            client.Socket().ioTimeoutMs = kTimeoutMs;
            if (c.op != Op::SendOrder) client.Socket().fileIdleTimeoutMs = kTimeoutMs;
        }
        QElapsedTimer timer;
        timer.start();
        bool ok = false;
        switch (c.op) {
        case Op::GetSample:
            ok = client.GetSample(QStringLiteral("bathroom.jpg")) == 1;
            break;
        case Op::FetchImage:
            ok = client.FetchImage(job, QDateTime::currentDateTime()) == 1;
            break;
        case Op::GetPrices: {
            ServicePrices prices;
            ok = client.GetPrices(prices) == 1;
            break;
        }
        case Op::SendOrder:
            ok = SendOrder(client, photo);
            break;
        }
        const qint64 spent = timer.elapsed();

        EXPECT_EQ(ok, c.ok);
        EXPECT_LT(spent, kTimeoutMs + kMarginMs);
        const size_t boxes = reports.boxes.size();
        QStringList receiveNotices;
        for (const QString& n : reports.notices)
            if (n.startsWith(QLatin1String("ReceiveImage: "))) receiveNotices << n;
        const QString box = BoxText(c.message), notice = NoticeText(c.message);
        EXPECT_EQ(boxes, box.isEmpty() ? 0u : 1u);
        EXPECT_EQ(receiveNotices, notice.isEmpty() ? QStringList{} : QStringList{notice});
        if (boxes == 1) {
            EXPECT_EQ(reports.boxes[0].text, box);
        }
        if (!c.ok) {
            EXPECT_TRUE(FilesBelow(folder.Path()).isEmpty())
                << FilesBelow(folder.Path()).join(',').toStdString();
            EXPECT_EQ(ReadAll(wdata), wdataBefore);
            EXPECT_FALSE(client.IsConnected());
        } else if (c.op == Op::GetSample) {
            EXPECT_EQ(FilesBelow(folder.Path()), (QStringList{QStringLiteral("Samples/bathroom.jpg"),
                                                              QStringLiteral("Samples/bathroom.msk")}));
        } else if (c.op == Op::FetchImage) {
            std::vector<ImageStatusRecord> back;
            ASSERT_TRUE(ReadOrderRecords(wdata, back));
            EXPECT_EQ(back[0].received, 1);
            EXPECT_EQ(back[1].received, 0);
        }
        client.Disconnect();
        server.Stop();
    }
}

TEST(ClientFaults, HandshakeFaults) {
    const struct {
        Fault fault;
        int command;
        const char* name;
    } cases[] = {
        {Fault::WrongAnswer, devserver::kAnyCommand, "wrong answer"},
        {Fault::AbsurdGreeting, devserver::kAnyCommand, "absurd greeting length"},
        {Fault::Stall, devserver::kHandshake, "silent server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::Options opt;
        opt.stallMs = kStallMs;
        devserver::DevServer server(opt);
        ASSERT_TRUE(server.Start());
        server.SetFault(c.fault, c.command);
        CServerClient client;
        if (c.fault == Fault::Stall) client.Socket().ioTimeoutMs = kTimeoutMs;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(client.Connect(server.Port(), QStringLiteral("127.0.0.1")), 0);
        EXPECT_LT(timer.elapsed(), kTimeoutMs + kMarginMs);
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.SendCommand(CMD_GET_PRICES), 0);
        // The next connection is a good one again (a stalled server still serves its one client).
        if (c.fault != Fault::Stall) {
            EXPECT_EQ(client.Connect(server.Port(), QStringLiteral("127.0.0.1")), 1);
        }
        client.Disconnect();
        server.Stop();
    }
}
