// The main window against the development server: the connection at start, the own
// images made from the order records and the plans, collecting finished photographs,
// the price text, the way to the order wizard, the restart through Refreno, and the
// sample thumbnails and photographs fetched when they are missing; the end the updater asks for
// and the clean-up at start.
#include "app/core/plans.h"
#include "app/maindlg_controls.h"
#include "platform/jpeg.h"
#include "platform/singleinstance.h"
#include "platform/widgets/dlgtemplate.h"
#include "scan/faketwain.h"
#include "service/core/orderrecords.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "service/ownimagesctrl.h"
#include "service/sendsheet.h"
#include "tests/app/test_maindlg_fixture.h"
#include "tests/common/jpegfixtures.h"
#include "ui/imagebutton.h"
#include "ui/viewctrl.h"
#include "updater/core/updatemanifest.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <fstream>
#include <string>

using namespace fixture;

namespace {

ImageStatusRecord Order(int32_t job, int32_t received) {
    ImageStatusRecord r;
    r.jobNumber = job;
    r.path = u"/home/user/house.jpg";
    r.productCode = 100;
    r.received = received;
    r.orderDate = 46000.5; // 2025-12-09 12:00
    r.dateStatus = kDateValid;
    return r;
}

class ServiceWindowTest : public MainWindowTest {
protected:
    void WriteOrders(const std::vector<ImageStatusRecord>& records) {
        ASSERT_TRUE(WriteOrderRecords(folder.File("wdata.dat"), records));
    }
    // An order the server holds, ready to be fetched: a 40 x 30 photograph and its mask.
    void ServerHoldsOrder(int32_t job) {
        QByteArray jpeg;
        ASSERT_TRUE(EncodeJpeg(Dib(40, 30, 120), 90, jpeg).ok);
        const QString base = serverState.filePath(QStringLiteral("orders/%1").arg(job));
        WriteAll(base + ".jpg", jpeg);
        WriteAll(base + ".msk", Mask().ToBmp());
        WriteAll(base + ".txt", "0\n100\n"); // ordered at the epoch: long ready
    }
    void SavePlans(const QStringList& names) {
        std::vector<CPlanData> plans;
        for (int i = 0; i < names.size(); ++i) {
            CPlanData p;
            p.name = names[i];
            p.path = folder.File("Samples/h1.bmp");
            p.id = i + 1;
            plans.push_back(p);
        }
        ASSERT_TRUE(SavePlansFile(PlansFilePath(), plans));
    }
    // The own-images strip shown and made exactly `width` pixels wide inside.
    void SetOwnStripWidth(int width) {
        dlg->OnImages();
        dlg->SetViewMode(1);
        QApplication::processEvents();
        CViewCtrl* strip = dlg->OwnStrip();
        strip->resize(strip->width() + width - strip->ClientWidth(), strip->height());
        ASSERT_EQ(strip->ClientWidth(), width);
    }
    QString PriceText() const {
        auto* panel = qobject_cast<COwnImagesCtrl*>(dlg->OwnImagesPanel());
        return panel ? panel->PriceText() : QStringLiteral("<no panel>");
    }
};

TEST_F(ServiceWindowTest, StartupConnectsAndChecksOnceWithoutAQuestion) {
    dlg->OnTimer(0);
    EXPECT_TRUE(dlg->Server().IsConnected());
    EXPECT_EQ(server->Connections(), 1);
    EXPECT_EQ(Logged("CMD_CHECK_VERSIONS"), 1);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(ServiceWindowTest, NoServerAtStartIsExplainedAndPaintingGoesOn) {
    server->Stop();
    OpenFirstHouse();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_CONNECTION_HELP"));
    EXPECT_TRUE(rec.boxes[0].hasCaption);
    EXPECT_EQ(rec.boxes[0].caption, QStringLiteral(" "));
    EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_FALSE(dlg->Server().IsConnected());
    PaintWallBrick();
    // Own images without the server: the fetch and the price query fail quietly.
    WriteOrders({Order(1001, 0)});
    dlg->UpdateOwnImages();
    dlg->OnOwnImages();
    EXPECT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(PriceText().isEmpty());
    EXPECT_EQ(dlg->OwnTiles()[0]->Caption2(), QStringLiteral("IDS_UNDER_MASKING"));
}

TEST_F(ServiceWindowTest, AFailedCheckIsFollowedByOneHandshakeAndNoSecondCheck) {
    server->SetFault(devserver::Fault::RandomBytes, service::CMD_CHECK_VERSIONS);
    dlg->OnTimer(0);
    EXPECT_TRUE(dlg->Server().IsConnected());
    EXPECT_EQ(server->Connections(), 2);
    EXPECT_EQ(Logged("CMD_CHECK_VERSIONS"), 1);
    EXPECT_EQ(Logged("hello "), 2);
    // The check's failure is the client's to report; the start-up adds no help text.
    for (const auto& box : rec.boxes)
        EXPECT_NE(box.text, QStringLiteral("IDS_CONNECTION_HELP"));
}

TEST_F(ServiceWindowTest, AnEmptyHostIsTheLocalHostName) {
    dlg.reset();
    server->Stop();
    devserver::Options opt;
    opt.host = "0.0.0.0"; // the local host name may stand for any of the machine's addresses
    server = std::make_unique<devserver::DevServer>(opt);
    ASSERT_TRUE(server->Start());
    folder.Write("DataBase/Kantavo_eng.xml",
                 Database("House 1", "<serverport>" + QByteArray::number(server->Port()) + "</serverport>"));
    NewWindow();
    ASSERT_FALSE(CMainDlg::GetLocalHostName().isEmpty());
    EXPECT_EQ(dlg->ConnectServer(), 1);
    EXPECT_EQ(dlg->ServerHost(), CMainDlg::GetLocalHostName());
    EXPECT_EQ(dlg->Server().Host(), CMainDlg::GetLocalHostName());
    EXPECT_EQ(server->Connections(), 1);
}

TEST_F(ServiceWindowTest, OwnImagesShowOrdersFirstThenPlansInTheStripsColumns) {
    WriteOrders({Order(1001, 0), Order(1002, 1), Order(1003, 0), Order(1004, 1)});
    SavePlans({"Blue house", "Red door"});
    SetOwnStripWidth(400);
    dlg->UpdateOwnImages();
    const auto& tiles = dlg->OwnTiles();
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(dlg->OwnStrip()->Columns(), 3);
    struct Expected {
        QPoint topLeft;
        QString caption1, caption2;
        ColorRef color2;
        int ownImage, id;
    };
    const Expected expected[] = {
        {{10, 10}, "Id: 1001", "IDS_UNDER_MASKING", 0xC80000, 1, -1},
        {{142, 10}, "Id: 1002", "IDS_READY", 0x00FF00, 1, -1},
        {{274, 10}, "Id: 1003", "IDS_UNDER_MASKING", 0xC80000, 1, -1},
        {{10, 142}, "Id: 1004", "IDS_READY", 0x00FF00, 1, -1},
        {{142, 142}, "Blue house", "", 0xFFFFFF, 0, 0},
        {{274, 142}, "Red door", "", 0xFFFFFF, 0, 1},
    };
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i]->geometry(), QRect(expected[i].topLeft, QSize(122, 122)));
        EXPECT_EQ(GetDlgItemId(tiles[i]), kFirstTileId + int(i));
        EXPECT_EQ(tiles[i]->Index(), int(i));
        EXPECT_EQ(tiles[i]->Caption1(), expected[i].caption1);
        EXPECT_EQ(tiles[i]->Caption2(), expected[i].caption2);
        EXPECT_EQ(tiles[i]->Caption2Color(), expected[i].color2);
        EXPECT_EQ(tiles[i]->OwnImage(), expected[i].ownImage);
        EXPECT_EQ(tiles[i]->Id(), expected[i].id);
    }
    EXPECT_DOUBLE_EQ(tiles[2]->OrderDate(), 46000.5);
    EXPECT_EQ(dlg->OwnStrip()->ScrollSize(), QSize(3 * 132 + 10, 2 * 132 + 10));

    // Opening an order's tile opens its photograph from Download, named by its job.
    dlg->LoadOwnImageList();
    const auto& entries = dlg->Database().ImageEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].id, 4);
    EXPECT_EQ(entries[3].path, folder.File("Download/1004.jpg"));
}

