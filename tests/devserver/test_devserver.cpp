// The development server, spoken to byte by byte by a client written here: the
// handshake, every command with the log of its decoded fields, sample masks that
// give the keys of the sample's own mask file, mask making, and the fault modes.
#include "app/core/maskio.h"
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "service/core/protocol.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace service;
using devserver::DevServer;
using devserver::Fault;
using devserver::kHandshake;

namespace {

const QString kSamples = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples");

// A bare client: blocking socket whose receive time-out only keeps a failing test from hanging
// (no test here waits for silence: a stall ends with the connection).
class Wire {
public:
    // A failed connection is kept in m_ok, not asserted, since a constructor cannot use ASSERT
    // macros; tests ask ok() or fail at their first read.
    explicit Wire(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Whole seconds only: kEventWaitMs must be at least 1000, because a zero time-out means
        // waiting without limit.
        timeval tv{kEventWaitMs / 1000, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        m_ok = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Wire() { close(m_fd); }
    bool ok() const { return m_ok; }

    void Send(const QByteArray& b) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error that fails the
        // assertion; otherwise SIGPIPE would end the whole test program.
        ASSERT_EQ(send(m_fd, b.constData(), size_t(b.size()), MSG_NOSIGNAL), b.size());
    }
    // Integers travel as four bytes, lowest first, whatever the machine's own order: 200 goes out
    // as C8 00 00 00. The unsigned cast keeps the shifts well defined for values such as -1, sent
    // as FF FF FF FF.
    void Int(int32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
        Send(b);
    }
    void Str8(const QByteArray& s) {
        Int(int32_t(s.size()));
        Send(s);
    }
    // The length counts bytes, not characters: "Euro" is sent as 8 followed by eight bytes, with
    // no terminator.
    void Str16(const QString& s) {
        Int(int32_t(s.size() * 2));
        Send(QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
    }
    // Exactly n bytes, or fewer when the peer closed or went silent.
    QByteArray Recv(int64_t n) {
        QByteArray b;
        char buf[65536];
        // One recv may return only part of what was asked for, so reading goes on until n bytes
        // are in. A zero or negative n returns an empty array without touching the socket.
        while (b.size() < n) {
            const ssize_t k = recv(m_fd, buf, size_t(std::min<int64_t>(n - b.size(), sizeof buf)), 0);
            if (k <= 0) break;
            b.append(buf, k);
        }
        return b;
    }
    // A short read fails the test and answers INT32_MIN. Used as a length, that value makes Recv
    // read nothing, so RecvStr8 and RecvFile end quietly after the failure.
    int32_t RecvInt() {
        const QByteArray b = Recv(4);
        EXPECT_EQ(b.size(), 4);
        if (b.size() != 4) return INT32_MIN;
        // Each byte goes through uint8_t first; a signed char of 0x80 or more would otherwise
        // spread its sign over the higher bytes.
        return int32_t(uint8_t(b[0]) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
                       uint32_t(uint8_t(b[3])) << 24);
    }
    QByteArray RecvStr8() { return Recv(RecvInt()); }
    // A negative size means that no file follows, so nothing more is read. The result then looks
    // the same as a file of zero bytes.
    QByteArray RecvFile() {
        const int32_t n = RecvInt();
        return n < 0 ? QByteArray() : Recv(n);
    }
    // True when the peer has closed: a read answers end of stream.
    bool Closed() {
        // Any byte still waiting is consumed and gives false, so call this once the whole expected
        // reply has been read. A time-out gives false too, since recv then returns -1.
        char c;
        return recv(m_fd, &c, 1, 0) == 0;
    }
    // Has to come first on a connection: reads the greeting, sends the accepted hello and returns
    // the server's answer, which callers compare with kHelloAnswer.
    int32_t Handshake() {
        RecvStr8();
        Str8(kHelloText);
        return RecvInt();
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

// A file that cannot be opened reads as empty, so a wrong path shows up as a failed comparison.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mask reader takes a path, so the bytes pass through a temporary file. The folder is deleted
// on return, by which time the pixels are in d.
Dib BmpKeys(const QByteArray& bmp) {
    QTemporaryDir dir;
    const QString p = dir.filePath("m.bmp");
    WriteAll(p, bmp);
    Dib d;
    EXPECT_EQ(ReadBmpMask(d, p), 1);
    return d;
}

// Gathers the distinct pixel values, which tells which keys a mask uses but not where they lie.
std::set<int32_t> Keys(const Dib& d) {
    std::set<int32_t> k;
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x)
            k.insert(d.PixelAt(x, y));
    return k;
}

// The server is declared after its two directories and so is destroyed before they are removed.
struct ServerFixture : ::testing::Test {
    QTemporaryDir state, updates;
    std::unique_ptr<DevServer> server;
    void SetUp() override { Start({}); }
    // Called by SetUp with default options, and again by a test that needs its own. The old server
    // is stopped before the new one takes over the same state directory. The folders and the stall
    // time are set here whatever the caller put in them.
    void Start(devserver::Options opt) {
        opt.samplesDir = kSamples;
        opt.stateDir = state.path();
        opt.updatesDir = updates.path();
        // Long enough for the stall tests to tell a wait from an immediate close: they require at
        // least 500 ms.
        opt.stallMs = 800;
        if (server) server->Stop();
        server = std::make_unique<DevServer>(opt);
        ASSERT_TRUE(server->Start());
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : server->Log())
            if (l == line) return true;
        return false;
    }
};

} // namespace

TEST_F(ServerFixture, HandshakeAndRefusedHello) {
    {
        Wire w(server->Port());
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.RecvStr8(), "Pintavo development server");
        w.Str8(kHelloText);
        EXPECT_EQ(w.RecvInt(), kHelloAnswer);
    }
    {
        // Another hello gets the answer and the connection ends.
        Wire w(server->Port());
        w.RecvStr8();
        w.Str8("SomebodyElse/9.99");
        // The answer is read only to clear it from the stream, since Closed would take its first
        // byte for data. Its value is not checked.
        w.RecvInt();
        EXPECT_TRUE(w.Closed());
    }
    EXPECT_TRUE(Logged("hello PintavoClient/1.0"));
    EXPECT_TRUE(Logged("hello SomebodyElse/9.99"));
}

TEST_F(ServerFixture, AnswersEveryCommandAndLogsItsFields) {
    // These files are written after the server has started, so it must look into the updates
    // folder when asked, not at start-up.
    QDir(updates.path()).mkpath("Program");
    QDir(updates.path()).mkpath("Help");
    WriteAll(updates.filePath("Program/Pintavo.zip"), "program bytes");
    WriteAll(updates.filePath("Help/help1.zip"), "h1");
    WriteAll(updates.filePath(QString::fromUtf8("Help/hjälp2.zip")), "help 2");

    Wire w(server->Port());
    ASSERT_EQ(w.Handshake(), kHelloAnswer);

    w.Int(CMD_CHECK_VERSIONS);
    EXPECT_EQ(w.RecvInt(), 1000);
    EXPECT_EQ(w.RecvInt(), 0);
    EXPECT_EQ(w.RecvInt(), 1000);
    EXPECT_EQ(w.RecvInt(), 1000);

    // The first number replaces the first value of the reply and the second the third: 1501, 0,
    // 2005, 1000. The server is already running and this connection is open, so the file has to be
    // read for each request.
    WriteAll(updates.filePath("versions"), "1501 2005\n"); // the help version stays configured
    w.Int(CMD_CHECK_VERSIONS);
    for (int32_t v : {1501, 0, 2005, 1000})
        EXPECT_EQ(w.RecvInt(), v);

    w.Int(CMD_PROGRAM_UPDATE);
    w.Str8("Pintavo");
    // An update reply starts with the total size of its files. Each file then follows as size,
    // name and bytes, and a size of -1 ends the list. With one file of 13 bytes, total and size
    // are equal.
    EXPECT_EQ(w.RecvInt(), 13);
    EXPECT_EQ(w.RecvInt(), 13);
    EXPECT_EQ(w.RecvStr8(), "Pintavo.zip");
    EXPECT_EQ(w.Recv(13), "program bytes");
    EXPECT_EQ(w.RecvInt(), -1);

    w.Int(CMD_HELP_UPDATE);
    // The total counts file contents only: 2 bytes of "h1" and 6 of "help 2" make 8, without names
    // or lengths.
    EXPECT_EQ(w.RecvInt(), 8);
    EXPECT_EQ(w.RecvInt(), 2);
    EXPECT_EQ(w.RecvStr8(), "help1.zip");
    EXPECT_EQ(w.Recv(2), "h1");
    EXPECT_EQ(w.RecvInt(), 6);
    EXPECT_EQ(w.RecvStr8(), "hj\xE4lp2.zip"); // names go out in Windows-1252, as the client reads them
    EXPECT_EQ(w.Recv(6), "help 2");
    EXPECT_EQ(w.RecvInt(), -1);

    w.Int(CMD_DATABASE_UPDATE); // an empty set
    // No folder was made for this set. The reply keeps the usual shape, a total of 0 and then at
    // once the end mark.
    EXPECT_EQ(w.RecvInt(), 0);
    EXPECT_EQ(w.RecvInt(), -1);

    // Orders: job numbers from the stored counter, the date in the server's form.
    const QByteArray photo = FileBytes(kSamples + "/bathroom.jpg");
    int32_t jobs[2];
    // Both orders go over one connection, so the second also shows that the server consumed the
    // first exactly to its last byte.
    for (int32_t& job : jobs) {
        w.Int(CMD_SEND_ORDER);
        for (const char* t : {"Kätu 1", "00100", "Helsinki", "a@b.fi", "Suomi", "jpg"})
            w.Str16(QString::fromUtf8(t));
        // Shop, housing and product, then the photograph's size and its raw bytes.
        w.Int(-1);
        w.Int(0);
        w.Int(200);
        w.Int(int32_t(photo.size()));
        w.Send(photo);
        job = w.RecvInt();
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                        .match(QString::fromLatin1(w.RecvStr8()))
                        .hasMatch());
    }
    EXPECT_EQ(jobs[0], 1000);
    EXPECT_EQ(jobs[1], 1001);
    EXPECT_TRUE(Logged("CMD_SEND_ORDER street=\"Kätu 1\" postal=\"00100\" city=\"Helsinki\" email=\"a@b.fi\" "
                       "country=\"Suomi\" type=\"jpg\" shop=-1 housing=0 product=200 size=" +
                       std::to_string(photo.size()) + " -> job=1000"));

