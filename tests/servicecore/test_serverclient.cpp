// The service client against a scripted peer: framing byte for byte, the handshake, protocol
// failures, file transfers and the progress texts.
#include "../common/testutil.h"
#include "platform/stringtable.h"
#include "scriptedpeer.h"
#include "service/core/serverclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <cfloat>
#include <clocale>
#include <gtest/gtest.h>

using namespace service;

namespace {

// A client connected to `peer`. No reply here is meant to time out (a peer that breaks off
// closes its side), so the program's own limits stay: a short one would only fail a sound
// exchange on a loaded machine.
void ConnectToPeer(CServerClient& client, ScriptedPeer& peer) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with an
    // unconnected client.
    ASSERT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
}

// Hidden files are listed too, so a leftover temporary file shows up even under a dotted name.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Fills the string table with known words, so the expected texts do not depend on a language file
// or on what an earlier test left there.
class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStringTable();
        SetStringForTesting(QStringLiteral("IDS_TOTAL_OF"), QStringLiteral("Total of"));
        SetStringForTesting(QStringLiteral("IDS_BYTES"), QStringLiteral("bytes"));
        SetStringForTesting(QStringLiteral("IDS_NO_SERVER"), QStringLiteral("No service."));
    }
};

} // namespace

TEST(Framing, SentBytesAreExactlyTheWireForm) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        p.Handshake();
        // The calls below send 31 bytes and this asks for 35, so the read ends when the client
        // disconnects, and surplus bytes would be recorded as well.
        p.Read(4 + 4 + 14 + 5 + 4 + 4);
    });
    CServerClient client;
    ConnectToPeer(client, peer);
    // The result counts the four length bytes, so an empty text gives 4.
    EXPECT_EQ(client.SendString(QString()), 4);
    // The length field of a wide text counts bytes, not characters: five characters make 10, and
    // with the field itself 14.
    EXPECT_EQ(client.SendWideString(QStringLiteral("abcde")), 14);
    EXPECT_EQ(client.SendString(QStringLiteral("\u20AC")), 5); // the euro sign is 0x80
    EXPECT_EQ(client.SendInt(-2), 4);
    // A command returns 1 for success and not a byte count, although it travels as a four-byte
    // int, here 19.
    EXPECT_EQ(client.SendCommand(CMD_GET_PRICES), 1);
    client.Disconnect();
    // The peer's record is complete only once its script has ended, so Join comes before the
    // comparison.
    peer.Join();
    // The explicit length 10 is needed because a plain literal would end at the first zero byte.
    // Ints go out lowest byte first, so -2 is FE FF FF FF.
    const std::string expected = IntBytes(0) + IntBytes(10) + std::string("a\0b\0c\0d\0e\0", 10) +
                                 IntBytes(1) + "\x80" + std::string("\xFE\xFF\xFF\xFF", 4) + IntBytes(19);
    EXPECT_EQ(peer.received, expected);
}

