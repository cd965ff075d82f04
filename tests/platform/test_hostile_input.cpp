// Damaged and hostile input to the platform readers: XML nested without end,
// pictures whose headers promise more than their files hold, and messages
// posted across threads that come and go.
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/xmlutil.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {
QByteArray Nested(int depth, const QByteArray& inner = "x") {
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

// A small real JPEG whose frame header is then rewritten to claim another size.
QByteArray JpegClaiming(int width, int height) {
    Dib d(16, 16, 90);
    QByteArray jpg;
    EXPECT_TRUE(EncodeJpeg(d, 75, jpg).ok);
    const int sof = int(jpg.indexOf(QByteArray("\xFF\xC0", 2)));
    EXPECT_GT(sof, 0);
    jpg[sof + 5] = char(height >> 8);
    jpg[sof + 6] = char(height & 0xFF);
    jpg[sof + 7] = char(width >> 8);
    jpg[sof + 8] = char(width & 0xFF);
    return jpg;
}
} // namespace

TEST(XmlDepth, DeeplyNestedDocumentDoesNotLoad) {
    // Deep enough to overflow the stack of any recursive walk.
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(LoadXmlString(Nested(100000), doc, &error));
    EXPECT_TRUE(error.contains(QLatin1String("nested"))) << error.toStdString();
    EXPECT_FALSE(doc.first_child());

    // Elements right at the limit load and their text reads whole; one level more does not.
    ASSERT_TRUE(LoadXmlString(Nested(kMaxXmlDepth - 1, "<b>deep</b>"), doc, &error)) << error.toStdString();
    EXPECT_EQ(NodeText(doc.document_element()), QStringLiteral("deep"));
    EXPECT_FALSE(LoadXmlString(Nested(kMaxXmlDepth, "<b>deep</b>"), doc));
    EXPECT_FALSE(LoadXmlString(Nested(kMaxXmlDepth, "text first<b>deep</b>"), doc));
}

TEST(XmlDepth, NodeTextWalksAnyDepthWithoutRecursion) {
    // Parsed by pugixml directly, past our loader's limit: the text walk alone must cope.
    const QByteArray text = "<r> a<i>b<![CDATA[c]]></i>" + Nested(100000, "d") + "<j/>e </r>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text.constData(), size_t(text.size())));
    EXPECT_EQ(NodeText(doc.document_element()), QStringLiteral("abcde"));
    // The text of an element in the middle stays within it.
    EXPECT_EQ(NodeText(doc.document_element().child("i")), QStringLiteral("bc"));
}

TEST(XmlDepth, TooDeepFileThrowsForItsReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lang_eng.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<root><translations>" + Nested(20000) + "</translations></root>");
    f.close();
    pugi::xml_document doc;
    try {
        LoadXmlFileOrThrow(QStringLiteral("Language"), path, doc);
        FAIL() << "a 20,000-deep file loaded";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.Reader(), QStringLiteral("Language"));
    }
}

TEST(JpegLimits, HeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding) {
    struct Case {
        int width, height;
        const char* why;
    } cases[] = {
        {16384, 16384, "268 million pixels in a few hundred bytes"},
        {9000, 9000, "under the limit, but 81 million pixels cannot fit in a few hundred bytes"},
        {65000, 1, "one long row, more blocks than bits"},
    };
    for (const Case& c : cases) {
        const QByteArray jpg = JpegClaiming(c.width, c.height);
        ASSERT_LT(jpg.size(), 1000);
        int w = 0, h = 0, comps = 0;
        ASSERT_TRUE(ReadJpegHeader(jpg, w, h, comps));
        ASSERT_EQ(w, c.width);
        Dib out(2, 2);
        const JpegResult r = DecodeJpeg(jpg, out);
        EXPECT_FALSE(r.ok) << c.why;
        EXPECT_FALSE(r.error.isEmpty()) << c.why;
        EXPECT_TRUE(out.IsEmpty()) << c.why;
    }
    // The untouched picture still decodes.
    Dib out;
    EXPECT_TRUE(DecodeJpeg(JpegClaiming(16, 16), out).ok);
    EXPECT_EQ(out.Width(), 16);
}