    // The order comes back with a mask: the sample's own, since the photograph is a sample.
    w.Int(CMD_FETCH_IMAGE);
    w.Int(1000);
    w.Str8("2026-12-17 10:00:00");
    EXPECT_EQ(w.RecvInt(), 1000);
    // The total is the photograph plus the mask, without the four-byte size in front of each.
    const int32_t total = w.RecvInt();
    EXPECT_EQ(w.RecvFile(), photo);
    const QByteArray mask = w.RecvFile();
    EXPECT_EQ(total, photo.size() + mask.size());
    EXPECT_EQ(BmpKeys(mask), BmpKeys(FileBytes(kSamples + "/bathroom.msk")));
    EXPECT_TRUE(Logged("CMD_FETCH_IMAGE job=1000 date=\"2026-12-17 10:00:00\""));

    w.Int(CMD_FETCH_IMAGE); // no such order
    w.Int(77);
    w.Str8("2026-12-17 10:00:00");
    // For an unknown job, -1 is the whole reply; the next command can follow at once.
    EXPECT_EQ(w.RecvInt(), -1);

    // Notes without a reply are logged and kept.
    w.Int(CMD_IMAGE_RECEIVED);
    w.Int(1000);
    w.Int(CMD_ORDER_PAID);
    w.Int(1001);
    w.Int(kPaidByPayCode);
    w.Int(CMD_CHANGE_ORDER_TYPE);
    w.Int(1001);
    w.Int(630);
    w.Int(CMD_PAYMENT_REFERENCE);
    w.Int(1001);
    // Byte 0x80 is the euro sign in Windows-1252; the log check below expects it decoded as such.
    w.Str8("REF-\x80");
    w.Int(CMD_SYSTEM_INFO);
    w.Int(11);
    w.Int(2);
    w.Int(0);