TEST_F(ServiceWindowTest, NoOrdersAndNoPlansLeaveAnEmptyStripTenHigh) {
    SetOwnStripWidth(300);
    dlg->UpdateOwnImages();
    EXPECT_TRUE(dlg->OwnTiles().empty());
    EXPECT_EQ(dlg->OwnStrip()->ScrollSize(), QSize(2 * 132 + 10, 10));
    dlg->LoadOwnImageList();
    EXPECT_TRUE(dlg->Database().ImageEntries().empty());
}

TEST_F(ServiceWindowTest, OpeningOwnImagesFetchesEachPendingOrderOnceAndShowsItReady) {
    dlg->OnTimer(0);
    for (int32_t job : {2001, 2002, 2004})
        ServerHoldsOrder(job);
    WriteOrders({Order(2001, 0), Order(2002, 0), Order(2003, 1), Order(2004, 0)});
    dlg->UpdateOwnImages();
    dlg->OnOwnImages();
    for (int32_t job : {2001, 2002, 2004})
        EXPECT_EQ(Logged("CMD_FETCH_IMAGE job=" + std::to_string(job) + " "), 1) << job;
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE"), 3); // the received order is not asked for
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto& tiles = dlg->OwnTiles();
    ASSERT_EQ(tiles.size(), 4u);
    for (CCaptionTile* t : tiles) {
        SCOPED_TRACE(t->JobNumber());
        EXPECT_EQ(t->Received(), 1);
        EXPECT_EQ(t->Caption2(), QStringLiteral("IDS_READY"));
        EXPECT_EQ(t->Caption2Color(), ColorRef(0x00FF00));
    }
    for (int32_t job : {2001, 2002, 2004}) {
        EXPECT_TRUE(tiles[size_t(job == 2004 ? 3 : job - 2001)]->HasPicture()) << job;
        EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Download/%1.jpg").arg(job))));
    }
    std::vector<ImageStatusRecord> records;
    ASSERT_TRUE(ReadOrderRecords(folder.File("wdata.dat"), records));
    for (const ImageStatusRecord& r : records)
        EXPECT_EQ(r.received, 1) << r.jobNumber;
    // The server was sent the date of the order, as the record keeps it.
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE job=2001 date=\"2025-12-09 12:00:00\""), 1);
}

// Each collected order shows on its own tile: the strip is made again at most once, and holds one
// tile for each order and plan all through the walk and after it, with nothing left waiting for
// the event loop.
TEST_F(ServiceWindowTest, CollectingOrdersKeepsOneTileForEachOrderAndPlan) {
    dlg->OnTimer(0);
    std::vector<ImageStatusRecord> records;
    for (int32_t job = 6001; job <= 6006; ++job) {
        ServerHoldsOrder(job);
        records.push_back(Order(job, 0));
    }
    WriteOrders(records);
    SavePlans({"Blue house", "Red door"});
    dlg->UpdateOwnImages();
    ASSERT_EQ(dlg->OwnTiles().size(), 8u);
    TileCensus census(dlg->OwnStrip()->Canvas());
    dlg->OnOwnImages();
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE"), 6);
    EXPECT_LE(census.made, 8);
    EXPECT_EQ(census.most, 8);
    EXPECT_EQ(census.Now(), 8);
    const auto& tiles = dlg->OwnTiles();
    ASSERT_EQ(tiles.size(), 8u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i]->JobNumber(), 6001 + int(i));
        EXPECT_EQ(tiles[i]->Received(), 1);
        EXPECT_DOUBLE_EQ(tiles[i]->OrderDate(), 46000.5);
        EXPECT_EQ(tiles[i]->Caption1(), QStringLiteral("Id: %1").arg(6001 + int(i)));
        EXPECT_EQ(tiles[i]->Caption2(), QStringLiteral("IDS_READY"));
        EXPECT_EQ(tiles[i]->Caption2Color(), ColorRef(0x00FF00));
        EXPECT_TRUE(tiles[i]->HasPicture());
        EXPECT_FALSE(tiles[i]->isHidden());
    }
    EXPECT_EQ(tiles[6]->Caption1(), QStringLiteral("Blue house"));
    EXPECT_EQ(tiles[7]->Caption1(), QStringLiteral("Red door"));
}

// A program folder whose Download cannot be written: the first finished image says so, naming
// the folder, the other waiting order is not downloaded for nothing, and the prices are asked
// for as when the fetch worked.
TEST_F(ServiceWindowTest, OwnImagesInAFolderThatCannotBeWrittenSayWhyAndStillShowThePrices) {
    dlg->OnTimer(0);
    for (int32_t job : {5001, 5002})
        ServerHoldsOrder(job);
    WriteOrders({Order(5001, 0), Order(5002, 0)});
    ASSERT_TRUE(QDir(folder.File("Download")).removeRecursively());
    WriteAll(folder.File("Download"), "not a folder");
    dlg->UpdateOwnImages();
    rec.boxes.clear();
    rec.notices.clear();
    dlg->OnOwnImages();
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE"), 1);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_FOLDER_NOT_WRITABLE\n") +
                                     QDir::toNativeSeparators(folder.File("Download")));
    EXPECT_TRUE(rec.notices.isEmpty()) << rec.notices.join("; ").toStdString();
    EXPECT_EQ(Logged("CMD_GET_PRICES"), 1);
    EXPECT_FALSE(PriceText().isEmpty());
    for (const CCaptionTile* t : dlg->OwnTiles())
        EXPECT_EQ(t->Received(), 0) << t->JobNumber();
}

