// The service requests against a scripted peer: what each sends byte for byte, where the
// replies land on disk, and what a refused or failed reply leaves behind.
#include "../common/testutil.h"
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "scriptedpeer.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

using namespace service;

namespace {

// Builds a string as the protocol sends narrow text: a four-byte length, then the bytes with no
// terminator. "sample.tbn" becomes 4 + 10 bytes, which is why the scripts read sums such as 4 + 4
// + 10.
std::string Str8(const std::string& s) {
    return IntBytes(int32_t(s.size())) + s;
}

// The length prefix counts bytes, not UTF-16 units: "Euro" has four units and is announced as 8.
// Each unit goes out low byte first.
std::string Str16(const std::u16string& s) {
    std::string out = IntBytes(int32_t(s.size() * 2));
    for (char16_t c : s) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

std::string JpegOf(int w, int h) {
    Dib picture(w, h, 128);
    QByteArray bytes;
    // An EXPECT rather than an ASSERT, because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_TRUE(EncodeJpeg(picture, 80, bytes).ok);
    return bytes.toStdString();
}

// Lists the files directly in the folder and those one level down as "sub/name"; anything deeper
// is not seen. Hidden files count, so a leftover temporary file under a dot name would show up in
// the comparisons.
QStringList AllFiles(const QString& folder) {
    QStringList out;
    const QDir dir(folder);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& f : QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
            out << sub + QLatin1Char('/') + f;
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        out << f;
    // Sorted so that comparisons do not depend on the order in which the folders were walked.
    out.sort();
    return out;
}

class Operations : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is emptied first and then given fixed English texts, so that the tests can
        // compare whole messages literally, whatever an earlier test left in it.
        ClearStringTable();
        SetStringForTesting(QStringLiteral("IDS_NO_SERVER"), QStringLiteral("No service."));
        SetStringForTesting(QStringLiteral("IDS_BYTES"), QStringLiteral("bytes"));
        SetStringForTesting(QStringLiteral("IDS_IMAGE_RECEIVED"), QStringLiteral("Image received"));
        SetStringForTesting(QStringLiteral("IDS_JOB_NUMBER"), QStringLiteral("Job number"));
        SetStringForTesting(QStringLiteral("IDS_RECEIVE_FAILED"), QStringLiteral("receive failed"));
        SetStringForTesting(QStringLiteral("IDS_PAYMENT_FAILED"),
                            QStringLiteral("Payment not recorded for job"));
    }
    // No reply here is meant to time out (a peer that breaks off closes its side): the program's
    // own limits stay, so that a loaded machine does not cut a sound exchange short.
    void Connect(ScriptedPeer& peer) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // runs on with an unconnected client.
        ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
    }
    ScopedProgramFolder folder;
    ReportRecorder reports;
    CServerClient client;
};

} // namespace

// Each value in the scripted reply differs from the others, so two fields read in the wrong order
// would fail a comparison. The script has to follow the reply's order exactly: four integers,
// three prices, the currency, then eight more numbers as text.
TEST_F(Operations, PricesLandInTheirFields) {
    std::string request;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        p.Handshake();
        // Command, length prefix and the 8 bytes of "Euro" in UTF-16. The request is stored before
        // the first reply is written, so it is complete once GetPrices has succeeded.
        request = p.Read(4 + 4 + 8);
        for (int v : {48, 15, 24, 30})
            p.WriteInt(v);
        for (const char* n : {"49.90", "79", "19.5"})
            p.WriteStr8(n);
        // The currency arrives as the single byte 0x80, the euro sign in Windows-1252, and must
        // come out as U+20AC. Reading it as Latin-1 would give a control character instead.
        p.WriteStr8("\x80");
        for (const char* n : {"24", "1.25", "150", "0", "10", "20", "30", "5.5"})
            p.WriteStr8(n);
    });
    Connect(peer);
    ServicePrices prices;
    ASSERT_EQ(client.GetPrices(prices, QLocale(QLocale::Finnish, QLocale::Finland)), 1);
    EXPECT_EQ(request, IntBytes(CMD_GET_PRICES) + Str16(u"Euro"));
    EXPECT_EQ(prices.normalHours, 48);
    EXPECT_EQ(prices.normalMinutes, 15);
    EXPECT_EQ(prices.fastHours, 24);
    EXPECT_EQ(prices.fastMinutes, 30);
    EXPECT_FLOAT_EQ(prices.indoorPrice, 49.9f);
    EXPECT_FLOAT_EQ(prices.outdoorPrice, 79.f);
    EXPECT_FLOAT_EQ(prices.fastImagePrice, 19.5f);
    EXPECT_EQ(prices.currency, QStringLiteral("\u20AC"));
    EXPECT_FLOAT_EQ(prices.vatPercent, 24.f);
    EXPECT_FLOAT_EQ(prices.paymentFactor, 1.25f);
    EXPECT_FLOAT_EQ(prices.housingPrice, 150.f);
    EXPECT_FLOAT_EQ(prices.economyPrice, 10.f);
    EXPECT_FLOAT_EQ(prices.goodPrice, 20.f);
    EXPECT_FLOAT_EQ(prices.highPrice, 30.f);
    EXPECT_FLOAT_EQ(prices.fastSurcharge, 5.5f);
    // None of the numbers in the reply is 2, so this field is filled in by the client's side and
    // not read from the peer.
    EXPECT_EQ(prices.currencyDecimals, 2);
    EXPECT_TRUE(reports.boxes.empty());
    client.Disconnect();
}