    // Pay codes: a redeemed code is used up.
    const std::pair<int32_t, int32_t> payCodes[] = {
        {CMD_CHECK_PAY_CODE, 0}, {CMD_REDEEM_PAY_CODE, 0}, {CMD_CHECK_PAY_CODE, 1}, {CMD_REDEEM_PAY_CODE, 1}};
    // The code is good at first (0), and checking it does not use it up, so the redeem also gives
    // 0. After that both check and redeem give 1.
    for (auto [cmd, expected] : payCodes) {
        w.Int(cmd);
        w.Str8("KSR-1000");
        EXPECT_EQ(w.RecvInt(), expected) << cmd;
    }

    w.Int(CMD_GET_PRICES);
    w.Str16("Euro");
    // The reply is positional: four integers, three prices, the currency, then eight more values.
    // Everything after the integers is sent as text, even whole numbers such as "24".
    EXPECT_EQ(w.RecvInt(), 48);
    EXPECT_EQ(w.RecvInt(), 0);
    EXPECT_EQ(w.RecvInt(), 4);
    EXPECT_EQ(w.RecvInt(), 30);
    EXPECT_EQ(w.RecvStr8(), "19.90");
    EXPECT_EQ(w.RecvStr8(), "24.90");
    EXPECT_EQ(w.RecvStr8(), "9.90");
    EXPECT_EQ(w.RecvStr8(), "Euro");
    for (const char* n : {"24", "1", "14.90", "0", "9.90", "19.90", "29.90", "5.00"})
        EXPECT_EQ(w.RecvStr8(), n);

