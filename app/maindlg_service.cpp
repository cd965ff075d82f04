// The main window's side of the masking and update service: the connection at
// start, the restart through Refreno after a database download, the own images
// built from the order records, collecting finished photographs, the price text
// and the way to the order wizard.
#include "app/core/paintcore.h"
#include "app/maindlg.h"
#include "platform/atomicfile.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "service/core/orderrecords.h"
#include "service/core/serverclient.h"
#include "service/ownimagesctrl.h"
#include "service/sendsheet.h"
#include "ui/thumbnailtile.h"
#include "updater/core/updatemanifest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>

namespace {
QString Price(float value, const QString& currency) {
    return QString::number(double(value), 'f', 2) + QLatin1Char(' ') + currency;
}
QString Duration(int hours, int minutes) {
    return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes);
}
} // namespace

QString ServicePriceText(service::ServicePrices prices, const QLocale& locale) {
    service::UseCurrencySymbol(prices, locale);
    const QString currency = prices.currency;
    QString text = QStringLiteral("\n\n") + Duration(prices.normalHours, prices.normalMinutes);
    if (locale.language() == QLocale::Finnish) {
        for (float p : {prices.indoorPrice, prices.outdoorPrice, prices.outdoorPrice})
            text += QLatin1Char('\n') + Price(p, currency);
        text += QStringLiteral("\n\n") + Duration(prices.fastHours, prices.fastMinutes);
        for (int i = 0; i < 3; ++i)
            text += QLatin1Char('\n') + Price(prices.fastImagePrice, currency);
    } else {
        for (float p : {prices.economyPrice, prices.goodPrice, prices.highPrice})
            text += QLatin1Char('\n') + Price(p, currency);
        text += QStringLiteral("\n\n") + Duration(prices.fastHours, prices.fastMinutes);
        text += QLatin1Char('\n') + Price(prices.fastSurcharge, currency);
    }
    return text;
}

bool LaunchDetached(const QString& program, const QStringList& arguments) {
    // An argument list, never a command line: no shell sees the names.
    return QProcess::startDetached(program, arguments, GetProgramFolder());
}

QString ProgramFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

bool StartPendingInstall(const QString& programFolder,
                         const std::function<bool(const QString&, const QStringList&)>& launcher) {
    if (!update::PendingInstallJournal(programFolder.toStdString())) return false;
    // An install stopped half-way: Refreno puts the kept files back and installs again,
    // then starts this program anew.
    launcher(programFolder + QStringLiteral("/Refreno"), {ProgramFileName()});
    return true;
}

