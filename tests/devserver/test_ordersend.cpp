// Sending orders against the development server: the fields of the order command, the record,
// the payment reference and the pay-code redeem, and every way a send fails.
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/tempdir.h"
#include "service/core/ordersend.h"
#include "service/core/protocol.h"
#include "tests/common/testutil.h"
#include "tests/servicecore/scriptedpeer.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace service;
using devserver::Fault;

namespace {

void SetTexts() {
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_NO_SERVER"), QStringLiteral("No service."));
    SetStringForTesting(QStringLiteral("IDS_SEND_ERROR"), QStringLiteral("Send failed."));
    SetStringForTesting(QStringLiteral("IDS_FILE_SEND"), QStringLiteral("Sent."));
    SetStringForTesting(QStringLiteral("IDS_JOB_NUMBER"), QStringLiteral("Job"));
}

// Upload files the sends left in the private folder.
QStringList UploadFiles() {
    return QDir(PrivateTempDir()).entryList({QStringLiteral("*temp1.jpg")}, QDir::Files);
}

OrderSendInput FinnishOutdoorOrder() {
    OrderSendInput o;
    o.street = QStringLiteral("Mäkitie 1");
    o.postalCode = QStringLiteral("00100");
    o.city = QStringLiteral("Helsinki");
    o.email = QStringLiteral("a@b.fi");
    o.country = QStringLiteral("Suomi");
    o.productCode = 300;
    return o;
}

struct OrderSendWithServer : ::testing::Test {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    QTemporaryDir state;
    std::unique_ptr<devserver::DevServer> server;
    CServerClient client;
    QString reference;
    std::vector<ImageStatusRecord> records;
    std::vector<std::pair<int32_t, int32_t>> paid;
    int imagesChanged = 0;
    OrderSendHooks hooks;

    void SetUp() override {
        SetTexts();
        devserver::Options opt;
        opt.stateDir = state.path();
        opt.stallMs = 2000;
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        hooks.orderPaid = [this](int32_t job, int32_t method) {
            paid.emplace_back(job, method);
            client.SendCommand(CMD_ORDER_PAID);
            client.SendInt(job);
            client.SendInt(method);
        };
        hooks.ownImagesChanged = [this] { ++imagesChanged; };
    }
    void TearDown() override {
        client.Disconnect();
        server->Stop();
        ClearStringTable();
    }
    // The server's lines starting with `prefix` once it holds `count` of them (the commands
    // without a reply are logged after the client has gone on).
    std::vector<std::string> LogLines(const std::string& prefix, size_t count) {
        return server->WaitForLines(prefix, count, kEventWaitMs);
    }
    // The commands the server saw, in order, by the first word of each log line, once it has
    // logged the payment reference of each of `orders` orders: an order's last command, which
    // has no reply.
    std::vector<std::string> Commands(size_t orders) {
        LogLines("CMD_PAYMENT_REFERENCE", orders);
        std::vector<std::string> out;
        for (const std::string& l : server->Log())
            if (l.rfind("CMD_", 0) == 0) out.push_back(l.substr(0, l.find(' ')));
        return out;
    }
};

} // namespace

