// The browser control against pages served on 127.0.0.1: "app:" links close
// the dialog or are dropped, other links navigate, and a redirect is reported
// with the address it ended at.
#include "platform/widgets/dlgtemplate.h"
#include "tests/common/testutil.h"
#include "ui/web/htmlctrl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// The first page also starts the browser engine's own processes.
constexpr int kPageWaitMs = 2 * kEventWaitMs;

// A minimal HTTP server: each path answers a fixed page, or a redirect.
class PageServer : public QTcpServer {
public:
    PageServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    std::map<QByteArray, QByteArray> pages;     // path -> body
    std::map<QByteArray, QByteArray> redirects; // path -> location
    QList<QByteArray> requested;

private:
    void Answer(QTcpSocket* s) {
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n")) return;
        const QByteArray path = buf.split(' ').value(1).split('?').value(0);
        requested << path;
        buf.clear();
        QByteArray reply;
        if (auto r = redirects.find(path); r != redirects.end()) {
            reply = "HTTP/1.1 302 Found\r\nLocation: " + r->second +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else if (auto p = pages.find(path); p != pages.end()) {
            reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                    QByteArray::number(p->second.size()) + "\r\nConnection: close\r\n\r\n" + p->second;
        } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        s->write(reply);
        s->disconnectFromHost();
    }
    std::map<QTcpSocket*, QByteArray> m_buffers;
};

// A page that is one big link, so a click anywhere follows it. The click also
// renames the page, which tells the test that the click arrived.
QByteArray LinkPage(const char* href) {
    return QByteArray("<html><head><title>page</title></head><body style='margin:0'><a id='l' href='") +
           href +
           "' onclick=\"document.title='clicked'\""
           " style='display:block;width:100vw;height:100vh;background:#9c6'>go</a></body></html>";
}

// A dialog with the payment dialog's shape: a placeholder 1058 that the browser replaces.
struct BrowserDialog {
    QDialog dialog;
    CMyHtmlCtrl browser;
    BrowserDialog() {
        dialog.resize(500, 360);
        auto* placeholder = new QLabel(&dialog);
        placeholder->setGeometry(10, 10, 480, 340);
        SetDlgItemId(placeholder, 1058);
        EXPECT_TRUE(browser.ReplacePlaceholder(1058, &dialog));
        dialog.show();
    }
    // Navigates and waits for the page to be reported; answers the reported address.
    QString Load(const QString& url) {
        QSignalSpy done(&browser, &CHtmlCtrl::DocumentComplete);
        browser.Navigate(url);
        if (!done.wait(kPageWaitMs)) return QStringLiteral("<timeout>");
        EXPECT_TRUE(done.last().at(1).toBool()) << url.toStdString();
        return done.last().at(0).toString();
    }
    // Clicks the page until it has seen the click: a freshly loaded page may
    // not take input for a moment.
    void ClickPage() {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
        // The view is the engine module's QWebEngineView; its title is read as a property.
        QWidget* view = browser.View();
        ASSERT_NE(view, nullptr);
        auto clicked = [view] { return view->property("title").toString() == QLatin1String("clicked"); };
        for (const QDeadlineTimer deadline(kEventWaitMs); !clicked() && !deadline.hasExpired();) {
            QWidget* surface = view->focusProxy();
            ASSERT_NE(surface, nullptr);
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
            if (QTest::qWaitFor(clicked, 500)) break;
        }
        EXPECT_TRUE(clicked()) << "the page never saw the click";
    }
};

} // namespace

TEST(HtmlCtrlBrowser, AppLinksRedirectsAndOrdinaryLinks) {
    PageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages["/final"] = "<html><body><h1>Thank you</h1></body></html>";
    server.redirects["/start"] = server.Url("/final").toLatin1();
    server.pages["/pay"] = LinkPage("app:ok");
    server.pages["/caps"] = LinkPage("APP:OK");
    server.pages["/other"] = LinkPage("app:something");
    server.pages["/contains"] = LinkPage("/final?next=app:ok");

    // A redirect is reported once, with the address it ended at.
    {
        BrowserDialog d;
        QSignalSpy loads(&d.browser, &CHtmlCtrl::DocumentComplete);
        EXPECT_EQ(d.Load(server.Url("/start")), server.Url("/final"));
        EXPECT_EQ(d.browser.GetLocationURL(), server.Url("/final"));
        EXPECT_TRUE(server.requested.contains("/start"));
        QTest::qWait(300);
        EXPECT_EQ(loads.count(), 1);

        // The program itself navigating to "app:ok" closes the dialog as a click would.
        QSignalSpy finished(&d.dialog, &QDialog::finished);
        d.browser.Navigate(QStringLiteral("App:Ok"));
        ASSERT_TRUE(finished.wait(kEventWaitMs));
        EXPECT_EQ(finished.first().at(0).toInt(), int(QDialog::Accepted));
        EXPECT_EQ(d.browser.GetLocationURL(), server.Url("/final"));
    }

    // "app:ok", in either case, closes the dialog with OK and loads nothing.
    for (const char* path : {"/pay", "/caps"}) {
        BrowserDialog d;
        QSignalSpy finished(&d.dialog, &QDialog::finished);
        ASSERT_EQ(d.Load(server.Url(path)), server.Url(path));
        d.ClickPage();
        ASSERT_TRUE(finished.wait(kEventWaitMs)) << path;
        EXPECT_EQ(finished.first().at(0).toInt(), int(QDialog::Accepted));
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.browser.GetLocationURL(), server.Url(path)) << "the browser did not follow the link";
    }

    // Any other app: command is dropped: nothing closes, nothing loads.
    {
        BrowserDialog d;
        QSignalSpy finished(&d.dialog, &QDialog::finished);
        QSignalSpy loads(&d.browser, &CHtmlCtrl::DocumentComplete);
        ASSERT_EQ(d.Load(server.Url("/other")), server.Url("/other"));
        loads.clear();
        d.ClickPage();
        QTest::qWait(800);
        EXPECT_EQ(finished.count(), 0);
        EXPECT_TRUE(d.dialog.isVisible());
        EXPECT_EQ(d.browser.GetLocationURL(), server.Url("/other"));
        for (const QList<QVariant>& l : loads)
            EXPECT_FALSE(l.at(0).toString().startsWith("app:"));
    }

    // "app:" later in an address is an ordinary link.
    {
        BrowserDialog d;
        QSignalSpy finished(&d.dialog, &QDialog::finished);
        ASSERT_EQ(d.Load(server.Url("/contains")), server.Url("/contains"));
        QSignalSpy loads(&d.browser, &CHtmlCtrl::DocumentComplete);
        d.ClickPage();
        ASSERT_TRUE(loads.wait(kEventWaitMs));
        EXPECT_EQ(loads.last().at(0).toString(), server.Url("/final?next=app:ok"));
        EXPECT_EQ(finished.count(), 0);
    }
}
