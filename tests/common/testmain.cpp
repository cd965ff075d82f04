// Test entry point: an offscreen application, and settings kept in a private
// file so no test touches the user's own. Built twice: the tests of the libraries
// without widgets run on a QGuiApplication and link no widget library; the others
// (PINTAVO_TEST_WIDGETS) on a QApplication with the platform's plain message box
// behind the report seam, as the program starts.
#include "platform/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PINTAVO_TEST_WIDGETS
#include "platform/widgets/plainmessagebox.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include "tests/common/testutil.h"

#include <QFileInfo>
#include <QGuiApplication>
using TestApplication = QGuiApplication;

namespace {
// Every test program of a library without widgets carries this test, named after the program
// (WidgetFree.appcore_test_paint): no widget library is in its process, neither linked in nor
// loaded by a plugin.
class NoWidgetLibraryIsLoaded : public ::testing::Test {
public:
    void TestBody() override {
        const QStringList loaded = LoadedWidgetLibraries();
        EXPECT_TRUE(loaded.isEmpty()) << "loaded: " << loaded.join(QLatin1Char(' ')).toStdString();
    }
};
} // namespace
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
    TestApplication app(argc, argv);
#ifdef PINTAVO_TEST_WIDGETS
    InstallPlainMessageBox();
#endif
    QTemporaryDir settingsDir;
    UseSettingsFileForTesting(settingsDir.filePath(QStringLiteral("settings.ini")));
    ::testing::InitGoogleTest(&argc, argv);
#ifndef PINTAVO_TEST_WIDGETS
    ::testing::RegisterTest(
        "WidgetFree", QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toUtf8().constData(), nullptr,
        nullptr, __FILE__, __LINE__, []() -> ::testing::Test* { return new NoWidgetLibraryIsLoaded; });
#endif
    return RUN_ALL_TESTS();
}