// The file name is lowered and its extension replaced by .tbn, both in the request and on disk,
// while the folder part of the path is used only for storing and is not sent.
TEST_F(Operations, ThumbnailIsAskedByItsLowerCaseNameAndStoredBesideThePhotograph) {
    std::string request;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        p.Handshake();
        request = p.Read(4 + 4 + 10);
        p.WriteInt(5);
        p.Write("thumb");
        request += p.Read(4 + 4 + 9);
        // A size of -1 means that there is no thumbnail, and no data bytes follow it.
        p.WriteInt(-1);
    });
    Connect(peer);
    const QString samples = folder.File(QStringLiteral("Samples"));
    EXPECT_EQ(client.GetSampleThumb(samples + QStringLiteral("/Sample.JPG")), 1);
    EXPECT_EQ(ReadAll(samples + QStringLiteral("/sample.tbn")), QByteArray("thumb"));
    // The server has none: nothing is written, and that is no failure.
    EXPECT_EQ(client.GetSampleThumb(samples + QStringLiteral("/Other.jpg")), 1);
    EXPECT_EQ(request, IntBytes(CMD_GET_SAMPLE_THUMB) + Str8("sample.tbn") + IntBytes(CMD_GET_SAMPLE_THUMB) +
                           Str8("other.tbn"));
    // The whole program folder is listed, so an empty other.tbn created for the missing thumbnail
    // would be noticed too.
    EXPECT_EQ(AllFiles(folder.Path()), QStringList{QStringLiteral("Samples/sample.tbn")});
    client.Disconnect();
}

TEST_F(Operations, SampleAndItsMaskAreStoredUnderTheirNames) {
    std::string request;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        p.Handshake();
        request = p.Read(4 + 4 + 9);
        // The first number is the sum of both payloads, 6 + 5 = 11, without the two size fields
        // that precede them. The client gets the photograph's and the mask's own sizes separately.
        p.WriteInt(11);
        p.WriteInt(6);
        p.Write("photo!");
        p.WriteInt(5);
        p.Write("mask!");
    });
    Connect(peer);
    EXPECT_EQ(client.GetSample(QStringLiteral("House.JPG")), 1);
    // Unlike the thumbnail request, this one keeps the case of the name as the caller gave it.
    EXPECT_EQ(request, IntBytes(CMD_GET_SAMPLE) + Str8("House.JPG"));
    EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Samples/House.JPG"))), QByteArray("photo!"));
    EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Samples/House.msk"))), QByteArray("mask!"));
    EXPECT_FALSE(client.Progress().IsActive());
    // Names with a folder part are refused before anything is sent.
    for (const char* name : {"../House.jpg", "a/b.jpg", "..", ""})
        EXPECT_EQ(client.GetSample(QString::fromLatin1(name)), 0) << name;
    client.Disconnect();
    peer.Join();
    // The peer's record of received bytes leaves out the handshake. That it equals the first
    // request alone proves that none of the four refused names reached the wire.
    EXPECT_EQ(peer.received, request);
}

