// Recognising the program's own "app:" links and the engine's start-up flags;
// none of this starts the web engine.
#include "ui/web/htmlctrl.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include "platform/widgets/dlgtemplate.h"

// Checks the parts of the web control that work before any page is loaded: splitting an address
// into an "app:" prefix and a command, choosing engine flags by whether the user is root, and
// swapping the control into a dialog. The first two are plain functions fed with fixed inputs,
// while the last builds real widgets and confirms that no view exists afterwards.
TEST(AppLink, OnlyAtTheStartInAnyCase) {
    struct Case {
        const char* url;
        bool isApp;
        const char* command;
    };
    const Case cases[] = {
        {"app:ok", true, "ok"},
        {"APP:OK", true, "OK"},
        {"App:close/now", true, "close/now"},
        {"app:", true, ""},
        {"https://pay.example/app:ok", false, ""},
        {"file:///help/app:ok.htm", false, ""},
        {" app:ok", false, ""},
        {"apple:ok", false, ""},
        {"ap", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // The marker shows that a refused address leaves the output alone, and it tells the empty
        // command of "app:" apart from one never written.
        QString command = QStringLiteral("untouched");
        EXPECT_EQ(SplitAppLink(QString::fromLatin1(c.url), &command), c.isApp) << c.url;
        if (c.isApp)
            EXPECT_EQ(command, QString::fromLatin1(c.command)) << c.url;
        else
            EXPECT_EQ(command, QStringLiteral("untouched")) << c.url;
    }
}

TEST(WebEngineStart, SandboxOffOnlyForRootAndNoBackgroundNetworking) {
    const QByteArray user = WebEngineFlags(false);
    const QByteArray root = WebEngineFlags(true);
    EXPECT_FALSE(user.contains("--no-sandbox"));
    EXPECT_TRUE(root.contains("--no-sandbox"));
    for (const QByteArray& flags : {user, root}) {
        EXPECT_TRUE(flags.contains("--disable-background-networking"));
        EXPECT_TRUE(flags.contains("--disable-gpu"));
    }
}

TEST(HtmlCtrl, TakesThePlaceholdersPlaceWithoutStartingTheEngine) {
    QDialog dialog;
    dialog.resize(400, 300);
    auto* frame = new QWidget(&dialog);
    frame->setGeometry(10, 20, 300, 200);
    auto* placeholder = new QLabel(frame);
    placeholder->setGeometry(5, 6, 200, 100);
    SetDlgItemId(placeholder, 1058);

    // Declared after the dialog so that it is destroyed first; as a child still alive, this stack
    // object would be deleted by the dialog.
    CMyHtmlCtrl browser;
    // Both failed calls must leave the placeholder in place, since the third call still needs it.
    EXPECT_FALSE(browser.ReplacePlaceholder(999, &dialog));
    EXPECT_FALSE(browser.ReplacePlaceholder(1058, nullptr));
    ASSERT_TRUE(browser.ReplacePlaceholder(1058, &dialog));
    EXPECT_EQ(browser.parentWidget(), &dialog);
    // The placeholder sat inside the frame, so its position is converted to dialog coordinates: 10
    // + 5 = 15 and 20 + 6 = 26, with the size kept.
    EXPECT_EQ(browser.geometry(), QRect(15, 26, 200, 100));
    EXPECT_EQ(DlgItem(&dialog, 1058), &browser);
    EXPECT_EQ(browser.View(), nullptr) << "the engine waits for the first navigation";
    EXPECT_TRUE(browser.GetLocationURL().isEmpty());
}