TEST(Framing, ReceivedIntsStringsAndNumbers) {
    ScriptedPeer peer([](ScriptedPeer& p) {
        p.Handshake();
        p.Write(std::string("\xFE\xFF\xFF\xFF", 4));
        // An int arriving a byte at a time.
        for (char c : IntBytes(0x01020304)) {
            // The pauses make it likely that the client sees fewer than four bytes at a time, so
            // ReceiveInt must go on reading until the int is whole.
            p.Write(std::string(1, c));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        p.WriteStr8("");
        p.WriteStr8("\x80"
                    "abc");
        p.WriteStr8("12.50");
        p.WriteStr8(" -3.25xyz");
        p.WriteStr8("1e300");
        p.WriteStr8("-1e300");
        p.WriteStr8("nan");
        p.WriteStr8("abc");
        p.WriteStr8(std::string(2047, 'x'));
    });
    CServerClient client;
    ConnectToPeer(client, peer);
    // The stream carries no type marks, so the receive calls must follow the order of the script's
    // writes.
    EXPECT_EQ(client.ReceiveInt(), -2);
    EXPECT_EQ(client.ReceiveInt(), 0x01020304);
    EXPECT_EQ(client.ReceiveString(), QByteArray());
    EXPECT_EQ(Windows1252ToUnicode(client.ReceiveString()), QStringLiteral("\u20AC"
                                                                           "abc"));
    // Numbers are read in the C locale whatever the user's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    // The returned text is copied at once because a later setlocale call may overwrite it.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Where this locale is not installed the call changes nothing, and the expectations below hold
    // all the same.
    std::setlocale(LC_NUMERIC, "fi_FI.UTF-8");
    EXPECT_FLOAT_EQ(client.ReceiveNumber(), 12.5f);
    EXPECT_FLOAT_EQ(client.ReceiveNumber(), -3.25f);
    // Numbers beyond a float's range are clamped; no number reads as 0.
    EXPECT_EQ(client.ReceiveNumber(), FLT_MAX);
    EXPECT_EQ(client.ReceiveNumber(), -FLT_MAX);
    EXPECT_EQ(client.ReceiveNumber(), 0.0f);
    EXPECT_EQ(client.ReceiveNumber(), 0.0f);
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    QLocale::setDefault(before);
    // 2047 bytes is the longest text accepted; a length of 2048 is a protocol failure.
    EXPECT_EQ(client.ReceiveString().size(), 2047);
    // Text that is no number, or is out of range, does not count as a protocol failure, so the
    // connection stays usable.
    EXPECT_FALSE(client.Failed());
    client.Disconnect();
}

// Reading stops at the first character that does not fit: 1,5 gives 1 and -3.25xyz gives -3.25.
// The C library does read nan as a number, and a NaN passes comparisons with both limits, so
// turning it into 0 takes a step of its own.
TEST(Framing, NumbersAreReadAsTheCLibraryReadsThemThenClamped) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"12.50", 12.5f},     {" -3.25xyz", -3.25f}, {"\v12", 12.0f}, // every kind of white space leads
        {"\f\r\n 7", 7.0f},   {"+4", 4.0f},          {"0x1A", 26.0f}, // hexadecimal
        {"1e309", FLT_MAX}, // beyond a double: infinity, then the largest float
        {"-1e309", -FLT_MAX}, {"inf", FLT_MAX},      {"3.4e38", 3.4e38f},
        {"1,5", 1.0f}, // the C locale's point, whatever the user's locale
        {"nan", 0.0f},        {"abc", 0.0f},         {"", 0.0f},
    };
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // With a decimal comma in force, a locale-dependent reader would take 1,5 as 1.5.
    std::setlocale(LC_NUMERIC, "fi_FI.UTF-8");
    for (const auto& c : cases)
        EXPECT_EQ(WireNumber(QByteArray(c.text)), c.value) << c.text;
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
}