TEST_F(ServiceWindowTest, ATileAndTheProjectViewFetchTheirOrder) {
    dlg->OnTimer(0);
    ServerHoldsOrder(3001);
    WriteOrders({Order(3001, 0), Order(3002, 0)});
    dlg->UpdateOwnImages();
    // A job without a tile is not asked for.
    EXPECT_EQ(SendAppMessage(dlg.get(), WM_FETCH_OWN_IMAGE, 0, 3999), 0);
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE"), 0);
    // The tile's double-click reaches the window through the strip.
    DoubleClick(dlg->OwnTiles()[0], QPoint(20, 20));
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE job=3001 date=\"2025-12-09 12:00:00\""), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlg->OwnTiles()[0]->Caption2(), QStringLiteral("IDS_READY"));
    // The project view names the order date by its address.
    const double date = 46001.25;
    EXPECT_EQ(SendAppMessage(dlg.get(), WM_FETCH_IMAGE, 3002, reinterpret_cast<intptr_t>(&date)), 0);
    EXPECT_EQ(Logged("CMD_FETCH_IMAGE job=3002 date=\"2025-12-10 06:00:00\" -> not ready"), 1);
    // An order collected that no tile shows yet (its record came after the strip was made):
    // the strip is made again and shows it.
    ServerHoldsOrder(3003);
    WriteOrders({Order(3001, 1), Order(3002, 0), Order(3003, 0)});
    EXPECT_EQ(SendAppMessage(dlg.get(), WM_FETCH_IMAGE, 3003, reinterpret_cast<intptr_t>(&date)), 1);
    ASSERT_EQ(dlg->OwnTiles().size(), 3u);
    EXPECT_EQ(dlg->OwnTiles()[2]->JobNumber(), 3003);
    EXPECT_EQ(dlg->OwnTiles()[2]->Caption2(), QStringLiteral("IDS_READY"));
}

TEST_F(ServiceWindowTest, OrderTypeChangeGoesToTheServer) {
    dlg->OnTimer(0);
    EXPECT_EQ(SendAppMessage(dlg.get(), WM_ORDER_TYPE_CHANGED, 4001, 210), 0);
    // The change has no reply: the next request's reply shows the server has read it.
    dlg->ShowServicePrices();
    EXPECT_EQ(Logged("CMD_CHANGE_ORDER_TYPE job=4001 product=210"), 1);
    dlg->Server().Disconnect();
    EXPECT_EQ(SendAppMessage(dlg.get(), WM_ORDER_TYPE_CHANGED, 4001, 220), -1);
}

TEST(ServicePriceText, ByLanguageAndCurrency) {
    service::ServicePrices p;
    p.normalHours = 48;
    p.normalMinutes = 5;
    p.fastHours = 4;
    p.fastMinutes = 30;
    p.indoorPrice = 19.9f;
    p.outdoorPrice = 24.5f;
    p.fastImagePrice = 9.0f;
    p.economyPrice = 9.9f;
    p.goodPrice = 19.9f;
    p.highPrice = 29.95f;
    p.fastSurcharge = 5.0f;
    const QLocale finnish(QLocale::Finnish, QLocale::Finland),
        english(QLocale::English, QLocale::UnitedKingdom), swedish(QLocale::Swedish, QLocale::Sweden),
        hungarian(QLocale::Hungarian, QLocale::Hungary);
    struct Case {
        const char* currency;
        QLocale locale;
        QString expected;
    };
    const Case cases[] = {
        // Finnish: indoor, outdoor twice; the fast image price three times.
        {"Euro", finnish,
         QString::fromUtf8(
             "\n\n48 h 5 min\n19.90 €\n24.50 €\n24.50 €\n\n4 h 30 min\n9.00 €\n9.00 €\n9.00 €")},
        // Everyone else: economy, good, high; the fast surcharge once.
        {"Euro", english,
         QString::fromUtf8("\n\n48 h 5 min\n9.90 €\n19.90 €\n29.95 €\n\n4 h 30 min\n5.00 €")},
        // Another currency takes the locale's symbol; still two decimals and a point.
        {"Swedish Krona", swedish, "\n\n48 h 5 min\n9.90 kr\n19.90 kr\n29.95 kr\n\n4 h 30 min\n5.00 kr"},
        {"Hungarian Forint", hungarian, "\n\n48 h 5 min\n9.90 Ft\n19.90 Ft\n29.95 Ft\n\n4 h 30 min\n5.00 Ft"},
        {"Pound", english,
         QString::fromUtf8("\n\n48 h 5 min\n9.90 £\n19.90 £\n29.95 £\n\n4 h 30 min\n5.00 £")},
    };
    for (const Case& c : cases) {
        p.currency = QString::fromLatin1(c.currency);
        EXPECT_EQ(ServicePriceText(p, c.locale), c.expected) << c.currency;
    }
}

