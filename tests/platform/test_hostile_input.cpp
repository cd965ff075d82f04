// Damaged and hostile input to the platform readers: XML nested without end,
// pictures whose headers promise more than their files hold, and messages
// posted across threads that come and go.
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/xmlutil.h"
#include "tests/common/jpegfixtures.h"
#include "tests/common/testutil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QImageWriter>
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

TEST(XmlDepth, TooDeepFileDoesNotLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lang_eng.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<root><translations>" + Nested(20000) + "</translations></root>");
    f.close();
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(LoadXmlFile(path, doc, &error)) << "a 20,000-deep file loaded";
    EXPECT_FALSE(error.isEmpty());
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
    const QByteArray hostile = ReadAll(QStringLiteral(
        PINTAVO_SOURCE_DIR "/fuzz/regressions/jpeg/arith-coded-claims-10000x10000-in-96-bytes.jpg"));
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
    // Data enough for every block of all three components and every pass of the ten scans.
    jpg.insert(jpg.size() - 2, QByteArray(1200 * 1024, 0));
    Dib out;
    JpegResult r;
    const long grew = PeakMemoryGrowthMiB([&] { r = DecodeJpeg(jpg, out); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, JpegFailure::TooLarge);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_LT(grew, 32);
}

TEST(JpegLimits, EveryComponentsBlocksCountAgainstTheData) {
    // The first component sampled coarser than the others holds few of the blocks: a file
    // whose data paid for those few claimed the others' for nothing. The claimed picture keeps
    // the width, so that the data covers its first rows as it covers any picture's.
    for (const bool arithmetic : {false, true}) {
        SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
        JpegSpec spec;
        spec.width = spec.height = 64;
        spec.arithmetic = arithmetic;
        spec.sampling = {{1, 1}, {2, 2}, {2, 2}};
        const QByteArray honest = MakeJpeg(spec, [](int y, uint8_t* row) {
            for (int x = 0; x < 64; ++x)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uint8_t(x + y);
        });
        Dib out;
        const JpegResult whole = DecodeJpeg(honest, out);
        ASSERT_TRUE(whole.ok) << whole.error.toStdString();
        EXPECT_FALSE(whole.truncated);
        JpegWork plain;
        ASSERT_TRUE(MeasureJpegWork(honest, plain));

        // As tall as makes the first component's blocks a quarter of what the data pays for:
        // with the others' eight times as many, all of them come to twice as much.
        const int64_t perByte = 8;
        const int height = int((plain.entropyBytes * perByte + 15) / 16 * 16);
        ASSERT_LE(height, 65500); // the most libjpeg takes
        const QByteArray hostile = WithFrameSize(honest, 64, height);
        JpegWork work;
        ASSERT_TRUE(MeasureJpegWork(hostile, work));
        const int64_t first = height / 4;
        EXPECT_LE(first, work.blocksPaidFor);
        EXPECT_EQ(work.blocks, first * 9);
        EXPECT_GT(work.blocks, work.blocksPaidFor);
        Dib refused(2, 2);
        const JpegResult r = DecodeJpeg(hostile, refused);
        EXPECT_FALSE(r.ok);
        // Arithmetic coding may spend less than a bit a block: not damaged, only not for us.
        EXPECT_EQ(r.failure, arithmetic ? JpegFailure::Unsupported : JpegFailure::Damaged);
        EXPECT_EQ(r.error, QStringLiteral("Picture too large for its file"));
        EXPECT_TRUE(refused.IsEmpty());
    }
}

TEST(JpegLimits, OnlyEntropyCodedBytesPayForThePicture) {
    JpegSpec spec;
    spec.width = spec.height = 64;
    spec.input = JCS_GRAYSCALE;
    spec.components = 1;
    const QByteArray honest = NoisyJpeg(spec);
    JpegWork plain;
    ASSERT_TRUE(MeasureJpegWork(honest, plain));
    ASSERT_EQ(plain.scans, 1);
    ASSERT_EQ(plain.blocks, 64);
    ASSERT_GT(plain.entropyBytes, 64 * 20); // noise costs every block its bytes
    ASSERT_LT(plain.entropyBytes, honest.size());

    // A comment of 60 KB after the start, fill bytes before the end marker and a megabyte
    // of zeros after it (cameras pad their files so): none of it is picture data.
    const QByteArray comment = QByteArray("\xFF\xFE\xEA\x62", 4) + QByteArray(0xEA60, 'c');
    QByteArray padded = honest;
    padded.insert(2, comment);
    padded.insert(padded.size() - 2, QByteArray(16, char(0xFF)));
    padded.append(QByteArray(1 << 20, '\0'));
    JpegWork work;
    ASSERT_TRUE(MeasureJpegWork(padded, work));
    EXPECT_EQ(work.entropyBytes, plain.entropyBytes);
    Dib out;
    const JpegResult same = DecodeJpeg(padded, out);
    ASSERT_TRUE(same.ok) << same.error.toStdString();
    EXPECT_EQ(out.Width(), 64);

    // Padded so, a file cannot claim the picture its padding would pay for: as wide, and tall
    // enough for twice the blocks its data pays for (eight blocks a row), within libjpeg's 65500.
    const int height = int(std::min<int64_t>(plain.entropyBytes * 2, 65500 / 8) * 8);
    const QByteArray claiming = WithFrameSize(padded, 64, height);
    ASSERT_TRUE(MeasureJpegWork(claiming, work));
    EXPECT_EQ(work.blocks, height);
    EXPECT_GT(work.blocks, work.blocksPaidFor);
    EXPECT_LT(work.blocks, claiming.size() * 8);
    Dib refused;
    const JpegResult r = DecodeJpeg(claiming, refused);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, JpegFailure::Damaged);
    EXPECT_TRUE(refused.IsEmpty());
}