// The service pack matters only for 4.10, and there the leading space counts: " A " gives 3 but
// "A" gives 2. Versions without a code of their own give 5 in the rows below major 5 and 0 in
// those above.
TEST(SystemInfo, SystemCodesOfTheVersions) {
    const struct {
        int major, minor;
        const char* servicePack;
        int32_t code;
    } cases[] = {
        {3, 51, "", 5},  {4, 0, "", 1},  {4, 10, "", 2}, {4, 10, " A ", 3}, {4, 10, " B", 3},
        {4, 10, "A", 2}, {4, 90, "", 4}, {4, 20, "", 5}, {5, 0, "", 6},     {5, 1, "", 7},
        {5, 2, "", 8},   {5, 3, "", 0},  {6, 0, "", 9},  {6, 1, "", 0},     {7, 0, "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemCodeForVersion(c.major, c.minor, QString::fromLatin1(c.servicePack)), c.code)
            << c.major << "." << c.minor << " '" << c.servicePack << "'";
}

TEST(Framing, BadLengthsAreProtocolFailuresThatCloseTheConnection) {
    struct Case {
        const char* name;
        std::string reply;
    };
    // The lengths start one past each end of the allowed range. The mebibyte case sends no text at
    // all, so the length itself must be refused before waiting for its bytes. The last case
    // promises 10 bytes and delivers 3.
    const Case cases[] = {
        {"negative length", IntBytes(-1)},
        {"length above 2047", IntBytes(2048) + std::string(2048, 'x')},
        {"one mebibyte", IntBytes(1 << 20)},
        {"end of stream inside the text", IntBytes(10) + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](ScriptedPeer& p) {
            p.Handshake();
            p.Write(c.reply);
        });
        CServerClient client;
        // The silent reconnect after the failure reaches the peer's listener, which never answers
        // again: a short total limit ends that wait.
        client.Socket().replyLimitMs = 3000;
        ConnectToPeer(client, peer);
        EXPECT_EQ(client.ReceiveString(), QByteArray());
        EXPECT_TRUE(client.Failed());
        EXPECT_FALSE(client.IsConnected());
        // A command after the failure returns 0, so a caller can't mistake it for one that was
        // sent.
        EXPECT_EQ(client.SendCommand(CMD_CHECK_VERSIONS), 0);
        peer.Join();
        EXPECT_EQ(peer.received, ""); // nothing was sent after the failure
    }
}

TEST(Framing, TooLongTextIsNotSent) {
    // The script ends after the handshake, yet the 1027 bytes sent later are in received: the peer
    // goes on recording until the client closes.
    ScriptedPeer peer([](ScriptedPeer& p) { p.Handshake(); });
    CServerClient client;
    ConnectToPeer(client, peer);
    // 1023 characters is the longest text that can be sent, and the four length bytes make 1027.
    // This limit is lower than the 2047 accepted when receiving.
    EXPECT_EQ(client.SendString(QString(1023, QLatin1Char('a'))), 1027);
    EXPECT_EQ(client.SendString(QString(1024, QLatin1Char('a'))), 0);
    EXPECT_TRUE(client.Failed());
    EXPECT_FALSE(client.IsConnected());
    peer.Join();
    // The refused text left nothing on the wire, not even its length, which would have made the
    // peer wait for bytes that never come.
    EXPECT_EQ(peer.received.size(), 1027u);
}

// The handshake is written out here so that the client's own bytes can be checked. The server
// greets first, the client answers with its name as a length and 17 characters, and the server's
// int then decides whether Connect returns 1.
TEST(Handshake, RightAnswerConnects) {
    std::string hello;
    ScriptedPeer peer([&](ScriptedPeer& p) {
        p.WriteStr8("Welcome");
        hello = p.Read(4 + kHelloLength);
        p.WriteInt(kHelloAnswer);
        p.Read(4);
    });
    CServerClient client;
    EXPECT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 1);
    EXPECT_EQ(client.SendCommand(CMD_CHECK_VERSIONS), 1);
    client.Disconnect();
    peer.Join();
    EXPECT_EQ(hello, IntBytes(17) + "PintavoClient/1.0");
    EXPECT_EQ(client.Host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(client.Port(), peer.Port());
}

// Any answer other than kHelloAnswer has to end the connection; here it is 0. The empty record
// shows that the later command did not reach the peer.
TEST(Handshake, WrongAnswerClosesTheSocket) {
    ScriptedPeer peer([](ScriptedPeer& p) { p.Handshake(0); });
    CServerClient client;
    EXPECT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 0);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.SendCommand(CMD_GET_PRICES), 0);
    peer.Join();
    EXPECT_EQ(peer.received, "");
}

