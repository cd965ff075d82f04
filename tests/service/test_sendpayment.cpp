// The order wizard's pages 4 to 7: sending from page 4 against the development server, the
// state a failed send leaves, page 5, the payment rows and total of page 6, what a row's options
// tell, and where Next goes from page 6 with every dialog answered by the test.
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/orderdata.h"
#include "service/core/ordersend.h"
#include "service/core/serverclient.h"
#include "service/cropviewer.h"
#include "service/payment.h"
#include "service/paymentview.h"
#include "service/sendpage3.h"
#include "service/sendpage4.h"
#include "service/sendpage5.h"
#include "service/sendpage6.h"
#include "service/sendpage7.h"
#include "service/sendsheet.h"
#include "service/wizardoutput.h"
#include "tests/common/testutil.h"
#include "tests/common/textfit.h"
#include "tools/devserver/devserver.h"
#include "ui/animatedpicture.h"
#include "ui/htmlmessagebox.h"
#include "ui/imagebutton.h"
#include "ui/reportwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace service;

namespace {

// Stands in for the main window: keeps every message the wizard sends it.
class MainWindowRecorder : public QWidget, public AppMessageTarget {
public:
    struct Msg {
        int msg;
        intptr_t wParam, lParam;
        bool operator==(const Msg&) const = default;
    };
    std::vector<Msg> messages;
    intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) override {
        if (msg != WM_SEND_WIZARD_OPENED) messages.push_back({msg, wParam, lParam});
        return 0;
    }
};

void SetTexts() {
    ClearStringTable();
    const char* keys[][2] = {
        {"IDS_IMAGE_SENDING", "Ready to send."},
        {"IDS_SENDING_IMAGE", "Sending..."},
        {"IDS_SELECT_IMAGE", "Choose a photograph first."},
        {"IDS_NO_SERVER", "No service."},
        {"IDS_SEND_ERROR", "Send failed."},
        {"IDS_TOTAL_PRICE", "Total"},
        {"IDS_PRINT_INVOICE", "Invoice how?"},
        {"IDS_WANT_RECEIPT", "Receipt?"},
        {"IDS_READYPAGE1", "Paid."},
        {"IDS_READYPAGE1_INVOICE", "Invoiced."},
        {"IDS_SEND_MORE", "More?"},
    };
    for (const auto& k : keys)
        SetStringForTesting(QString::fromLatin1(k[0]), QString::fromLatin1(k[1]));
}

// The wizard looks for scanners when it opens; these tests need none, and every real backend
// loaded would hold its libraries' resources for the rest of the run.
void NoScanners() {
    static QTemporaryDir empty;
    qputenv("SANE_CONFIG_DIR", empty.path().toLocal8Bit());
}

bool Shown(const QWidget* w) {
    return w && !w->isHidden();
}

struct SendPagesTest : ::testing::Test {
    ScopedProgramFolder folder;
    ReportRecorder reports;
    QTemporaryDir state;
    std::unique_ptr<devserver::DevServer> server;
    CServerClient client;
    ServicePrices prices;
    MainWindowRecorder mainWindow;

    void SetUp() override {
        NoScanners();
        SetTexts();
        SetUserLocaleForTesting(9, 44); // not Finnish: the quality options
        devserver::Options opt;
        opt.stateDir = state.path();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        prices.economyPrice = 40;
        prices.goodPrice = 50;
        prices.highPrice = 60;
        prices.outdoorPrice = 30;
        prices.fastSurcharge = 20;
        prices.currency = QStringLiteral("€");
        prices.currencyDecimals = 2;
    }
    // A fresh server with its state in `caseState` (a redeem uses its code up), the client on it,
    // and no order records yet.
    void FreshServer(const QTemporaryDir& caseState) {
        devserver::Options opt;
        opt.stateDir = caseState.path();
        client.Disconnect();
        server->Stop();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());
        ASSERT_EQ(client.Connect(server->Port(), QStringLiteral("127.0.0.1")), 1);
        QFile::remove(folder.File(QStringLiteral("wdata.dat")));
    }
    void TearDown() override {
        WizardOutput() = WizardOutputHooks();
        ResetUserLocale();
        ClearStringTable();
        client.Disconnect();
        server->Stop();
    }
    // A photograph in page 3's viewer.
    void LoadPhoto(CSendPropertySheet& sheet, int w, int h) {
        const QString path = folder.File(QStringLiteral("photo.jpg"));
        ASSERT_TRUE(Dib(w, h, 0x70).ToQImage().save(path, "JPG"));
        sheet.SetImageFile(path);
        ASSERT_TRUE(sheet.Page3()->Viewer()->HasImage());
    }