TEST_F(ServiceWindowTest, OwnImagesShowTheServersPricesForTheUsersLanguage) {
    dlg->OnTimer(0);
    dlg->SetUserLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    dlg->OnImages();
    dlg->OnOwnImages();
    EXPECT_EQ(Logged("CMD_GET_PRICES currency=\"Euro\""), 1);
    EXPECT_TRUE(Shown(IDC_OWN_PANEL));
    // The development server's list in "Euro": 48 h, indoor 19.90, outdoor 24.90, fast 4 h 30 min,
    // the fast image 9.90; economy 9.90, good 19.90, high 29.90, the fast surcharge 5.00.
    EXPECT_EQ(PriceText(), QString::fromUtf8("\n\n48 h 0 min\n19.90 €\n24.90 €\n24.90 €\n\n4 h 30 min\n9.90 €"
                                             "\n9.90 €\n9.90 €"));
    // A British user: the other rows, and the euro sign although the locale's own is "£".
    dlg->SetUserLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    dlg->OnOwnImages();
    EXPECT_EQ(PriceText(),
              QString::fromUtf8("\n\n48 h 0 min\n9.90 €\n19.90 €\n29.90 €\n\n4 h 30 min\n5.00 €"));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(ServiceWindowTest, SendingAnOwnImageConnectsWhenAskedAndThenRunsTheWizard) {
    int wizards = 0;
    dlg->SetSendWizardRunner([&] { ++wizards; });
    dlg->OnTimer(0);
    const int pricesAtStart = Logged("CMD_GET_PRICES");

    // Connected: the wizard at once, no question, no new price query.
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(Logged("CMD_GET_PRICES"), pricesAtStart);

    // Not connected, No: nothing more.
    dlg->Server().Disconnect();
    rec.answer = IDNO;
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_MAKE_CONNECTION"));
    EXPECT_EQ(rec.boxes[0].caption, QStringLiteral(" "));
    EXPECT_EQ(rec.boxes[0].flags & 0xF, unsigned(MB_YESNO));
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(server->Connections(), 1);

    // Yes: connect (with its check), the prices, then the wizard.
    rec.answer = IDYES;
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    EXPECT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(server->Connections(), 2);
    EXPECT_EQ(Logged("CMD_CHECK_VERSIONS"), 2);
    EXPECT_EQ(Logged("CMD_GET_PRICES"), pricesAtStart + 1);
    EXPECT_FALSE(PriceText().isEmpty());
    EXPECT_EQ(wizards, 2);

    // Yes, but the server is gone: the message names the refused connection, no wizard.
    dlg->Server().Disconnect();
    server->Stop();
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    ASSERT_EQ(rec.boxes.size(), 4u);
    EXPECT_EQ(rec.boxes[3].text, QStringLiteral("IDS_SERVICE_REFUSED"));
    EXPECT_FALSE(rec.boxes[3].hasCaption);
    EXPECT_EQ(rec.boxes[3].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(wizards, 2);
}

TEST_F(ServiceWindowTest, SendAfterAServerRestartConnectsAgainWithoutAQuestion) {
    int wizards = 0;
    dlg->SetSendWizardRunner([&] { ++wizards; });
    dlg->OnTimer(0);
    // The server went away and came back while the window was idle: its socket is half-closed.
    ASSERT_TRUE(server->DropClient());
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text.toStdString();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(server->Connections(), 2);
    EXPECT_TRUE(dlg->Server().IsConnected());
    // Gone for good: the new connection cannot be made, so the user is asked; No ends it.
    server->Stop();
    rec.answer = IDNO;
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_MAKE_CONNECTION"));
    EXPECT_EQ(wizards, 1);
}

TEST_F(ServiceWindowTest, TheSendButtonAndTheMenuCommandEachRunTheWizardOnce) {
    int wizards = 0;
    dlg->SetSendWizardRunner([&] { ++wizards; });
    dlg->OnTimer(0);
    dlg->OnImages();
    dlg->OnOwnImages();
    auto* panel = qobject_cast<COwnImagesCtrl*>(dlg->OwnImagesPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shown(IDC_OWN_PANEL));
    // The panel leaves the browse buttons above it whole.
    for (int id : {IDC_BROWSE_SAMPLES, IDC_BROWSE_OWN})
        EXPECT_FALSE(panel->geometry().intersects(Item(id)->geometry())) << id;
    // and the left pane's frame beside it.
    EXPECT_LT(panel->geometry().right(), Item(IDC_LEFT_PANEL)->geometry().right());
    panel->SendButton()->click();
    EXPECT_EQ(wizards, 1);
    QAction* send = dlg->MenuAction(ID_SEND_OWN_IMAGE);
    ASSERT_TRUE(send->isEnabled());
    send->trigger();
    EXPECT_EQ(wizards, 2);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(ServiceWindowTest, TheWizardRunsModallyOverTheWindowWithItsConnection) {
    // A scripted scanner manager: the wizard does not load the system's scanners here.
    SetTwainManagerFactoryForTesting([] { return std::make_unique<FakeTwainManager>(); });
    dlg->OnTimer(0);
    dlg->SetUserLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    dlg->OnOwnImages(); // the prices come with the own images
    const int pricesBefore = Logged("CMD_GET_PRICES");
    ASSERT_EQ(pricesBefore, 1);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QString title;
        bool connected = false;
        float economy = 0;
        QString currency;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CSendPropertySheet*>(QApplication::activeModalWidget());
            if (!sheet) return;
            title = sheet->windowTitle();
            connected = sheet->Client() == &dlg->Server();
            if (const service::ServicePrices* p = sheet->Prices()) {
                economy = p->economyPrice;
                currency = p->currency;
            }
            sheet->reject(); // a fresh run closes without a question
        });
        SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
        EXPECT_EQ(title, QStringLiteral("IDS_OWN_IMAGES 1/7"));
        EXPECT_TRUE(connected);
        // The wizard prices with what the own images fetched: the server is not asked again.
        EXPECT_FLOAT_EQ(economy, 9.9f);
        EXPECT_EQ(currency, QString::fromUtf8("€"));
        EXPECT_EQ(Logged("CMD_GET_PRICES"), pricesBefore);
    }
    EXPECT_TRUE(rec.boxes.empty());
    SetTwainManagerFactoryForTesting(nullptr);
}

// The address sanitizer's allocator stands in for the C library's and keeps freed memory in its
// quarantine, so what stays resident there tells nothing of the program's own heap.
#if defined(__SANITIZE_ADDRESS__)
#define PINTAVO_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PINTAVO_OWN_ALLOCATOR 0
#endif
#endif
#ifndef PINTAVO_OWN_ALLOCATOR
#define PINTAVO_OWN_ALLOCATOR 1
#endif

namespace {
// The process's resident memory in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
} // namespace