    // Samples: names matched without regard to case; a name with a folder is refused.
    w.Int(CMD_GET_SAMPLE);
    w.Str8("Summer_Cottage.JPG");
    const int32_t sampleTotal = w.RecvInt();
    EXPECT_EQ(w.RecvFile(), FileBytes(kSamples + "/summer_cottage.jpg"));
    EXPECT_EQ(w.RecvFile(), FileBytes(kSamples + "/summer_cottage.msk"));
    EXPECT_EQ(sampleTotal, FileBytes(kSamples + "/summer_cottage.jpg").size() +
                               FileBytes(kSamples + "/summer_cottage.msk").size());
    w.Int(CMD_GET_SAMPLE);
    w.Str8("../Samples/bathroom.jpg");
    // A refused sample gives a total of 0 and a single -1 in place of the first file. No second
    // size follows; an extra one would be taken for the thumbnail's size below.
    EXPECT_EQ(w.RecvInt(), 0);
    EXPECT_EQ(w.RecvInt(), -1);

    w.Int(CMD_GET_SAMPLE_THUMB);
    w.Str8("kitchen.tbn");
    EXPECT_EQ(w.RecvFile(), FileBytes(kSamples + "/kitchen.tbn"));
    w.Int(CMD_GET_SAMPLE_THUMB);
    w.Str8("nothing.tbn");
    EXPECT_EQ(w.RecvInt(), -1);

    // The log is read without waiting, so a line must be there by the time its reply has arrived.
    // The notes are covered as well, because the server had to read them before the later commands
    // on this connection. Names are logged as the client sent them.
    for (const std::string line :
         {"CMD_CHECK_VERSIONS", "CMD_PROGRAM_UPDATE app=\"Pintavo\"", "CMD_HELP_UPDATE",
          "CMD_DATABASE_UPDATE", "CMD_FETCH_IMAGE job=77 date=\"2026-12-17 10:00:00\" -> not ready",
          "CMD_IMAGE_RECEIVED job=1000", "CMD_ORDER_PAID job=1001 method=1",
          "CMD_CHANGE_ORDER_TYPE job=1001 product=630", "CMD_PAYMENT_REFERENCE job=1001 reference=\"REF-€\"",
          "CMD_SYSTEM_INFO language=11 platform=2 system=0", "CMD_CHECK_PAY_CODE code=\"KSR-1000\" -> 0",
          "CMD_REDEEM_PAY_CODE code=\"KSR-1000\" -> 1", "CMD_GET_PRICES currency=\"Euro\"",
          "CMD_GET_SAMPLE name=\"Summer_Cottage.JPG\"",
          "CMD_GET_SAMPLE name=\"../Samples/bathroom.jpg\" -> none",
          "CMD_GET_SAMPLE_THUMB name=\"kitchen.tbn\"", "CMD_GET_SAMPLE_THUMB name=\"nothing.tbn\" -> none"})
        EXPECT_TRUE(Logged(line)) << line;
    const QByteArray notes = FileBytes(state.filePath("notes.log"));
    // The line break in the searched text makes sure that the line ends there, with no outcome or
    // further field after it.
    EXPECT_TRUE(notes.contains("CMD_ORDER_PAID job=1001 method=1\n")) << notes.toStdString();
    EXPECT_TRUE(notes.contains("CMD_SYSTEM_INFO language=11 platform=2 system=0\n"));
}