public:
    // An order as a send leaves it in the list.
    static void AddSent(CSendPropertySheet& sheet, int32_t job, int32_t kind, const QString& payCode = {}) {
        auto o = std::make_unique<COrderData>();
        o->jobNumber = job;
        o->kind = kind;
        o->payCode = payCode;
        o->index = int32_t(sheet.Orders().size() + 1);
        sheet.Orders().push_back(std::move(o));
    }
    // Whether the server logs a line starting with `prefix` (the commands without a reply are
    // logged after the client has gone on).
    bool Logged(const std::string& prefix) { return !server->WaitForLines(prefix, 1, kEventWaitMs).empty(); }
};

} // namespace

TEST_F(SendPagesTest, Page4SendsAndPage5Follows) {
    WriteSettingInt(QStringLiteral("ShopId"), 42);
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    for (int i = 0; i < 3; ++i)
        sheet.PressButton(CSendPropertySheet::kNext);
    ASSERT_EQ(sheet.ActiveIndex(), 3);
    CSendPropertyPage4* page4 = sheet.Page4();
    EXPECT_EQ(GetDlgItemText(page4, CSendPropertyPage4::IDC_STATUS), QStringLiteral("Ready to send."));
    ASSERT_NE(page4->SendButton(), nullptr);
    EXPECT_TRUE(page4->Animation()->IsAnimated());
    EXPECT_TRUE(page4->Animation()->IsRunning());

    // An empty viewer: the message, nothing taken, the buttons as they were.
    page4->SendButton()->click();
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("Choose a photograph first."));
    EXPECT_TRUE(sheet.Orders().empty());
    EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kBack)));
    EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kNext)));
    EXPECT_EQ(server->Connections(), 1);

    LoadPhoto(sheet, 2000, 1000);
    sheet.Page3()->kind = KIND_GOOD;
    sheet.Page3()->fastDelivery = 1;
    page4->SendButton()->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(sheet.Orders().size(), 1u);
    const COrderData& order = *sheet.Orders()[0];
    EXPECT_EQ(order.jobNumber, 1000);
    EXPECT_EQ(order.kind, 104);
    EXPECT_EQ(order.index, 1);
    EXPECT_EQ(QSize(order.image.Width(), order.image.Height()), QSize(1600, 800));
    EXPECT_EQ(sheet.PaymentReference(), QStringLiteral("10003"));
    EXPECT_TRUE(Logged("CMD_PAYMENT_REFERENCE job=1000"));
    bool shop = false;
    for (const std::string& l : server->Log())
        shop = shop || l.find(" shop=42 housing=0 product=610 ") != std::string::npos;
    EXPECT_TRUE(shop);
    ASSERT_EQ(sheet.SentRecords().size(), 1u);
    EXPECT_EQ(sheet.SentRecords()[0]->jobNumber, 1000);
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Download/1000.tbn"))));
    EXPECT_EQ(mainWindow.messages, (std::vector<MainWindowRecorder::Msg>{{WM_OWN_IMAGES_CHANGED, 0, 0}}));

    // Page 5 with Next, Back still hidden; page 3 ready for the next photograph.
    EXPECT_EQ(sheet.ActiveIndex(), 4);
    EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kNext)));
    EXPECT_FALSE(Shown(sheet.ButtonOf(CSendPropertySheet::kBack)));
    EXPECT_EQ(GetDlgItemText(page4, CSendPropertyPage4::IDC_STATUS), QStringLiteral("Ready to send."));
    EXPECT_FALSE(sheet.Page3()->Viewer()->HasImage());
    EXPECT_EQ(sheet.Page3()->kind, KIND_GOOD);
    EXPECT_EQ(GetDlgItemText(sheet.Page5(), CAddPropertyPage5::IDC_TEXT), QStringLiteral("More?"));

    // More images: page 1 again.
    sheet.Page5()->MoreButton()->click();
    EXPECT_EQ(sheet.ActiveIndex(), 0);
}

TEST_F(SendPagesTest, Page4AnimatesOnlyWhileItShows) {
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    sheet.show();
    sheet.SetActivePage(3);
    CAnimatedPicture* animation = sheet.Page4()->Animation();
    EXPECT_TRUE(animation->IsRunning());
    sheet.SetActivePage(4);
    EXPECT_FALSE(animation->IsRunning());
    sheet.SetActivePage(3);
    EXPECT_TRUE(animation->IsRunning());
}