TEST(JpegLimits, ScansBeyondTheCapAreRefusedBeforeDecoding) {
    // A scan holding no data is still a pass over every block of its component: thousands
    // of them once cost minutes for a file of kilobytes.
    struct Case {
        const char* name;
        bool arithmetic;
        int scans; // in all
        bool decodes;
    } cases[] = {
        {"arithmetic, at the cap", true, kMaxJpegScans, true},
        {"arithmetic, one over", true, kMaxJpegScans + 1, false},
        {"arithmetic, thousands", true, 3000, false},
        {"Huffman, at the cap", false, kMaxJpegScans, true},
        {"Huffman, one over", false, kMaxJpegScans + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegSpec spec;
        spec.width = spec.height = 64;
        spec.progressive = true;
        spec.arithmetic = c.arithmetic;
        const QByteArray honest = NoisyJpeg(spec);
        JpegWork plain;
        ASSERT_TRUE(MeasureJpegWork(honest, plain));
        ASSERT_EQ(plain.scans, 10); // libjpeg's progression for colour
        const QByteArray jpg = WithRepeatedLastScan(honest, c.scans - plain.scans);
        JpegWork work;
        ASSERT_TRUE(MeasureJpegWork(jpg, work));
        EXPECT_EQ(work.scans, std::min(c.scans, kMaxJpegScans + 1)); // counting stops past the cap
        EXPECT_LE(work.blockPasses, work.passesPaidFor) << "only the scans are too many";
        Dib out(2, 2);
        JpegResult r;
        const long grew = PeakMemoryGrowthMiB([&] { r = DecodeJpeg(jpg, out); });
        EXPECT_EQ(r.ok, c.decodes) << r.error.toStdString();
        if (c.decodes) {
            EXPECT_EQ(out.Width(), 64);
        } else {
            EXPECT_EQ(r.failure, JpegFailure::Unsupported);
            EXPECT_EQ(r.error, QStringLiteral("More scans than the decoder takes"));
            EXPECT_TRUE(out.IsEmpty());
            EXPECT_LT(grew, 8);
        }
    }
}

TEST(JpegLimits, PassesBeyondWhatTheDataPaysForAreRefused) {
    // 512 x 512 grey, 4096 blocks, coded arithmetically: a first scan of 640 bytes pays for
    // 40,960 block passes, ten passes over the picture. Each further scan of no data is one more.
    auto file = [](int scans) {
        std::vector<HandScan> s{{{1}, 0, 0, 0, 0, QByteArray(640, '\0')}};
        for (int i = 1; i < scans; ++i)
            s.push_back({{1}, 1, 63, 0, 0, QByteArray()});
        return HandMadeJpeg(0xCA, 512, 512, {{1, 1, 1}}, s);
    };
    for (int scans : {1, 10, 11, 50}) {
        SCOPED_TRACE(scans);
        const QByteArray jpg = file(scans);
        JpegWork work;
        ASSERT_TRUE(MeasureJpegWork(jpg, work));
        EXPECT_EQ(work.entropyBytes, 640);
        EXPECT_EQ(work.blocks, 4096);
        EXPECT_EQ(work.blockPasses, 4096 * scans);
        EXPECT_EQ(work.passesPaidFor, 40960);
        Dib out;
        const JpegResult r = DecodeJpeg(jpg, out);
        EXPECT_EQ(r.ok, scans <= 10) << r.error.toStdString();
        if (!r.ok) {
            EXPECT_EQ(r.failure, JpegFailure::Unsupported) << "arithmetic-coded";
            EXPECT_EQ(r.error, QStringLiteral("More passes over the picture than its file has data for"));
        }
    }
}

TEST(JpegLimits, GenuineFilesOfEveryEncoderOpen) {
    // Photographs and flat pictures as encoders write them. The tightest is a flat progressive
    // file whose DC is one pass: a bit for every block, and next to nothing for the rest, so it
    // sits right under the bound of eight blocks a byte; a tighter bound would refuse it.
    const auto photo = [](const JpegSpec& spec) {
        return MakeJpeg(spec, [&spec](int y, uint8_t* row) {
            for (int x = 0; x < spec.width; ++x)
                for (int c = 0; c < spec.components; ++c)
                    row[x * spec.components + c] = uint8_t((x * 3 + y * 2 + c * 50) % 256);
        });
    };
    const auto flat = [](const JpegSpec& spec) {
        const uint8_t sample[3] = {180, 120, 60};
        return MakeFlatJpeg(spec, sample);
    };
    const auto spec = [](int width, int height, auto change) {
        JpegSpec s;
        s.width = width;
        s.height = height;
        change(s);
        return s;
    };
    const auto none = [](JpegSpec&) {};
    const auto qtWriter = [](bool progressive, bool optimized, bool isFlat) {
        QImage image(96, 64, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, isFlat ? qRgb(180, 120, 60) : qRgb(x * 2, y * 3, (x + y) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        writer.setOptimizedWrite(optimized);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return bytes;
    };
    // DC of every component in one scan, then each component's AC in one scan.
    std::vector<jpeg_scan_info> dcInOnePass = {{3, {0, 1, 2, 0}, 0, 0, 0, 0},
                                               {1, {0, 0, 0, 0}, 1, 63, 0, 0},
                                               {1, {1, 0, 0, 0}, 1, 63, 0, 0},
                                               {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    QByteArray ours;
    ASSERT_TRUE(EncodeJpeg(Dib(40, 30, 77), 85, ours).ok);
    struct Case {
        const char* name;
        QByteArray jpg;
        int width, height;
    } cases[] = {
        {"baseline 4:2:0", photo(spec(64, 48, none)), 64, 48},
        {"baseline 4:4:4",
         photo(spec(64, 48,
                    [](JpegSpec& s) {
                        s.sampling = {{1, 1}, {1, 1}, {1, 1}};
                    })),
         64, 48},
        {"optimised", photo(spec(64, 48, [](JpegSpec& s) { s.optimize = true; })), 64, 48},
        {"progressive", photo(spec(64, 48, [](JpegSpec& s) { s.progressive = true; })), 64, 48},
        {"progressive 4:4:4",
         photo(spec(64, 48,
                    [](JpegSpec& s) {
                        s.progressive = true;
                        s.sampling = {{1, 1}, {1, 1}, {1, 1}};
                    })),
         64, 48},
        {"flat baseline", flat(spec(512, 512, none)), 512, 512},
        {"flat optimised 4:4:4",
         flat(spec(512, 512,
                   [](JpegSpec& s) {
                       s.optimize = true;
                       s.sampling = {{1, 1}, {1, 1}, {1, 1}};
                   })),
         512, 512},
        {"flat progressive", flat(spec(512, 512, [](JpegSpec& s) { s.progressive = true; })), 512, 512},
        {"flat progressive, DC in one pass",
         flat(spec(2048, 2048, [&dcInOnePass](JpegSpec& s) { s.scans = dcInOnePass; })), 2048, 2048},
        {"Qt's writer", qtWriter(false, false, false), 96, 64},
        {"Qt's writer, progressive and optimised", qtWriter(true, true, false), 96, 64},
        {"Qt's writer, flat progressive", qtWriter(true, false, true), 96, 64},
        {"ours, flat", ours, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.jpg.isEmpty());
        Dib out;
        const JpegResult r = DecodeJpeg(c.jpg, out);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_FALSE(r.truncated);
        EXPECT_EQ(out.Width(), c.width);
        EXPECT_EQ(out.Height(), c.height);
    }
    JpegWork tightest;
    ASSERT_TRUE(MeasureJpegWork(cases[8].jpg, tightest));
    EXPECT_EQ(tightest.scans, 4);
    EXPECT_LE(tightest.blocks, tightest.blocksPaidFor);
    EXPECT_GT(tightest.blocks * 1000, tightest.blocksPaidFor * 997) << "within 0.3 % of the bound";
}

TEST(JpegLimits, ArithmeticCodingTooSparseToCheckIsUnsupportedNotDamaged) {
    // Arithmetic coding spends next to nothing on a flat picture, far less than the bit a
    // block the limit asks: such a file is genuine, just not one we can hold to its data.
    JpegSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.arithmetic = true;
    const uint8_t sample[3] = {200, 190, 170};
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        spec.progressive = progressive;
        const QByteArray jpg = MakeFlatJpeg(spec, sample);
        JpegWork work;
        ASSERT_TRUE(MeasureJpegWork(jpg, work));
        ASSERT_GT(work.blocks, work.blocksPaidFor);
        Dib out;
        const JpegResult r = DecodeJpeg(jpg, out);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, JpegFailure::Unsupported);
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST(JpegLimits, DecodingIsHeldToTheLimitsWhereTheMarkerWalkLosesTrack) {
    // A comment whose length field says 0 ends the walk over the markers that measures a file
    // before it is decoded, but libjpeg reads on after it: the scans behind it are met only
    // while decoding, and decoding stops as soon as they pass what the data pays for.
    // 512 x 512 grey, 4096 blocks: a first scan of 640 bytes pays for ten passes.
    std::vector<HandScan> scans{{{1}, 0, 0, 0, 0, QByteArray(640, '\0') + QByteArray("\xFF\xFE\0\0", 4)}};
    for (int i = 0; i < 40; ++i)
        scans.push_back({{1}, 1, 63, 0, 0, QByteArray()});
    const QByteArray jpg = HandMadeJpeg(0xCA, 512, 512, {{1, 1, 1}}, scans);
    JpegWork work;
    ASSERT_TRUE(MeasureJpegWork(jpg, work));
    EXPECT_EQ(work.scans, 1) << "the walk stops at the comment";
    EXPECT_LE(work.blockPasses, work.passesPaidFor);
    EXPECT_LE(work.blocks, work.blocksPaidFor);
    Dib out(2, 2);
    const JpegResult r = DecodeJpeg(jpg, out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("More passes over the picture than its file has data for"));
    EXPECT_TRUE(out.IsEmpty());

    // Without the scans behind the comment the same file decodes.
    scans.resize(1);
    Dib whole;
    const JpegResult fine = DecodeJpeg(HandMadeJpeg(0xCA, 512, 512, {{1, 1, 1}}, scans), whole);
    EXPECT_TRUE(fine.ok) << fine.error.toStdString();
    EXPECT_EQ(whole.Width(), 512);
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

TEST(PictureLimit, JpegLikeFilesMeetTheJpegLimitsWhateverTheirName) {
    // libjpeg, and Qt's JPEG reader, take anything that starts FF D8 and skip stray bytes after
    // it. Such a file under another name, or with another third byte, once went to Qt's reader,
    // which has no limits: thousands of empty scans took tens of seconds.
    JpegSpec spec;
    spec.width = 64;
    spec.height = 48;
    const QByteArray genuine = NoisyJpeg(spec);
    const QByteArray manyScans = GreyWithEmptyScans(512, 640, kMaxJpegScans + 50);
    auto strayByte = [](QByteArray jpg) { return jpg.insert(2, '\0'); };
    // 10000 x 10000 claimed by the data of 64 x 48.
    const QByteArray claiming = WithFrameSize(genuine, 10000, 10000);
    QByteArray ppm("P6 4 3 255\n", 11);
    ppm.append(QByteArray(4 * 3 * 3, char(90)));
    struct Case {
        const char* what;
        QByteArray bytes;
        int width; // 0: refused
    } cases[] = {
        {"genuine", genuine, 64},
        {"genuine, a stray byte after the start", strayByte(genuine), 64},
        {"scans past the cap", manyScans, 0},
        {"scans past the cap, a stray byte after the start", strayByte(manyScans), 0},
        {"more blocks than its data, a stray byte after the start", strayByte(claiming), 0},
        {"a kind the program does not read", ppm, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        for (const char* name : {"p.bmp", "p.png", "p.gif", "p.jpg", "p"}) {
            SCOPED_TRACE(std::string(c.what) + " as " + name);
            const QString path = dir.filePath(QString::fromLatin1(name));
            WriteAll(path, c.bytes);
            Dib d(3, 3);
            EXPECT_EQ(d.Load(path), c.width > 0);
            EXPECT_EQ(d.Width(), c.width);
        }
    }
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