int RemoveLeftoversOfKilledRuns(const QString& programFolder) {
    const QDir root(programFolder);
    QStringList folders{root.path()};
    for (const char* f : {"Download", "UpdateFiles", "Upload", "DataBase", "Help", "Samples", "Projects"})
        folders << root.filePath(QString::fromLatin1(f));
    // Each project keeps its files in a folder named by its number.
    const QDir projects(root.filePath(QStringLiteral("Projects")));
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    for (const QString& name : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (number.match(name).hasMatch()) folders << projects.filePath(name);
    int removed = 0;
    for (const QString& folder : folders)
        removed += RemoveAtomicWriteLeftovers(folder);
    return removed;
}

void CMainDlg::CreateOwnImagesPanel() {
    // The own-images panel, hidden until the own-images view shows it, with the price list.
    // Its place is (12, 125)-(264, 546), but it starts below the browse buttons, which this
    // window's template makes taller than that top allows, so that they stay whole.
    int top = 125;
    if (QWidget* browse = Item(IDC_BROWSE_OWN)) top = std::max(top, browse->geometry().bottom() + 1 + 4);
    // Its right edge stays inside the left pane's frame, which this template draws at 262.
    int right = 264 - 1;
    if (QWidget* pane = Item(IDC_LEFT_PANEL)) right = std::min(right, pane->geometry().right() - 1);
    auto* panel = new COwnImagesCtrl;
    panel->Create(QRect(QPoint(12, top), QPoint(right, 546 - 1)), m_client, IDC_OWN_PANEL);
    m_ownPanel = panel;
}

QString CMainDlg::GetLocalHostName() {
    char name[129] = {};
    if (gethostname(name, 128) != 0) return QString();
    name[128] = '\0';
    return QString::fromLocal8Bit(name);
}

int CMainDlg::ConnectServer() {
    m_serverHost = m_db.ServerAddress();
    if (m_serverHost.isEmpty()) m_serverHost = GetLocalHostName();
    if (!m_server->Connect(m_db.ServerPort(), m_serverHost, this)) return 0;
    const int checked = m_server->CheckUpdates();
    if (checked == 1) return 1;
    // The check failed or was refused: the connection may be broken or mid-reply, so
    // it is made again, without a second check.
    return m_server->Reconnect() == 0 ? 1 : 0;
}

intptr_t CMainDlg::OnDatabaseUpdated(intptr_t, intptr_t) {
    ProgramMessageBox(LookupString("IDS_SW_STARTUP"), MB_ICONEXCLAMATION);
    const QString refreno = ProgramPath(QStringLiteral("Refreno"));
    const QStringList arguments{ProgramFileName()};
    // The window ends first; Refreno waits until this program has gone.
    accept();
    if (m_launcher) m_launcher(refreno, arguments);
    return 0;
}

intptr_t CMainDlg::OnSendWizardOpened(intptr_t, intptr_t) {
    return 0;
}

void CMainDlg::LoadOwnImageList() {
    ClearImageEntries();
    std::vector<ImageStatusRecord> records;
    ReadOrderRecords(ProgramPath(QStringLiteral("wdata.dat")), records);
    int id = 0;
    for (const ImageStatusRecord& r : records) {
        CImageEntry entry;
        entry.path = ProgramPath(QStringLiteral("Download/%1.jpg").arg(r.jobNumber));
        entry.id = ++id;
        m_db.AddImageEntry(entry);
    }
}

intptr_t CMainDlg::OnOwnImagesChanged(intptr_t, intptr_t) {
    UpdateOwnImages();
    return 0;
}

intptr_t CMainDlg::OnSendOwnImage(intptr_t, intptr_t) {
    // A connection the server ended while the window was idle (a restart) is made again without
    // a word, as for any other request; the user is asked only when there is none to be had.
    if (m_server->ResumeConnection()) {
        RunSendWizard();
        return 0;
    }
    const QString blank = QStringLiteral(" ");
    if (ProgramMessageBox(LookupString("IDS_MAKE_CONNECTION"), &blank, MB_YESNO) != IDYES) return 0;
    if (ConnectServer()) {
        ShowServicePrices();
        RunSendWizard();
    } else {
        ProgramMessageBox(m_server->FailureText(), MB_ICONEXCLAMATION);
    }
    return 0;
}

void CMainDlg::RunSendWizard() {
    if (m_sendWizardRunner) {
        m_sendWizardRunner();
        return;
    }
    // The payment page prices the run's orders with the prices fetched when the own images
    // opened or the connection was made; the server is not asked again.
    service::ServicePrices prices;
    if (m_prices) {
        prices = *m_prices;
        service::UseCurrencySymbol(prices, m_userLocale);
    }
    {
        CSendPropertySheet sheet(this, m_server.get(), m_prices ? &prices : nullptr);
        sheet.exec();
    }
    // The run's photographs went with the sheet, but the heap would keep their pages (hundreds
    // of megabytes for a camera's photograph) for as long as the program runs.
    CPaintCore::ReturnFreedMemory();
}

void CMainDlg::ShowServicePrices() {
    service::ServicePrices prices;
    if (!m_server->GetPrices(prices, m_userLocale)) return;
    m_prices = std::make_unique<service::ServicePrices>(prices);
    if (auto* panel = qobject_cast<COwnImagesCtrl*>(m_ownPanel))
        panel->SetPriceText(ServicePriceText(prices, m_userLocale));
}

void CMainDlg::OnMenuSendOwnImage() {
    OnOwnImages();
    OnImages();
    // The panel's send button does the rest (it reaches OnSendOwnImage).
    if (auto* send = DlgItemAs<QAbstractButton>(m_ownPanel, ID_SEND_OWN_IMAGE)) send->click();
}

intptr_t CMainDlg::OnOrderTypeChanged(intptr_t job, intptr_t productCode) {
    return m_server->ChangeOrderType(int32_t(job), int32_t(productCode));
}

intptr_t CMainDlg::OnFetchImage(intptr_t job, intptr_t orderDate) {
    const auto* date = reinterpret_cast<const double*>(orderDate);
    if (!date) return 0;
    return m_server->FetchImage(int32_t(job), OleDateToDateTime(*date));
}

bool CMainDlg::FetchPendingImages() {
    // The orders to fetch are taken from the tiles before the first one: a message handled
    // while a fetch waits may make the strip again.
    std::vector<std::pair<int32_t, double>> pending;
    for (const CCaptionTile* t : m_ownTiles)
        if (t->OwnImage() == 1 && t->Received() == 0) pending.emplace_back(t->JobNumber(), t->OrderDate());
    for (const auto& [job, date] : pending) {
        // After a failure the next image would meet the same fault (a folder that cannot be
        // written, a service that cannot be reached): one message, and no time lost on the rest.
        if (m_server->FetchImage(job, OleDateToDateTime(date)) == 0 && m_server->Failed())
            return !m_server->ConnectFailed();
    }
    return true;
}

intptr_t CMainDlg::OnFetchOwnImage(intptr_t, intptr_t job) {
    for (const CCaptionTile* t : m_ownTiles) {
        if (t->OwnImage() != 1 || t->JobNumber() != job) continue;
        const double date = t->OrderDate();
        return m_server->FetchImage(int32_t(job), OleDateToDateTime(date));
    }
    return 0;
}