TEST_F(SendPagesTest, AFailedSendGivesThePageBack) {
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    sheet.SetActivePage(3);
    LoadPhoto(sheet, 64, 48);
    client.Disconnect();
    sheet.Page4()->SendButton()->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].text, QStringLiteral("No service."));
    EXPECT_TRUE(sheet.Orders().empty());
    EXPECT_TRUE(sheet.PaymentReference().isEmpty());
    EXPECT_EQ(sheet.ActiveIndex(), 3);
    EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kBack)));
    EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kNext)));
    EXPECT_EQ(GetDlgItemText(sheet.Page4(), CSendPropertyPage4::IDC_STATUS),
              QStringLiteral("Ready to send."));
    EXPECT_TRUE(sheet.Page3()->Viewer()->HasImage()); // the photograph stays for another try
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("wdata.dat"))));
    // Cancelling now closes without a question: nothing was sent.
    EXPECT_EQ(sheet.QueryCancel(), IDYES);

    // The connection back, the same photograph goes; the list holds exactly that one order.
    ASSERT_EQ(client.Reconnect(), 0);
    sheet.Page4()->SendButton()->click();
    ASSERT_EQ(sheet.Orders().size(), 1u);
    EXPECT_EQ(sheet.Orders()[0]->index, 1);
    EXPECT_EQ(sheet.PaymentReference(), MakePaymentReference(sheet.Orders()[0]->jobNumber));
}

TEST_F(SendPagesTest, APayCodeIsPaidOnlyWhileItIsTheCodeTheServerAccepted) {
    // KSR-1000 is accepted when page 3 is left; the user comes back and types another code, or
    // none. What is sent is recorded paid and redeemed only for a code the server accepted, and
    // only such a code makes Cancel ask on its own.
    const struct {
        const char* what;
        const char* code;
        bool refused; // by the server when page 3 is left again
        bool paid;
    } cases[] = {
        {"kept", "KSR-1000", false, true},
        {"erased", "", false, false},
        {"another valid code", "KSR-2000", false, true},
        {"an unknown code", "NOPE-1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server for each case: a redeem uses its code up.
        QTemporaryDir caseState;
        ASSERT_NO_FATAL_FAILURE(FreshServer(caseState));
        reports.boxes.clear();
        reports.answer = IDNO; // so QueryCancel answers IDYES only when it asks nothing

        CSendPropertySheet sheet(&mainWindow, &client, &prices);
        sheet.SetActivePage(2);
        LoadPhoto(sheet, 64, 48);
        CImagePropertyPage3* p = sheet.Page3();
        SetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE, QStringLiteral("KSR-1000"));
        sheet.PressButton(CSendPropertySheet::kNext);
        ASSERT_EQ(sheet.ActiveIndex(), 3);
        EXPECT_NE(sheet.QueryCancel(), IDYES) << "an accepted code is at stake";

        sheet.PressButton(CSendPropertySheet::kBack);
        const QString code = QString::fromLatin1(c.code);
        SetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE, code);
        // Typed but not yet taken: only the accepted code itself is still at stake.
        EXPECT_EQ(sheet.QueryCancel() != IDYES, code == QStringLiteral("KSR-1000"));
        sheet.PressButton(CSendPropertySheet::kNext);
        if (c.refused) {
            EXPECT_EQ(sheet.ActiveIndex(), 2);
            EXPECT_TRUE(GetDlgItemText(p, CImagePropertyPage3::IDC_PAY_CODE).isEmpty());
            EXPECT_EQ(sheet.QueryCancel(), IDYES) << "the earlier code went with the page's text";
            sheet.PressButton(CSendPropertySheet::kNext);
        }
        ASSERT_EQ(sheet.ActiveIndex(), 3);
        EXPECT_EQ(sheet.QueryCancel() != IDYES, c.paid);

        sheet.Page4()->SendButton()->click();
        ASSERT_EQ(sheet.Orders().size(), 1u);
        const int32_t job = sheet.Orders()[0]->jobNumber;
        // Commands on one connection are logged in order: the reference comes after the redeem.
        ASSERT_TRUE(Logged("CMD_PAYMENT_REFERENCE job=" + std::to_string(job)));
        std::vector<std::string> redeems, paid;
        for (const std::string& l : server->Log()) {
            if (l.rfind("CMD_REDEEM_PAY_CODE", 0) == 0) redeems.push_back(l);
            if (l.rfind("CMD_ORDER_PAID", 0) == 0) paid.push_back(l);
        }
        std::vector<ImageStatusRecord> back;
        ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
        ASSERT_EQ(back.size(), 1u);
        if (c.paid) {
            EXPECT_EQ(back[0].paid, 1);
            EXPECT_EQ(redeems, std::vector<std::string>{"CMD_REDEEM_PAY_CODE code=\"" + std::string(c.code) +
                                                        "\" -> 0"});
            EXPECT_EQ(paid,
                      std::vector<std::string>{"CMD_ORDER_PAID job=" + std::to_string(job) + " method=1"});
            EXPECT_EQ(sheet.Orders()[0]->payCode, code);
        } else {
            EXPECT_EQ(back[0].paid, 0);
            EXPECT_TRUE(redeems.empty());
            EXPECT_TRUE(paid.empty());
            EXPECT_TRUE(sheet.Orders()[0]->payCode.isEmpty());
        }
    }
}