TEST_F(ServerFixture, NotReadyUntilTheDelay) {
    devserver::Options opt;
    opt.readyDelayMs = 60000;
    // Replaces the server from SetUp, which has no such delay set.
    Start(opt);
    Wire w(server->Port());
    ASSERT_EQ(w.Handshake(), kHelloAnswer);
    w.Int(CMD_SEND_ORDER);
    for (int i = 0; i < 6; ++i)
        w.Str16("x");
    // Shop -1, housing 0, product 300 and a file size of 3, which must match the three bytes of
    // "abc" sent next.
    for (int v : {-1, 0, 300, 3})
        w.Int(v);
    w.Send("abc");
    const int32_t job = w.RecvInt();
    w.RecvStr8();
    w.Int(CMD_FETCH_IMAGE);
    w.Int(job);
    w.Str8("");
    // The order exists but is fetched long before its 60 seconds are over. The reply is the same
    // -1 as for an unknown job; the two cases are not told apart on the wire.
    EXPECT_EQ(w.RecvInt(), -1);
}

TEST_F(ServerFixture, TiffSampleMasksGiveTheKeysOfTheirFile) {
    // TIFF and BMP masks hold a key's red and blue in opposite bytes: the BMP sent
    // for a .ms2 sample must read back as the keys the TIFF reader gives.
    for (const char* name : {"bedroom", "wood_house"}) {
        SCOPED_TRACE(name);
        Dib tiffKeys;
        ASSERT_EQ(ReadTiffMask(tiffKeys, kSamples + "/" + name + ".ms2"), 1);
        // The mask is asked of the server object directly, so no connection is involved and a
        // difference must come from the conversion.
        const Dib sent = BmpKeys(server->SampleMaskBmp(kSamples + "/" + name + ".jpg"));
        EXPECT_EQ(sent, tiffKeys);
        // Guards against a hollow match: two blank masks would be equal as well.
        EXPECT_GE(Keys(sent).size(), 2u);
    }
}

TEST_F(ServerFixture, RecognisesAnUncroppedSampleAtAnotherSize) {
    Dib photo;
    ASSERT_TRUE(DecodeJpegFile(kSamples + "/living_room.jpg", photo).ok);
    Dib sampleKeys;
    ASSERT_EQ(ReadTiffMask(sampleKeys, kSamples + "/living_room.ms2"), 1);

    // The added 3 and 1 keep the scale from being an exact half, so the mask cannot be right by
    // simply taking every second pixel. A photograph of 800 by 600 would become 403 by 301.
    const Dib smaller = photo.Resized(photo.Width() / 2 + 3, photo.Height() / 2 + 1);
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(smaller, 70, jpeg).ok);
    const Dib mask = BmpKeys(server->MakeMask(jpeg, 200));
    ASSERT_EQ(mask.Width(), smaller.Width());
    ASSERT_EQ(mask.Height(), smaller.Height());
    // A coarse grid is enough, and steps of 7 and 5 spread the points. Each mask pixel must equal
    // the sample key at the proportional place, rounded down: with widths of 403 and 800, column
    // 100 looks at 100 * 800 / 403 = 198. The products are taken in 64 bits so that they cannot
    // overflow.
    for (int y = 0; y < mask.Height(); y += 7)
        for (int x = 0; x < mask.Width(); x += 5)
            ASSERT_EQ(mask.PixelAt(x, y),
                      sampleKeys.PixelAt(int(int64_t(x) * sampleKeys.Width() / mask.Width()),
                                         int(int64_t(y) * sampleKeys.Height() / mask.Height())))
                << x << "," << y;

    // The same photograph cropped is somebody's own photograph: three clusters instead.
    Dib cropped(photo.Width() / 2, photo.Height() / 2);
    // Copies the top left quarter at its original scale, so the proportions stay almost the same
    // and only the content differs from the sample.
    for (int y = 0; y < cropped.Height(); ++y)
        for (int x = 0; x < cropped.Width(); ++x)
            cropped.SetPixelAt(x, y, photo.PixelAt(x, y));
    ASSERT_TRUE(EncodeJpeg(cropped, 90, jpeg).ok);
    // The keys depend on the product: 200 gives these three, while the clustering test below gets
    // pure red, green and blue for 300.
    EXPECT_EQ(Keys(BmpKeys(server->MakeMask(jpeg, 200))), (std::set<int32_t>{0x008080, 0x800080, 0x808000}));
}

