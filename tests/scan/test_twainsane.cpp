// One real acquisition through SANE's "test" backend, configured in a private
// folder: the device is found on the worker, the scan dialog offers its
// resolutions, and a colour scan at 100 dpi arrives as a 24-bit packed DIB of
// the backend's size. Skipped where libsane or its test backend is missing.
#include "scan/scandlg.h"
#include "scan/twainsource.h"

#include "platform/packeddib.h"
#include "platform/settings.h"
#include "tests/common/testutil.h"
#include "tests/scan/sanetestutil.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class Owner : public QWidget, public CTwainSource {
public:
    Dib picture;
    TwImageInfo info;
    PackedDibInfo dibInfo;
    int images = 0;

    Owner() { installEventFilter(this); }
    ~Owner() override { UnloadSourceManager(); }

protected:
    // The owner's events go through the source first, as the wizard's do.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == this && ProcessMessage(event)) return true;
        return QWidget::eventFilter(watched, event);
    }
    void ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo& i) override {
        ++images;
        info = i;
        EXPECT_TRUE(PackedDibToDib(dib, size, picture, &dibInfo));
    }
};

} // namespace

TEST(TwainSane, ColourScanFromTheTestBackend) {
    if (!HaveSaneTestBackend()) GTEST_SKIP() << "libsane or its test backend is not installed";
    QTemporaryDir config;
    ASSERT_TRUE(UseSaneTestConfig(config));
    ScopedProgramFolder folder;
    const QString previousSettings = UseSettingsFileForTesting(folder.File(QStringLiteral("settings.ini")));

    Owner owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(owner.LoadSourceManager(&owner)) << "libsane loads";
    ASSERT_TRUE(owner.Acquire(1));
    EXPECT_EQ(owner.State(), 5);

    // The search runs on the worker; the dialog fills in when it ends.
    CScanDlg* dialog = owner.findChild<CScanDlg*>();
    ASSERT_TRUE(dialog);
    auto* scan = dialog->findChild<QPushButton*>(QStringLiteral("scan"));
    ASSERT_TRUE(WaitForScanner([&] { return scan->isEnabled(); }));
    auto* device = dialog->findChild<QComboBox*>(QStringLiteral("device"));
    EXPECT_EQ(device->currentData().toString(), QStringLiteral("test:0")) << "the first device found";
    auto* resolution = dialog->findChild<QComboBox*>(QStringLiteral("resolution"));
    const int at100 = resolution->findData(100);
    ASSERT_GE(at100, 0) << "the backend's range offers 100 dpi";
    resolution->setCurrentIndex(at100);
    EXPECT_TRUE(dialog->Colour()) << "colour is the first choice";

    scan->click();
    ASSERT_TRUE(WaitForScanner([&] { return owner.images == 1; }));
    // The backend's page is 80 x 100 mm: 314 x 393 whole pixels at 100 dpi.
    EXPECT_EQ(owner.picture.Width(), 314);
    EXPECT_EQ(owner.picture.Height(), 393);
    EXPECT_EQ(owner.info.imageWidth, 314);
    EXPECT_EQ(owner.info.bitsPerPixel, 24);
    EXPECT_EQ(owner.info.pixelType, 2);
    EXPECT_EQ(owner.picture.PixelAt(10, 10), 0) << "its test picture is solid black";
    EXPECT_EQ(owner.dibInfo.bitCount, 24);
    EXPECT_EQ(owner.State(), 5) << "the dialog stays open for another scan";
    EXPECT_EQ(GetSettingString(QStringLiteral("ScannerDevice")), QStringLiteral("test:0"));

    // Grey comes as 8 bits with a grey palette.
    auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
    ASSERT_EQ(mode->count(), 2) << "the backend offers grey";
    mode->setCurrentIndex(1);
    ASSERT_TRUE(WaitForScanner([&] { return scan->isEnabled(); }));
    scan->click();
    ASSERT_TRUE(WaitForScanner([&] { return owner.images == 2; }));
    EXPECT_EQ(owner.dibInfo.bitCount, 8);
    EXPECT_EQ(owner.dibInfo.paletteColors, 256);
    EXPECT_EQ(owner.info.pixelType, 1);
    EXPECT_EQ(owner.picture.Width(), 314);

    // Close asks the owner to close the source; the manager stays open.
    dialog->findChild<QPushButton*>(QStringLiteral("close"))->click();
    ASSERT_TRUE(WaitForScanner([&] { return owner.State() == 3; }));
    owner.UnloadSourceManager();
    EXPECT_EQ(owner.State(), 1);
    UseSettingsFileForTesting(previousSettings);
}

// The wizard opens the manager at each run: loading, searching and unloading many times in one
// process must leave SANE usable (each unload of the backends used to leak the USB layer's
// thread keys until a load aborted), and the last round still scans.
TEST(TwainSane, ManyRunsInOneProcess) {
    if (!HaveSaneTestBackend()) GTEST_SKIP() << "libsane or its test backend is not installed";
    QTemporaryDir config;
    // The system's backends load too (the USB ones bring libusb in), all but the network
    // searches, which would only make the test slow.
    QByteArray backends("test\n");
    QFile system(QStringLiteral("/etc/sane.d/dll.conf"));
    if (system.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : system.readAll().split('\n')) {
            const QByteArray name = raw.trimmed();
            if (name.isEmpty() || name.startsWith('#') || name == "net" || name == "escl") continue;
            backends += name + '\n';
        }
    }
    ASSERT_TRUE(UseSaneTestConfig(config, backends));
    ScopedProgramFolder folder;
    const QString previousSettings = UseSettingsFileForTesting(folder.File(QStringLiteral("settings.ini")));

    for (int run = 0; run < 40; ++run) {
        Owner owner;
        ASSERT_TRUE(owner.LoadSourceManager(&owner)) << "run " << run;
        ASSERT_TRUE(owner.Acquire(1)) << "run " << run;
        CScanDlg* dialog = owner.findChild<CScanDlg*>();
        ASSERT_TRUE(dialog);
        auto* scan = dialog->findChild<QPushButton*>(QStringLiteral("scan"));
        ASSERT_TRUE(WaitForScanner([&] { return scan->isEnabled(); })) << "run " << run;
        auto* device = dialog->findChild<QComboBox*>(QStringLiteral("device"));
        ASSERT_EQ(device->currentData().toString(), QStringLiteral("test:0")) << "run " << run;
        if (run == 39) {
            auto* resolution = dialog->findChild<QComboBox*>(QStringLiteral("resolution"));
            resolution->setCurrentIndex(resolution->findData(100));
            scan->click();
            ASSERT_TRUE(WaitForScanner([&] { return owner.images == 1; }));
            EXPECT_EQ(owner.picture.Width(), 314);
        }
        owner.UnloadSourceManager();
        EXPECT_EQ(owner.State(), 1);
    }
    UseSettingsFileForTesting(previousSettings);
}
