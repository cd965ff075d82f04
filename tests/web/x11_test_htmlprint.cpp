// The exported HTML page as a browser shows it: its title, every picture beside it
// loaded, and names with "&" and "<" shown as they were written.
#include "output/htmlprint.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/widgets/dlgtemplate.h"
#include "tests/common/testutil.h"
#include "ui/web/htmlctrl.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {
QByteArray Jpeg(int w, int h, uint8_t grey) {
    QByteArray out;
    EncodeJpeg(Dib(w, h, grey), 90, out);
    return out;
}
} // namespace

TEST(HtmlPrintBrowser, PageShowsItsPicturesAndNamesIntact) {
    ScopedProgramFolder folder;
    // These three files and the 140 by 105 picture passed to the export make up the four images
    // expected below; their "_eng" suffix matches the language argument.
    for (const char* name : {"print2", "print3", "print4"})
        folder.Write(QStringLiteral("Help/%1_eng.jpg").arg(QLatin1String(name)), Jpeg(60, 20, 100));
    std::vector<CPlanColorItem> parts(1);
    // The "&", "<" and quotes have meaning in HTML, so a name written unescaped could be read as
    // markup and vanish from the shown text.
    parts[0].partName = QStringLiteral("Wall & <Door>");
    parts[0].colorName = QStringLiteral("KSR 1 \"Red\"");
    parts[0].mapName = QStringLiteral("Facade");
    parts[0].selColor = 0x0000FF;
    const QString page = folder.File(QStringLiteral("out/house.htm"));
    QDir().mkpath(folder.File(QStringLiteral("out")));
    QString error;
    ASSERT_TRUE(WriteHtmlPrintFiles(page, Dib(140, 105, 60), QStringLiteral("Pintavo & Co"), parts, nullptr,
                                    QStringLiteral("eng"), &error));

    QDialog dialog;
    dialog.resize(800, 600);
    auto* placeholder = new QLabel(&dialog);
    placeholder->setGeometry(0, 0, 800, 600);
    SetDlgItemId(placeholder, 1058);
    CMyHtmlCtrl browser;
    ASSERT_TRUE(browser.ReplacePlaceholder(1058, &dialog));
    dialog.show();
    // The spy is connected before Navigate, so the completion signal cannot be missed.
    QSignalSpy done(&browser, &CHtmlCtrl::DocumentComplete);
    browser.Navigate(QUrl::fromLocalFile(page).toString());
    ASSERT_TRUE(done.wait(2 * kEventWaitMs)); // the first page also starts the browser engine
    auto* view = qobject_cast<QWebEngineView*>(browser.View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Pintavo Print"));

    QVariant result;
    bool answered = false;
    // A picture that failed to load also counts as complete, so naturalWidth > 0 is what proves it
    // was decoded. innerText gives the text as rendered, with entities already resolved.
    const QString script = QStringLiteral(
        "JSON.stringify({images: document.images.length,"
        " loaded: Array.from(document.images).filter(i => i.complete && i.naturalWidth > 0).length,"
        " text: document.body.innerText})");
    // Pictures may still be arriving when the page reports: ask until all are in.
    for (const QDeadlineTimer deadline(kEventWaitMs); !deadline.hasExpired(); QTest::qWait(200)) {
        // runJavaScript answers later through the callback, so the flag is cleared each round;
        // otherwise the wait would end at once on the previous round's answer.
        answered = false;
        view->page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            answered = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kEventWaitMs));
        // Leaving early only saves time: if the deadline passes first, the last answer goes to the
        // checks below, which then fail and print it.
        if (result.toString().contains(QStringLiteral("\"loaded\":4"))) break;
    }
    const QString json = result.toString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"images\":4"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"loaded\":4"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("Wall & <Door>"))) << json.toStdString();
    // JSON.stringify puts a backslash before each double quote, so "Red" on the page arrives as
    // \"Red\" in the answer. It leaves "&" and "<" as they are, which is why the other names are
    // compared unchanged.
    EXPECT_TRUE(json.contains(QStringLiteral("KSR 1 \\\"Red\\\""))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("Pintavo & Co"))) << json.toStdString();
}