TEST_F(OrderSendWithServer, TwoOrdersOfARun) {
    Dib landscape(1600, 1200, 0x60);
    const OrderSendResult first =
        SendOrderToService(client, FinnishOutdoorOrder(), landscape, kNoShopId, reference, records, hooks);
    ASSERT_EQ(first.status, OrderSendStatus::Sent);
    EXPECT_EQ(first.job, 1000);
    // 1000: 0 + 0 + 0 + 7 = 7, check 3.
    EXPECT_EQ(reference, QStringLiteral("10003"));

    QByteArray upload;
    ASSERT_TRUE(EncodeJpeg(landscape, 80, upload).ok);
    const std::vector<std::string> sent = LogLines("CMD_SEND_ORDER", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0],
              "CMD_SEND_ORDER street=\"Mäkitie 1\" postal=\"00100\" city=\"Helsinki\" email=\"a@b.fi\" "
              "country=\"Suomi\" type=\"jpg\" shop=-1 housing=0 product=300 size=" +
                  std::to_string(upload.size()) + " -> job=1000");
    EXPECT_EQ(ReadAll(state.path() + QStringLiteral("/orders/1000.jpg")), upload);

    // The second order carries an accepted pay code and the housing association's product.
    OrderSendInput second = FinnishOutdoorOrder();
    second.productCode = 530;
    second.payCode = QStringLiteral("KSR-1000");
    second.payCodeAccepted = true;
    const OrderSendResult next =
        SendOrderToService(client, second, Dib(1200, 1600, 0x90), kNoShopId, reference, records, hooks);
    ASSERT_EQ(next.status, OrderSendStatus::Sent);
    EXPECT_EQ(next.job, 1001);
    EXPECT_FALSE(next.payCodeRefused);
    EXPECT_EQ(reference, QStringLiteral("10003")); // the run keeps the first order's reference

    EXPECT_EQ(Commands(2),
              (std::vector<std::string>{"CMD_SEND_ORDER", "CMD_PAYMENT_REFERENCE", "CMD_SEND_ORDER",
                                        "CMD_REDEEM_PAY_CODE", "CMD_ORDER_PAID", "CMD_PAYMENT_REFERENCE"}));
    EXPECT_NE(LogLines("CMD_SEND_ORDER", 2).at(1).find(" housing=1 product=530 "), std::string::npos);
    EXPECT_EQ(LogLines("CMD_ORDER_PAID", 1), (std::vector<std::string>{"CMD_ORDER_PAID job=1001 method=1"}));
    EXPECT_EQ(LogLines("CMD_PAYMENT_REFERENCE", 2),
              (std::vector<std::string>{"CMD_PAYMENT_REFERENCE job=1000 reference=\"10003\"",
                                        "CMD_PAYMENT_REFERENCE job=1001 reference=\"10003\""}));
    EXPECT_EQ(paid, (std::vector<std::pair<int32_t, int32_t>>{{1001, kPaidByPayCode}}));

    // The records in the file, with the server's job and date.
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back, records);
    EXPECT_EQ(back[0].jobNumber, 1000);
    EXPECT_EQ(back[0].street, u"Mäkitie 1");
    EXPECT_EQ(back[0].country, u"Suomi");
    EXPECT_EQ(back[0].productCode, 300);
    EXPECT_EQ(back[0].paid, 0);
    EXPECT_EQ(back[0].received, 0);
    EXPECT_EQ(back[0].dateStatus, kDateValid);
    EXPECT_LT(std::abs(OleDateToDateTime(back[0].orderDate).toSecsSinceEpoch() -
                       QDateTime::currentDateTime().toSecsSinceEpoch() -
                       QDateTime::currentDateTime().offsetFromUtc()),
              120);
    EXPECT_EQ(back[0].imageId, -1);
    EXPECT_EQ(back[0].projectId, -1);
    EXPECT_EQ(back[1].jobNumber, 1001);
    EXPECT_EQ(back[1].paid, 1);

    // Thumbnails in Download, the notice per send, no upload file left.
    int w = 0, h = 0, comps = 0;
    ASSERT_TRUE(ReadJpegHeader(ReadAll(folder.File(QStringLiteral("Download/1000.tbn"))), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(120, 90));
    ASSERT_TRUE(ReadJpegHeader(ReadAll(folder.File(QStringLiteral("Download/1001.tbn"))), w, h, comps));
    EXPECT_EQ(QSize(w, h), QSize(75, 100));
    EXPECT_EQ(imagesChanged, 2);
    EXPECT_EQ(reports.notices,
              (QStringList{QStringLiteral("Sent.\nJob: 1000."), QStringLiteral("Sent.\nJob: 1001.")}));
    EXPECT_TRUE(reports.boxes.empty());
    EXPECT_TRUE(UploadFiles().isEmpty());
}

