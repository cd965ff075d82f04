// The details page's scan command: a picture from the scanner source saved as JPEG (a
// scripted source, and SANE's "test" backend where it is installed), and the scanning
// program of the settings when there is no source manager.
#include "platform/jpeg.h"
#include "platform/packeddib.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "projects/projectscan.h"
#include "projects/projectviews.h"
#include "scan/faketwain.h"
#include "tests/common/testutil.h"
#include "tests/scan/sanetestutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs the real project view with the outside world replaced: the launcher records instead of
// starting programs. The folder and the report recorder are declared before the view, so they
// exist when it is built and outlast it.
class DetailsScan : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStringTable();
        view.resize(900, 800);
        view.OnInitialUpdate();
        view.OnNewProject();
        ScanHooksInUse().launch = [this](const QString& program) {
            launched << program;
            return true;
        };
        // Shift is fixed as not held, so the real keyboard cannot change which way a scan goes.
        ScanHooksInUse().shiftHeld = [] { return false; };
    }
    // The factory, hooks and dialogs are shared by the whole process and hold lambdas that refer
    // to this fixture or to locals of a test body, so they must be reset before the next test.
    // This runs after a failed assertion too.
    void TearDown() override {
        SetTwainManagerFactoryForTesting(nullptr);
        ResetScanHooks();
        ResetDialogs();
        WriteSettingString(QStringLiteral("ScanSoftware"), QString());
    }
    // The next source manager made is a fake with this script.
    void UseFake(const FakeTwainManager::Script& script) {
        // The script is captured by copy, so the caller's may go out of scope, and each manager
        // made gets a fresh one.
        SetTwainManagerFactoryForTesting([script] {
            auto fake = std::make_unique<FakeTwainManager>();
            fake->script = script;
            return std::unique_ptr<TwainManager>(std::move(fake));
        });
    }
    ScopedProgramFolder folder;
    ReportRecorder reports{IDYES};
    CProjectView view;
    QStringList launched;
};
} // namespace

TEST_F(DetailsScan, APictureFromTheSourceIsSavedAsJpeg) {
    Dib red(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            red.SetPixelAt(x, y, MakeRgb(255, 0, 0));
    const QByteArray packed = DibToPacked(red);
    FakeTwainManager::Script script;
    script.images.push_back({twain::TWRC_XFERDONE, std::vector<uint8_t>(packed.begin(), packed.end()), 0});
    UseFake(script);
    const QString path = folder.File(QStringLiteral("scan.jpg"));
    Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return path; };

    CProjDetailsView* page = view.DetailsPage();
    page->OnScan();
    // The source says a picture is ready: the page passes its message on before anything else.
    FakeTwainManager::Event ready(twain::MSG_XFERREADY);
    // sendEvent delivers before it returns, so the transfer and the save are expected to be done
    // when the file is opened below.
    QApplication::sendEvent(page, &ready);
    Dib saved;
    ASSERT_EQ(JpgOpen(path, saved), 1);
    EXPECT_EQ(saved.Width(), 16);
    // JPEG is lossy, so the red is checked with a margin, at the centre of the picture.
    EXPECT_GT(GetRValue(saved.PixelAt(8, 8)), 200);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(view.Store().Current()->images.empty()); // saved only, not made a project image
}

TEST_F(DetailsScan, WithoutASourceManagerTheScanningProgramStarts) {
    FakeTwainManager::Script script;
    // A manager is still made, but it reports no library, which sends the scan to the stored
    // program.
    script.libraryPresent = false;
    UseFake(script);
    WriteSettingString(QStringLiteral("ScanSoftware"), QStringLiteral("/usr/bin/true"));
    view.DetailsPage()->OnScan();
    EXPECT_EQ(launched, QStringList{QStringLiteral("/usr/bin/true")});
    // No question is asked, because a program is stored and Shift is not held.
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(DetailsScan, ARealScanFromSanesTestBackendIsSaved) {
    if (!HaveSaneTestBackend()) GTEST_SKIP() << "libsane or its test backend is not installed";
    QTemporaryDir config;
    ASSERT_TRUE(UseSaneTestConfig(config));
    // Settings go to a file in the test's folder until the previous one is put back at the end.
    const QString previousSettings = UseSettingsFileForTesting(folder.File(QStringLiteral("settings.ini")));
    const QString path = folder.File(QStringLiteral("sane.jpg"));
    Dialogs().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return path; };

    // The choice of scanner: the test device once the search has found it.
    QTimer chooser;
    chooser.setInterval(20);
    // The choice of scanner is a modal dialog that keeps OnScan from returning, so a timer has to
    // answer it. The search may fill the list late, so each tick looks through it again until
    // "test:0" is there.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("ScannerChoice")) return;
        auto* list = dialog->findChild<QListWidget*>();
        for (int i = 0; list && i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() == QStringLiteral("test:0")) {
                list->setCurrentRow(i);
                dialog->accept();
                chooser.stop();
                return;
            }
        }
    });
    chooser.start();

    view.show();
    CProjDetailsView* page = view.DetailsPage();
    page->OnScan();
    // Stopped here as well in case no choice was made, so that it cannot accept a dialog later on.
    chooser.stop();
    QPushButton* scan = nullptr;
    ASSERT_TRUE(WaitForScanner([&] {
        // Looked up anew on each try, since the button may not exist yet or may still be disabled.
        scan = view.findChild<QPushButton*>(QStringLiteral("scan"));
        return scan && scan->isEnabled();
    }));
    if (auto* resolution = view.findChild<QComboBox*>(QStringLiteral("resolution"))) {
        const int at100 = resolution->findData(100);
        // findData gives -1 when 100 is not offered. The sizes checked below hold for 100 dpi.
        if (at100 >= 0) resolution->setCurrentIndex(at100);
    }
    scan->click();
    ASSERT_TRUE(WaitForScanner([&] { return QFile::exists(path); }));
    Dib saved;
    ASSERT_EQ(JpgOpen(path, saved), 1);
    // 80 / 25.4 * 100 is 314.96, cut to 314 and not rounded to 315; the height of 393 fits 100 mm
    // in the same way, from 393.7.
    EXPECT_EQ(saved.Width(), 314); // the backend's 80 mm at 100 dpi
    EXPECT_EQ(saved.Height(), 393);
    EXPECT_TRUE(reports.notices.isEmpty());
    UseSettingsFileForTesting(previousSettings);
}
