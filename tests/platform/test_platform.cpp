#include "platform/atomicfile.h"
#include "platform/colors.h"
#include "platform/dib.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/openexternal.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/singleinstancename.h"
#include "platform/stringtable.h"
#include "tests/common/testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Dib, StoresRowsBottomUpPaddedToFourBytes) {
    Dib d;
    ASSERT_TRUE(d.Create(3, 2));
    EXPECT_EQ(d.Stride(), 12); // 9 bytes padded to 12
    EXPECT_EQ(d.ByteSize(), 24u);
    d.SetPixelAt(0, 0, MakeRgb(10, 20, 30)); // top-left
    d.SetPixelAt(2, 1, MakeRgb(1, 2, 3));    // bottom-right
    // The top row is stored second; bytes are B, G, R.
    EXPECT_EQ(d.Bits()[12 + 0], 30);
    EXPECT_EQ(d.Bits()[12 + 1], 20);
    EXPECT_EQ(d.Bits()[12 + 2], 10);
    EXPECT_EQ(d.Bits()[6], 3);
    EXPECT_EQ(d.Bits()[8], 1);
    EXPECT_EQ(d.PixelAt(0, 0), MakeRgb(10, 20, 30));
    EXPECT_EQ(d.PixelAt(3, 0), -1);
}

TEST(Dib, RefusesEmptyAndHugeSizes) {
    Dib d;
    EXPECT_FALSE(d.Create(0, 5));
    EXPECT_FALSE(d.Create(5, -1));
    EXPECT_FALSE(d.Create(100000, 100000));
    EXPECT_TRUE(d.IsEmpty());
}

TEST(Dib, QImageRoundTripKeepsOrientation) {
    QImage img(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, qRgb(x * 40, y * 80, 7));
    Dib d = Dib::FromQImage(img);
    ASSERT_EQ(d.Width(), 5);
    EXPECT_EQ(d.PixelAt(4, 2), MakeRgb(160, 160, 7));
    QImage back = d.ToQImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.pixel(x, y), img.pixel(x, y)) << x << "," << y;
}

TEST(Dib, BmpBytesReadBackByQtReader) {
    Dib d(3, 2);
    d.SetPixelAt(0, 0, MakeRgb(255, 0, 0));
    d.SetPixelAt(1, 1, MakeRgb(0, 0, 255));
    QByteArray bmp = d.ToBmp();
    ASSERT_EQ(bmp.size(), 54 + 24);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    QBuffer buf(&bmp);
    QImageReader reader(&buf, "bmp");
    QImage img = reader.read();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(2, 1), qRgb(0, 0, 0));
}

TEST(Dib, DrawShowsThePictureUpright) {
    Dib d(2, 2);
    d.SetPixelAt(0, 0, MakeRgb(255, 0, 0));
    d.SetPixelAt(1, 1, MakeRgb(0, 255, 0));
    QImage target(2, 2, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    d.Draw(p, QRectF(0, 0, 2, 2));
    p.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 255, 0));
}