TEST(Handshake, RefusedPortFailsAtOnce) {
    int port;
    {
        // The probe serves only to find a port number. Once the block ends its listener is gone,
        // so connecting to that port is refused.
        ScriptedPeer probe([](ScriptedPeer&) {});
        port = probe.Port();
        CServerClient c;
        c.Connect(port, QStringLiteral("127.0.0.1"));
    }
    CServerClient client;
    // A refusal is an answer: it does not wait for the (long) connect time-out.
    client.Socket().connectTimeoutMs = 60000;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(client.Connect(port, QStringLiteral("127.0.0.1")), 0);
    // The two calls report in opposite ways: Connect returns 0 when it fails, while a failed
    // Reconnect returns something other than 0, with 1 kept for a failed handshake.
    EXPECT_NE(client.Reconnect(), 0);
    EXPECT_NE(client.Reconnect(), 1); // the connection's own error, not a handshake failure
    // The Connect and both Reconnects together must stay under 20 s, a third of a single connect
    // time-out.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(Handshake, SilentServerFailsWithinTheTimeOut) {
    // Silent until the client gives up and closes (or for 5 s at most, well past the limit).
    ScriptedPeer peer([](ScriptedPeer& p) { p.Read(1); });
    CServerClient client;
    // The limit is set before connecting because the handshake's first read already depends on it.
    client.Socket().ioTimeoutMs = 1000;
    QElapsedTimer timer;
    timer.start();
    // No host has been given yet, so Reconnect must fail, and quickly too, since the timer is
    // already running.
    EXPECT_EQ(client.Reconnect() == 0, false);
    EXPECT_EQ(client.Connect(peer.Port(), QStringLiteral("127.0.0.1")), 0);
    const qint64 spent = timer.elapsed();
    EXPECT_GE(spent, 900); // not before the limit (give or take the clocks' rounding)
    // The bound of 4500 ms lies below the 5 s after which the peer itself gives up, so a client
    // that merely waited for the peer to close would fail here.
    EXPECT_LT(spent, 1000 + 3500);
    EXPECT_FALSE(client.IsConnected());
}

TEST(Handshake, HostNamesAreResolved) {
    ScriptedPeer peer([](ScriptedPeer& p) { p.Handshake(); });
    CServerClient client;
    // The other tests pass a numeric address; this one needs a name lookup before it can connect.
    EXPECT_EQ(client.Connect(peer.Port(), QStringLiteral("localhost")), 1);
    client.Disconnect();
}