TEST_F(ServerFixture, ClustersOwnPhotographsTheSameWayEveryTime) {
    // Three bands of colour: dark blue, mid green, light grey.
    Dib photo(60, 30);
    // The bands are 20 columns wide. The outer two vary slightly from row to row, so clustering
    // has to group near colours and not just count equal ones.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            photo.SetPixelAt(x, y, x < 20 ? 0x601010 + (y % 3) : x < 40 ? 0x20A040 : 0xE0E0E0 - (y % 2));
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(photo, 95, jpeg).ok);
    const QByteArray first = server->MakeMask(jpeg, 300);
    // The whole mask is compared byte for byte, so neither the clusters nor the keys given to them
    // may change between runs.
    EXPECT_EQ(server->MakeMask(jpeg, 300), first);
    const Dib mask = BmpKeys(first);
    EXPECT_EQ(Keys(mask), (std::set<int32_t>{0x0000FF, 0x00FF00, 0xFF0000}));
    // One point from the middle of each band. The test asks for three different keys but does not
    // fix which band gets which.
    const int32_t left = mask.PixelAt(10, 15), middle = mask.PixelAt(30, 15), right = mask.PixelAt(50, 15);
    EXPECT_NE(left, middle);
    EXPECT_NE(middle, right);
    EXPECT_NE(left, right);
    // Columns 2, 30 and 57 keep clear of the band edges at 20 and 40, where JPEG compression mixes
    // neighbouring colours.
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(mask.PixelAt(2, y), left);
        EXPECT_EQ(mask.PixelAt(30, y), middle);
        EXPECT_EQ(mask.PixelAt(57, y), right);
    }
    EXPECT_EQ(Keys(BmpKeys(server->MakeMask(jpeg, 200))), (std::set<int32_t>{0x008080, 0x800080, 0x808000}));
}

TEST_F(ServerFixture, FaultModesBehave) {
    using Clock = std::chrono::steady_clock;
    // Each fault is armed for one connection; the connection after it is sound.
    {
        // Arm first and connect afterwards, since the fault goes to the next connection. Each
        // block closes its own connection when w goes out of scope.
        server->SetFault(Fault::WrongAnswer);
        Wire w(server->Port());
        EXPECT_NE(w.Handshake(), kHelloAnswer);
    }
    {
        server->SetFault(Fault::AbsurdGreeting);
        Wire w(server->Port());
        // An enormous greeting length, 2147483632, with no text behind it. It is read as a bare
        // integer because RecvStr8 would go on to wait for that many bytes.
        EXPECT_EQ(w.RecvInt(), 0x7FFFFFF0);
        EXPECT_TRUE(w.Closed());
    }
    {
        // The last argument is how many bytes of the reply get through before the stall: here 8,
        // the first two integers of the price reply.
        server->SetFault(Fault::Stall, CMD_GET_PRICES, 8);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_GET_PRICES);
        w.Str16("Euro");
        EXPECT_EQ(w.Recv(8).size(), 8);
        const auto t0 = Clock::now();
        EXPECT_TRUE(w.Closed()) << "the stall ends with the connection";
        // The lower bound shows that the server really held the connection open. It lies below the
        // fixture's 800 ms to leave room for timing.
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(500));
    }
    {
        server->SetFault(Fault::Stall, kHandshake);
        Wire w(server->Port());
        const auto t0 = Clock::now();
        // Stalled in the handshake, the server does not send even the greeting, so the first thing
        // to arrive is the end of the stream.
        EXPECT_TRUE(w.Closed());
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(500));
    }
    {
        server->SetFault(Fault::DropFile, CMD_GET_SAMPLE, 10);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_GET_SAMPLE);
        w.Str8("bathroom.jpg");
        w.RecvInt();
        // The announced size is the true one, larger than the 10 bytes that arrive. The read below
        // asks for a megabyte and must come back with just those 10.
        EXPECT_GT(w.RecvInt(), 10);
        EXPECT_EQ(w.Recv(1 << 20).size(), 10);
    }
    {
        server->SetFault(Fault::HugeString, CMD_GET_PRICES);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_GET_PRICES);
        w.Str16("Euro");
        // The four integers arrive as usual; the fault strikes the first string, which claims
        // 1048576 bytes and brings none.
        for (int i = 0; i < 4; ++i)
            w.RecvInt();
        EXPECT_EQ(w.RecvInt(), 1 << 20);
        EXPECT_TRUE(w.Closed());
    }
    {
        server->SetFault(Fault::NegativeFileSize);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_GET_SAMPLE_THUMB);
        w.Str8("kitchen.tbn");
        // Differs from the -1 that stands for a missing file, so a client has to cope with any
        // negative size.
        EXPECT_EQ(w.RecvInt(), -5);
        EXPECT_TRUE(w.Closed());
    }
    {
        server->SetFault(Fault::RandomBytes);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_CHECK_VERSIONS);
        // A sound reply would be 16 bytes, four integers. Far more than 64 are asked for, to show
        // that nothing follows them.
        EXPECT_EQ(w.Recv(1000).size(), 64);
    }
    {
        server->SetFault(Fault::SlowInt);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_CHECK_VERSIONS);
        // However slowly an integer comes in, its value must be right: Recv gathers the bytes
        // until all four are there.
        for (int32_t v : {1000, 0, 1000, 1000})
            EXPECT_EQ(w.RecvInt(), v);
    }
    {
        server->SetFault(Fault::OtherJob);
        Wire w(server->Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        w.Int(CMD_SEND_ORDER);
        for (int i = 0; i < 6; ++i)
            w.Str16("x");
        for (int v : {-1, 0, 300, 3})
            w.Int(v);
        w.Send("abc");
        const int32_t job = w.RecvInt();
        w.RecvStr8();
        w.Int(CMD_FETCH_IMAGE);
        w.Int(job);
        w.Str8("");
        // The order itself is taken normally; only the fetch reply names the wrong job, one above
        // the number asked for.
        EXPECT_EQ(w.RecvInt(), job + 1);
    }
    // Unarmed again.
    Wire w(server->Port());
    // Shows that the last fault did not outlive its connection: the version reply is the ordinary
    // one.
    ASSERT_EQ(w.Handshake(), kHelloAnswer);
    w.Int(CMD_CHECK_VERSIONS);
    EXPECT_EQ(w.RecvInt(), 1000);
}

