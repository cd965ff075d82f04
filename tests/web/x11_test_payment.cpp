// The payment dialog in the real browser against the development payment site: Pay leads to
// the success page whose "app:ok" ends the dialog as paid; Cancel leads to a "POHJA" page
// from which the dialog closes at once; a success redirect to another path is not paid.
#include "platform/settings.h"
#include "service/payment.h"
#include "tests/common/testutil.h"
#include "tools/devserver/paysite.h"
#include "ui/web/htmlctrl.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <gtest/gtest.h>

#include "platform/widgets/dlgtemplate.h"

namespace {

// A dialog still open after this long is closed as failed.
constexpr int kGiveUpMs = 60000;

struct PaymentInBrowser : ::testing::Test {
    ScopedProgramFolder folder;
    devserver::PaySite site{devserver::PaySiteOptions{}};
    std::vector<QString> loaded; // every page the browser finished, in order

    void SetUp() override {
        ASSERT_TRUE(site.Start());
        WriteSettingString("PaymentAddress", QStringLiteral("http://127.0.0.1:%1").arg(site.Port()));
        WriteSettingInt("SelectedLanguage", 9);
    }
    void TearDown() override {
        WriteSettingString("PaymentAddress", "");
        site.Stop();
    }
    static void Click(CPaymentDlg& dlg, const char* id) {
        auto* view = qobject_cast<QWebEngineView*>(dlg.Browser()->View());
        ASSERT_NE(view, nullptr);
        // The element is clicked as soon as the shown document has it.
        view->page()->runJavaScript(QStringLiteral("(function f() { const e = document.getElementById('%1');"
                                                   " if (e) e.click(); else setTimeout(f, 50); })()")
                                        .arg(id));
    }
    // Runs the dialog; `step` is called after each finished page with its address and the
    // number of pages so far. A dialog still open after 60 s is closed as failed.
    int Run(CPaymentDlg& dlg, const std::function<void(const QString&, int)>& step) {
        QObject::connect(dlg.Browser(), &CHtmlCtrl::DocumentComplete, &dlg,
                         [&, step](const QString& url, bool) {
                             loaded.push_back(url);
                             step(url, int(loaded.size()));
                         });
        QTimer::singleShot(kGiveUpMs, &dlg, [&] { dlg.done(-5); });
        return dlg.exec();
    }
    int Payments() const {
        int n = 0;
        for (const std::string& l : site.Log())
            n += l.rfind("PAYMENT ", 0) == 0;
        return n;
    }
};

TEST_F(PaymentInBrowser, PayThenCloseOnTheSuccessPage) {
    CPaymentDlg dlg;
    dlg.method = kPayBank;
    dlg.bank = 0;
    dlg.amount = 80;
    dlg.reference = "123453";
    const int result = Run(dlg, [&](const QString& url, int) {
        if (url.contains("/v2/nordea.php"))
            Click(dlg, "pay");
        else if (url.contains("/v2/success.php"))
            Click(dlg, "close");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.StartAddress(),
              QStringLiteral("http://127.0.0.1:%1/v2/nordea.php?s=80.00&v=123453&lan=9").arg(site.Port()));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[1].startsWith(QStringLiteral("http://127.0.0.1:%1/v2/success.php?").arg(site.Port())));
    EXPECT_EQ(Payments(), 1);
    for (const std::string& l : site.Log())
        if (l.rfind("PAYMENT ", 0) == 0) {
            EXPECT_EQ(l, "PAYMENT bank=nordea s=80.00 v=123453 lan=9");
        }
}

TEST_F(PaymentInBrowser, CancelPageClosesWithoutQuestion) {
    ReportRecorder rec(IDNO); // a question would keep the dialog open
    CPaymentDlg dlg;
    dlg.method = kPayCard;
    dlg.bank = -1;
    dlg.amount = 12.5f;
    dlg.reference = "13";
    const int result = Run(dlg, [&](const QString& url, int) {
        if (url.contains("/v2/luotto.php"))
            Click(dlg, "cancel");
        else if (url.contains("POHJA"))
            DlgItemAs<QPushButton>(&dlg, 2)->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(Payments(), 0);
}

// The site sends the success redirect to another path: its close link does not pay.
TEST_F(PaymentInBrowser, CloseAwayFromTheSuccessPageIsNotPaid) {
    site.SetFault(devserver::PayFault::OtherPath);
    CPaymentDlg dlg;
    dlg.method = kPayBank;
    dlg.bank = 1;
    dlg.amount = 80;
    dlg.reference = "123453";
    const int result = Run(dlg, [&](const QString& url, int) {
        if (url.contains("/v2/sampo.php"))
            Click(dlg, "pay");
        else if (url.contains("/v2/success.php.x"))
            Click(dlg, "close");
    });
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[1].contains("/v2/success.php.x"));
}

// A link that asks for a new window opens in the payment dialog's own view.
TEST_F(PaymentInBrowser, NewWindowsOpenInTheSameView) {
    const QString page = folder.File("popup.html");
    WriteAll(page, QStringLiteral("<html><body><a id=\"popup\" target=\"_blank\" "
                                  "href=\"http://127.0.0.1:%1/v2/success.php?v=1\">open</a></body></html>")
                       .arg(site.Port())
                       .toUtf8());
    CPaymentDlg dlg;
    dlg.method = kPayInvoice; // no payment page: the dialog starts blank
    const int result = Run(dlg, [&](const QString& url, int) {
        if (url == "about:blank")
            dlg.Browser()->Navigate(page);
        else if (url.endsWith("popup.html"))
            Click(dlg, "popup");
        else if (url.contains("/v2/success.php"))
            Click(dlg, "close");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dlg.StartAddress().isEmpty());
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_TRUE(loaded[2].contains("/v2/success.php"));
}

} // namespace
