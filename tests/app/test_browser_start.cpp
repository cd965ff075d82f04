// The main window starts without the web engine: the engine, and the OpenGL context
// it shares with the program, arrive with the first page of the help view.
#include "app/maindlg_template.h"
#include "platform/widgets/dlgtemplate.h"
#include "tests/app/test_maindlg_fixture.h"

#include <QFile>
#include <QOpenGLContext>

using namespace fixture;

namespace {
// True when a shared library whose file name contains `name` is mapped into this process.
bool LibraryLoaded(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(name);
}
} // namespace

TEST_F(MainWindowTest, WebEngineWaitsForTheFirstHelpPage) {
    QWidget* help = Item(IDC_HELP_VIEW);
    if (!help || !help->inherits("CHtmlCtrl")) GTEST_SKIP() << "built without the web engine";
    ASSERT_TRUE(QFile::exists(QStringLiteral("/proc/self/maps")));

    // Started, shown, and the start-up timer's work done: no engine, no OpenGL context.
    dlg->OnTimer(0);
    QApplication::processEvents();
    EXPECT_FALSE(LibraryLoaded("libQt6WebEngineCore"));
    EXPECT_FALSE(LibraryLoaded("libPintavoWeb"));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_EQ(help->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly), nullptr);

    // The first help page loads the engine module, and the browser appears in the view.
    dlg->OnHelpPage();
    EXPECT_TRUE(LibraryLoaded("libPintavoWeb"));
    EXPECT_TRUE(LibraryLoaded("libQt6WebEngineCore"));
    QWidget* browser = help->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->inherits("QWebEngineView"));
    EXPECT_TRUE(Shown(IDC_HELP_VIEW));
}