TEST(DevServerLife, AConnectedClientKeepsTheServerUpHoweverLongItIsSilent) {
    devserver::Options opt;
    opt.idleExitMs = 200;
    DevServer server(opt);
    ASSERT_TRUE(server.Start());
    {
        // The inner scope matters: its end closes the socket, and the server can count as idle
        // only after that.
        Wire w(server.Port());
        ASSERT_EQ(w.Handshake(), kHelloAnswer);
        // Silent for longer than the idle exit: the client is still served.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // By now the silence has lasted three times the idle limit of 200 ms.
        w.Int(CMD_CHECK_VERSIONS);
        EXPECT_EQ(w.RecvInt(), 1000);
    }
    // Its leaving starts the idle time.
    const auto t0 = std::chrono::steady_clock::now();
    // Returns when the server has stopped by itself. The limit of five seconds is generous, to
    // allow for a busy machine, and still catches a server that does not stop.
    server.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // The last log line gives the reason, which separates an idle exit from any other end.
    EXPECT_EQ(server.Log().back(), "idle: stopping");
}

TEST(DevServerLife, StopsWhenIdleAndWhenAsked) {
    devserver::Options opt;
    opt.idleExitMs = 300;
    DevServer idle(opt);
    ASSERT_TRUE(idle.Start());
    const auto t0 = std::chrono::steady_clock::now();
    // No client connects to this server, so the idle time has to run from the start and not only
    // after a first connection has ended.
    idle.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));

    // Stop ends a stalled reply at once.
    DevServer stalled(devserver::Options{});
    ASSERT_TRUE(stalled.Start());
    // Armed before Wire connects, so that this connection is the one to stall.
    stalled.SetFault(Fault::Stall, kHandshake);
    Wire w(stalled.Port());
    // The stall begins as the connection is logged.
    ASSERT_EQ(stalled.WaitForLines("connection", 1, kEventWaitMs).size(), 1u);
    const auto t1 = std::chrono::steady_clock::now();
    stalled.Stop();
    // Ten seconds leaves room for a slow machine but is far below the length of the stall, so
    // passing means the stall was cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::seconds(10)); // the stall lasts 120 s
}