TEST(Dib, ResizedAveragesTheAreaEachPixelCovers) {
    // 4 x 2 -> 2 x 1: each target pixel is the rounded mean of a 2 x 2 block.
    Dib d(4, 2);
    const int32_t src[2][4] = {
        {MakeRgb(0, 0, 0), MakeRgb(10, 20, 30), MakeRgb(255, 255, 255), MakeRgb(255, 255, 255)},
        {MakeRgb(1, 1, 1), MakeRgb(10, 20, 30), MakeRgb(255, 0, 0), MakeRgb(255, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            d.SetPixelAt(x, y, src[y][x]);
    const Dib half = d.Resized(2, 1);
    ASSERT_EQ(half.Width(), 2);
    ASSERT_EQ(half.Height(), 1);
    EXPECT_EQ(half.PixelAt(0, 0), MakeRgb(5, 10, 15)); // (0+10+1+10)/4 = 5.25, (0+20+1+20)/4 = 10.25, 15.25
    EXPECT_EQ(half.PixelAt(1, 0), MakeRgb(255, 128, 128)); // 127.5 rounds up

    // Enlarging repeats pixels; the top row stays on top.
    const Dib big = d.Resized(8, 4);
    EXPECT_EQ(big.PixelAt(0, 0), MakeRgb(0, 0, 0));
    EXPECT_EQ(big.PixelAt(3, 1), MakeRgb(10, 20, 30));
    EXPECT_EQ(big.PixelAt(7, 3), MakeRgb(255, 0, 0));
    EXPECT_EQ(big.PixelAt(0, 2), MakeRgb(1, 1, 1));

    // Odd splits cover every source pixel once: a uniform picture stays uniform.
    Dib flat(641, 480, 77);
    const Dib thumb = flat.Resized(120, 89);
    for (int y = 0; y < 89; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(thumb.PixelAt(x, y), MakeRgb(77, 77, 77));

    EXPECT_TRUE(Dib().Resized(10, 10).IsEmpty());
    EXPECT_TRUE(d.Resized(0, 3).IsEmpty());
}

TEST(Jpeg, EncodeDecodeRoundTrip) {
    Dib d(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            d.SetPixelAt(x, y, y < 4 ? MakeRgb(200, 30, 30) : MakeRgb(30, 30, 200));
    QByteArray jpg;
    ASSERT_TRUE(EncodeJpeg(d, 95, jpg).ok);
    int w = 0, h = 0, c = 0;
    ASSERT_TRUE(ReadJpegHeader(jpg, w, h, c));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(c, 3);
    Dib back;
    JpegResult r = DecodeJpeg(jpg, back);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warning.isEmpty());
    ASSERT_EQ(back.Width(), 16);
    ASSERT_EQ(back.Height(), 8);
    // Top stays red, bottom stays blue (orientation survives the trip).
    EXPECT_GT(GetRValue(back.PixelAt(2, 1)), 150);
    EXPECT_GT(GetBValue(back.PixelAt(2, 6)), 150);
}

TEST(Jpeg, GarbageAndEmptyPicturesFail) {
    // Truncated files are in test_hostile_input.cpp.
    Dib out(4, 4);
    JpegResult bad = DecodeJpeg(QByteArray("not a jpeg at all"), out);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
    EXPECT_TRUE(out.IsEmpty());
    QByteArray jpg;
    EXPECT_FALSE(EncodeJpeg(Dib(), 80, jpg).ok);
}

TEST(Settings, DefaultsWritesAndUnreadableValues) {
    EXPECT_EQ(GetSettingInt("ShopId", -1), -1);
    EXPECT_EQ(GetSettingString("Liike", "none"), "none");
    EXPECT_TRUE(WriteSettingInt("SelectedLanguage", 10));
    EXPECT_EQ(GetSettingInt("SelectedLanguage", 9), 10);
    EXPECT_TRUE(WriteSettingString("Liike", QString::fromUtf8("Värikauppa Åke")));
    EXPECT_EQ(GetSettingString("Liike"), QString::fromUtf8("Värikauppa Åke"));
    WriteSettingString("Broken", "abc");
    EXPECT_EQ(GetSettingInt("Broken", 42), 42);
}

TEST(Settings, WritesThatDoNotReachTheDiskFailWithOneNotice) {
    ClearStringTable();
    SetStringForTesting(QStringLiteral("IDS_SETTINGS_NOT_SAVED"),
                        QStringLiteral("Settings cannot be saved."));
    QTemporaryDir dir;
    // Places no user, root included, can write a settings file to: a folder where the
    // file should be, and a file where its folder should be.
    QDir(dir.path()).mkpath(QStringLiteral("folder.ini"));
    WriteAll(dir.filePath(QStringLiteral("plain")), "x");
    QStringList unwritable = {dir.filePath(QStringLiteral("folder.ini")),
                              dir.filePath(QStringLiteral("plain/settings.ini"))};
    if (geteuid() != 0) {
        // A read-only file stops everyone but root.
        const QString readOnly = dir.filePath(QStringLiteral("readonly.ini"));
        WriteAll(readOnly, "[Pintavo]\nLiike=Old\n");
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        unwritable << readOnly;
    }
    ReportRecorder rec;
    const QString previous = UseSettingsFileForTesting(unwritable[0]);
    for (const QString& path : unwritable) {
        UseSettingsFileForTesting(path);
        EXPECT_FALSE(WriteSettingString("Liike", "Shop")) << path.toStdString();
        EXPECT_FALSE(WriteSettingInt("Keskusliike", 3)) << path.toStdString();
    }
    // Told once per run, however many writes fail; the program goes on.
    EXPECT_EQ(rec.notices, QStringList{QStringLiteral("Settings cannot be saved.")});
    EXPECT_TRUE(rec.boxes.empty());
    UseSettingsFileForTesting(previous);
    EXPECT_TRUE(WriteSettingInt("Keskusliike", 3));
    EXPECT_EQ(rec.notices.size(), 1);
    ClearStringTable();
}

namespace {
class Receiver : public QObject, public AppMessageTarget {
public:
    using QObject::QObject;
    intptr_t OnAppMessage(int msg, intptr_t w, intptr_t l) override {
        got.push_back({msg, w, l});
        return msg == WM_SEND_WIZARD_OPENED ? 1 : 0;
    }
    struct M {
        int msg;
        intptr_t w, l;
    };
    std::vector<M> got;
};
} // namespace

TEST(Messages, SendPostAndOwnerLookup) {
    Receiver owner;
    QObject middle(&owner);
    QObject child(&middle);
    EXPECT_EQ(SendAppMessage(&owner, WM_SEND_WIZARD_OPENED), 1);
    EXPECT_EQ(SendToOwner(&child, WM_PART_PICKED, 0x00FF00, 0), 0);
    ASSERT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(owner.got[1].msg, 0x3FF);
    EXPECT_EQ(owner.got[1].w, 0x00FF00);

    PostAppMessage(&owner, WM_DATABASE_UPDATED, 5, 6);
    EXPECT_EQ(owner.got.size(), 2u); // not yet
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.got.size(), 3u);
    EXPECT_EQ(owner.got[2].msg, WM_DATABASE_UPDATED);
    EXPECT_EQ(owner.got[2].l, 6);

    // A message posted to a window that is gone by then is dropped.
    auto* gone = new Receiver;
    PostAppMessage(gone, WM_DELETE_PLAN);
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(SendAppMessage(&middle, WM_DELETE_PLAN), 0); // handles nothing
}

TEST(OpenExternal, OnlyWebAndMailAddresses) {
    struct Case {
        const char* address;
        bool allowFile;
        bool opened;
    } cases[] = {
        {"http://example.com/x", false, true},
        {"https://example.com/", false, true},
        {"mailto:someone@example.com?subject=Hi%20there", false, true},
        {"MAILTO:a@b.c", false, true},
        {"file:///tmp/page.html", false, false},
        {"file:///tmp/page.html", true, true},
        {"/tmp/page.html", true, true},
        {"javascript:alert(1)", false, false},
        {"ftp://example.com/", false, false},
        {"rm -rf /", true, false},
        {"http:///nohost", false, false},
    };
    QList<QUrl> seen;
    SetOpenExternalHandler([&seen](const QUrl& u) {
        seen << u;
        return true;
    });
    for (const Case& c : cases) {
        seen.clear();
        bool r = OpenExternal(QString::fromUtf8(c.address), c.allowFile);
        EXPECT_EQ(r, c.opened) << c.address;
        EXPECT_EQ(seen.size(), c.opened ? 1 : 0) << c.address;
    }
    SetOpenExternalHandler({});
}

TEST(Files, PlainNamesAndCaseInsensitivePaths) {
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"house.jpg", true},    {"", false},          {"..", false},     {".", false},
        {"../x", false},        {"a/b", false},       {"a\\b", false},   {"C:x", false},
        {"/etc/passwd", false}, {"tab\tname", false}, {"Pintavo", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
    EXPECT_TRUE(HasExtension("photo.JPG", ".jpg"));
    EXPECT_FALSE(HasExtension(".jpg", ".jpg"));

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Database/sub");
    WriteAll(dir.filePath("Database/sub/File.xml"), "x");
    EXPECT_EQ(ResolvePathCase(dir.filePath("DataBase/SUB/file.xml")), dir.filePath("Database/sub/File.xml"));
    EXPECT_EQ(ResolvePathCase(dir.filePath("DataBase/missing.xml")), dir.filePath("DataBase/missing.xml"));
}

TEST(Fonts, WindowsHeightsBecomePixelSizes) {
    QFont f = MakeFont("Arial", -14, FW_BOLD);
    EXPECT_EQ(f.pixelSize(), 14);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans");
    // A positive height is the cell height: the em is smaller.
    int px = FontPixelSize("Arial", 16);
    EXPECT_GE(px, 12);
    EXPECT_LT(px, 16);
    EXPECT_EQ(QFontInfo(MakeFont("Verdana", 12)).family(), "DejaVu Sans");
}

TEST(AtomicFile, ReplacesWholeContent) {
    QTemporaryDir dir;
    QString p = dir.filePath("Plans.xml");
    WriteAll(p, "old content that is longer");
    ASSERT_TRUE(WriteFileAtomic(p, "new"));
    EXPECT_EQ(ReadAll(p), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(WriteFileAtomic(dir.filePath("no/such/folder/x"), "x"));
}

TEST(SingleInstance, SecondCopyActivatesTheFirst) {
    const QString key = QStringLiteral("PintavoTest-%1").arg(QCoreApplication::applicationPid());
    SingleInstanceGuard first(key);
    ASSERT_FALSE(first.AnotherIsRunning());
    int activations = 0;
    QObject::connect(&first, &SingleInstanceGuard::activateRequested, [&] { ++activations; });
    SingleInstanceGuard second(key);
    EXPECT_TRUE(second.AnotherIsRunning());
    WaitUntil([&] { return activations > 0; });
    EXPECT_EQ(activations, 1);
}

// The updater asks the running copy to end through the same name. The name can be reached from
// any local account, so only a request from this user is heard; and the copy ends only while the
// updater still waits for it (it holds its connection and reads the answer), never on a request
// whose updater has gone by the time the copy takes it. Each request comes from a child process,
// as the updater's does; an "activate" from this user after it tells when the guard has read
// everything before it.
TEST(SingleInstance, AnEndRequestIsHeardOnlyFromTheSameUser) {
    struct Case {
        const char* name;
        bool otherUser;
        bool waits; // the asker reads the answer, else it has gone before the guard reads
        bool ends;
    };
    const Case cases[] = {{"this user, waiting", false, true, true},
                          {"this user, gone before it is taken", false, false, false},
                          {"another user, waiting", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherUser && ::geteuid() != 0) GTEST_SKIP() << "another user needs root to be played";
        const QString key = QStringLiteral("PintavoEndTest-%1").arg(QCoreApplication::applicationPid());
        SingleInstanceGuard guard(key);
        ASSERT_FALSE(guard.AnotherIsRunning());
        int ends = 0, activations = 0;
        QObject::connect(&guard, &SingleInstanceGuard::endRequested, [&] { ++ends; });
        QObject::connect(&guard, &SingleInstanceGuard::activateRequested, [&] { ++activations; });
        const QByteArray name = guard.ServerName().toUtf8();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The abstract name, as the local socket classes address it.
            if (c.otherUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) ::_exit(3);
            if (::write(fd, "quit\n", 5) != 5) ::_exit(4);
            if (!c.waits) ::_exit(0);
            // The answer, or the end of the connection without one: 0 for "ending", 5 for none.
            char answer[16] = {};
            size_t got = 0;
            pollfd p{fd, POLLIN, 0};
            while (got < sizeof answer && ::poll(&p, 1, 60000) == 1) {
                const ssize_t n = ::read(fd, answer + got, sizeof answer - got);
                if (n <= 0) break;
                got += size_t(n);
            }
            ::_exit(got == 7 && std::memcmp(answer, "ending\n", 7) == 0 ? 0 : 5);
        }
        int status = 0;
        // A waiting asker ends once the guard has answered it or closed the connection.
        if (c.waits) {
            EXPECT_TRUE(WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
        } else {
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.waits && !c.ends ? 5 : 0);
        SingleInstanceGuard second(key);
        EXPECT_TRUE(second.AnotherIsRunning());
        WaitUntil([&] { return activations > 0 && (!c.ends || ends > 0); });
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(activations, 1);
        EXPECT_EQ(ends, c.ends ? 1 : 0);
    }
}

namespace {
// Sets (or with null unsets) an environment variable and puts it back afterwards.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {}
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    void Set(const char* value) const {
        if (value)
            qputenv(m_name, value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(SingleInstance, NameTellsDesktopsApart) {
    const ScopedEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), session("XDG_SESSION_ID");
    auto nameWith = [&](const char* d, const char* w, const char* s) {
        display.Set(d);
        wayland.Set(w);
        session.Set(s);
        return SingleInstanceName(QStringLiteral("Pintavo.exe"));
    };
    // One desktop, however its display is written.
    EXPECT_EQ(nameWith(":0", nullptr, nullptr), nameWith(":0.0", nullptr, nullptr));
    EXPECT_EQ(nameWith(":0", nullptr, nullptr), nameWith("unix:0", nullptr, nullptr));
    EXPECT_EQ(nameWith(":0", "wayland-0", "3"), nameWith(":0", nullptr, nullptr));
    // Different desktops: different names.
    const QStringList names = {
        nameWith(":0", nullptr, nullptr),       nameWith(":1", nullptr, nullptr),
        nameWith("remote:0", nullptr, nullptr), nameWith(nullptr, "wayland-0", "3"),
        nameWith(nullptr, "wayland-1", "3"),    nameWith(nullptr, nullptr, "3"),
        nameWith(nullptr, nullptr, "4"),        nameWith(nullptr, nullptr, nullptr),
    };
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << names.join(' ').toStdString();
    const QString user = QStringLiteral("Pintavo.exe-%1-").arg(uint(getuid()));
    for (const QString& n : names)
        EXPECT_TRUE(n.startsWith(user)) << n.toStdString();
    // An odd or huge value still gives a short name that fits a socket address.
    const QByteArray huge(5000, ':');
    const QString hugeName = nameWith(huge.constData(), nullptr, nullptr);
    EXPECT_LE(hugeName.size(), user.size() + 40);
    EXPECT_NE(hugeName, nameWith(":\n0", nullptr, nullptr));
}

// The name is what Pintavo listens on and Refreno asks for: its bytes stay as they are for
// every environment, plain or odd (not UTF-8, a line end, too long for a socket address).
TEST(SingleInstance, NameKeepsItsBytes) {
    const ScopedEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), session("XDG_SESSION_ID");
    const struct {
        const char* display;
        const char* wayland;
        const char* session;
        const char* desktop; // the name's part after the key and the user id
    } cases[] = {
        {":93.0", nullptr, nullptr, "x:93"},
        {"unix:1.2", "wayland-0", "7", "x:1"},
        {"host.example:10.0", nullptr, nullptr, "xhost.example:10"},
        // The value is no plain name: the first 16 hex digits of the SHA-256 of "x" and the value
        // (as UTF-8, with U+FFFD for each byte that is not).
        {"[::1]:0", nullptr, nullptr, "e153ddab7dbe7f69"},
        {"odd display xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         nullptr, nullptr, "937921f3594e631f"},
        {":\n0", nullptr, nullptr, "bbafa6e440deb130"},
        {"\xff\xfe:0", nullptr, nullptr, "931e8d9bbe309006"},
        {nullptr, "wayland-1", "3", "wwayland-1"},
        {nullptr, nullptr, "c2", "sc2"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        display.Set(c.display);
        wayland.Set(c.wayland);
        session.Set(c.session);
        EXPECT_EQ(SingleInstanceName(QStringLiteral("Pintavo.exe")).toStdString(),
                  "Pintavo.exe-" + std::to_string(getuid()) + "-" + c.desktop);
    }
}

TEST(SingleInstance, CopiesOnTwoDisplaysAreBothFirst) {
    const ScopedEnv display("DISPLAY");
    const QString key = QStringLiteral("PintavoTest-%1").arg(QCoreApplication::applicationPid());
    display.Set(":71");
    SingleInstanceGuard first(key);
    ASSERT_FALSE(first.AnotherIsRunning());
    display.Set(":72");
    SingleInstanceGuard second(key);
    EXPECT_FALSE(second.AnotherIsRunning());
    // A third copy on the first display still finds the first one.
    display.Set(":71.0");
    SingleInstanceGuard third(key);
    EXPECT_TRUE(third.AnotherIsRunning());
}