// Plays a complete fetch: the client asks with job and date, the peer answers with the job number,
// the total size and two sized blocks, and the client then confirms with an eight-byte message.
// The same job is fetched for each picture size, so every round also replaces the files of the
// round before.
TEST_F(Operations, FinishedImageWritesPhotographMaskThumbnailAndMarksTheJob) {
    // Picture size and expected thumbnail size. The thumbnail fits a box of 120 x 100 with its
    // proportions kept: 1600 x 1200 is limited by its width, 1200 * 120 / 1600 = 90, and 1200 x
    // 1600 by its height, 1200 * 100 / 1600 = 75. A picture that already fits stays as it is.
    const struct {
        int w, h, tw, th;
    } cases[] = {{1600, 1200, 120, 90}, {1200, 1600, 75, 100}, {120, 100, 120, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const std::string photo = JpegOf(c.w, c.h);
        std::string request, afterwards;
        ScriptedPeer peer([&](ScriptedPeer& p) {
            p.Handshake();
            // Command, job number, length prefix and the 19 characters of a date written as
            // "yyyy-MM-dd HH:mm:ss".
            request = p.Read(4 + 4 + 4 + 19);
            p.WriteInt(7);
            // The total covers the photograph and the four mask bytes, but not the size fields.
            p.WriteInt(int32_t(photo.size() + 4));
            p.WriteInt(int32_t(photo.size()));
            p.Write(photo);
            p.WriteInt(4);
            p.Write("MASK");
            afterwards = p.Read(8);
        });
        // A local client hides the fixture's, so each round starts with a fresh connection and its
        // own callbacks.
        CServerClient client;
        ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
        std::vector<int32_t> marked;
        std::vector<int32_t> shown;
        // Stands in for marking the job in the record file. Returning true lets the fetch go on to
        // confirm the job to the server; what happens when marking fails is tested with the real
        // record file further down.
        client.markReceived = [&](int32_t job) {
            marked.push_back(job);
            return true;
        };
        client.imagesChanged = [&](int32_t job) { shown.push_back(job); };
        const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7));
        EXPECT_EQ(client.FetchImage(7, date), 1);
        client.Disconnect();
        // The confirmation is read by the peer after its last reply, so FetchImage may return
        // before it has been stored. Only after Join can the captured strings be compared.
        peer.Join();
        EXPECT_EQ(request, IntBytes(CMD_FETCH_IMAGE) + IntBytes(7) + Str8("2026-03-04 05:06:07"));
        EXPECT_EQ(afterwards, IntBytes(CMD_IMAGE_RECEIVED) + IntBytes(7));
        EXPECT_EQ(marked, std::vector<int32_t>{7});
        EXPECT_EQ(shown, std::vector<int32_t>{7});
        // The photograph must be stored byte for byte as received; decoding and encoding it again
        // would already change it.
        EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Download/7.jpg"))).toStdString(), photo);
        EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Download/7.msk"))), QByteArray("MASK"));
        Dib thumb;
        ASSERT_TRUE(DecodeJpegFile(folder.File(QStringLiteral("Download/7.tbn")), thumb).ok);
        EXPECT_EQ(thumb.Width(), c.tw);
        EXPECT_EQ(thumb.Height(), c.th);
        ASSERT_FALSE(reports.notices.isEmpty());
        EXPECT_EQ(reports.notices.back(), QStringLiteral("Image received\nJob number: 7."));
    }
}

TEST_F(Operations, FinishedPhotographThatCostsMoreThanItsBytesGetsNoThumbnail) {
    // 96 bytes that an arithmetic-coded header says are 10000 x 10000: the reply is
    // taken, but the thumbnail is not made at the price of a 300 MB picture.
    const std::string photo =
        ReadAll(QStringLiteral(PINTAVO_SOURCE_DIR
                               "/fuzz/regressions/jpeg/arith-coded-claims-10000x10000-in-96-bytes.jpg"))
            .toStdString();
    // Stops the test if the sample picture is absent or has been exchanged, since the checks below
    // would then say nothing about the case they are for.
    ASSERT_EQ(photo.size(), 96u);
    ScriptedPeer peer([&](ScriptedPeer& p) {
        p.Handshake();
        p.Read(4 + 4 + 4 + 19);
        p.WriteInt(7);
        p.WriteInt(int32_t(photo.size() + 4));
        p.WriteInt(int32_t(photo.size()));
        p.Write(photo);
        p.WriteInt(4);
        p.Write("MASK");
        p.Read(8);
    });
    CServerClient client;
    ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
    // Without this callback the fetch would look for the record file, which this test does not
    // create, and would fail for that reason.
    client.markReceived = [](int32_t) { return true; };
    int fetched = 0;
    const long grew = PeakMemoryGrowthMiB(
        [&] { fetched = client.FetchImage(7, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))); });
    client.Disconnect();
    peer.Join();
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(ReadAll(folder.File(QStringLiteral("Download/7.jpg"))).toStdString(), photo);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Download/7.tbn"))));
    // Decoding 10000 x 10000 pixels at three bytes each would take about 300 MB, so a limit of 32
    // MiB clearly separates a refused thumbnail from one that was decoded and thrown away.
    EXPECT_LT(grew, 32);
}