TEST_F(SendPagesTest, ARedeemWithoutAnAnswerIsNotChargedOnPage6) {
    SetStringForTesting(QStringLiteral("IDS_CODE_UNCONFIRMED"), QStringLiteral("Not confirmed: ask us."));
    SetStringForTesting(QStringLiteral("IDS_CODE_FAILED"), QStringLiteral("Refused."));
    SetStringForTesting(QStringLiteral("IDS_SUPPORT"), QStringLiteral("Ask support."));
    SetStringForTesting(QStringLiteral("IDS_JOB_NUMBER"), QStringLiteral("Job"));
    SetStringForTesting(QStringLiteral("IDS_PAY_CODE"), QStringLiteral("Code"));
    // Page 3's check accepts KSR-1000; then the redeem of the send meets a connection that
    // closes where the answer would be, or (as before) an answer that refuses the code.
    const struct {
        const char* what;
        bool closes;
        const char* told;
        float total; // page 6's, for one economy order (40)
        bool paid;
    } cases[] = {
        {"answered by a closed connection", true,
         "Not confirmed: ask us.\n\nJob: 1000\nCode: KSR-1000\n\nVelmaro Masking Services Ltd\n+358 9 555 "
         "0147\n"
         "service@velmaro.example.invalid",
         0, true},
        {"refused", false, "Refused. Ask support.", 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseState;
        ASSERT_NO_FATAL_FAILURE(FreshServer(caseState));

        CSendPropertySheet sheet(&mainWindow, &client, &prices);
        sheet.SetActivePage(2);
        LoadPhoto(sheet, 64, 48);
        SetDlgItemText(sheet.Page3(), CImagePropertyPage3::IDC_PAY_CODE, QStringLiteral("KSR-1000"));
        sheet.PressButton(CSendPropertySheet::kNext);
        ASSERT_EQ(sheet.ActiveIndex(), 3);
        sheet.Page3()->kind = KIND_ECONOMY;
        if (c.closes) {
            server->SetFault(devserver::Fault::Close, CMD_REDEEM_PAY_CODE);
            ASSERT_EQ(client.Reconnect(), 0);
        } else {
            ASSERT_EQ(client.CheckPayCode(1, QStringLiteral("KSR-1000")), 0); // used up meanwhile
        }
        reports.boxes.clear();
        sheet.Page4()->SendButton()->click();
        ASSERT_EQ(sheet.Orders().size(), 1u);
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].text, QString::fromUtf8(c.told));
        // The rest of the send went on; the order's record and code say whether it is paid.
        EXPECT_TRUE(Logged("CMD_PAYMENT_REFERENCE job=1000"));
        std::vector<ImageStatusRecord> back;
        ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].paid, c.paid ? 1 : 0);
        EXPECT_EQ(sheet.Orders()[0]->payCode, c.paid ? QStringLiteral("KSR-1000") : QString());

        sheet.SetActivePage(5);
        CCollectionPropertyPage6* page6 = sheet.Page6();
        ASSERT_EQ(page6->Rows().size(), 1u);
        EXPECT_EQ(page6->total, c.total);
    }
}

