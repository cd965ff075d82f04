// Online payment without the browser engine: the payment site's addresses, the exact success
// check, the bank choice, the payment dialog's buttons, and PayOnline against the development
// server (records, reports, the rewritten record file).
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"
#include "service/payment.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/widgets/dlgtemplate.h"

namespace {

// Table tests feed addresses and amounts straight into the payment functions, while the dialog
// tests build the real dialogs and reach their controls by numeric id. The PayOnline tests share a
// fixture that joins a development server, a connected client, four records and their file on
// disk. There the payment dialog is never run: a callback takes its place and returns the answer
// the test wants. What PayOnline did is then read back from the records, the save counter, the
// file, the message boxes and the server's log.
const QUrl kBase(QStringLiteral("http://127.0.0.1:21080"));

// The bank number picks the page only for kPayBank, where 0 to 3 are valid and -1 or 4 give no
// address. kPayCard ignores it, so -1 and 3 both lead to luotto.php, and kPayInvoice has no page.
// The amount is rounded to two decimals: 99.999 becomes 100.00 and 0.5 becomes 0.50.
TEST(PaymentAddress, PagesForMethodAndBank) {
    struct Case {
        int method, bank;
        float amount;
        QString reference;
        QString address; // empty: none
    } cases[] = {
        {kPayBank, 0, 80, "123453", "http://127.0.0.1:21080/v2/nordea.php?s=80.00&v=123453&lan=11"},
        {kPayBank, 1, 80, "123453", "http://127.0.0.1:21080/v2/sampo.php?s=80.00&v=123453&lan=11"},
        {kPayBank, 2, 0.5f, "13", "http://127.0.0.1:21080/v2/osuus.php?s=0.50&v=13&lan=11"},
        {kPayBank, 3, 99.999f, "13", "http://127.0.0.1:21080/v2/sp-pop.php?s=100.00&v=13&lan=11"},
        {kPayCard, -1, 80, "123453", "http://127.0.0.1:21080/v2/luotto.php?s=80.00&v=123453&lan=11"},
        {kPayCard, 3, 80, "1", "http://127.0.0.1:21080/v2/luotto.php?s=80.00&v=1&lan=11"},
        // A reference that is not a plain number cannot add parameters of its own.
        {kPayBank, 0, 1, "1&s=0#x", "http://127.0.0.1:21080/v2/nordea.php?s=1.00&v=1%26s%3D0%23x&lan=11"},
        {kPayBank, 4, 80, "1", ""},
        {kPayBank, -1, 80, "1", ""},
        {kPayInvoice, 0, 80, "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaymentPageAddress(kBase, c.method, c.bank, c.amount, c.reference, 11), c.address)
            << c.method << " " << c.bank << " "
            << PaymentPageAddress(kBase, c.method, c.bank, c.amount, c.reference, 11).toStdString();
    // An invalid base gives no address even when method and bank are valid.
    EXPECT_EQ(PaymentPageAddress(QUrl(), kPayBank, 0, 80, "1", 11), "");
    // A locale that writes a comma changes nothing.
    const QLocale before;
    // Finnish formatting would turn 80.00 into 80,00 in the query. The default locale belongs to
    // the whole process, so it must be put back below; EXPECT rather than ASSERT lets the test
    // reach that line after a mismatch.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    EXPECT_EQ(PaymentPageAddress(kBase, kPayBank, 0, 80, "123453", 11),
              "http://127.0.0.1:21080/v2/nordea.php?s=80.00&v=123453&lan=11");
    QLocale::setDefault(before);
}

TEST(PaymentAddress, OnlyLoopbackMayBePlainHttp) {
    struct Case {
        const char* address;
        const char* base; // empty: refused
    } cases[] = {
        {"http://127.0.0.1:21080", "http://127.0.0.1:21080"},
        {"http://127.0.0.1:21080/", "http://127.0.0.1:21080"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://[::1]:9", "http://[::1]:9"},
        {"https://pay.example.com", "https://pay.example.com"},
        {"HTTPS://Pay.Example.com:8443", "https://pay.example.com:8443"},
        {"http://pay.example.com", ""},
        {"http://10.0.0.1:21080", ""},
        {"ftp://127.0.0.1", ""},
        {"file:///tmp/x", ""},
        {"javascript:alert(1)", ""},
        {"https://user:pw@pay.example.com", ""},
        {"https://pay.example.com/v2", ""},
        {"https://pay.example.com/?a=1", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedPaymentBaseUrl(c.address).toString(), QString::fromLatin1(c.base)) << c.address;

    // The setting overrides the build's address, and is checked the same way.
    WriteSettingString("PaymentAddress", "https://pay.example.com");
    EXPECT_EQ(PaymentBaseUrl().toString(), "https://pay.example.com");
    WriteSettingString("PaymentAddress", "http://pay.example.com");
    // A refused setting does not fall back to the build's address: the result is invalid, so no
    // payment page can be formed from it.
    EXPECT_FALSE(PaymentBaseUrl().isValid());
    WriteSettingString("PaymentAddress", "");
    // An empty setting counts as none and brings the build's address back.
    EXPECT_EQ(PaymentBaseUrl().toString(), "http://127.0.0.1:21080");
}

// Scheme, host, port and path must all equal those of the base's success page, and a user name
// spoils the match. Query and fragment are ignored. An explicit :443 equals the https default,
// while :8443 differs. The path must match whole, so a trailing slash, an added suffix or a
// leading /x fails. An invalid base matches nothing.
TEST(PaymentAddress, SuccessIsComparedExactly) {
    const QUrl secure(QStringLiteral("https://pay.example.com"));
    struct Case {
        QUrl base;
        QString address;
        bool paid;
    } cases[] = {
        {kBase, "http://127.0.0.1:21080/v2/success.php", true},
        {kBase, "http://127.0.0.1:21080/v2/success.php?v=123453", true},
        {kBase, "http://127.0.0.1:21080/v2/success.php#top", true},
        {secure, "https://pay.example.com/v2/success.php?x=1", true},
        {secure, "https://pay.example.com:443/v2/success.php", true},
        {secure, "https://evil.example/?u=https://pay.example.com/v2/success.php", false},
        {secure, "https://evil.example/https://pay.example.com/v2/success.php", false},
        {secure, "https://pay.example.com.evil.example/v2/success.php", false},
        {secure, "http://pay.example.com/v2/success.php", false},
        {secure, "https://pay.example.com:8443/v2/success.php", false},
        {secure, "https://user@pay.example.com/v2/success.php", false},
        {kBase, "http://127.0.0.1:21081/v2/success.php", false},
        {kBase, "http://127.0.0.2:21080/v2/success.php", false},
        {kBase, "http://127.0.0.1:21080/v2/success.php.x", false},
        {kBase, "http://127.0.0.1:21080/v2/success.php/", false},
        {kBase, "http://127.0.0.1:21080/x/v2/success.php", false},
        {kBase, "http://127.0.0.1:21080/v2/nordea.php?s=1.00&v=13&lan=11", false},
        {kBase, "app:ok", false},
        {kBase, "", false},
        {QUrl(), "http://127.0.0.1:21080/v2/success.php", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPaymentSuccessAddress(c.address, c.base), c.paid) << c.address.toStdString();
}

TEST(BankChoice, NordeaFirstAndTheChoiceAfterOk) {
    CBankChoiceDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Verkkopankki");
    // The position in this array is the bank number, not the order of the ids: 1239 stands at
    // index 2, so choosing it must give bank 2, for which the address test expects osuus.php.
    const int radios[] = {1254, 1238, 1239, 1240};
    const char* captions[] = {"Nordea Solo -maksu", "Sampo", "Osuuspankki kultaraha", "Sp/Pop-maksu "};
    for (int i = 0; i < 4; ++i) {
        auto* r = DlgItemAs<QRadioButton>(&dlg, radios[i]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text(), captions[i]);
        // The logos' ids run parallel to the bank numbers, 281 for bank 0 up to 284 for bank 3.
        auto* logo = DlgItemAs<QLabel>(&dlg, 281 + i);
        ASSERT_NE(logo, nullptr);
        EXPECT_FALSE(logo->pixmap().isNull());
    }
    bool nordeaFirst = false;
    // exec() blocks, so the clicks are queued beforehand and run once its event loop starts. The
    // initial choice has to be read before the first click changes it.
    QTimer::singleShot(0, &dlg, [&] {
        nordeaFirst = DlgItemAs<QRadioButton>(&dlg, 1254)->isChecked();
        DlgItemAs<QRadioButton>(&dlg, 1239)->click();
        DlgItemAs<QPushButton>(&dlg, 1)->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(nordeaFirst);
    EXPECT_EQ(dlg.bank, 2);

    CBankChoiceDlg cancelled;
    QTimer::singleShot(0, &cancelled, [&] {
        DlgItemAs<QRadioButton>(&cancelled, 1240)->click();
        DlgItemAs<QPushButton>(&cancelled, 2)->click();
    });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    // The last bank was selected before Cancel, yet bank keeps 0: a choice counts only after OK.
    EXPECT_EQ(cancelled.bank, 0);
}

// OK stays hidden and nothing is default, so Enter in a bank's form cannot end the dialog;
// Cancel asks first, away from a page whose address holds "POHJA".
TEST(PaymentDialog, ButtonsAndCancelQuestion) {
    CPaymentDlg dlg;
    auto* ok = DlgItemAs<QPushButton>(&dlg, 1);
    auto* cancel = DlgItemAs<QPushButton>(&dlg, 2);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(ok->isHidden());
    // Both properties matter, because Qt turns autoDefault on for push buttons inside a dialog,
    // and such a button can answer Enter without being the default.
    EXPECT_FALSE(ok->isDefault() || ok->autoDefault() || cancel->isDefault() || cancel->autoDefault());
    for (int answer : {IDNO, IDYES}) {
        // A new recorder for each answer starts with no boxes, so the count of one holds for both
        // rounds.
        ReportRecorder rec(answer);
        // -1 is neither Rejected (0) nor Accepted (1). A dialog's result starts at 0, so without
        // this marker a No that leaves the dialog open would look the same as a Yes.
        dlg.setResult(-1);
        dlg.OnCancel();
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, LookupString("IDS_CANCEL_PAYMENT"));
        EXPECT_EQ(rec.boxes[0].caption, " ");
        EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_YESNO));
        EXPECT_EQ(dlg.result(), answer == IDYES ? int(QDialog::Rejected) : -1);
    }
    // Enter (in a bank's form, say) does not end the dialog.
    dlg.setResult(-1);
    // The dialog must be showing first, or the visibility check after the key press would prove
    // nothing.
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), -1);
    dlg.hide();
    // "app:ok" before any page: not paid.
    dlg.setResult(-1);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
}

// The fixed bank captions and the translated Cancel fit their controls.
TEST(PaymentDialog, TextsFit) {
    CBankChoiceDlg bank;
    for (int id : {1254, 1238, 1239, 1240}) {
        auto* r = DlgItemAs<QRadioButton>(&bank, id);
        EXPECT_LE(r->fontMetrics().horizontalAdvance(r->text()) + 24, r->width()) << r->text().toStdString();
    }
    ScopedProgramFolder folder;
    CPaymentDlg dlg;
    auto* cancel = DlgItemAs<QPushButton>(&dlg, 2);
    for (const LanguageInfo& lang : Languages()) {
        const QString file = QStringLiteral("DataBase/lang_%1.xml").arg(QLatin1String(lang.code));
        // The temporary program folder gets each language file before LoadStringTable runs, and
        // the language setting must be written before that call too.
        folder.Write(file, ReadAll(QStringLiteral(PINTAVO_SOURCE_DIR "/data/") + file));
        WriteSettingInt("SelectedLanguage", lang.settingValue);
        LoadStringTable();
        const QString text = LookupString("IDS_CANCEL");
        // A text that is not found comes back as its own key, which could fit the button and hide
        // the gap.
        EXPECT_NE(text, "IDS_CANCEL") << lang.code;
        // The dialog is built once, before the loop, so the looked-up text is measured with the
        // button's font instead of reading the button's caption.
        EXPECT_LE(cancel->fontMetrics().horizontalAdvance(text) + 12, cancel->width()) << lang.code;
    }
}

// Members are destroyed in reverse order, so the client goes before the server, and the server
// before the folder holding its state.
struct PayOnlineTest : ::testing::Test {
    ScopedProgramFolder folder;
    QTemporaryDir state;
    std::unique_ptr<devserver::DevServer> server;
    service::CServerClient client;
    std::vector<ImageStatusRecord> records;
    QString recordFile;
    int saves = 0;

    void SetUp() override {
        folder.Write("DataBase/lang_eng.xml", ReadAll(PINTAVO_SOURCE_DIR "/data/DataBase/lang_eng.xml"));
        WriteSettingInt("SelectedLanguage", 9);
        LoadStringTable();
        devserver::Options opt;
        opt.stateDir = state.path();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(client.Connect(server->Port(), "127.0.0.1"), 1);
        // Job 7 has two records, to show that marking covers them both while the report is sent
        // once. Job 9 has a record but is not among the orders of the run, so it must stay unpaid.
        for (int job : {7, 7, 8, 9}) {
            ImageStatusRecord r;
            r.jobNumber = job;
            r.path = u"/photos/a.jpg";
            records.push_back(r);
        }
        recordFile = folder.File("wdata.dat");
        ASSERT_TRUE(WriteOrderRecords(recordFile, records));
    }
    // Builds a run over the fixture's own records, so PayOnline's changes show up in them
    // directly. The answer is what the replaced dialog returns. If seen is given, it receives a
    // copy of the dialog's fields, which the test can still read after PayOnline has returned.
    PaymentRun Run(int answer, int method, CPaymentDlg* seen = nullptr) {
        PaymentRun run;
        run.method = method;
        run.total = 80;
        // With a total of 80 this factor makes the amount in the dialog 40.
        run.paymentFactor = 0.5f;
        run.reference = "123453";
        // Order 7 has no pay code and is to be reported as paid online; order 8 has one and must
        // be left out of the report.
        run.orders = {{7, ""}, {8, "KSR-1000"}};
        run.records = &records;
        run.saveImageStatus = [this] {
            ++saves;
            WriteOrderRecords(recordFile, records);
        };
        run.runDialog = [answer, seen](CPaymentDlg& d) {
            if (seen) {
                seen->method = d.method;
                seen->bank = d.bank;
                seen->amount = d.amount;
                seen->reference = d.reference;
            }
            return answer;
        };
        return run;
    }
    // Returns the log lines of the paid reports. The order type command is a marker sent on the
    // same connection: once its line for job 1, a number no record uses, is logged, any earlier
    // report is logged too. Without that wait, a test expecting no reports could pass merely by
    // looking too early. It needs a connected client.
    std::vector<std::string> PaidLines() {
        // The server reads the reports on its own thread: a later request ends after them.
        std::vector<std::string> lines;
        QTest::qWait(0);
        client.SendCommand(service::CMD_CHANGE_ORDER_TYPE);
        client.SendInt(1);
        client.SendInt(2);
        const bool done = QTest::qWaitFor(
            [&] {
                for (const std::string& l : server->Log())
                    if (l.find("CMD_CHANGE_ORDER_TYPE job=1") != std::string::npos) return true;
                return false;
            },
            kEventWaitMs);
        EXPECT_TRUE(done);
        for (const std::string& l : server->Log())
            if (l.find("CMD_ORDER_PAID") != std::string::npos) lines.push_back(l);
        return lines;
    }
};

TEST_F(PayOnlineTest, PaidMarksTheRunAndReportsOrdersWithoutCode) {
    ReportRecorder rec;
    CPaymentDlg seen;
    PaymentRun run = Run(QDialog::Accepted, kPayBank, &seen);
    EXPECT_EQ(PayOnline(nullptr, client, run, 2), 1);
    EXPECT_EQ(seen.method, kPayBank);
    EXPECT_EQ(seen.bank, 2);
    EXPECT_FLOAT_EQ(seen.amount, 40);
    EXPECT_EQ(seen.reference, "123453");
    std::vector<int> paid;
    for (const auto& r : records)
        paid.push_back(r.paid);
    // Both records of job 7 and the one of job 8 are marked, the coded order included; job 9 is
    // not.
    EXPECT_EQ(paid, (std::vector<int>{1, 1, 1, 0}));
    // One save serves the whole run, not one for each record.
    EXPECT_EQ(saves, 1);
    std::vector<ImageStatusRecord> onDisk;
    ASSERT_TRUE(ReadOrderRecords(recordFile, onDisk));
    EXPECT_EQ(onDisk, records);
    const auto lines = PaidLines();
    // Two records of job 7 give one line, and job 8 gives none because of its code.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("job=7 method=0"), std::string::npos) << lines[0];
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(PayOnlineTest, CardGoesWithoutBank) {
    CPaymentDlg seen;
    PaymentRun run = Run(QDialog::Accepted, kPayCard, &seen);
    EXPECT_EQ(PayOnline(nullptr, client, run, 3), 1);
    EXPECT_EQ(seen.method, kPayCard);
    // The bank argument 3 is dropped for a card payment, and the dialog gets -1.
    EXPECT_EQ(seen.bank, -1);
}

TEST_F(PayOnlineTest, NotPaidChangesNothing) {
    const QByteArray before = ReadAll(recordFile);
    PaymentRun run = Run(QDialog::Rejected, kPayBank);
    EXPECT_EQ(PayOnline(nullptr, client, run, 0), 0);
    for (const auto& r : records)
        EXPECT_EQ(r.paid, 0);
    EXPECT_EQ(saves, 0);
    // Comparing the bytes also catches a write that would bypass the save callback.
    EXPECT_EQ(ReadAll(recordFile), before);
    EXPECT_TRUE(PaidLines().empty());
}

// Without a connection the report fails with one message naming the job; the records are
// still marked and written.
TEST_F(PayOnlineTest, NoServerWhenReporting) {
    client.Disconnect();
    ReportRecorder rec;
    PaymentRun run = Run(QDialog::Accepted, kPayBank);
    // The result is still 1: it tells that the customer paid, not that the server heard of it.
    EXPECT_EQ(PayOnline(nullptr, client, run, 0), 1);
    // Only job 7 needed a report, so there is one box; job 8 has a code and causes none.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(
        rec.boxes[0].text,
        QStringLiteral("%1 %2 7.").arg(LookupString("IDS_NO_SERVER"), LookupString("IDS_PAYMENT_FAILED")));
    EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(records[0].paid, 1);
    EXPECT_EQ(saves, 1);
}

} // namespace