// The unit changes at 1000 and 1000000 bytes, but the division is by 1024 and 1048576. So 1000
// bytes, 0.98 KB, shows as 1.0 KB, and 999999 is still 976.6 KB.
TEST_F(Texts, ProgressTextForms) {
    const struct {
        int64_t bytes;
        const char* total;
    } cases[] = {
        {999, "Total of 999 bytes"},  {1000, "Total of 1.0 KB"},        {999999, "Total of 976.6 KB"},
        {1000000, "Total of 1.0 MB"}, {104857600, "Total of 100.0 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressTotalText(c.bytes), QString::fromLatin1(c.total)) << c.bytes;
    EXPECT_EQ(ProgressRunningText(999, true, 2.5), QStringLiteral("Total of 999 bytes, 2.5 KB/s"));
    EXPECT_EQ(ProgressRunningText(2048, true, 10), QStringLiteral("Total of 2.0 KB, 10.0 KB/s"));
    // With the flag false the rate is left out, even though one is passed.
    EXPECT_EQ(ProgressRunningText(2048, false, 10), QStringLiteral("Total of 2.0 KB"));
}

// Each callback moves the bar, but the text is renewed only at calls 2, 13 and 24. After 30 calls
// it still tells the 2400000 bytes of call 24, 2.3 MB, while the bar stands at 3000000.
TEST_F(Texts, LineTwoIsSetAtTheSecondCallbackAndThenEveryEleventh) {
    CServerClient client;
    client.StartProgress();
    std::vector<int> changedAt;
    QString last = client.Progress().State().lines[2];
    for (int i = 1; i <= 30; ++i) {
        // The result 1 tells the transfer to go on.
        ASSERT_EQ(client.OnReceiveProgress(int64_t(i) * 100000), 1);
        const QString now = client.Progress().State().lines[2];
        if (now != last) changedAt.push_back(i);
        last = now;
    }
    EXPECT_EQ(changedAt, (std::vector<int>{2, 13, 24}));
    EXPECT_TRUE(last.startsWith(QStringLiteral("Total of 2.3 MB, ")));
    // The rate depends on the real time spent, so only the text around it is compared.
    EXPECT_TRUE(last.endsWith(QStringLiteral(" KB/s")));
    EXPECT_EQ(client.Progress().State().bar1Pos, 3000000);
    // StartProgress was given no size, so the total line reads 0 bytes whatever arrives.
    EXPECT_EQ(client.Progress().State().lines[1], QStringLiteral("Total of 0 bytes"));
    client.StopProgress();
    EXPECT_FALSE(client.Progress().IsActive());
    // Outside a transfer the callbacks change nothing and go on.
    EXPECT_EQ(client.OnReceiveProgress(5), 1);
}

TEST(Files, ReceiveFileWritesExactlyTheBytesAndNoPartialFile) {
    ScopedProgramFolder folder;
    // Multiplying by the odd number 7 takes the data through all 256 byte values, so a write that
    // altered zeros or line ends would show.
    std::string data(200000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + 3);
    const QString target = folder.File(QStringLiteral("Download/1.jpg"));
    folder.Write(QStringLiteral("Download/1.jpg"), "older file");
    struct Case {
        const char* name;
        size_t sent;
        bool ok;
    };
    // The short transfer comes first because it must find the older file untouched; the whole one
    // then replaces it.
    const Case cases[] = {{"cut short", 150000, false}, {"whole", data.size(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer([&](ScriptedPeer& p) {
            p.Handshake();
            // The file's bytes carry no length of their own; the client relies on the size passed
            // to ReceiveFile.
            p.Write(data.substr(0, c.sent));
        });
        CServerClient client;
        ConnectToPeer(client, peer);
        const int result = client.ReceiveFile(target, int32_t(data.size()));
        EXPECT_EQ(result == 0, c.ok);
        EXPECT_EQ(ReadAll(target), c.ok ? QByteArray::fromStdString(data) : QByteArray("older file"));
        // Both outcomes must leave the target alone in the folder, with no temporary file beside
        // it.
        EXPECT_EQ(FilesIn(folder.File(QStringLiteral("Download"))), QStringList{QStringLiteral("1.jpg")});
        EXPECT_EQ(client.Failed(), !c.ok);
    }
}

TEST_F(Texts, CancelEndsTheTransferWithNoFile) {
    ScopedProgramFolder folder;
    ScriptedPeer peer([](ScriptedPeer& p) {
        p.Handshake();
        p.Write(std::string(300000, 'x'));
    });
    CServerClient client;
    ConnectToPeer(client, peer);
    client.StartProgress();
    // The cancel comes after StartProgress, since starting clears an earlier one. ReceiveFile thus
    // finds it already set and gives up without the user acting midway.
    client.Progress().Cancel();
    const QString target = folder.File(QStringLiteral("Samples/a.jpg"));
    EXPECT_NE(client.ReceiveFile(target, 300000), 0);
    client.StopProgress();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(FilesIn(folder.File(QStringLiteral("Samples"))).isEmpty());
    // The rest of the reply went with the connection; the client still counts as connected,
    // since its next request connects again by itself.
    EXPECT_TRUE(client.Cancelled());
    // The socket has to close: unread photo bytes would otherwise be taken for the reply to the
    // next request.
    EXPECT_FALSE(client.Socket().IsOpen());
    EXPECT_TRUE(client.IsConnected());
}

TEST(Files, SendOrderFileAnnouncesTheSizeAndSendsTheBytes) {
    ScopedProgramFolder folder;
    // The pattern repeats every 251 bytes, which shares no factor with a power of two. Blocks of
    // such a size therefore differ, and a repeated or swapped one would be noticed.
    QByteArray photo(150000, '\0');
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char(i % 251);
    folder.Write(QStringLiteral("order.jpg"), photo);
    ScriptedPeer peer([&](ScriptedPeer& p) {
        p.Handshake();
        p.Read(4 + size_t(photo.size()));
    });
    CServerClient client;
    ConnectToPeer(client, peer);
    EXPECT_EQ(client.SendOrderFile(folder.File(QStringLiteral("order.jpg"))), 0);
    // The progress has ended although the test never stopped it, so SendOrderFile closes it
    // itself.
    EXPECT_FALSE(client.Progress().IsActive());
    client.Disconnect();
    peer.Join();
    // The size goes first as a four-byte int, followed by the raw bytes with nothing between or
    // after them.
    EXPECT_EQ(peer.received, IntBytes(int32_t(photo.size())) + photo.toStdString());
    // A missing file announces 0 bytes and fails.
    EXPECT_EQ(SumFileSizes(folder.File(QStringLiteral("missing.jpg"))), 0);
    // A wildcard sums the files it matches; order.jpg is the only one here.
    EXPECT_EQ(SumFileSizes(folder.File(QStringLiteral("*.jpg"))), photo.size());
}

// The mask keeps the photo's spelling and changes only the extension, while the thumbnail's file
// name is lowered as well. The folders keep their case, which matters on a case-sensitive file
// system. The jpg at the start of jpgHouse must survive the change of extension.
TEST(Paths, SampleMaskAndThumbnailNames) {
    const struct {
        const char* photo;
        const char* mask;
        const char* thumb;
    } cases[] = {
        {"/P/Samples/House.JPG", "/P/Samples/House.msk", "/P/Samples/house.tbn"},
        {"/P/Samples/jpgHouse.jpg", "/P/Samples/jpgHouse.msk", "/P/Samples/jpghouse.tbn"},
        {"/P/MixedCase/Sample.JPG", "/P/MixedCase/Sample.msk", "/P/MixedCase/sample.tbn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SampleMaskPath(QString::fromLatin1(c.photo)), QString::fromLatin1(c.mask));
        EXPECT_EQ(SampleThumbPath(QString::fromLatin1(c.photo)), QString::fromLatin1(c.thumb));
    }
}

TEST(Paths, ThumbnailSizes) {
    const struct {
        int w, h, tw, th;
    } cases[] = {{1600, 1200, 120, 90}, {1200, 1600, 75, 100}, {120, 100, 120, 100}, {4000, 10, 120, 1}};
    for (const auto& c : cases) {
        int tw = 0, th = 0;
        ThumbnailSize(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

// The name must be the English one whatever language the locale has, in plain letters, as in
// Polish Zloty. Two digits are expected for the forint too.
TEST(Currency, EnglishNameAndDigitsOfEachMarket) {
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* name;
    } cases[] = {
        {QLocale::Finnish, QLocale::Finland, "Euro"},
        {QLocale::Swedish, QLocale::Sweden, "Swedish Krona"},
        {QLocale::Polish, QLocale::Poland, "Polish Zloty"},
        {QLocale::Hungarian, QLocale::Hungary, "Hungarian Forint"},
        {QLocale::Russian, QLocale::Russia, "Russian Ruble"},
        {QLocale::Chinese, QLocale::China, "Chinese Yuan"},
        {QLocale::Spanish, QLocale::Spain, "Euro"},
        {QLocale::Estonian, QLocale::Estonia, "Euro"},
    };
    for (const auto& c : cases) {
        const CurrencyInfo info = CurrencyForLocale(QLocale(c.language, c.territory));
        EXPECT_EQ(info.englishName, QString::fromLatin1(c.name));
        EXPECT_EQ(info.digits, 2);
    }
}

// The size is sent before the failure is reported, so the peer gets a 0 instead of waiting for a
// length. Unlike a cancelled transfer, this one leaves the client unconnected.
TEST(Files, SendingAMissingFileAnnouncesNothingToSendAndCloses) {
    ScopedProgramFolder folder;
    ScriptedPeer peer([](ScriptedPeer& p) {
        p.Handshake();
        p.Read(4);
    });
    CServerClient client;
    ConnectToPeer(client, peer);
    EXPECT_NE(client.SendOrderFile(folder.File(QStringLiteral("missing.jpg"))), 0);
    EXPECT_TRUE(client.Failed());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Progress().IsActive());
    // No Disconnect is needed before Join, because the failed send has already closed the
    // connection.
    peer.Join();
    EXPECT_EQ(peer.received, IntBytes(0));
}
