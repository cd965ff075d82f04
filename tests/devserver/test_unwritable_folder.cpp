// A reply that arrives whole but cannot be written here (its folder cannot be written): the
// message names that folder instead of blaming the service, and the next request reaches the
// server again without a word. The folder is spoilt by a file standing in its place, which
// stops root as well as any other user.
#include "platform/stringtable.h"
#include "service/core/orderrecords.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace service;

namespace {

const QString kSamples = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples");
constexpr int32_t kJob = 4242;

enum class Request { HelpSet, Sample, FinishedImage };

struct Case {
    const char* name;
    Request request;
    const char* folder; // below the program folder
};

const Case kCases[] = {
    {"help set after Yes", Request::HelpSet, "Help"},
    {"missing sample", Request::Sample, "Samples"},
    {"finished image", Request::FinishedImage, "Download"},
};

// Every file below `root` whose name starts with a dot: what a temporary file would leave.
QStringList HiddenFilesBelow(const QString& root) {
    QStringList out;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) out << path;
    }
    return out;
}

} // namespace

TEST(UnwritableFolder, TheMessageNamesTheFolderAndTheNextRequestIsServed) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScopedProgramFolder folder;
        ReportRecorder rec{IDYES};
        ClearStringTable();
        for (const char* key :
             {"IDS_NO_SERVER", "IDS_RECEIVE_FAILED", "IDS_FOLDER_NOT_WRITABLE", "IDS_NEW_HELP"})
            SetStringForTesting(QString::fromLatin1(key), QStringLiteral("text of ") + QLatin1String(key));

        QTemporaryDir server;
        WriteAll(server.filePath("updates/versions"), "1000 1000 1001"); // newer help pages
        WriteAll(server.filePath("updates/Help/help.zip"), QByteArray(3000, 'h'));
        const QString order = server.filePath(QStringLiteral("state/orders/%1").arg(kJob));
        WriteAll(order + ".jpg", ReadAll(kSamples + "/bathroom.jpg"));
        WriteAll(order + ".msk", ReadAll(kSamples + "/bathroom.msk"));
        WriteAll(order + ".txt", "0\n100\n"); // ordered at the epoch: long ready
        devserver::Options opt;
        opt.samplesDir = kSamples;
        opt.stateDir = server.filePath("state");
        opt.updatesDir = server.filePath("updates");
        devserver::DevServer dev(opt);
        ASSERT_TRUE(dev.Start());

        // The folder the reply goes to cannot be made or written.
        const QString target = folder.File(QString::fromLatin1(c.folder));
        WriteAll(target, "not a folder");
        std::vector<ImageStatusRecord> records(1);
        records[0].jobNumber = kJob;
        const QString wdata = folder.File("wdata.dat");
        ASSERT_TRUE(WriteOrderRecords(wdata, records));
        const QByteArray wdataBefore = ReadAll(wdata);

        CServerClient client;
        client.localVersions = [] { return UpdateVersions{1000, 1000, 1000}; };
        ASSERT_EQ(client.Connect(dev.Port(), QStringLiteral("127.0.0.1")), 1);
        int result = -1;
        switch (c.request) {
        case Request::HelpSet:
            result = client.CheckUpdates();
            break;
        case Request::Sample:
            result = client.GetSample(QStringLiteral("bathroom.jpg"));
            break;
        case Request::FinishedImage:
            result = client.FetchImage(kJob, QDateTime::currentDateTime());
            break;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(client.UnwritableFolder(), target);

        // One message, naming the folder; the help question came before it.
        const QString message =
            QStringLiteral("text of IDS_FOLDER_NOT_WRITABLE\n") + QDir::toNativeSeparators(target);
        QStringList texts;
        for (const ReportRecorder::Box& b : rec.boxes)
            texts << b.text;
        const QStringList expected = c.request == Request::HelpSet
                                         ? QStringList{"text of IDS_NEW_HELP", message}
                                         : QStringList{message};
        EXPECT_EQ(texts, expected);
        EXPECT_TRUE(rec.notices.isEmpty()) << rec.notices.join("; ").toStdString();
        EXPECT_EQ(ReadAll(target), "not a folder");
        EXPECT_TRUE(HiddenFilesBelow(folder.Path()).isEmpty());
        EXPECT_EQ(ReadAll(wdata), wdataBefore);

        // The server is well: the next request connects again and is answered, silently.
        rec.boxes.clear();
        EXPECT_TRUE(client.IsConnected());
        ServicePrices prices;
        EXPECT_EQ(client.GetPrices(prices), 1);
        EXPECT_FLOAT_EQ(prices.indoorPrice, 19.90f);
        EXPECT_TRUE(client.UnwritableFolder().isEmpty());
        EXPECT_TRUE(rec.boxes.empty());
        client.Disconnect();
        dev.Stop();
    }
}