TEST_F(OrderSendWithServer, EveryAddressTextGoesOutInItsPlaceAndIntoTheRecord) {
    // Five texts unlike each other, beyond Latin-1 too: a text sent or recorded in another's
    // place, or left out, shows.
    OrderSendInput order = FinnishOutdoorOrder();
    order.street = QStringLiteral("Östra Långgatan 5 B");
    order.postalCode = QStringLiteral("LV-1010");
    order.city = QStringLiteral("Łódź");
    order.email = QStringLiteral("žofia@posti.ee");
    order.country = QStringLiteral("Россия 中国");
    ASSERT_EQ(SendOrderToService(client, order, Dib(64, 48, 7), kNoShopId, reference, records, hooks).status,
              OrderSendStatus::Sent);

    const std::vector<std::string> sent = LogLines("CMD_SEND_ORDER", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, sent[0].find(" type=")),
              "CMD_SEND_ORDER street=\"Östra Långgatan 5 B\" postal=\"LV-1010\" city=\"Łódź\" "
              "email=\"žofia@posti.ee\" country=\"Россия 中国\"");

    // The record keeps the four it has fields for (not the e-mail address), in memory and in the file.
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back, records);
    EXPECT_EQ(back[0].street, u"Östra Långgatan 5 B");
    EXPECT_EQ(back[0].postalCode, u"LV-1010");
    EXPECT_EQ(back[0].city, u"Łódź");
    EXPECT_EQ(back[0].country, u"Россия 中国");
}

TEST_F(OrderSendWithServer, ResendKeepsRecordsWrittenMeanwhile) {
    // A record another part of the program wrote (received, say) is kept by the next send.
    ImageStatusRecord old;
    old.jobNumber = 77;
    old.received = 1;
    ASSERT_TRUE(WriteOrderRecords(folder.File(QStringLiteral("wdata.dat")), {old}));
    ASSERT_EQ(
        SendOrderToService(client, FinnishOutdoorOrder(), Dib(8, 6, 1), kNoShopId, reference, records, hooks)
            .status,
        OrderSendStatus::Sent);
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], old);
    EXPECT_EQ(back[1].jobNumber, 1000);
}

TEST_F(OrderSendWithServer, RedeemRefusedAfterTheCheckAcceptedTheCode) {
    // The refusal in the words of the shipped English language file, read as the program reads it.
    SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
    LoadStringTable();
    SetProgramFolder(folder.Path());
    // The code was accepted by the check, but is gone by the time it is redeemed.
    OrderSendInput order = FinnishOutdoorOrder();
    order.payCode = QStringLiteral("KSR-2000");
    order.payCodeAccepted = true;
    ASSERT_EQ(client.CheckPayCode(1, order.payCode), 0); // someone else redeemed it
    const OrderSendResult r =
        SendOrderToService(client, order, Dib(8, 6, 1), kNoShopId, reference, records, hooks);
    ASSERT_EQ(r.status, OrderSendStatus::Sent);
    EXPECT_TRUE(r.payCodeRefused);
    EXPECT_TRUE(paid.empty());
    // The reference is the order's last command: a payment report would be logged before it.
    ASSERT_EQ(LogLines("CMD_PAYMENT_REFERENCE", 1).size(), 1u);
    EXPECT_TRUE(LogLines("CMD_ORDER_PAID", 0).empty());
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("The pay code was not accepted. If the problem persists, "
                                                    "please contact customer support."));
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].paid, 0);
    // The reference and the thumbnail follow as for any order.
    EXPECT_EQ(reference, MakePaymentReference(r.job));
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Download/%1.tbn").arg(r.job))));
}

