// Scanning from the project details page: the scanning program of the settings with a fake
// launcher, and a scanned picture of every depth saved as a 24-bit JPEG.
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "projects/projectscan.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ScanSoftware : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStringTable();
        WriteSettingString(QStringLiteral("ScanSoftware"), QString());
        ScanHooksInUse().launch = [this](const QString& program) {
            launched << program;
            return true;
        };
        ScanHooksInUse().shiftHeld = [this] { return shift; };
        Dialogs().openFile = [this](QWidget*, const QString&, const QString&, const QString& filter) {
            filters << filter;
            return chosen;
        };
    }
    void TearDown() override {
        ResetScanHooks();
        ResetDialogs();
        WriteSettingString(QStringLiteral("ScanSoftware"), QString());
    }
    QString MakeFile(const char* name, bool executable) {
        const QString path = folder.File(QLatin1String(name));
        WriteAll(path, "#!/bin/sh\n");
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    ScopedProgramFolder folder;
    ReportRecorder reports{IDYES};
    QStringList launched, filters;
    QString chosen;
    bool shift = false;
};

// A packed DIB: header, palette and rows as given.
QByteArray PackedDib(int width, int height, int bits, const std::vector<uint32_t>& palette,
                     const QByteArray& rows) {
    QByteArray b(40, '\0');
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian<uint32_t>(v, b.data() + at); };
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian<uint16_t>(v, b.data() + at); };
    put32(0, 40);
    put32(4, uint32_t(width));
    put32(8, uint32_t(height));
    put16(12, 1);
    put16(14, uint16_t(bits));
    put32(32, uint32_t(palette.size()));
    for (uint32_t c : palette) {
        char e[4];
        qToLittleEndian<uint32_t>(c, e);
        b.append(e, 4);
    }
    return b + rows;
}

} // namespace

TEST_F(ScanSoftware, TheStoredProgramStartsUnlessShiftIsHeld) {
    const QString program = MakeFile("scanner", true);
    WriteSettingString(QStringLiteral("ScanSoftware"), program);
    RunScanSoftware(nullptr);
    EXPECT_EQ(launched, QStringList{program});
    EXPECT_TRUE(reports.boxes.empty());

    // Shift: the question comes even though a program is stored; No ends it.
    launched.clear();
    shift = true;
    reports.answer = IDNO;
    RunScanSoftware(nullptr);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("IDS_NO_SCANNER"));
    EXPECT_EQ(reports.boxes[0].flags & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(filters.isEmpty());
}

TEST_F(ScanSoftware, OnlyAnExecutableFileIsStoredAndStarted) {
    // Nothing stored: the question, then a file dialog that lists every file.
    chosen = MakeFile("notes.txt", false);
    RunScanSoftware(nullptr);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("(*)")));
    EXPECT_FALSE(filters[0].contains(QStringLiteral(".exe")));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(GetSettingString(QStringLiteral("ScanSoftware")), QString());

    chosen = MakeFile("xsane-like", true);
    RunScanSoftware(nullptr);
    EXPECT_EQ(launched, QStringList{chosen});
    EXPECT_EQ(GetSettingString(QStringLiteral("ScanSoftware")), chosen);

    // Cancelled dialog: nothing changes.
    launched.clear();
    chosen.clear();
    shift = true;
    RunScanSoftware(nullptr);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(GetSettingString(QStringLiteral("ScanSoftware")), folder.File(QStringLiteral("xsane-like")));
}