// A camera's 108-megapixel photograph sent and the wizard closed: what the run's pictures took
// goes back to the system with the wizard, measured against what the photograph took while open.
TEST_F(ServiceWindowTest, TheOrdersPicturesAreReleasedWithTheWizard) {
    if (!PINTAVO_OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    SetTwainManagerFactoryForTesting([] { return std::make_unique<FakeTwainManager>(); });
    WriteAll(folder.File("camera.jpg"), FlatGreyJpeg(12000, 9000));
    dlg->OnTimer(0);
    rec.answer = IDYES; // closing after an order asks first
    const long before = ResidentKiB();
    long withPhotograph = 0;
    bool sent = false;
    QPointer<CSendPropertySheet> wizard;
    QTimer::singleShot(0, [&] {
        wizard = qobject_cast<CSendPropertySheet*>(QApplication::activeModalWidget());
        if (!wizard) return;
        wizard->SetActivePage(2);
        wizard->SetImageFile(folder.File("camera.jpg"));
        withPhotograph = ResidentKiB();
        wizard->SetActivePage(3);
        wizard->SendOrder();
        sent = wizard->Orders().size() == 1 && wizard->ActiveIndex() == 4;
        wizard->reject();
    });
    SendAppMessage(dlg.get(), WM_SEND_OWN_IMAGE);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(wizard.isNull());
    const long held = ResidentKiB() - before;
    const long photograph = withPhotograph - before;
    ASSERT_GT(photograph, 0);
    EXPECT_LT(held * 4, photograph) << "held " << held / 1024
                                    << " MiB after the wizard closed; the photograph took "
                                    << photograph / 1024 << " MiB";
    SetTwainManagerFactoryForTesting(nullptr);
}

TEST_F(ServiceWindowTest, ADatabaseUpdateRestartsThroughRefrenoWithThisProgramsName) {
    std::vector<std::pair<QString, QStringList>> launched;
    bool endedFirst = false;
    dlg->SetLauncher([&](const QString& program, const QStringList& arguments) {
        launched.emplace_back(program, arguments);
        endedFirst = dlg->isHidden() && dlg->result() == QDialog::Accepted;
        return true;
    });
    EXPECT_EQ(SendAppMessage(dlg.get(), WM_DATABASE_UPDATED), 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_SW_STARTUP"));
    EXPECT_FALSE(rec.boxes[0].hasCaption);
    EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].first, folder.File("Refreno"));
    EXPECT_EQ(launched[0].second, QStringList{QFileInfo(QCoreApplication::applicationFilePath()).fileName()});
    EXPECT_TRUE(endedFirst);
}

TEST_F(ServiceWindowTest, MissingSampleThumbnailsAndPhotographsComeFromTheServer) {
    // The samples of this database are photographs the server holds and this folder lacks.
    const QString samples = QStringLiteral(PINTAVO_SOURCE_DIR "/data/Samples");
    dlg.reset();
    server->Stop();
    devserver::Options opt;
    opt.samplesDir = samples;
    server = std::make_unique<devserver::DevServer>(opt);
    ASSERT_TRUE(server->Start());
    QByteArray db = Database("House 1", ServerSettings());
    db.replace("h1.bmp", "bathroom.jpg")
        .replace("h2.bmp", "bedroom.jpg")
        .replace("h3.bmp", "brick_house.jpg");
    folder.Write("DataBase/Kantavo_eng.xml", db);
    NewWindow();
    dlg->show();
    OpenFirstHouse();
    EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), 3);
    for (const char* name : {"bathroom.tbn", "bedroom.tbn", "brick_house.tbn"})
        EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("Samples/") + name))) << name;
    for (CCaptionTile* t : dlg->SampleTiles())
        EXPECT_TRUE(t->HasPicture()) << t->Caption1().toStdString();
    // The first house was opened from the photograph the server sent, with its mask.
    EXPECT_EQ(Logged("CMD_GET_SAMPLE name=\"bathroom.jpg\""), 1);
    EXPECT_TRUE(dlg->PaintView()->HasImage());
    EXPECT_EQ(QFileInfo(dlg->PaintView()->FilePath()).fileName(), QStringLiteral("bathroom.jpg"));
    EXPECT_FALSE(dlg->PaintView()->Mask().IsEmpty());
    // Present now: the next fill asks for nothing.
    dlg->OnImages();
    ClickRow(qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST)), 1);
    ClickRow(qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST)), 0);
    EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), 3);
}

TEST_F(ServiceWindowTest, AFailedThumbnailFetchLeavesTheFillEmptyAndTheNextFillTriesAgain) {
    // The server holds every thumbnail; the first one cannot be written here (a folder stands
    // in its place), so its fetch fails.
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(Dib(12, 9, 90), 90, jpeg).ok);
    for (const char* name : {"h1.tbn", "h2.tbn", "h3.tbn"})
        WriteAll(folder.File(QStringLiteral("ServerSamples/") + name), jpeg);
    ASSERT_TRUE(QDir().mkpath(folder.File("Samples/h1.tbn")));
    dlg.reset();
    QByteArray db = Database("House 1", ServerSettings());
    db.replace("h1.bmp", "h1.jpg").replace("h2.bmp", "h2.jpg").replace("h3.bmp", "h3.jpg");
    folder.Write("DataBase/Kantavo_eng.xml", db);
    NewWindow();
    dlg->show();
    dlg->OnTimer(0);
    dlg->OnImages();
    auto* categories = qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST));
    ClickRow(categories, 0);
    ASSERT_EQ(dlg->SampleTiles().size(), 3u);
    EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), 1);
    for (CCaptionTile* t : dlg->SampleTiles())
        EXPECT_FALSE(t->HasPicture());
    // Connected again and the thumbnail possible now: the next fill brings all three.
    ASSERT_TRUE(QDir().rmdir(folder.File("Samples/h1.tbn")));
    ASSERT_EQ(dlg->ConnectServer(), 1);
    ClickRow(categories, 3);
    ClickRow(categories, 0);
    EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), 4);
    for (CCaptionTile* t : dlg->SampleTiles())
        EXPECT_TRUE(t->HasPicture()) << t->Caption1().toStdString();
}

// Choosing the category of a failed fill again, its row already selected, fills it again and
// fetches what is missing, however the failed fill was chosen: by a click whose release the
// failure's box took, with the keyboard, or by a whole click.
TEST_F(ServiceWindowTest, AFailedThumbnailFillIsTriedAgainWhenItsCategoryIsChosenAgain) {
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(Dib(12, 9, 90), 90, jpeg).ok);
    for (const char* name : {"h1.tbn", "h2.tbn", "h3.tbn"})
        WriteAll(folder.File(QStringLiteral("ServerSamples/") + name), jpeg);
    QByteArray db = Database("House 1", ServerSettings());
    db.replace("h1.bmp", "h1.jpg").replace("h2.bmp", "h2.jpg").replace("h3.bmp", "h3.jpg");
    folder.Write("DataBase/Kantavo_eng.xml", db);
    enum class Chosen { PressWithoutRelease, Keyboard, Click };
    const struct {
        const char* name;
        Chosen chosen;
    } cases[] = {{"a click whose release a box took", Chosen::PressWithoutRelease},
                 {"the keyboard", Chosen::Keyboard},
                 {"a whole click", Chosen::Click}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"h1.tbn", "h2.tbn", "h3.tbn"})
            QFile::remove(folder.File(QStringLiteral("Samples/") + name));
        // The first thumbnail cannot be written here (a folder stands in its place).
        ASSERT_TRUE(QDir().mkpath(folder.File("Samples/h1.tbn")));
        dlg.reset();
        NewWindow();
        dlg->show();
        dlg->OnTimer(0);
        dlg->OnImages();
        auto* categories = qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST));
        ASSERT_EQ(categories->currentRow(), -1);
        const int asked = Logged("CMD_GET_SAMPLE_THUMB");
        switch (c.chosen) {
        case Chosen::PressWithoutRelease:
            SendMouse(categories->viewport(), QEvent::MouseButtonPress,
                      categories->visualItemRect(categories->item(0)).center());
            break;
        case Chosen::Keyboard: {
            categories->setFocus();
            QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
            QApplication::sendEvent(categories, &home);
            break;
        }
        case Chosen::Click:
            ClickRow(categories, 0);
            break;
        }
        ASSERT_EQ(categories->currentRow(), 0);
        ASSERT_EQ(dlg->SampleTiles().size(), 3u);
        EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), asked + 1);
        for (CCaptionTile* t : dlg->SampleTiles())
            EXPECT_FALSE(t->HasPicture());

        // The thumbnail possible now: the same row clicked again brings all three.
        ASSERT_TRUE(QDir().rmdir(folder.File("Samples/h1.tbn")));
        ASSERT_EQ(dlg->ConnectServer(), 1);
        ClickRow(categories, 0);
        EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), asked + 4);
        for (CCaptionTile* t : dlg->SampleTiles())
            EXPECT_TRUE(t->HasPicture()) << t->Caption1().toStdString();
    }
}

