// The order wizard's sending: page 4's send button takes the order of pages 1 to 3 and sends it
// over the service client; the order joins the run's list once the server gave it a job number.
// Page 6's online payment of the run goes through the sheet as well.
#include "platform/messages.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/waitcursor.h"
#include "service/core/ordersend.h"
#include "service/core/protocol.h"
#include "service/cropviewer.h"
#include "service/payment.h"
#include "service/sendpage3.h"
#include "service/sendpage4.h"
#include "service/sendsheet.h"
#include "service/wizardoutput.h"

void CSendPropertySheet::LoadImageStatus() {
    std::vector<ImageStatusRecord> records;
    ReadOrderRecords(ProgramPath(QStringLiteral("wdata.dat")), records);
    m_sentRecords.clear();
    for (ImageStatusRecord& r : records)
        m_sentRecords.push_back(std::make_unique<ImageStatusRecord>(std::move(r)));
}

bool CSendPropertySheet::SaveImageStatus() {
    std::vector<ImageStatusRecord> records;
    records.reserve(m_sentRecords.size());
    for (const auto& r : m_sentRecords)
        records.push_back(*r);
    return SaveOrderRecords(ProgramPath(QStringLiteral("wdata.dat")), records);
}

void CSendPropertySheet::SendOrder() {
    CCropViewer* viewer = m_page3->Viewer();
    if (!viewer || !viewer->HasImage()) {
        ProgramMessageBox(NoPhotographText(), MB_ICONEXCLAMATION);
        return;
    }
    SetDlgItemText(m_page4, CSendPropertyPage4::IDC_STATUS, LookupString("IDS_SENDING_IMAGE"));
    ShowButton(kBack, false);
    ShowButton(kNext, false);
    WaitCursor wait;

    // Taken from the pages now, but kept out of the list until the server has given it a job.
    AddOrder();
    std::unique_ptr<COrderData> order = std::move(m_orders.back());
    m_orders.pop_back();

    service::OrderSendInput input;
    input.street = order->street;
    input.postalCode = order->postalCode;
    input.city = order->city;
    input.email = order->email;
    input.country = order->country;
    input.productCode = ProductCode(order->kind);
    input.payCode = order->payCode;
    input.payCodeAccepted = m_page3->IsPayCodeAccepted(order->payCode);

    service::OrderSendResult result;
    if (!m_client) {
        ProgramMessageBox(LookupString("IDS_NO_SERVER"), MB_ICONEXCLAMATION);
        result.status = service::OrderSendStatus::NoConnection;
    } else {
        std::vector<ImageStatusRecord> records;
        service::OrderSendHooks hooks;
        service::CServerClient* client = m_client;
        hooks.orderPaid = [client](int32_t job, int32_t method) { SendOrderPaid(*client, job, method); };
        QWidget* mainWindow = m_mainWindow;
        hooks.ownImagesChanged = [mainWindow] {
            if (mainWindow) SendAppMessage(mainWindow, WM_OWN_IMAGES_CHANGED);
        };
        result = service::SendOrderToService(*m_client, input, order->image,
                                             GetSettingInt(QStringLiteral("ShopId"), service::kNoShopId),
                                             m_paymentReference, records, hooks);
        // Only a sent order leaves the list the file now holds: a send refused before the file was
        // read leaves none, and the payment writes this list back.
        if (result.status == service::OrderSendStatus::Sent) {
            m_sentRecords.clear();
            for (ImageStatusRecord& r : records)
                m_sentRecords.push_back(std::make_unique<ImageStatusRecord>(std::move(r)));
        }
    }

    if (result.status == service::OrderSendStatus::Sent) {
        order->jobNumber = result.job;
        // A code the server would not redeem pays nothing: page 6 charges the order.
        if (result.payCodeRefused) order->payCode.clear();
        m_orders.push_back(std::move(order));
        m_orders.back()->index = int32_t(m_orders.size());
        m_page3->ResetOrder();
        m_photoProblem.clear(); // the next order starts without a photograph
        PressButton(kNext);
    } else {
        // Ready to send again, or to go back and change the order.
        ShowButton(kBack, true);
        ShowButton(kNext, true);
    }
    SetDlgItemText(m_page4, CSendPropertyPage4::IDC_STATUS, LookupString("IDS_IMAGE_SENDING"));
}

int CSendPropertySheet::PayOnline(int method, float total, int bank) {
    if (WizardOutput().payOnline) return WizardOutput().payOnline(*this, bank);
    if (!Client()) return 0;
    std::vector<ImageStatusRecord> records;
    for (const auto& r : SentRecords())
        records.push_back(*r);
    PaymentRun run;
    run.method = method;
    run.total = total;
    run.paymentFactor = Prices() ? Prices()->paymentFactor : 1.0f;
    run.reference = PaymentReference();
    for (const auto& o : Orders())
        run.orders.push_back({o->jobNumber, o->payCode});
    run.records = &records;
    run.runDialog = WizardOutput().runPaymentDialog;
    run.saveImageStatus = [this, &records] {
        SentRecords().clear();
        for (const ImageStatusRecord& r : records)
            SentRecords().push_back(std::make_unique<ImageStatusRecord>(r));
        SaveImageStatus();
    };
    return ::PayOnline(this, *Client(), run, bank);
}