TEST_F(OrderSendWithServer, ARedeemWithoutAnAnswerIsNotARefusal) {
    // The message in the words of the shipped English language file, read as the program reads it.
    SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
    WriteSettingInt(QStringLiteral("SelectedLanguage"), 9);
    LoadStringTable();
    SetProgramFolder(folder.Path());
    // The server reads the code and redeems it, then the connection ends before its answer: the
    // code may be used up, so the order is paid by it, as the program cannot know otherwise.
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {
        {"the connection closed", Fault::Close},
        {"no answer in time", Fault::Stall},
    };
    const QStringList codes{QStringLiteral("KSR-1000"), QStringLiteral("KSR-2000")};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        reports.boxes.clear();
        paid.clear();
        server->ClearLog();
        QFile::remove(folder.File(QStringLiteral("wdata.dat")));
        OrderSendInput order = FinnishOutdoorOrder();
        order.payCode = codes[int(i)];
        order.payCodeAccepted = true;
        client.Socket().replyLimitMs = 1000; // for the stalled answer
        server->SetFault(c.fault, CMD_REDEEM_PAY_CODE);
        ASSERT_EQ(client.Reconnect(), 0);
        const OrderSendResult r =
            SendOrderToService(client, order, Dib(8, 6, 1), kNoShopId, reference, records, hooks);
        ASSERT_EQ(r.status, OrderSendStatus::Sent);
        EXPECT_EQ(LogLines("CMD_REDEEM_PAY_CODE", 1),
                  std::vector<std::string>{"CMD_REDEEM_PAY_CODE code=\"" + order.payCode.toStdString() +
                                           "\" -> 0"});
        EXPECT_FALSE(r.payCodeRefused);
        EXPECT_TRUE(r.payCodeUnconfirmed);
        // Not reported paid (the server did not say so), and the user is told whom to ask.
        EXPECT_TRUE(paid.empty());
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(
            reports.boxes[0].text,
            QStringLiteral("The connection to the service ended before it confirmed the pay code.\n"
                           "The code may already have been used for this order, so the order is not "
                           "charged now.\n"
                           "Please contact the masking service named below and give them the job "
                           "number and the pay code.\n\nJob number: %1\nPay code: %2\n\n"
                           "Velmaro Masking Services Ltd\n+358 9 555 0147\nservice@velmaro.example.invalid")
                .arg(r.job)
                .arg(order.payCode));
        EXPECT_EQ(reports.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
        std::vector<ImageStatusRecord> back;
        ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].paid, 1);
        // The rest of the order goes on a new connection, made without a word.
        EXPECT_EQ(LogLines("CMD_PAYMENT_REFERENCE", 1).size(), 1u);
        EXPECT_TRUE(LogLines("CMD_ORDER_PAID", 0).empty());
        EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Download/%1.tbn").arg(r.job))));
    }
}

TEST_F(OrderSendWithServer, AnOrderWithoutACodeIsNotPaidByCode) {
    // Accepted or not, an order with no code has nothing to redeem: it is not recorded paid.
    OrderSendInput order = FinnishOutdoorOrder();
    order.payCodeAccepted = true;
    const OrderSendResult r =
        SendOrderToService(client, order, Dib(8, 6, 1), kNoShopId, reference, records, hooks);
    ASSERT_EQ(r.status, OrderSendStatus::Sent);
    EXPECT_EQ(Commands(1), (std::vector<std::string>{"CMD_SEND_ORDER", "CMD_PAYMENT_REFERENCE"}));
    EXPECT_TRUE(paid.empty());
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].paid, 0);
}

