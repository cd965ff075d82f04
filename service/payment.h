#pragma once
// Online payment of an order wizard run: the bank choice, the payment page in the embedded
// browser, and the orders reported paid.
//
// The payment site's address is the build setting PINTAVO_PAYMENT_URL, which the setting
// "PaymentAddress" overrides (tests point it at their own server). Plain http is accepted only
// for a loopback host; any other host must be https. The payment counts only when the page
// that asks to close ("app:ok") has exactly the success page's scheme, host, port and path.
#include "service/core/orderrecords.h"

#include <QDialog>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <vector>

namespace service {
class CServerClient;
}
class CMyHtmlCtrl;

// Page 6's payment methods.
enum PaymentMethod : int32_t { kPayBank = 0, kPayCard = 1, kPayInvoice = 2 };

// The payment site's base address (scheme, host, port), or an invalid URL when the configured
// one is not acceptable (not http/https, plain http to a host that is not loopback).
QUrl PaymentBaseUrl();
// The same checks for a given address.
QUrl CheckedPaymentBaseUrl(const QString& address);
// The payment page for a method and bank: "<base>/v2/nordea.php?s=80.00&v=123453&lan=11".
// Empty for any other method or bank, or when the base is not acceptable.
QString PaymentPageAddress(const QUrl& base, int method, int bank, float amount, const QString& reference,
                           int language);
// The success page of the base: "<base>/v2/success.php".
QUrl PaymentSuccessUrl(const QUrl& base);
// True only when `address` has the success page's scheme, host, port and path; its query and
// fragment do not count.
bool IsPaymentSuccessAddress(const QString& address, const QUrl& base);

// The bank choice: four banks, fixed captions, Nordea preselected.
class CBankChoiceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBankChoiceDlg(QWidget* parent = nullptr);
    int bank = 0; // 0 Nordea, 1 Sampo, 2 Osuuspankki, 3 Sp/Pop

    int exec() override;
    void accept() override;
};

// The payment page in the browser. The caller sets the fields, runs it; IDOK (Accepted) means
// paid. OK is hidden and not default, so Enter in a bank's form does not end the dialog.
class CPaymentDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPaymentDlg(QWidget* parent = nullptr);
    ~CPaymentDlg() override;

    int32_t method = kPayBank;
    int32_t bank = 0;
    float amount = 0;
    QString reference;

    int exec() override;
    // "app:ok": paid only on the success page, otherwise ends as cancelled.
    void OnOK();
    // The Cancel button or Esc: at once on a page whose address holds "POHJA", otherwise
    // after the user agrees.
    void OnCancel();

    CMyHtmlCtrl* Browser() const { return m_browser; }
    // The address the dialog opened (empty when none could be made).
    QString StartAddress() const { return m_start; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    void OnInitDialog();
    CMyHtmlCtrl* m_browser = nullptr;
    QString m_start;
};

// One order of the run for the payment.
struct PaymentOrder {
    int32_t jobNumber = -1;
    QString payCode; // not empty: already paid with a code
};

struct PaymentRun {
    int32_t method = kPayBank;
    float total = 0; // page 6's total, in the currency of the service prices
    float paymentFactor = 1;
    QString reference;
    std::vector<PaymentOrder> orders;
    // The run's sent records; the payment sets their paid flags.
    std::vector<ImageStatusRecord>* records = nullptr;
    // Writes the records to the order record file (the wizard's SaveImageStatus).
    std::function<void()> saveImageStatus;
    // Asks the main window for the server (WM_QUERY_SERVER); may be empty.
    std::function<void()> queryServer;
    // Runs the payment dialog; empty: CPaymentDlg::exec. Tests answer it.
    std::function<int(CPaymentDlg& dialog)> runDialog;
};

// Pays the run through the bank (-1: card). 1 when paid: every record of the run's jobs is
// marked paid, each order without a pay code is reported (SendOrderPaid, method 0), and the
// records are saved. 0 when not paid; nothing changes then.
int PayOnline(QWidget* parent, service::CServerClient& client, PaymentRun& run, int bank);

// Reports a job paid (1 by pay code, 0 online). False, after a message, when the command could
// not be sent.
bool SendOrderPaid(service::CServerClient& client, int32_t job, int32_t method);