namespace {
bool Checked(QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && b->isChecked();
}
} // namespace

// A sample that cannot be had leaves the window where it was: the samples stay in view with the
// images button pressed, whether the tile was double-clicked or chosen and the paint button
// pressed; the photograph open before stays in the paint view with its parts (or the view stays
// empty), and the user is told why, except after a cancel of the user's own.
TEST_F(ServiceWindowTest, ASampleThatCannotBeHadLeavesTheWindowWhereItWasAndSaysWhy) {
    QByteArray photo;
    ASSERT_TRUE(EncodeJpeg(Photograph(), 90, photo).ok);
    enum class Server { Down, WithoutSample, PhotoOnly, CutsTheFile, Whole };
    struct Case {
        const char* name;
        Server server;
        bool openFirst; // a photograph is open in the paint view before
        bool cancel;    // the user cancels the transfer
        bool damaged;   // the sample is here, with its mask, but its photograph is not a JPEG
        QString box;    // the message, empty for none; "*" for the client's own
    } cases[] = {
        {"no server", Server::Down, true, false, false, QStringLiteral("IDS_NO_SERVER")},
        {"no server, nothing open", Server::Down, false, false, false, QStringLiteral("IDS_NO_SERVER")},
        {"the server has no such sample", Server::WithoutSample, true, false, false,
         QStringLiteral("IDS_RECEIVE_FAILED")},
        {"the server has no mask for it", Server::PhotoOnly, true, false, false,
         QStringLiteral("IDS_RECEIVE_FAILED")},
        {"the server cuts the file", Server::CutsTheFile, true, false, false, QStringLiteral("*")},
        {"cancelled", Server::Whole, true, true, false, QString()},
        {"cancelled, nothing open", Server::Whole, false, true, false, QString()},
        {"damaged photograph", Server::Whole, true, false, true, QString()},
    };
    // Every case twice: the tile double-clicked, then the tile chosen and the paint button pressed.
    const size_t count = std::size(cases);
    for (size_t i = 0; i < 2 * count; ++i) {
        const Case& c = cases[i % count];
        const bool paintButton = i >= count;
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(paintButton ? "the paint button" : "a double-click");
        dlg.reset();
        server->SetFault(devserver::Fault::None);
        QDir(folder.File("ServerSamples")).removeRecursively();
        QFile::remove(folder.File("Samples/away.jpg"));
        QFile::remove(folder.File("Samples/away.msk"));
        if (c.server != Server::WithoutSample) {
            WriteAll(folder.File("ServerSamples/away.jpg"), photo);
            if (c.server != Server::PhotoOnly)
                WriteAll(folder.File("ServerSamples/away.msk"), Mask().ToBmp());
        }
        if (c.damaged) {
            WriteAll(folder.File("Samples/away.jpg"), "not a JPEG");
            ASSERT_TRUE(Mask().SaveBmp(folder.File("Samples/away.msk")));
        }
        QByteArray db = Database("House 1", ServerSettings());
        folder.Write("DataBase/Kantavo_eng.xml", db.replace("h2.bmp", "away.jpg"));
        dlg = std::make_unique<CMainDlg>();
        dlg->show();
        if (c.openFirst) {
            OpenFirstHouse();
            dlg->OnImages();
        } else {
            dlg->OnTimer(0);
            dlg->resize(1400, 900);
            dlg->OnImages();
            ClickRow(qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST)), 0);
        }
        ASSERT_EQ(dlg->ViewMode(), 0);
        const int partsBefore = ListCount(Item(IDC_PART_LIST));
        const int selectedBefore = dlg->SelectedImageIndex();
        if (c.server == Server::Down) {
            dlg->Server().Disconnect();
            server->Stop();
        }
        if (c.server == Server::CutsTheFile) {
            // A fault belongs to the connection made after it is set.
            server->SetFault(devserver::Fault::DropFile, service::CMD_GET_SAMPLE, 10);
            ASSERT_EQ(dlg->Server().Reconnect(), 0);
        }
        if (c.cancel)
            dlg->Server().Progress().eventPump = [this](bool) { dlg->Server().Progress().Cancel(); };
        rec.boxes.clear();
        rec.notices.clear();

        OpenTile(dlg->SampleTiles()[1], paintButton);

        EXPECT_EQ(dlg->ViewMode(), 0);
        EXPECT_TRUE(Shown(IDC_SAMPLE_STRIP));
        EXPECT_FALSE(Shown(IDC_PAINT_VIEW));
        EXPECT_TRUE(Checked(Item(IDC_IMAGES)));
        EXPECT_FALSE(Checked(Item(IDC_PAINT)));
        EXPECT_EQ(dlg->SelectedImageIndex(), selectedBefore);
        EXPECT_EQ(dlg->PaintView()->HasImage(), c.openFirst);
        if (c.openFirst) {
            EXPECT_EQ(QFileInfo(dlg->PaintView()->FilePath()).fileName(), QStringLiteral("h1.bmp"));
            EXPECT_FALSE(dlg->PaintView()->Mask().IsEmpty());
            EXPECT_EQ(ListCount(Item(IDC_PART_LIST)), partsBefore);
        }
        // Nothing of the sample is left to be taken for a whole one.
        if (!c.damaged) {
            EXPECT_FALSE(QFileInfo::exists(folder.File("Samples/away.jpg")));
        }
        if (c.damaged) {
            EXPECT_TRUE(rec.boxes.empty());
            EXPECT_EQ(rec.notices.size(), 1) << rec.notices.join(QLatin1Char('|')).toStdString();
        } else if (c.box.isEmpty()) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            if (c.box != QStringLiteral("*")) {
                EXPECT_EQ(rec.boxes[0].text, c.box);
            }
            EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        }
        if (c.server == Server::Down) {
            ASSERT_TRUE(server->Start());
        }
    }
}

