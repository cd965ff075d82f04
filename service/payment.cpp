/*
 * Takes payment for orders through a web page shown in a dialog, then records the result.
 * PayOnline drives it: it copies the choices from a PaymentRun into a CPaymentDlg, runs it and,
 * only if it was accepted, marks the records, reports the orders to the server and saves. The
 * dialog reads the base address from the settings twice, once to build the page it opens and again
 * to judge the page it ends on. CBankChoiceDlg is a separate step whose result is the zero-based
 * index that picks a bank's path.
 */
#include "service/payment.h"

#include "platform/fonts.h"
#include "platform/report.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "ui/web/htmlctrl.h"

#include <QHostAddress>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#ifndef PINTAVO_PAYMENT_URL
// Used when the setting is missing or empty. A build may define its own value, which still has to
// pass CheckedPaymentBaseUrl; plain http passes here because the host is a loopback address.
#define PINTAVO_PAYMENT_URL "http://127.0.0.1:21080"
#endif

namespace {

// Indexed by the bank number, so the order must match kBankRadios: bank 2 is the third path here
// and radio button 1239 there.
const char* const kBankPaths[] = {"/v2/nordea.php", "/v2/sampo.php", "/v2/osuus.php", "/v2/sp-pop.php"};
const char* const kCardPath = "/v2/luotto.php";
const char* const kSuccessPath = "/v2/success.php";

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

// The bank choice's template: fixed Finnish captions, the logos beside the options.
constexpr int kBankWidth = 330, kBankHeight = 300;
const DlgItemTemplate kBankTemplate[] = {
    {281, CtlClass::Static, QRect(12, 12, 120, 48), nullptr},
    {1254, CtlClass::RadioButton, QRect(144, 24, 176, 24), "Nordea Solo -maksu"},
    {282, CtlClass::Static, QRect(12, 70, 120, 48), nullptr},
    {1238, CtlClass::RadioButton, QRect(144, 82, 176, 24), "Sampo"},
    {283, CtlClass::Static, QRect(12, 128, 120, 48), nullptr},
    {1239, CtlClass::RadioButton, QRect(144, 140, 176, 24), "Osuuspankki kultaraha"},
    {284, CtlClass::Static, QRect(12, 186, 120, 48), nullptr},
    {1240, CtlClass::RadioButton, QRect(144, 198, 176, 24), "Sp/Pop-maksu "},
    {1, CtlClass::DefPushButton, QRect(90, 256, 108, 28), "OK"},
    {2, CtlClass::PushButton, QRect(210, 256, 108, 28), "Peruuta"},
};
// The position in this array is the bank number; the ids themselves are not in sequence.
const int kBankRadios[] = {1254, 1238, 1239, 1240};

// The payment dialog's template: the browser fills it above the Cancel button; OK stays hidden.
constexpr int kPayWidth = 820, kPayHeight = 640;
const DlgItemTemplate kPayTemplate[] = {
    {1058, CtlClass::Static, QRect(0, 0, 820, 590), nullptr},
    {1, CtlClass::PushButton, QRect(580, 600, 108, 28), "OK"},
    {2, CtlClass::PushButton, QRect(700, 600, 108, 28), "Cancel"},
};

} // namespace