TEST_F(OrderSendWithServer, FailedSendsLeaveNothing) {
    enum class How { NoConnection, Fault };
    const struct {
        const char* name;
        How how;
        Fault fault;
        OrderSendStatus status;
        const char* message;
    } cases[] = {
        {"no connection", How::NoConnection, Fault::None, OrderSendStatus::NoConnection, "No service."},
        {"huge date", How::Fault, Fault::HugeString, OrderSendStatus::SendError,
         "Send failed.\nIDS_SERVICE_BAD_REPLY"},
        {"garbage reply", How::Fault, Fault::RandomBytes, OrderSendStatus::SendError,
         "Send failed.\nIDS_SERVICE_BAD_REPLY"},
        // Last: the server serves nobody else while it stalls.
        {"stall in the reply", How::Fault, Fault::Stall, OrderSendStatus::SendError,
         "Send failed.\nIDS_SERVICE_TIMEOUT"},
    };
    ImageStatusRecord old;
    old.jobNumber = 12;
    const QString wdata = folder.File(QStringLiteral("wdata.dat"));
    ASSERT_TRUE(WriteOrderRecords(wdata, {old}));
    const QByteArray wdataBefore = ReadAll(wdata);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.boxes.clear();
        client.Socket().ioTimeoutMs = kIoTimeoutMs;
        if (c.how == How::NoConnection) {
            client.Disconnect();
        } else {
            server->SetFault(c.fault, CMD_SEND_ORDER, c.fault == Fault::Stall ? 6 : 0);
            ASSERT_EQ(client.Reconnect(), 0);
        }
        // Short for the order's reply, which stalls; the handshake above is a sound one.
        client.Socket().ioTimeoutMs = 1000;
        const OrderSendResult r = SendOrderToService(client, FinnishOutdoorOrder(), Dib(64, 48, 7), kNoShopId,
                                                     reference, records, hooks);
        EXPECT_EQ(r.status, c.status);
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(reports.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
        EXPECT_EQ(ReadAll(wdata), wdataBefore);
        EXPECT_TRUE(reference.isEmpty());
        EXPECT_TRUE(UploadFiles().isEmpty());
        EXPECT_TRUE(QDir(folder.File(QStringLiteral("Download"))).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(imagesChanged, 0);
        EXPECT_FALSE(client.IsConnected());
    }
    // The connection back (once the stall is over), the next send goes through and makes the
    // reference.
    client.Socket().ioTimeoutMs = kIoTimeoutMs;
    ASSERT_EQ(client.Reconnect(), 0);
    const OrderSendResult r = SendOrderToService(client, FinnishOutdoorOrder(), Dib(64, 48, 7), kNoShopId,
                                                 reference, records, hooks);
    ASSERT_EQ(r.status, OrderSendStatus::Sent);
    EXPECT_EQ(reference, MakePaymentReference(r.job));
}

TEST_F(OrderSendWithServer, ARecordFileThatCannotBeReadIsKeptAndNothingIsSent) {
    // Its records would be replaced by this order alone, and an order the program forgets would
    // still be paid for: the order is not sent while its record cannot be kept.
    SetStringForTesting(QStringLiteral("IDS_RECORDS_UNREADABLE"), QStringLiteral("Records unreadable."));
    const QString wdata = folder.File(QStringLiteral("wdata.dat"));
    std::vector<ImageStatusRecord> six;
    for (int i = 0; i < 6; ++i) {
        six.emplace_back();
        six.back().jobNumber = 500 + i;
    }
    enum class How { NoReadPermission, Folder };
    for (const How how : {How::NoReadPermission, How::Folder}) {
        SCOPED_TRACE(int(how));
        reports.boxes.clear();
        QFile::remove(wdata);
        QDir(wdata).removeRecursively();
        OrderSendResult r;
        if (how == How::NoReadPermission) {
            ASSERT_TRUE(WriteOrderRecords(wdata, six));
            NoReadPermission guard(wdata);
            ASSERT_TRUE(guard.Active());
            r = SendOrderToService(client, FinnishOutdoorOrder(), Dib(64, 48, 7), kNoShopId, reference,
                                   records, hooks);
        } else {
            ASSERT_TRUE(QDir().mkpath(wdata));
            r = SendOrderToService(client, FinnishOutdoorOrder(), Dib(64, 48, 7), kNoShopId, reference,
                                   records, hooks);
        }
        EXPECT_EQ(r.status, OrderSendStatus::RecordsUnreadable);
        ASSERT_EQ(reports.boxes.size(), 1u);
        const QStringList lines = reports.boxes[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("Records unreadable."));
        EXPECT_EQ(lines[1], wdata);
        EXPECT_FALSE(lines[2].isEmpty()); // the cause
        EXPECT_EQ(reports.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
        if (how == How::NoReadPermission)
            EXPECT_EQ(ReadAll(wdata), SerializeOrderRecords(six));
        else
            EXPECT_TRUE(QFileInfo(wdata).isDir());
        EXPECT_TRUE(LogLines("CMD_SEND_ORDER", 0).empty());
        EXPECT_TRUE(reference.isEmpty());
        EXPECT_TRUE(UploadFiles().isEmpty());
        EXPECT_EQ(imagesChanged, 0);
        EXPECT_TRUE(client.IsConnected());
    }
}

TEST_F(OrderSendWithServer, TextsLongerThanTheWireAreRefusedBeforeAnythingIsSent) {
    SetStringForTesting(QStringLiteral("IDS_TEXT_TOO_LONG"), QStringLiteral("Too long."));
    const struct {
        const char* field;
        QString OrderSendInput::*member;
        int units;
    } cases[] = {
        {"street of 600", &OrderSendInput::street, 600},
        {"postal code one over", &OrderSendInput::postalCode, kMaxSentWideUnits + 1},
        {"city", &OrderSendInput::city, kMaxSentWideUnits + 1},
        {"e-mail", &OrderSendInput::email, 2000},
        {"country", &OrderSendInput::country, kMaxSentWideUnits + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        reports.boxes.clear();
        OrderSendInput order = FinnishOutdoorOrder();
        order.*c.member = QString(c.units, QLatin1Char('x'));
        const OrderSendResult r =
            SendOrderToService(client, order, Dib(64, 48, 7), kNoShopId, reference, records, hooks);
        EXPECT_EQ(r.status, OrderSendStatus::TooLong);
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].text, QStringLiteral("Too long."));
        EXPECT_TRUE(client.IsConnected());
        EXPECT_TRUE(UploadFiles().isEmpty());
    }
    // Nothing went out (the server answers in order, so the one order below would come after
    // any of them), and the same connection takes the order once it fits.
    OrderSendInput fits = FinnishOutdoorOrder();
    fits.street = QString(kMaxSentWideUnits, QLatin1Char('x'));
    reports.boxes.clear();
    const OrderSendResult r =
        SendOrderToService(client, fits, Dib(64, 48, 7), kNoShopId, reference, records, hooks);
    EXPECT_EQ(r.status, OrderSendStatus::Sent);
    EXPECT_EQ(server->Connections(), 1);
    const std::vector<std::string> sent = LogLines("CMD_SEND_ORDER", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("street=\"" + std::string(size_t(kMaxSentWideUnits), 'x') + "\""),
              std::string::npos);
    // A pay code the wire cannot carry is refused without a word to the server either.
    EXPECT_EQ(client.CheckPayCode(0, QString(2000, QLatin1Char('K'))), 1);
    EXPECT_EQ(client.CheckPayCode(0, QStringLiteral("KSR-1000")), 0);
    EXPECT_EQ(LogLines("CMD_CHECK_PAY_CODE", 1).size(), 1u);
    EXPECT_EQ(server->Connections(), 1);
}

TEST(OrderSendJobNumber, NoJobIsAFailedSend) {
    for (const int32_t job : {0, -1, -7}) {
        SCOPED_TRACE(job);
        ScopedProgramFolder folder;
        ReportRecorder reports;
        SetTexts();
        ScriptedPeer peer([job](ScriptedPeer& p) {
            p.Handshake();
            // The command, six strings, three integers, then the file.
            p.Read(4);
            for (int i = 0; i < 6; ++i) {
                const std::string n = p.Read(4);
                if (n.size() < 4) return;
                p.Read(size_t(uint8_t(n[0]) | uint8_t(n[1]) << 8));
            }
            p.Read(12);
            const std::string size = p.Read(4);
            if (size.size() < 4) return;
            p.Read(size_t(uint8_t(size[0]) | uint8_t(size[1]) << 8 | uint8_t(size[2]) << 16));
            p.WriteInt(job);
            p.WriteStr8("2026-12-17 10:00:00");
        });
        CServerClient client;
        ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
        QString reference;
        std::vector<ImageStatusRecord> records;
        const OrderSendResult r = SendOrderToService(client, FinnishOutdoorOrder(), Dib(16, 12, 3), kNoShopId,
                                                     reference, records, {});
        client.Disconnect();
        peer.Join();
        EXPECT_EQ(r.status, OrderSendStatus::SendError);
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].text, QStringLiteral("Send failed."));
        EXPECT_TRUE(records.empty());
        EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("wdata.dat"))));
        EXPECT_TRUE(reference.isEmpty());
        EXPECT_TRUE(UploadFiles().isEmpty());
        EXPECT_TRUE(reports.notices.isEmpty());
    }
}