TEST_F(Operations, FetchRepliesThatWriteNothing) {
    struct Case {
        const char* name;
        std::string reply;
        // True where exactly one message box is expected. A job that is not ready and a connection
        // lost in mid-transfer raise none here, while a reply that breaks the protocol does.
        bool noServerMessage;
    };
    // The client asks for job 7 in each case. The last one announces 100 photograph bytes, sends
    // two and ends, so the peer closes with 98 still owed.
    const Case cases[] = {
        {"not ready", IntBytes(-1), false},
        {"another job", IntBytes(8) + IntBytes(10) + IntBytes(2) + "ph" + IntBytes(2) + "mk", true},
        {"photograph size -5", IntBytes(7) + IntBytes(10) + IntBytes(-5), true},
        {"dropped in the photograph", IntBytes(7) + IntBytes(10) + IntBytes(100) + "ph", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](ScriptedPeer& p) {
            p.Handshake();
            p.Read(4 + 4 + 4 + 19);
            p.Write(c.reply);
        });
        CServerClient client;
        ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
        bool marked = false;
        // The assignment is also the return value: the callback notes that it ran and reports
        // success, so a wrongly accepted reply would go all the way through.
        client.markReceived = [&](int32_t) { return marked = true; };
        // The recorder belongs to the fixture and outlives each round, so it is emptied to count
        // only this case's boxes.
        reports.boxes.clear();
        reports.notices.clear();
        EXPECT_EQ(client.FetchImage(7, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), 0);
        EXPECT_FALSE(marked);
        // Also covers the two bytes that did arrive before the connection was dropped: no partial
        // photograph may stay on disk.
        EXPECT_TRUE(AllFiles(folder.Path()).isEmpty())
            << AllFiles(folder.Path()).join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(client.Progress().IsActive());
        EXPECT_EQ(reports.boxes.size(), c.noServerMessage ? 1u : 0u);
        client.Disconnect();
    }
}

TEST_F(Operations, SmallRequestsSendTheirFields) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        p.Handshake();
        p.Read(4 + 4 + 5);
        p.WriteInt(0);
        p.Read(4 + 4 + 5);
        p.WriteInt(3);
        p.Read(4 + 4 + 4 + 4 + 4 + 6);
    });
    Connect(peer);
    // The first argument picks the command: 1 redeems the code, 0 only checks it. The server's
    // integer is handed back unchanged, here 0 and then 3.
    EXPECT_EQ(client.CheckPayCode(1, QStringLiteral("ABCDE")), 0);
    EXPECT_EQ(client.CheckPayCode(0, QStringLiteral("ABCDE")), 3);
    // This request and the payment reference are sent without waiting for an answer, so their
    // results tell only that sending went well. The peer writes nothing for either.
    EXPECT_EQ(client.ChangeOrderType(12, 630), 0);
    EXPECT_EQ(client.SendPaymentReference(12, QStringLiteral("REF-01")), 1);
    client.Disconnect();
    peer.Join();
    EXPECT_EQ(peer.received, IntBytes(CMD_REDEEM_PAY_CODE) + Str8("ABCDE") + IntBytes(CMD_CHECK_PAY_CODE) +
                                 Str8("ABCDE") + IntBytes(CMD_CHANGE_ORDER_TYPE) + IntBytes(12) +
                                 IntBytes(630) + IntBytes(CMD_PAYMENT_REFERENCE) + IntBytes(12) +
                                 Str8("REF-01"));
    EXPECT_TRUE(reports.boxes.empty());
}