// Returns an empty QUrl for any address it refuses, which callers detect by the missing host. An
// accepted address is reduced to scheme, host and port, because the page paths are set on it
// later.
QUrl CheckedPaymentBaseUrl(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        // Plain http carries the amount and the reference in the clear: only for a test server
        // on this machine.
        if (!IsLoopbackHost(url.host())) return QUrl();
    } else if (scheme != QLatin1String("https")) {
        return QUrl();
    }
    // A single "/" is tolerated, so an address typed with a trailing slash still works; a longer
    // path, a query or a fragment is refused.
    if (!(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return QUrl();
    QUrl base;
    base.setScheme(scheme);
    base.setHost(url.host());
    // port() is -1 when the address names none, and setPort(-1) leaves it unset.
    base.setPort(url.port());
    return base;
}

// Only an empty setting falls back to the default. One that is filled in but refused gives an
// empty QUrl, so a mistyped address does not silently lead to another server.
QUrl PaymentBaseUrl() {
    const QString address =
        GetSettingString(QStringLiteral("PaymentAddress"), QStringLiteral(PINTAVO_PAYMENT_URL));
    return CheckedPaymentBaseUrl(address.isEmpty() ? QStringLiteral(PINTAVO_PAYMENT_URL) : address);
}

// Gives an empty string when the base is unusable, the method is unknown or the bank is outside
// 0..3; the bank is ignored for card payments. For example, amount 12.5, reference "A=1" and
// language 2 give the query "s=12.50&v=A%3D1&lan=2".
QString PaymentPageAddress(const QUrl& base, int method, int bank, float amount, const QString& reference,
                           int language) {
    if (!base.isValid() || base.host().isEmpty()) return QString();
    const char* path = nullptr;
    if (method == kPayCard)
        path = kCardPath;
    else if (method == kPayBank && bank >= 0 && bank < 4)
        path = kBankPaths[bank];
    else
        return QString();
    QUrl url = base;
    url.setPath(QString::fromLatin1(path));
    // QString::number writes a point whatever the user's locale is.
    // Put together by concatenation: an encoded value such as "%3D" must never be taken for a
    // placeholder of QString::arg.
    const QString query = QStringLiteral("s=") + QString::number(amount, 'f', 2) + QStringLiteral("&v=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(reference)) + QStringLiteral("&lan=") +
                          QString::number(language);
    url.setQuery(query, QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QUrl PaymentSuccessUrl(const QUrl& base) {
    QUrl url = base;
    url.setPath(QString::fromLatin1(kSuccessPath));
    return url;
}

// The query and fragment are not compared, so the success page may carry parameters of its own.
// The path must match exactly, including its case.
bool IsPaymentSuccessAddress(const QString& address, const QUrl& base) {
    if (!base.isValid() || base.host().isEmpty()) return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QUrl success = PaymentSuccessUrl(base);
    // Lets an address that spells out the scheme's usual port equal one that omits it: https with
    // port 443 matches https with no port.
    const int defaultPort = success.scheme() == QLatin1String("https") ? 443 : 80;
    return url.scheme().compare(success.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(success.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort) == success.port(defaultPort) && url.userInfo().isEmpty() &&
           url.path(QUrl::FullyEncoded) == QLatin1String(kSuccessPath);
}

// --- bank choice ---

CBankChoiceDlg::CBankChoiceDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Verkkopankki"));
    setFixedSize(kBankWidth, kBankHeight);
    setFont(MakeFont(QStringLiteral("Arial"), 14));
    BuildDialogItems(this, kBankTemplate);
    // The ids 281 to 284 serve both as the logo controls' ids and as the numbers of their bitmaps.
    for (int id = 281; id <= 284; ++id)
        if (auto* logo = DlgItemAs<QLabel>(this, id)) logo->setPixmap(QPixmap(ResourcePath("bmp", id)));
    if (auto* ok = DlgItemAs<QAbstractButton>(this, 1))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto* c = DlgItemAs<QAbstractButton>(this, 2))
        connect(c, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Preselects the button for the current value of bank, so that must be set before the call.
int CBankChoiceDlg::exec() {
    for (int i = 0; i < 4; ++i)
        if (auto* r = DlgItemAs<QRadioButton>(this, kBankRadios[i])) r->setChecked(i == bank);
    return QDialog::exec();
}

// With no button checked, bank keeps its earlier value and the dialog still closes as accepted.
void CBankChoiceDlg::accept() {
    for (int i = 0; i < 4; ++i)
        if (auto* r = DlgItemAs<QRadioButton>(this, kBankRadios[i]); r && r->isChecked()) bank = i;
    QDialog::accept();
}

// --- payment dialog ---

CPaymentDlg::CPaymentDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(kPayWidth, kPayHeight);
    setFont(MakeFont(QStringLiteral("Arial"), 14));
    BuildDialogItems(this, kPayTemplate);
    // OK is hidden and nothing is a default button, so Enter in a bank's form stays in the form.
    if (auto* ok = DlgItemAs<QPushButton>(this, 1)) {
        ok->setDefault(false);
        ok->setAutoDefault(false);
        ok->hide();
    }
    if (auto* c = DlgItemAs<QPushButton>(this, 2)) {
        c->setDefault(false);
        c->setAutoDefault(false);
        connect(c, &QAbstractButton::clicked, this, &CPaymentDlg::OnCancel);
    }
    m_browser = new CMyHtmlCtrl(this);
}

CPaymentDlg::~CPaymentDlg() = default;

// Runs from exec and not from the constructor, because the page address depends on method, bank,
// amount and reference, which the caller fills in after constructing the dialog.
void CPaymentDlg::OnInitDialog() {
    setWindowTitle(LookupString("IDS_PAYMENT"));
    SetDlgItemText(this, 2, LookupString("IDS_CANCEL"));
    if (DlgItem(this, 1058)) m_browser->ReplacePlaceholder(1058, this);
    m_browser->show();
    m_start =
        PaymentPageAddress(PaymentBaseUrl(), method, bank, amount, reference, SelectedLanguageSetting());
    m_browser->Navigate(m_start);
}

int CPaymentDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CPaymentDlg::OnOK() {
    // Only the success page itself may close the dialog as paid; "app:ok" anywhere else
    // (or a success address tucked into another page's query) ends it as cancelled.
    if (IsPaymentSuccessAddress(m_browser->GetLocationURL(), PaymentBaseUrl()))
        done(QDialog::Accepted);
    else
        done(QDialog::Rejected);
}

// On a page whose address contains "POHJA" (matched with case) the dialog closes without asking.
// Anywhere else the user must confirm, and answering no leaves the payment page open.
void CPaymentDlg::OnCancel() {
    if (m_browser->GetLocationURL().contains(QLatin1String("POHJA"))) {
        done(QDialog::Rejected);
        return;
    }
    const QString caption = QStringLiteral(" ");
    if (ProgramMessageBox(LookupString("IDS_CANCEL_PAYMENT"), &caption, MB_YESNO) == IDYES)
        done(QDialog::Rejected);
}

// --- paying ---

bool SendOrderPaid(service::CServerClient& client, int32_t job, int32_t method) {
    // The server gets the command, then the job number, then the method; the chain stops at the
    // first send that fails.
    if (client.SendCommand(service::CMD_ORDER_PAID) && client.SendInt(job) && client.SendInt(method))
        return true;
    ProgramMessageBox(
        QStringLiteral("%1 %2 %3.").arg(client.FailureText(), LookupString("IDS_PAYMENT_FAILED")).arg(job),
        nullptr, MB_ICONEXCLAMATION);
    return false;
}

// Returns 1 when the payment was accepted and 0 otherwise; after a 0 no record has been changed
// and no order reported here.
int PayOnline(QWidget* parent, service::CServerClient& client, PaymentRun& run, int bank) {
    // Must come first: the method, amount and reference are read from run only after this call, so
    // whatever it updates there is used.
    if (run.queryServer) run.queryServer();
    CPaymentDlg dialog(parent);
    dialog.method = run.method;
    dialog.bank = run.method == kPayCard ? -1 : bank;
    // The factor scales the total before it is shown or sent: 0.5 and a total of 20 open the page
    // with "s=10.00".
    dialog.amount = run.paymentFactor * run.total;
    dialog.reference = run.reference;
    // A caller can supply runDialog to run the prepared dialog in its own way; its answer is
    // treated just like that of exec.
    const int answer = run.runDialog ? run.runDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return 0;
    for (const PaymentOrder& order : run.orders) {
        if (run.records)
            for (ImageStatusRecord& r : *run.records)
                if (r.jobNumber == order.jobNumber) r.paid = 1;
        // Orders paid with a code were reported when they were sent.
        if (order.payCode.isEmpty()) SendOrderPaid(client, order.jobNumber, 0);
    }
    // Saved once, after the loop, so all the paid marks are written together.
    if (run.saveImageStatus) run.saveImageStatus();
    return 1;
}