TEST_F(SendPagesTest, Page6RowsAndTotal) {
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    AddSent(sheet, 1000, 3);
    AddSent(sheet, 1001, 104);
    sheet.SetActivePage(5);
    CCollectionPropertyPage6* page6 = sheet.Page6();
    ASSERT_EQ(page6->Rows().size(), 2u);
    EXPECT_EQ(GetDlgItemText(page6, CCollectionPropertyPage6::IDC_TOTAL), QStringLiteral("Total: 110.00 €"));
    EXPECT_EQ(page6->total, 110.0f);
    EXPECT_EQ(page6->Rows()[1]->kind, 4);
    EXPECT_EQ(page6->Rows()[1]->fastDelivery, 1);
    EXPECT_EQ(page6->Rows()[1]->jobNumber, 1001);
    EXPECT_EQ(page6->Rows()[1]->geometry(), QRect(10, 150, 530, 150));

    // Back to page 5, a third order with a pay code, page 6 again: its row, nothing added.
    sheet.SetActivePage(4);
    AddSent(sheet, 1002, 5, QStringLiteral("KSR-1000"));
    QDir().mkpath(folder.File(QStringLiteral("Download")));
    ASSERT_TRUE(Dib(120, 90, 0x30).ToQImage().save(folder.File(QStringLiteral("Download/1002.tbn")), "JPG"));
    sheet.SetActivePage(5);
    ASSERT_EQ(page6->Rows().size(), 3u);
    EXPECT_EQ(GetDlgItemText(page6, CCollectionPropertyPage6::IDC_TOTAL), QStringLiteral("Total: 110.00 €"));
    CPayCtrl* coded = page6->Rows()[2];
    EXPECT_EQ(GetDlgItemText(coded, CPayCtrl::IDC_PAY_CODE), QStringLiteral("KSR-1000"));
    EXPECT_TRUE(DlgItemAs<QLineEdit>(coded, CPayCtrl::IDC_PAY_CODE)->isReadOnly());
    EXPECT_FALSE(DlgItem(coded, CPayCtrl::IDC_FAST_IMAGE)->isEnabled());
    EXPECT_FALSE(DlgItem(coded, CPayCtrl::IDC_FAST_DELIVERY)->isEnabled());
    EXPECT_TRUE(DlgItem(page6->Rows()[0], CPayCtrl::IDC_FAST_DELIVERY)->isEnabled());
    EXPECT_EQ(coded->Thumbnail()->Image().size(), QSize(120, 90));
    EXPECT_TRUE(page6->Rows()[0]->Thumbnail()->Image().isNull()); // no thumbnail file: empty tile
    // A thumbnail file that declares a huge picture is not read.
    Dib wide(1100, 1000, 0x20);
    ASSERT_TRUE(wide.SaveBmp(folder.File(QStringLiteral("Download/1001.tbn"))));
    sheet.SetActivePage(4);
    sheet.SetActivePage(5);
    EXPECT_TRUE(page6->Rows()[1]->Thumbnail()->Image().isNull());
    EXPECT_EQ(page6->Rows()[2]->Thumbnail()->Image().size(), QSize(120, 90));
    // Three rows scroll over 430 pixels.
    EXPECT_EQ(page6->RowsView()->Canvas()->height(), 430);

    // Every price at three decimals gives three.
    prices.currencyDecimals = 3;
    page6->UpdateTotal();
    EXPECT_EQ(GetDlgItemText(page6, CCollectionPropertyPage6::IDC_TOTAL), QStringLiteral("Total: 110.000 €"));
}

TEST_F(SendPagesTest, RowOptionsTellThePageAndTheMainWindow) {
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    AddSent(sheet, 1000, 3);
    AddSent(sheet, 1001, 1); // outdoor, as a Finnish user would have sent it
    sheet.SetActivePage(5);
    CCollectionPropertyPage6* page6 = sheet.Page6();
    CPayCtrl* economy = page6->Rows()[0];
    CPayCtrl* outdoor = page6->Rows()[1];
    EXPECT_EQ(GetDlgItemText(page6, CCollectionPropertyPage6::IDC_TOTAL), QStringLiteral("Total: 70.00 €"));

    // Fast delivery on an outdoor row tells nobody anything.
    DlgItemAs<QAbstractButton>(outdoor, CPayCtrl::IDC_FAST_DELIVERY)->click();
    EXPECT_TRUE(mainWindow.messages.empty());
    EXPECT_EQ(sheet.Orders()[1]->kind, 1);

    // Fast delivery on the economy row: 103 to the page, 600 to the main window.
    DlgItemAs<QAbstractButton>(economy, CPayCtrl::IDC_FAST_DELIVERY)->click();
    EXPECT_EQ(mainWindow.messages,
              (std::vector<MainWindowRecorder::Msg>{{WM_ORDER_TYPE_CHANGED, 1000, 600}}));
    EXPECT_EQ(sheet.Orders()[0]->kind, 103);
    EXPECT_EQ(GetDlgItemText(page6, CCollectionPropertyPage6::IDC_TOTAL), QStringLiteral("Total: 90.00 €"));

    // The housing option with fast delivery still on.
    mainWindow.messages.clear();
    DlgItemAs<QAbstractButton>(economy, CPayCtrl::IDC_HOUSING)->click();
    EXPECT_EQ(mainWindow.messages,
              (std::vector<MainWindowRecorder::Msg>{{WM_ORDER_TYPE_CHANGED, 1000, 630}}));
    EXPECT_EQ(sheet.Orders()[0]->kind, 106);
    EXPECT_EQ(economy->kind, 6);
}