// Failure values differ by request: those whose result is a yes or no answer 0, while
// ChangeOrderType and CheckPayCode answer -1, because 0 is already a regular result of theirs.
TEST_F(Operations, WithoutAConnectionEachRequestAnswersItsOwnFailure) {
    ServicePrices prices;
    prices.normalHours = 99;
    EXPECT_EQ(client.GetPrices(prices), 0);
    // A failed request must leave the caller's prices as they were, not reset them.
    EXPECT_EQ(prices.normalHours, 99);
    EXPECT_EQ(client.GetSampleThumb(folder.File(QStringLiteral("Samples/a.jpg"))), 0);
    EXPECT_EQ(client.GetSample(QStringLiteral("a.jpg")), 0);
    EXPECT_EQ(client.FetchImage(1, QDateTime::currentDateTime()), 0);
    EXPECT_EQ(client.ChangeOrderType(1, 200), -1);
    EXPECT_EQ(client.CheckPayCode(1, QStringLiteral("X")), -1);
    // The requests so far fail silently. A payment that could not be recorded is the one here that
    // raises a box itself, so the count is checked on both sides of it.
    EXPECT_TRUE(reports.boxes.empty());
    EXPECT_EQ(client.SendPaymentReference(12, QStringLiteral("R")), 0);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("No service. Payment not recorded for job 12."));
    // The mask keeps only the icon bits, so other flags of the box do not matter here.
    EXPECT_EQ(reports.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_TRUE(client.Reported());
    // A sample name that is refused before anything is asked does not pass for the failure
    // told before it: the caller is left to say why.
    EXPECT_EQ(client.GetSample(QStringLiteral("..")), 0);
    EXPECT_FALSE(client.Reported());
    EXPECT_TRUE(AllFiles(folder.Path()).isEmpty());
}

TEST_F(Operations, CollectedJobIsMarkedInEveryRecordBeforeTheServerIsTold) {
    const std::string photo = JpegOf(40, 30);
    // Makes a peer script that leaves the confirmation in the caller's string. It captures by
    // reference, so the photograph and that string have to outlive the peer.
    auto serve = [&](std::string& afterwards) {
        return [&](ScriptedPeer& p) {
            p.Handshake();
            p.Read(4 + 4 + 4 + 19);
            p.WriteInt(7);
            p.WriteInt(int32_t(photo.size() + 4));
            p.WriteInt(int32_t(photo.size()));
            p.Write(photo);
            p.WriteInt(4);
            p.Write("MASK");
            afterwards = p.Read(8);
        };
    };
    const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7));

    // No record file: the images stay, the job stays unreceived and the server is not told.
    {
        std::string afterwards;
        ScriptedPeer peer(serve(afterwards));
        Connect(peer);
        // markReceived is not set in this test, so the client marks the job in wdata.dat itself,
        // and that file does not exist yet.
        EXPECT_EQ(client.FetchImage(7, date), 0);
        client.Disconnect();
        peer.Join();
        // The peer's last read ends when the client disconnects and yields nothing, which shows
        // that the job was not confirmed.
        EXPECT_EQ(afterwards, "");
        EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("Download/7.jpg"))));
        ASSERT_FALSE(reports.notices.isEmpty());
        EXPECT_TRUE(reports.notices.back().endsWith(QStringLiteral("/wdata.dat")));
    }

    std::vector<ImageStatusRecord> records(3);
    // Job 7 appears twice, with another job between, so stopping at the first match or marking
    // every record would both be caught.
    records[0].jobNumber = 7;
    records[1].jobNumber = 8;
    records[2].jobNumber = 7;
    records[1].street = u"Kotikatu 1";
    const QString wdata = folder.File(QStringLiteral("wdata.dat"));
    ASSERT_TRUE(WriteOrderRecords(wdata, records));
    std::string afterwards;
    ScriptedPeer peer(serve(afterwards));
    // The fixture's client is used again after its earlier Disconnect, and this second fetch also
    // meets the files left by the first.
    Connect(peer);
    EXPECT_EQ(client.FetchImage(7, date), 1);
    client.Disconnect();
    peer.Join();
    EXPECT_EQ(afterwards, IntBytes(CMD_IMAGE_RECEIVED) + IntBytes(7));
    std::vector<ImageStatusRecord> after;
    ASSERT_TRUE(ReadOrderRecords(wdata, after));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].received, 1);
    EXPECT_EQ(after[1].received, 0);
    EXPECT_EQ(after[2].received, 1);
    // With the two marks taken back, the records must equal the originals, so the rewrite changed
    // no other field, the street of job 8 included.
    after[0].received = after[2].received = 0;
    EXPECT_EQ(after, records);
}