TEST(ScannedPicture, EveryDepthIsSavedAs24BitJpeg) {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    ClearStringTable();
    const uint32_t red = 0x00FF0000, blue = 0x000000FF, green = 0x0000FF00;
    // 101 pixels wide, so each row of indices is padded from 101 to 104 bytes, and 32 rows
    // stored bottom-up: the lower half red | blue, the upper half green | red, split at x = 50.
    // A row stride without the padding shifts row k by 3k pixels, a flipped picture swaps the
    // halves: either moves colours across the whole picture, not only at its corners.
    QByteArray eightBit;
    for (int row = 0; row < 32; ++row) {
        const bool upper = row >= 16;
        for (int x = 0; x < 101; ++x)
            eightBit.append(char(x < 50 ? (upper ? 2 : 0) : (upper ? 0 : 1)));
        eightBit.append(QByteArray(3, '\0'));
    }
    auto eightBitAt = [](int x, int y) {
        const bool upper = y < 16; // y counts from the top
        return x < 50 ? (upper ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                      : (upper ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    };
    // 32 pixels a row, the left 16 of one colour and the right 16 of another.
    auto rows = [](std::initializer_list<std::pair<int, QByteArray>> parts) {
        QByteArray r;
        for (const auto& [n, bytes] : parts)
            for (int i = 0; i < n; ++i)
                r += bytes;
        return r;
    };
    auto halves = [](QRgb left, QRgb right) {
        return std::function<QRgb(int, int)>([=](int x, int) { return x < 16 ? left : right; });
    };
    const struct {
        const char* name;
        QByteArray dib;
        int width, height;
        std::function<QRgb(int, int)> expected; // the colour at (x, y), y from the top
    } cases[] = {
        {"8-bit, 101 wide", PackedDib(101, 32, 8, {red, blue, green}, eightBit), 101, 32, eightBitAt},
        {"4-bit", PackedDib(32, 1, 4, {red, green}, rows({{8, QByteArray(1, '\0')}, {8, "\x11"}})), 32, 1,
         halves(qRgb(255, 0, 0), qRgb(0, 255, 0))},
        {"1-bit", PackedDib(32, 1, 1, {0, 0x00FFFFFF}, rows({{2, QByteArray(1, '\0')}, {2, "\xFF"}})), 32, 1,
         halves(qRgb(0, 0, 0), qRgb(255, 255, 255))},
        {"index outside the palette",
         PackedDib(32, 1, 8, {red}, rows({{16, QByteArray(1, '\0')}, {16, "\x05"}})), 32, 1,
         halves(qRgb(255, 0, 0), qRgb(0, 0, 0))},
        {"32-bit", PackedDib(32, 1, 32, {}, rows({{32, QByteArray("\xFF\x00\x00\x00", 4)}})), 32, 1,
         halves(qRgb(0, 0, 255), qRgb(0, 0, 255))},
        {"16-bit",
         PackedDib(32, 1, 16, {}, rows({{16, QByteArray("\x00\x7C", 2)}, {16, QByteArray("\x1F\x00", 2)}})),
         32, 1, halves(qRgb(255, 0, 0), qRgb(0, 0, 255))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.File(QStringLiteral("scan"));
        Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return path; };
        ASSERT_TRUE(SaveScannedPicture(reinterpret_cast<const uint8_t*>(c.dib.constData()),
                                       size_t(c.dib.size()), nullptr));
        Dib saved;
        ASSERT_EQ(JpgOpen(path + QStringLiteral(".jpg"), saved), 1); // the extension is added
        ASSERT_EQ(saved.Width(), c.width);
        ASSERT_EQ(saved.Height(), c.height);
        const QImage image = saved.ToQImage();
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
                   std::abs(qBlue(a) - qBlue(b)) < 40;
        };
        // Every pixel is compared whose neighbours within 6 pixels share its colour: JPEG
        // blurs colour edges, not flat areas.
        int compared = 0, wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QRgb want = c.expected(x, y);
                bool flat = true;
                for (int dy = -6; dy <= 6 && flat; ++dy)
                    for (int dx = -6; dx <= 6 && flat; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < c.width && ny < c.height)
                            flat = c.expected(nx, ny) == want;
                    }
                if (!flat) continue;
                ++compared;
                if (!near(image.pixel(x, y), want)) {
                    if (++wrong <= 3)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << image.pixel(x, y);
                }
            }
        EXPECT_EQ(wrong, 0);
        // Both colours of each row were compared, not only a corner.
        EXPECT_GE(compared, c.width * c.height / 3);
    }
    EXPECT_TRUE(reports.notices.isEmpty());

    // A header that claims more than the buffer holds: nothing written, one notice.
    const QByteArray liar = PackedDib(1000, 1000, 24, {}, QByteArray(16, '\0'));
    const QString bad = folder.File(QStringLiteral("bad.jpg"));
    Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return bad; };
    EXPECT_FALSE(
        SaveScannedPicture(reinterpret_cast<const uint8_t*>(liar.constData()), size_t(liar.size()), nullptr));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(reports.notices, QStringList{QStringLiteral("IDS_SAVE_ERROR")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Cancelled: nothing at all.
    Dialogs().saveFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(
        SaveScannedPicture(reinterpret_cast<const uint8_t*>(liar.constData()), size_t(liar.size()), nullptr));
    EXPECT_EQ(reports.notices.size(), 1);
    ResetDialogs();
}