TEST_F(SendPagesTest, NextFromPage6) {
    enum Method { Bank = 0, Card = 1, Invoice = 2 };
    const struct {
        const char* name;
        bool allCoded;
        int method;
        bool choiceOk;                              // the output choice dialog confirmed
        int output;                                 // what the document output answers
        bool bankOk;                                // the bank choice confirmed
        int paid;                                   // what the payment answers
        int page;                                   // the page after Next (index)
        std::vector<std::pair<int, int>> documents; // (document, output) put out
        int payBank;                                // the bank the payment got; -2 not asked
    } cases[] = {
        {"all coded", true, Bank, true, 1, true, 1, 6, {}, -2},
        {"invoice, choice cancelled", false, Invoice, false, 1, true, 1, 5, {}, -2},
        {"invoice, save cancelled", false, Invoice, true, 0, true, 1, 5, {{kDocumentInvoice, 1}}, -2},
        {"invoice saved", false, Invoice, true, 1, true, 1, 6, {{kDocumentInvoice, 1}}, -2},
        {"bank choice cancelled", false, Bank, true, 1, false, 1, 5, {}, -2},
        {"payment cancelled", false, Bank, true, 1, true, 0, 5, {}, 2},
        {"paid, no receipt", false, Bank, false, 1, true, 1, 6, {}, 2},
        {"card, receipt", false, Card, true, 1, true, 1, 6, {{kDocumentReceipt, 1}}, -1},
        {"card, receipt failed", false, Card, true, 0, true, 1, 6, {{kDocumentReceipt, 1}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> asked;
        std::vector<std::pair<int, int>> documents;
        int payBank = -2;
        WizardOutputHooks& out = WizardOutput();
        out.askOutputChoice = [&](QWidget*, const QString& text, int& choice) {
            asked.push_back(text);
            choice = 1;
            return c.choiceOk;
        };
        out.outputDocument = [&](QWidget*, const InvoiceData& data, int document, int output) {
            EXPECT_EQ(data.orders.size(), 2u);
            EXPECT_EQ(data.reference, QStringLiteral("10003"));
            documents.emplace_back(document, output);
            return c.output;
        };
        out.chooseBank = [&](QWidget*, int& bank) {
            bank = 2;
            return c.bankOk;
        };
        out.payOnline = [&](CSendPropertySheet&, int bank) {
            payBank = bank;
            return c.paid;
        };

        CSendPropertySheet sheet(&mainWindow, &client, &prices);
        sheet.PaymentReference() = QStringLiteral("10003");
        AddSent(sheet, 1000, 3, c.allCoded ? QStringLiteral("KSR-1000") : QString());
        AddSent(sheet, 1001, 4, c.allCoded ? QStringLiteral("KSR-2000") : QString());
        sheet.SetActivePage(4);
        sheet.PressButton(CSendPropertySheet::kNext);
        ASSERT_EQ(sheet.ActiveIndex(), 5);
        DlgItemAs<QAbstractButton>(sheet.Page6(), CCollectionPropertyPage6::IDC_BANK + c.method)->click();
        sheet.PressButton(CSendPropertySheet::kNext);

        EXPECT_EQ(sheet.ActiveIndex(), c.page);
        EXPECT_EQ(documents, c.documents);
        EXPECT_EQ(payBank, c.payBank);
        std::vector<QString> expectAsked;
        if (!c.allCoded && c.method == Invoice) expectAsked = {QStringLiteral("Invoice how?")};
        if (!c.allCoded && c.method != Invoice && c.paid && c.bankOk)
            expectAsked = {QStringLiteral("Receipt?")};
        EXPECT_EQ(asked, expectAsked);
        if (c.page == 6) {
            EXPECT_EQ(GetDlgItemText(sheet.Page7(), CReadyPropertyPage7::IDC_TEXT),
                      c.method == Invoice ? QStringLiteral("Invoiced.") : QStringLiteral("Paid."));
            EXPECT_FALSE(Shown(sheet.ButtonOf(CSendPropertySheet::kBack)));
            EXPECT_FALSE(Shown(sheet.ButtonOf(CSendPropertySheet::kNext)));
            EXPECT_FALSE(Shown(sheet.ButtonOf(CSendPropertySheet::kCancel)));
            EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kFinish)));
        } else {
            // Next can be pressed again.
            EXPECT_TRUE(Shown(sheet.ButtonOf(CSendPropertySheet::kNext)));
        }
        WizardOutput() = WizardOutputHooks();
    }
}