TEST(JpegLimits, ArithmeticCodedFileCannotClaimMoreThanItsBytesCanDescribe) {
    // Headers and the end marker, 96 bytes: arithmetic coding makes a whole
    // picture of nothing, and it once decoded to 10000 x 10000 (300 MB).
    const QByteArray hostile =
        ReadAll(QStringLiteral(PINTAVO_SOURCE_DIR "/fuzz/regressions/jpeg/arith-coded-claims-10000x10000-in-96-bytes.jpg"));
    ASSERT_EQ(hostile.size(), 96);
    Dib out;
    JpegResult r;
    const long grew = PeakMemoryGrowthMiB([&] { r = DecodeJpeg(hostile, out); });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_LT(grew, 32);

    // Arithmetic-coded photographs still decode, a smooth one too.
    JpegSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.arithmetic = true;
    const QByteArray gradient = MakeJpeg(spec, [](int y, uint8_t* row) {
        for (int x = 0; x < 640; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uint8_t((x + y) * 255 / 1120);
    });
    const JpegResult honest = DecodeJpeg(gradient, out);
    ASSERT_TRUE(honest.ok) << honest.error.toStdString();
    EXPECT_EQ(out.Width(), 640);
    EXPECT_EQ(out.Height(), 480);
}

TEST(JpegLimits, ProgressiveFileHoldingTooManyCoefficientsIsRefusedBeforeDecoding) {
    // Files of several scans keep every coefficient at once: at 20000 x 20000 that
    // would be 1.2 GB, though the file has the bytes a Huffman-coded picture needs.
    JpegSpec spec;
    spec.progressive = true;
    const uint8_t grey[3] = {90, 90, 90};
    QByteArray jpg = MakeFlatJpeg(spec, grey);
    const int sof = int(jpg.indexOf(QByteArray("\xFF\xC2", 2)));
    ASSERT_GT(sof, 0);
    for (int at : {5, 7}) {
        jpg[sof + at] = char(20000 >> 8);
        jpg[sof + at + 1] = char(20000 & 0xFF);
    }
    jpg.insert(jpg.size() - 2, QByteArray(900 * 1024, 0));
    Dib out;
    JpegResult r;
    const long grew = PeakMemoryGrowthMiB([&] { r = DecodeJpeg(jpg, out); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, JpegFailure::TooLarge);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_LT(grew, 32);
}

TEST(PictureLimit, QtPicturesAboveTheLimitAreNotRead) {
    // A BMP header claiming 20000 x 20000 (400 million pixels) in a 58-byte file.
    QByteArray bmp("BM", 2);
    auto le32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char(v >> (8 * i)));
    };
    auto le16 = [&bmp](uint16_t v) {
        bmp.append(char(v));
        bmp.append(char(v >> 8));
    };
    le32(58), le32(0), le32(54), le32(40), le32(20000), le32(20000), le16(1), le16(24), le32(0), le32(0),
        le32(0), le32(0), le32(0), le32(0);
    bmp.append("\0\0\0\0", 4);
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.bmp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmp);
    f.close();
    Dib d(3, 3);
    EXPECT_FALSE(d.Load(path));
    EXPECT_TRUE(d.IsEmpty());
}

// ---- messages across threads ----

namespace {
class Receiver : public QObject, public AppMessageTarget {
public:
    std::atomic<int> received{0};
    intptr_t OnAppMessage(int msg, intptr_t, intptr_t) override {
        if (msg == WM_OPEN_IMAGE) ++received;
        return 0;
    }
};

bool WaitFor(const std::atomic<int>& value, int expected) {
    QDeadlineTimer deadline(kEventWaitMs);
    while (value.load() < expected && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return value.load() >= expected;
}
} // namespace

TEST(Messages, ThreadsThatComeAndGoEachGetTheirMessages) {
    // Worker threads started one after another often reuse the same address for
    // their QThread; each must still get its messages.
    for (int round = 0; round < 8; ++round) {
        auto thread = std::make_unique<QThread>();
        thread->start();
        auto receiver = std::make_unique<Receiver>();
        receiver->moveToThread(thread.get());
        PostAppMessage(receiver.get(), WM_OPEN_IMAGE);
        ASSERT_TRUE(WaitFor(receiver->received, 1)) << "round " << round;
        thread->quit();
        ASSERT_TRUE(thread->wait(kEventWaitMs));
        receiver.reset(); // its thread has ended: deleting it here is safe
    }
}

TEST(Messages, MessagesLeftQueuedForAnEndedThreadAreFreedUndelivered) {
    auto thread = std::make_unique<QThread>();
    auto receiver = std::make_unique<Receiver>();
    receiver->moveToThread(thread.get());
    thread->start();
    thread->quit();
    ASSERT_TRUE(thread->wait(kEventWaitMs));
    // Its loop has ended: these wait for a loop that never comes.
    for (int i = 0; i < 3; ++i)
        PostAppMessage(receiver.get(), WM_OPEN_IMAGE);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver->received.load(), 0);
    receiver.reset();
    thread.reset();
    QCoreApplication::processEvents();

    // A target deleted with its messages queued on this thread receives nothing.
    auto local = std::make_unique<Receiver>();
    PostAppMessage(local.get(), WM_OPEN_IMAGE);
    local.reset();
    QCoreApplication::processEvents(); // would run the queued call on freed memory if it survived

    Receiver alive;
    PostAppMessage(&alive, WM_OPEN_IMAGE);
    PostAppMessage(&alive, WM_OPEN_IMAGE);
    EXPECT_EQ(alive.received.load(), 0); // posted, not sent
    EXPECT_TRUE(WaitFor(alive.received, 2));
}