// An own photograph that is not here is not opened: the own images stay, and the user is told
// that the order is still being masked, or which file is missing.
TEST_F(ServiceWindowTest, AnOwnPhotographThatIsNotHereLeavesTheOwnImagesAndSaysWhy) {
    dlg->OnTimer(0);
    WriteOrders({Order(1001, 0), Order(1002, 1)});
    dlg->UpdateOwnImages();
    dlg->OnOwnImages();
    ASSERT_EQ(dlg->OwnTiles().size(), 2u);
    const struct {
        int tile;
        QString box;
    } cases[] = {
        {0, QStringLiteral("IDS_IMAGE_NOT_READY")},
        {1, QStringLiteral("IDS_FILE_ERROR\n") + QDir::toNativeSeparators(folder.File("Download/1002.jpg"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        rec.boxes.clear();
        dlg->OwnStrip()->SetSelectedIndex(c.tile);
        dlg->OnPaintButton();
        EXPECT_EQ(dlg->ViewMode(), 1);
        EXPECT_TRUE(Checked(Item(IDC_IMAGES)));
        EXPECT_FALSE(Checked(Item(IDC_PAINT)));
        EXPECT_FALSE(dlg->PaintView()->HasImage());
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, c.box);
    }
}

// A sample whose photograph came without its mask is asked for again the next time, and so is
// one whose photograph is here without a mask (a fetch ended between the two).
TEST_F(ServiceWindowTest, ASampleWithoutItsMaskIsFetchedAgainWhenItIsOpened) {
    QByteArray photo;
    ASSERT_TRUE(EncodeJpeg(Photograph(), 90, photo).ok);
    WriteAll(folder.File("ServerSamples/away.jpg"), photo);
    dlg.reset();
    QByteArray db = Database("House 1", ServerSettings());
    folder.Write("DataBase/Kantavo_eng.xml", db.replace("h2.bmp", "away.jpg"));
    dlg = std::make_unique<CMainDlg>();
    dlg->show();
    OpenFirstHouse();
    const auto open = [this] {
        dlg->OnImages();
        rec.boxes.clear();
        DoubleClick(dlg->SampleTiles()[1], QPoint(20, 20));
        QApplication::processEvents();
    };
    open();
    EXPECT_EQ(Logged("CMD_GET_SAMPLE name=\"away.jpg\""), 1);
    EXPECT_EQ(dlg->ViewMode(), 0);
    ASSERT_EQ(rec.boxes.size(), 1u);

    // The server has the mask now: the next opening fetches the sample whole and paints it by parts.
    WriteAll(folder.File("ServerSamples/away.msk"), Mask().ToBmp());
    open();
    EXPECT_EQ(Logged("CMD_GET_SAMPLE name=\"away.jpg\""), 2);
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_EQ(QFileInfo(dlg->PaintView()->FilePath()).fileName(), QStringLiteral("away.jpg"));
    EXPECT_FALSE(dlg->PaintView()->Mask().IsEmpty());
    EXPECT_EQ(ListCount(Item(IDC_PART_LIST)), 3);
    EXPECT_TRUE(rec.boxes.empty());

    // Its mask lost here: fetched again, not opened without parts.
    ASSERT_TRUE(QFile::remove(folder.File("Samples/away.msk")));
    open();
    EXPECT_EQ(Logged("CMD_GET_SAMPLE name=\"away.jpg\""), 3);
    EXPECT_EQ(dlg->ViewMode(), 2);
    EXPECT_FALSE(dlg->PaintView()->Mask().IsEmpty());
    // Whole on disk: opened without asking.
    open();
    EXPECT_EQ(Logged("CMD_GET_SAMPLE name=\"away.jpg\""), 3);
    EXPECT_EQ(dlg->ViewMode(), 2);
}

TEST_F(ServiceWindowTest, AServerRestartedWhileTheWindowWasIdleIsNoticedWithoutAWord) {
    dlg->OnTimer(0);
    // The server goes away and comes back; the window's socket is left half-closed.
    ASSERT_TRUE(server->DropClient());
    dlg->OnImages();
    dlg->OnOwnImages();
    EXPECT_FALSE(PriceText().isEmpty());
    EXPECT_EQ(server->Connections(), 2);
    EXPECT_EQ(Logged("CMD_GET_PRICES"), 1);
    EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text.toStdString();
}

TEST_F(ServiceWindowTest, AServiceGoneForGoodIsToldOnceByItsCauseWhenTheOwnImagesOpen) {
    WriteOrders({Order(1001, 0), Order(1002, 0)});
    dlg->OnTimer(0);
    dlg->UpdateOwnImages();
    server->Stop();
    dlg->OnImages();
    dlg->OnOwnImages();
    // One message for the click: the second order and the prices do not ask again.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_SERVICE_REFUSED"));
    EXPECT_EQ(rec.boxes[0].flags & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_TRUE(PriceText().isEmpty());
    EXPECT_EQ(dlg->OwnTiles()[0]->Caption2(), QStringLiteral("IDS_UNDER_MASKING"));
}

TEST_F(ServiceWindowTest, ATricklingServerHoldsTheThumbnailsAndThePricesOnlyUntilTheirLimits) {
    // The server holds the thumbnails this folder lacks, and sends what it is asked for a byte
    // every 300 ms: whole only after minutes.
    QByteArray jpeg;
    ASSERT_TRUE(EncodeJpeg(Dib(12, 9, 90), 90, jpeg).ok);
    for (const char* name : {"h1.tbn", "h2.tbn", "h3.tbn"})
        WriteAll(folder.File(QStringLiteral("ServerSamples/") + name), jpeg);
    dlg.reset();
    server->Stop();
    devserver::Options opt;
    opt.samplesDir = folder.File("ServerSamples");
    opt.stateDir = serverState.path();
    opt.trickleMs = 300;
    server = std::make_unique<devserver::DevServer>(opt);
    ASSERT_TRUE(server->Start());
    QByteArray db = Database("House 1", ServerSettings());
    db.replace("h1.bmp", "h1.jpg").replace("h2.bmp", "h2.jpg").replace("h3.bmp", "h3.jpg");
    folder.Write("DataBase/Kantavo_eng.xml", db);
    dlg = std::make_unique<CMainDlg>();
    dlg->show();
    // Short limits in place of the program's 30 s and 10 s.
    constexpr int kLimitMs = 2000, kMarginMs = 5000;
    dlg->Server().Socket().replyLimitMs = kLimitMs;
    dlg->Server().Socket().fileIdleTimeoutMs = kLimitMs;
    dlg->OnTimer(0);
    ASSERT_TRUE(dlg->Server().IsConnected());
    // The window's events go on being handled while it waits.
    int pumps = 0;
    const auto windowPump = dlg->Server().Progress().eventPump;
    dlg->Server().Progress().eventPump = [&](bool all) {
        ++pumps;
        if (windowPump) windowPump(all);
    };
    const struct {
        const char* name;
        int command;
        std::function<void()> action;
    } cases[] = {
        {"the sample thumbnails of a category", service::CMD_GET_SAMPLE_THUMB,
         [&] {
             dlg->OnImages();
             ClickRow(qobject_cast<QListWidget*>(Item(IDC_CATEGORY_LIST)), 0);
         }},
        {"the prices of the own images", service::CMD_GET_PRICES, [&] { dlg->OnOwnImages(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.boxes.clear();
        pumps = 0;
        // A new connection whose replies to the command trickle.
        server->SetFault(devserver::Fault::Trickle, c.command);
        ASSERT_EQ(dlg->Server().Reconnect(), 0);
        QElapsedTimer timer;
        timer.start();
        c.action();
        const qint64 spent = timer.elapsed();
        EXPECT_GE(spent, kLimitMs - 10);
        EXPECT_LT(spent, 2 * kLimitMs + kMarginMs);
        EXPECT_GT(pumps, 0);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, QStringLiteral("IDS_SERVICE_TIMEOUT"));
    }
    // One thumbnail was asked for: the rest of the fill did not wait on the server again.
    EXPECT_EQ(Logged("CMD_GET_SAMPLE_THUMB"), 1);
    for (CCaptionTile* t : dlg->SampleTiles())
        EXPECT_FALSE(t->HasPicture());
    EXPECT_TRUE(PriceText().isEmpty());
}

// Asked by the updater through the single-instance channel, the window ends as its close box
// would, with a dialog of the user's still open over it: the dialog goes as if cancelled, the
// window ends, a box that would open on the way out does not wait, and nothing is asked.
TEST_F(ServiceWindowTest, AskedToEndByTheUpdaterTheWindowEndsWithADialogOpen) {
    SingleInstanceGuard guard(QStringLiteral("PintavoWindowEnd-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_FALSE(guard.AnotherIsRunning());
    QObject::connect(&guard, &SingleInstanceGuard::endRequested, dlg.get(), &CMainDlg::EndWithoutQuestions);
    int inner = -2, later = -2;
    bool timedOut = false;
    QTimer::singleShot(0, dlg.get(), [&] {
        QDialog open(dlg.get());
        QTimer::singleShot(0, &open, [&guard] {
            auto* updater = new QLocalSocket(&guard);
            updater->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            updater->connectToServer(guard.ServerName());
            updater->write("quit\n");
        });
        inner = open.exec();
        QDialog next(dlg.get());
        later = next.exec();
    });
    // A generous bound, so that a window that never ends fails instead of hanging.
    QTimer::singleShot(30000, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    const int outer = dlg->exec();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(outer, QDialog::Rejected);
    EXPECT_EQ(inner, QDialog::Rejected);
    EXPECT_EQ(later, QDialog::Rejected);
    EXPECT_TRUE(dlg->isHidden());
    EXPECT_TRUE(rec.boxes.empty());
}

// At start the temporary files of writers a killed run left go from the program folder and the
// folders it writes in, each project's included; the user's files and other folders stay, also
// the user's copies whose names look like a writer's.
TEST(RemoveLeftoversOfKilledRuns, ThePlacesTheProgramWritesIn) {
    ScopedProgramFolder folder;
    const QStringList leftovers = {".pintavo-Ab3dE9.tmp",
                                   ".arkeva-Qw3rTy.tmp",
                                   "Download/.pintavo-DNBdKu.tmp",
                                   "UpdateFiles/.pintavo-000000.tmp",
                                   "Upload/.pintavo-zzzzzz.tmp",
                                   "DataBase/.pintavo-OhIBIt.tmp",
                                   "Help/.pintavo-x1y2z3.tmp",
                                   "Samples/.pintavo-AbCdEf.tmp",
                                   "Projects/.pintavo-QwErTy.tmp",
                                   "Projects/7/.pintavo-aSdFgH.tmp",
                                   "Projects/12/.pintavo-123456.tmp"};
    const QStringList kept = {"Plans.xml",
                              "Plans.xml.MyCopy",
                              "Plans.xml.KIlVTJ",
                              "Plans.xml.backup",
                              "wdata.dat.DNBdKu",
                              "Download/12.jpg",
                              "Download/.12.jpg.DNBdKu",
                              "DataBase/.Kantavo_eng.xml.OhIBIt",
                              "Projects/7/wdata.dat",
                              "Projects/7/Images.xml.aSdFgH",
                              "Projects/old/.pintavo-Ab3dE9.tmp",
                              "Other/.pintavo-Ab3dE9.tmp",
                              "Help/pages/.pintavo-Ab3dE9.tmp"};
    for (const QString& f : leftovers + kept)
        folder.Write(f, "x");
    EXPECT_EQ(RemoveLeftoversOfKilledRuns(folder.Path()), int(leftovers.size()));
    for (const QString& f : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.File(f))) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFileInfo::exists(folder.File(f))) << f.toStdString();
}

TEST(StartPendingInstall, AnUnfinishedInstallStartsRefrenoInsteadOfTheProgram) {
    ScopedProgramFolder folder;
    std::vector<std::pair<QString, QStringList>> launched;
    auto launcher = [&](const QString& program, const QStringList& arguments) {
        launched.emplace_back(program, arguments);
        return true;
    };
    EXPECT_FALSE(StartPendingInstall(folder.Path(), launcher));
    EXPECT_TRUE(launched.empty());
    folder.Write(QString::fromLatin1(update::kJournalName.data(), int(update::kJournalName.size())), "x");
    EXPECT_TRUE(StartPendingInstall(folder.Path(), launcher));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].first, folder.File("Refreno"));
    EXPECT_EQ(launched[0].second, QStringList{QFileInfo(QCoreApplication::applicationFilePath()).fileName()});
}

} // namespace