TEST_F(SendPagesTest, PaidOnlineTheRunsRecordsArePaid) {
    // Two orders sent through page 4, the second with a pay code the server takes.
    prices.paymentFactor = 0.5f;
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    sheet.SetActivePage(3);
    for (const QString& code : {QString(), QStringLiteral("KSR-1000")}) {
        LoadPhoto(sheet, 64, 48);
        sheet.Page3()->payCode = code;
        sheet.Page3()->acceptedPayCode = code;
        sheet.SetActivePage(3);
        sheet.Page4()->SendButton()->click();
        ASSERT_EQ(sheet.ActiveIndex(), 4);
    }
    ASSERT_EQ(sheet.Orders().size(), 2u);
    EXPECT_EQ(sheet.Orders()[1]->payCode, QStringLiteral("KSR-1000"));
    sheet.PressButton(CSendPropertySheet::kNext);
    ASSERT_EQ(sheet.ActiveIndex(), 5);
    EXPECT_EQ(GetDlgItemText(sheet.Page6(), CCollectionPropertyPage6::IDC_TOTAL),
              QStringLiteral("Total: 60.00 €"));

    float amount = 0;
    QString reference;
    WizardOutput().runPaymentDialog = [&](CPaymentDlg& dialog) {
        amount = dialog.amount;
        reference = dialog.reference;
        return int(QDialog::Accepted);
    };
    WizardOutput().askOutputChoice = [](QWidget*, const QString&, int&) { return false; };
    DlgItemAs<QAbstractButton>(sheet.Page6(), CCollectionPropertyPage6::IDC_CARD)->click();
    sheet.PressButton(CSendPropertySheet::kNext);
    EXPECT_EQ(sheet.ActiveIndex(), 6);
    EXPECT_EQ(amount, 30.0f);
    EXPECT_EQ(reference, QStringLiteral("10003"));

    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(folder.File(QStringLiteral("wdata.dat")), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].paid, 1);
    EXPECT_EQ(back[1].paid, 1);
    // Reported paid online once, the coded order only by its code.
    ASSERT_TRUE(Logged("CMD_ORDER_PAID job=1000 method=0"));
    std::vector<std::string> paidLines;
    for (const std::string& l : server->Log())
        if (l.rfind("CMD_ORDER_PAID", 0) == 0) paidLines.push_back(l);
    EXPECT_EQ(paidLines, (std::vector<std::string>{"CMD_ORDER_PAID job=1001 method=1",
                                                   "CMD_ORDER_PAID job=1000 method=0"}));
}

