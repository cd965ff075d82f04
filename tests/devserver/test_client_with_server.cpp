// The program's service client against the development server: both sides built
// apart from one header, so a framing slip on either side shows here.
#include "app/core/maskio.h"
#include "platform/dib.h"
#include "platform/settings.h"
#include "service/core/orderrecords.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace service;

namespace {

// The folder comes from the build's PINTAVO_SOURCE_DIR, which has to be a string literal to join
// with the suffix, so the samples are found whatever directory the tests run in.
const QString kSamples = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples");

// Members are destroyed in reverse order: the client goes first, then the server, then the state
// directory and program folder they work in. Keep that order when adding members.
struct ClientWithServer : ::testing::Test {
    ScopedProgramFolder folder;
    ReportRecorder rec;
    QTemporaryDir state;
    std::unique_ptr<devserver::DevServer> server;
    CServerClient client;

    // The server must be started before its port is asked for. The Samples and Download folders
    // are made here because the tests look for the client's files in them.
    void SetUp() override {
        devserver::Options opt;
        opt.samplesDir = kSamples;
        opt.stateDir = state.path();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        QDir().mkpath(folder.File("Samples"));
        QDir().mkpath(folder.File("Download"));
        ASSERT_EQ(client.Connect(server->Port(), "127.0.0.1"), 1);
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : server->Log())
            if (l == line) return true;
        return false;
    }
    // Sends an order the way the order wizard does; answers its job number.
    int32_t SendOrder(const QString& photo, int32_t product) {
        // The server reads fields by position, so this order is the protocol: six wide strings
        // (street, postal code, city, e-mail, country, file type), then shop, housing and product,
        // then the file. The date string after the job number is read and dropped, so that the
        // next command starts with an empty reply stream.
        EXPECT_EQ(client.SendCommand(CMD_SEND_ORDER), 1);
        for (const char* t : {"Tie 1", "00100", "Helsinki", "a@b.fi", "Suomi", "jpg"})
            client.SendWideString(QString::fromLatin1(t));
        client.SendInt(kNoShopId);
        client.SendInt(0);
        client.SendInt(product);
        EXPECT_EQ(client.SendOrderFile(photo), 0);
        const int32_t job = client.ReceiveInt();
        client.ReceiveString();
        return job;
    }
};

Dib Keys(const QString& bmp) {
    Dib d;
    EXPECT_EQ(ReadBmpMask(d, bmp), 1);
    return d;
}

} // namespace

TEST_F(ClientWithServer, SamplesAndPrices) {
    ASSERT_EQ(client.GetSample("bedroom.jpg"), 1);
    EXPECT_EQ(ReadAll(folder.File("Samples/bedroom.jpg")), ReadAll(kSamples + "/bedroom.jpg"));
    Dib tiffKeys;
    // The sample's mask is stored as TIFF but reaches the client as BMP, so decoded keys are
    // compared, not file bytes.
    ASSERT_EQ(ReadTiffMask(tiffKeys, kSamples + "/bedroom.ms2"), 1);
    EXPECT_EQ(Keys(folder.File("Samples/bedroom.msk")), tiffKeys);

    // A full path with mixed case goes in. The log line below shows what is asked of the server:
    // folder dropped, name in lower case, extension changed to .tbn.
    ASSERT_EQ(client.GetSampleThumb(folder.File("Samples/Kitchen.JPG")), 1);
    EXPECT_TRUE(Logged("CMD_GET_SAMPLE_THUMB name=\"kitchen.tbn\""));
    EXPECT_EQ(ReadAll(folder.File("Samples/kitchen.tbn")), ReadAll(kSamples + "/kitchen.tbn"));

    ServicePrices prices;
    ASSERT_EQ(client.GetPrices(prices), 1);
    EXPECT_EQ(prices.normalHours, 48);
    EXPECT_EQ(prices.fastMinutes, 30);
    EXPECT_FLOAT_EQ(prices.indoorPrice, 19.90f);
    EXPECT_EQ(prices.currency, "Euro");
    EXPECT_FLOAT_EQ(prices.fastSurcharge, 5.0f);
    EXPECT_TRUE(rec.boxes.empty());
    // Shown with its symbol, the currency keeps its name for the invoice's currency row.
    UseCurrencySymbol(prices, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(prices.currency, QStringLiteral("\u20AC"));
    EXPECT_EQ(prices.currencyName, "Euro");
}

TEST_F(ClientWithServer, AnOrderComesBackAndItsRecordsAreMarked) {
    const QString photo = folder.File("Upload.jpg");
    // The upload is an unchanged sample, so the server can answer with that sample's own mask,
    // which is compared with kitchen.ms2 further down.
    WriteAll(photo, ReadAll(kSamples + "/kitchen.jpg"));
    const int32_t job = SendOrder(photo, 200);
    ASSERT_GE(job, 1000);

    // Two records share the job and one between them has another number, so marking has to reach
    // both duplicates and pass over the middle one.
    std::vector<ImageStatusRecord> records(3);
    records[0].jobNumber = job;
    records[1].jobNumber = job + 50;
    records[2].jobNumber = job;
    ASSERT_TRUE(WriteOrderRecords(folder.File("wdata.dat"), records));

    // Another job's reply first: nothing is written or marked.
    server->SetFault(devserver::Fault::OtherJob, CMD_FETCH_IMAGE);
    // A fault applies to a connection made after it is armed, hence the reconnect.
    ASSERT_EQ(client.Connect(server->Port(), "127.0.0.1"), 1);
    EXPECT_EQ(client.FetchImage(job, QDateTime::currentDateTime()), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Download/%1.jpg").arg(job))));
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File("wdata.dat"), back));
    EXPECT_EQ(back, records);

    // The fault was used up by the previous connection; this one gets the true reply.
    ASSERT_EQ(client.Connect(server->Port(), "127.0.0.1"), 1);
    ASSERT_EQ(client.FetchImage(job, QDateTime::currentDateTime()), 1);
    EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Download/%1.jpg").arg(job))), ReadAll(photo));
    Dib sampleKeys;
    ASSERT_EQ(ReadTiffMask(sampleKeys, kSamples + "/kitchen.ms2"), 1);
    EXPECT_EQ(Keys(folder.File(QStringLiteral("Download/%1.msk").arg(job))), sampleKeys);
    ASSERT_TRUE(ReadOrderRecords(folder.File("wdata.dat"), back));
    EXPECT_EQ(back[0].received, 1);
    EXPECT_EQ(back[1].received, 0);
    EXPECT_EQ(back[2].received, 1);
    // The note has no reply: it is logged once the server has read it, which a stop could cut off.
    const std::string note = "CMD_IMAGE_RECEIVED job=" + std::to_string(job);
    EXPECT_TRUE(server->WaitForLog(
        [&](const std::vector<std::string>& log) {
            return std::find(log.begin(), log.end(), note) != log.end();
        },
        kEventWaitMs));
    client.Disconnect();
    server->Stop();
}