TEST_F(SendPagesTest, ARefusedSendKeepsTheRecordsThePaymentWritesBack) {
    // A send refused before the record file was read (here: it could not be read) leaves the
    // run's list as the last send left it; the payment writes that list back, all of it.
    SetStringForTesting(QStringLiteral("IDS_RECORDS_UNREADABLE"), QStringLiteral("Records unreadable."));
    const QString wdata = folder.File(QStringLiteral("wdata.dat"));
    ImageStatusRecord earlier;
    earlier.jobNumber = 77;
    ASSERT_TRUE(WriteOrderRecords(wdata, {earlier}));
    CSendPropertySheet sheet(&mainWindow, &client, &prices);
    LoadPhoto(sheet, 64, 48);
    sheet.SetActivePage(3);
    sheet.Page4()->SendButton()->click();
    ASSERT_EQ(sheet.ActiveIndex(), 4);
    ASSERT_EQ(sheet.SentRecords().size(), 2u);

    LoadPhoto(sheet, 64, 48);
    sheet.SetActivePage(3);
    {
        NoReadPermission guard(wdata);
        ASSERT_TRUE(guard.Active());
        sheet.Page4()->SendButton()->click();
    }
    EXPECT_EQ(sheet.ActiveIndex(), 3);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_TRUE(reports.boxes[0].text.startsWith(QStringLiteral("Records unreadable.\n") + wdata));
    EXPECT_EQ(sheet.Orders().size(), 1u);
    EXPECT_EQ(sheet.SentRecords().size(), 2u);

    sheet.SetActivePage(5);
    WizardOutput().runPaymentDialog = [](CPaymentDlg&) { return int(QDialog::Accepted); };
    WizardOutput().askOutputChoice = [](QWidget*, const QString&, int&) { return false; };
    DlgItemAs<QAbstractButton>(sheet.Page6(), CCollectionPropertyPage6::IDC_CARD)->click();
    sheet.PressButton(CSendPropertySheet::kNext);
    ASSERT_EQ(sheet.ActiveIndex(), 6);
    std::vector<ImageStatusRecord> back;
    ASSERT_TRUE(ReadOrderRecords(wdata, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].jobNumber, 77);
    EXPECT_EQ(back[0].paid, 0);
    EXPECT_EQ(back[1].jobNumber, 1000);
    EXPECT_EQ(back[1].paid, 1);
}

TEST(SendPaymentTexts, AnUnconfirmedRedeemIsToldInEveryLanguageInABoxThatFitsASmallScreen) {
    ScopedProgramFolder folder;
    SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
    const auto textIn = [](int language) {
        WriteSettingInt(QStringLiteral("SelectedLanguage"), language);
        LoadStringTable();
        return PayCodeUnconfirmedText(1234567, QStringLiteral("KSR-1000-2000-3000"));
    };
    const QString english = textIn(9);
    for (const LanguageInfo& lang : Languages()) {
        SCOPED_TRACE(lang.code);
        const QString text = textIn(lang.settingValue);
        EXPECT_FALSE(text.contains(QStringLiteral("IDS_"))) << text.toStdString();
        if (QLatin1String(lang.code) != QLatin1String("eng")) {
            EXPECT_NE(text, english) << "not translated";
        }
        // The box is as wide as its longest line: the text's lines keep it within 700 x 600.
        const QString markup = ReportMarkup(text);
        HtmlMessageBoxParams params;
        params.text = &markup;
        params.flags = MB_ICONEXCLAMATION;
        CHtmlMessageBoxDialog box(params, nullptr);
        EXPECT_LE(box.width(), 700);
        EXPECT_LE(box.height(), 600);
    }
    ClearStringTable();
}

TEST(SendPaymentTexts, FitPagesFourToSevenAndTheRowsInEveryLanguage) {
    // Wrapped labels need their lines' height, one-line controls their text's width (an option
    // with its mark); picture buttons size themselves and must stay on their page.
    NoScanners();
    ScopedProgramFolder folder;
    SetProgramFolder(QStringLiteral(PINTAVO_SOURCE_DIR "/data"));
    ServicePrices prices;
    prices.currency = QStringLiteral("€");
    prices.economyPrice = 1234.5f;
    for (const LanguageInfo& lang : Languages()) {
        SCOPED_TRACE(lang.code);
        WriteSettingInt(QStringLiteral("SelectedLanguage"), lang.settingValue);
        LoadStringTable();
        for (int user : {11, 9}) {
            SetUserLocaleForTesting(user, 358);
            CSendPropertySheet sheet(nullptr, nullptr, &prices);
            SendPagesTest::AddSent(sheet, 1000, 3);
            SendPagesTest::AddSent(sheet, 1001, 104, QStringLiteral("KSR-1000"));
            for (int i = 3; i < 7; ++i) {
                sheet.SetActivePage(i);
                ExpectPageTextsFit(sheet.Page(i),
                                   QRect(0, 0, CSendPropertySheet::kWidth, CSendPropertySheet::kPageHeight),
                                   PictureButtons::SizeThemselves);
            }
            for (CPayCtrl* row : sheet.Page6()->Rows())
                ExpectPageTextsFit(row, QRect(0, 0, CPayCtrl::kWidth, CPayCtrl::kHeight),
                                   PictureButtons::SizeThemselves);
            EXPECT_TRUE(
                GetDlgItemText(sheet.Page6(), CCollectionPropertyPage6::IDC_TOTAL).endsWith(" 1234.50 €"));
        }
    }
    ResetUserLocale();
    ClearStringTable();
}
