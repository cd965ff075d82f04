#include "service/core/serverclient.h"

#include "platform/atomicfile.h"
#include "platform/dib.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/textencoding.h"
#include "service/core/orderrecords.h"
#include "updater/core/updatemanifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace service {

namespace {

// On a slow link the progress is reported at least this often (a full piece is reported at once).
constexpr int64_t kProgressReportMs = 200;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PutInt(char* out, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    out[0] = char(u & 0xFF);
    out[1] = char((u >> 8) & 0xFF);
    out[2] = char((u >> 16) & 0xFF);
    out[3] = char((u >> 24) & 0xFF);
}

int32_t GetInt(const unsigned char* in) {
    return static_cast<int32_t>(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                                uint32_t(in[3]) << 24);
}

// The cause of a failure of the socket. An end or a reset of the connection inside a download
// cuts the download off.
ServiceFailure FailureOf(SocketError error, bool inDownload) {
    switch (error) {
    case SocketError::TimedOut:
        return ServiceFailure::TimedOut;
    case SocketError::Closed:
        return inDownload ? ServiceFailure::CutDownload : ServiceFailure::Closed;
    case SocketError::Reset:
        return inDownload ? ServiceFailure::CutDownload : ServiceFailure::Reset;
    case SocketError::Refused:
        return ServiceFailure::Refused;
    case SocketError::Unreachable:
        return ServiceFailure::Unreachable;
    case SocketError::Interrupted:
        return ServiceFailure::Cancelled;
    default:
        return ServiceFailure::Other;
    }
}

// Line 0 of the progress dialog while a file comes: its name and size.
QString FileLine(const QString& name, int32_t size) {
    return QStringLiteral("%1: %2 %3").arg(name).arg(size).arg(LookupString("IDS_BYTES"));
}

// Replaces a final ".jpg" of any case by `extension`; a name without it gets the extension added.
QString ReplaceJpg(const QString& name, const QString& extension) {
    if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return name.left(name.size() - 4) + extension;
    return name + extension;
}

struct CurrencyRow {
    const char* iso;
    const char* english;
    int digits;
};
// The currencies of the markets the program is sold in, with their ISO 4217 minor units.
const CurrencyRow kCurrencies[] = {
    {"EUR", "Euro", 2},
    {"SEK", "Swedish Krona", 2},
    {"PLN", "Polish Zloty", 2},
    {"HUF", "Hungarian Forint", 2},
    {"RUB", "Russian Ruble", 2},
    {"CNY", "Chinese Yuan", 2},
    {"GBP", "British Pound", 2},
    {"USD", "US Dollar", 2},
    {"NOK", "Norwegian Krone", 2},
    {"DKK", "Danish Krone", 2},
};

} // namespace

void UseCurrencySymbol(ServicePrices& prices, const QLocale& locale) {
    if (prices.currency == QLatin1String("Euro")) {
        prices.currency = QStringLiteral("\u20AC");
        prices.currencyDecimals = 2;
    } else {
        prices.currency = locale.currencySymbol(QLocale::CurrencySymbol).left(12);
    }
}

CurrencyInfo CurrencyForLocale(const QLocale& locale) {
    CurrencyInfo info;
    const QString iso = locale.currencySymbol(QLocale::CurrencyIsoCode);
    for (const CurrencyRow& row : kCurrencies) {
        if (iso == QLatin1String(row.iso)) {
            info.englishName = QString::fromLatin1(row.english);
            info.digits = row.digits;
            return info;
        }
    }
    // Any other market: the name an English speaker of that territory uses.
    info.englishName =
        QLocale(QLocale::English, locale.territory()).currencySymbol(QLocale::CurrencyDisplayName);
    if (info.englishName.isEmpty()) info.englishName = iso;
    return info;
}

int64_t SumFileSizes(const QString& pattern) {
    const QFileInfo fi(pattern);
    QDir dir = fi.absoluteDir();
    int64_t total = 0;
    const QFileInfoList files = dir.entryInfoList(
        QStringList{fi.fileName()}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files)
        total += f.size();
    return total;
}

QString ProgressTotalText(int64_t bytes) {
    const QString totalOf = LookupString("IDS_TOTAL_OF");
    if (bytes < 1000)
        return QString::asprintf("%s %d %s", qUtf8Printable(totalOf), int(bytes),
                                 qUtf8Printable(LookupString("IDS_BYTES")));
    if (bytes < 1000000)
        return QString::asprintf("%s %.1f KB", qUtf8Printable(totalOf), double(bytes) / 1024.0);
    return QString::asprintf("%s %.1f MB", qUtf8Printable(totalOf), double(bytes) / 1048576.0);
}

QString ProgressRunningText(int64_t bytes, bool withSpeed, double kbPerSecond) {
    QString text = ProgressTotalText(bytes);
    if (withSpeed) text += QString::asprintf(", %.1f KB/s", kbPerSecond);
    return text;
}

QString SampleMaskPath(const QString& photoPath) {
    return ReplaceJpg(photoPath, QStringLiteral(".msk"));
}

QString SampleThumbPath(const QString& photoPath) {
    const int slash = photoPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = photoPath.left(slash + 1);
    return folder + ReplaceJpg(photoPath.mid(slash + 1).toLower(), QStringLiteral(".tbn"));
}

void ThumbnailSize(int width, int height, int& thumbWidth, int& thumbHeight) {
    thumbWidth = 120;
    thumbHeight = width > 0 ? int(120.0 / width * height) : 0;
    if (thumbHeight > 100) {
        thumbHeight = 100;
        thumbWidth = height > 0 ? int(100.0 / height * width) : 0;
    }
    thumbWidth = std::max(1, thumbWidth);
    thumbHeight = std::max(1, thumbHeight);
}

CServerClient::CServerClient() {
    m_socket.pump = [this] {
        // While an upload waits for the peer, the bars follow what the peer has taken.
        if (m_uploadQueued >= 0) OnSendProgress(m_uploadQueued - m_socket.Unsent());
        m_progress.PumpMessages();
    };
    // A Cancel in the progress dialog ends the wait it happens in, not only the next piece.
    m_socket.interrupt = [this] { return m_progress.IsRunning() && m_progress.CancelRequested(); };
    programName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (programName.isEmpty()) programName = QStringLiteral("Pintavo");
    updatePublicKey = std::string(update::BuildUpdatePublicKey());
    markReceived = [](int32_t job) {
        const QString path = ProgramPath(QStringLiteral("wdata.dat"));
        std::vector<ImageStatusRecord> records;
        if (!ReadOrderRecords(path, records)) {
            ShowNotice(
                QStringLiteral("%1\n%2/wdata.dat").arg(LookupString("IDS_FILE_ERROR"), GetProgramFolder()));
            return false;
        }
        for (ImageStatusRecord& r : records)
            if (r.jobNumber == job) r.received = 1;
        return SaveOrderRecords(path, records);
    };
}

CServerClient::~CServerClient() {
    Disconnect();
}

int CServerClient::Connect(int port, const QString& host, QObject* owner) {
    m_owner = owner;
    m_host = host;
    m_port = port;
    return Reconnect() == 0 ? 1 : 0;
}

int CServerClient::Reconnect() {
    CloseConnection();
    ResetFailure();
    const QByteArray host = UnicodeToAnsi(m_host);
    if (host.size() > 255) {
        m_failure = ServiceFailure::Unreachable;
        return EINVAL;
    }
    int error = m_socket.Connect(host.toStdString(), m_port);
    if (error != 0) {
        m_failure = FailureOf(m_socket.LastError(), false);
        // No connection came about: whatever else failed, the address was not reached.
        if (m_failure == ServiceFailure::Other || m_failure == ServiceFailure::Closed)
            m_failure = ServiceFailure::Unreachable;
        return error;
    }
    ReceiveString(); // the greeting
    if (m_failed || SendString(QString::fromLatin1(kHelloText)) == 0) {
        CloseConnection();
        return 1;
    }
    int32_t answer = ReceiveInt();
    if (m_failed || answer != kHelloAnswer) {
        // An unknown peer must not get the next order.
        if (!m_failed) Fail(ServiceFailure::BadReply);
        CloseConnection();
        return 1;
    }
    m_socket.ClearDeadline();
    m_wasConnected = true;
    return 0;
}

void CServerClient::Disconnect() {
    m_wasConnected = false;
    CloseConnection();
}

void CServerClient::DropConnection() {
    CloseConnection();
}

void CServerClient::CloseConnection() {
    m_resumeAfterCancel = false;
    m_socket.Close();
}

void CServerClient::ResetFailure() {
    m_failed = false;
    m_reported = false;
    m_cancelled = false;
    m_connectFailed = false;
    m_failure = ServiceFailure::None;
    m_unwritableFolder.clear();
}

bool CServerClient::IsConnected() const {
    return m_resumeAfterCancel || m_socket.IsConnected();
}

void CServerClient::Fail(ServiceFailure why) {
    m_failed = true;
    if (m_socket.Interrupted() && m_socket.IsOpen()) m_cancelled = true;
    if (m_failure == ServiceFailure::None) {
        if (m_cancelled)
            m_failure = ServiceFailure::Cancelled;
        else if (!m_unwritableFolder.isEmpty())
            m_failure = ServiceFailure::Unwritable;
        else if (why != ServiceFailure::None)
            m_failure = why;
        else
            m_failure = FailureOf(m_socket.LastError(), m_downloading || m_inFile);
    }
    if (m_cancelled || !m_unwritableFolder.isEmpty()) {
        // The user's cancel, or a file that could not be written here: the server is well, the
        // rest of the reply (or of our upload) is dropped with the connection, and the next
        // request connects again without a word.
        m_resumeAfterCancel = true;
        m_socket.Abort();
        return;
    }
    m_socket.Close();
}

QString CServerClient::FailureText() const {
    // A folder that cannot be written is no fault of the server's: the message names it.
    if (!m_unwritableFolder.isEmpty())
        return QStringLiteral("%1\n%2").arg(LookupString("IDS_FOLDER_NOT_WRITABLE"),
                                            QDir::toNativeSeparators(m_unwritableFolder));
    switch (m_failure) {
    case ServiceFailure::Cancelled:
        return {};
    case ServiceFailure::Refused:
        return LookupString("IDS_SERVICE_REFUSED");
    case ServiceFailure::Unreachable:
        return LookupString("IDS_SERVICE_UNREACHABLE");
    case ServiceFailure::TimedOut:
        return LookupString("IDS_SERVICE_TIMEOUT");
    case ServiceFailure::Closed:
        return LookupString("IDS_SERVICE_CLOSED");
    case ServiceFailure::Reset:
        return LookupString("IDS_SERVICE_RESET");
    case ServiceFailure::CutDownload:
        return LookupString("IDS_DOWNLOAD_CUT");
    case ServiceFailure::BadReply:
        return LookupString("IDS_SERVICE_BAD_REPLY");
    default:
        return LookupString("IDS_NO_SERVER");
    }
}

void CServerClient::ReportFailure() {
    if (m_failed && !m_reported && !m_cancelled) {
        m_reported = true;
        ProgramMessageBox(FailureText(), MB_ICONEXCLAMATION);
    }
}

int CServerClient::FieldWaitMs() {
    if (m_progress.IsRunning())
        m_socket.ClearDeadline(); // the dialog's Cancel ends the wait
    else if (!m_socket.HasDeadline())
        m_socket.SetDeadline(std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(std::max(0, m_socket.replyLimitMs)));
    return m_socket.ioTimeoutMs;
}

int CServerClient::SendInt(int32_t value) {
    char bytes[4];
    PutInt(bytes, value);
    if (m_failed || !m_socket.SendAll(bytes, 4, FieldWaitMs())) {
        Fail();
        return 0;
    }
    return 4;
}

int CServerClient::SendCounted(const QByteArray& bytes) {
    if (SendInt(int32_t(bytes.size())) == 0) return 0;
    if (!bytes.isEmpty() && !m_socket.SendAll(bytes.constData(), size_t(bytes.size()), FieldWaitMs())) {
        Fail();
        return 0;
    }
    return int(bytes.size()) + 4;
}

int CServerClient::SendString(const QString& text) {
    const QByteArray bytes = UnicodeToAnsi(text);
    if (bytes.size() > kMaxSentString) {
        Fail(ServiceFailure::Other);
        return 0;
    }
    return SendCounted(bytes);
}

bool FitsString(const QString& text) {
    return UnicodeToAnsi(text).size() <= kMaxSentString;
}

bool FitsWideString(const QString& text) {
    return text.size() <= kMaxSentWideUnits;
}

int CServerClient::SendWideString(const QString& text) {
    if (!FitsWideString(text)) {
        Fail(ServiceFailure::Other);
        return 0;
    }
    QByteArray bytes;
    bytes.resize(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    return SendCounted(bytes);
}

int32_t CServerClient::ReceiveInt() {
    unsigned char bytes[4];
    if (m_failed || !m_socket.ReceiveExact(bytes, 4, FieldWaitMs())) {
        Fail();
        return 0;
    }
    return GetInt(bytes);
}

QByteArray CServerClient::ReceiveString() {
    const int32_t n = ReceiveInt();
    if (m_failed) return {};
    if (n < 0 || n > kMaxReceivedString) {
        Fail(ServiceFailure::BadReply);
        return {};
    }
    QByteArray bytes(n, Qt::Uninitialized);
    if (n > 0 && !m_socket.ReceiveExact(bytes.data(), size_t(n), FieldWaitMs())) {
        Fail();
        return {};
    }
    return bytes;
}

float WireNumber(const QByteArray& text) {
    // The C library's conversion in the C locale, whatever the user's locale: leading white
    // space, a sign, decimal or hexadecimal digits, an exponent, "inf" and "nan"; 0 when none.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const double value = cLocale ? strtod_l(text.constData(), nullptr, cLocale) : 0.0;
    // A float holds the number: beyond its range it is clamped, and "nan" counts as 0.
    if (std::isnan(value)) return 0.0f;
    return static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

float CServerClient::ReceiveNumber() {
    return WireNumber(ReceiveString());
}

bool CServerClient::ResumeConnection() {
    // After a cancel, after a request that failed, or when the server ended the connection
    // while the program was idle (a restart leaves the socket half-closed): one new connection,
    // made without a word. Only its failure is told.
    if (m_resumeAfterCancel || (m_wasConnected && !m_socket.IsConnected())) {
        if (Reconnect() != 0) {
            m_failed = true;
            m_connectFailed = true;
            return false;
        }
    }
    if (!m_socket.IsConnected()) {
        m_failure = ServiceFailure::NotConnected;
        return false;
    }
    return true;
}

int CServerClient::SendCommand(int32_t command) {
    ResetFailure();
    m_socket.ClearDeadline();
    if (!ResumeConnection()) return 0;
    return SendInt(command) == 4 ? 1 : 0;
}

void CServerClient::StartProgress(int32_t firstFileSize, const QString& firstLine) {
    // From here the dialog's Cancel ends a wait; the total limit of waits without it is over.
    m_socket.ClearDeadline();
    m_progress.Initialise(m_owner);
    m_progress.Start();
    m_progress.SetShowCancel(true);
    m_progress.SetShowBar1(true);
    m_progress.SetShowBar2(true);
    m_progress.SetTitle(LookupString("IDS_SENDING_RECEIVING_IMAGE"));
    m_progress.SetBar2Range(m_transferTotal);
    m_totalText = ProgressTotalText(m_transferTotal);
    // The lines keep the texts of the transfer before; all three are this transfer's before the
    // dialog shows, so its first paint names nothing of another one.
    m_progress.SetLine(1, m_totalText);
    m_progress.SetLine(2, QString());
    AnnounceFile(firstFileSize, firstLine);
    m_progress.SetVisible(true);
    m_finishedBytes = 0;
    m_runningBytes = 0;
    m_elapsedSeconds = 0;
    m_callbackCounter = 9;
    m_stopwatchStart = NowMs();
}

void CServerClient::StopProgress() {
    m_progress.Stop();
    m_progress.End();
    m_socket.ClearDeadline();
    m_downloading = false;
}

void CServerClient::AnnounceFile(int32_t size, const QString& line0) {
    m_progress.SetBar1Range(size);
    m_progress.SetLine(0, line0);
}

int CServerClient::OnReceiveProgress(int64_t bytesOfFile) {
    if (!m_progress.IsActive()) return 1;
    if (m_progress.IsCancelled()) {
        m_cancelled = true;
        return 0;
    }
    m_runningBytes = m_finishedBytes + bytesOfFile;
    m_progress.SetBar1Pos(int32_t(bytesOfFile));
    m_progress.SetBar2Pos(int32_t(m_runningBytes));
    if (m_callbackCounter == 10) {
        m_callbackCounter = 0;
        const int64_t now = NowMs();
        m_elapsedSeconds += double(now - m_stopwatchStart) / 1000.0;
        m_stopwatchStart = now;
        const double speed = m_elapsedSeconds > 0 ? double(m_runningBytes) / m_elapsedSeconds / 1024.0 : 0.0;
        m_speedText = ProgressRunningText(m_runningBytes, m_receiving, speed);
        m_progress.SetLine(2, m_speedText);
    } else {
        ++m_callbackCounter;
    }
    return 1;
}

int CServerClient::OnSendProgress(int64_t bytesOfFile) {
    m_receiving = false;
    const int r = OnReceiveProgress(bytesOfFile);
    m_receiving = true;
    return r;
}

int CServerClient::ReceiveFile(const QString& path, int32_t byteCount) {
    if (m_failed || byteCount < 0 || !m_socket.IsOpen()) {
        Fail(byteCount < 0 ? ServiceFailure::BadReply : ServiceFailure::Closed);
        return 1;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The bytes go to a temporary file beside the target, renamed into place only when all of
    // them arrived, so a failed transfer never leaves half a file under the target's name.
    // No flush to disk before the rename: a received file can be fetched again, and waiting for
    // the disk would halve the speed of a transfer. The file gets the mode any new file of the
    // user's gets, so others who share the program folder can read it.
    AtomicFileWriter file(path);
    if (!file.Open()) {
        // The reply's bytes are still coming: the stream cannot be used any more.
        m_unwritableFolder = QFileInfo(path).absolutePath();
        Fail();
        return 2;
    }
    m_piece.resize(kFilePiece);
    int64_t received = 0;
    size_t filled = 0;
    int64_t lastReport = NowMs();
    int result = 0;
    m_inFile = true;
    // Without the progress dialog nothing can cancel the transfer: after its idle limit the file
    // must come at least at the least rate on average, so a trickle ends in the manner of a
    // speed limit; and the request's total limit, which its first field started, holds for its
    // file as well, so a steady stream of a large file cannot hold the wait either.
    const bool limited = !m_progress.IsRunning();
    const auto started = std::chrono::steady_clock::now();
    const auto requestDeadline = m_socket.Deadline();
    const int64_t leastRate = std::max<int64_t>(1, m_socket.fileLeastRate);
    while (received + int64_t(filled) < byteCount) {
        const size_t want =
            size_t(std::min<int64_t>(kFilePiece - int64_t(filled), byteCount - received - int64_t(filled)));
        if (limited) {
            auto when = started + std::chrono::milliseconds(m_socket.fileIdleTimeoutMs) +
                        std::chrono::milliseconds((received + int64_t(filled)) * 1000 / leastRate);
            if (requestDeadline) when = std::min(when, *requestDeadline);
            m_socket.SetDeadline(when);
        }
        // Each wait for bytes has the idle limit; a slow link that keeps sending never runs out.
        const long n = m_socket.ReceiveSome(m_piece.data() + filled, want, m_socket.fileIdleTimeoutMs);
        if (n < 0) {
            result = m_socket.Interrupted() ? 5 : 3;
            break;
        }
        filled += size_t(n);
        // One write and one callback per piece, and on a slow link at least every few tenths
        // of a second, so that the bars move and a cancel is seen.
        const int64_t now = NowMs();
        if (filled < size_t(kFilePiece) && received + int64_t(filled) < byteCount &&
            now - lastReport < kProgressReportMs)
            continue;
        lastReport = now;
        if (!file.Write(m_piece.data(), qint64(filled))) {
            result = 4;
            break;
        }
        received += int64_t(filled);
        filled = 0;
        if (OnReceiveProgress(received) == 0) {
            result = 5;
            break;
        }
    }
    if (limited) m_socket.ClearDeadline();
    if (result == 0 && !file.Commit()) result = 4;
    if (result == 4) m_unwritableFolder = QFileInfo(path).absolutePath();
    if (result != 0) {
        if (!m_cancelled) m_socket.Drain();
        // The rest of the reply may still arrive; the next command would read it as its reply.
        Fail();
    }
    m_inFile = false;
    return result;
}

int CServerClient::SendOrderFile(const QString& path) {
    const int64_t total = SumFileSizes(path);
    if (total > INT32_MAX) {
        Fail(ServiceFailure::Other);
        return 6;
    }
    m_transferTotal = int32_t(total);
    if (SendInt(m_transferTotal) == 0) return 1;
    StartProgress(m_transferTotal, QStringLiteral("%1: %2 Bytes").arg(path).arg(m_transferTotal));
    int result = 0;
    QFile file(path);
    if (total == 0 || !file.open(QIODevice::ReadOnly)) {
        // The server answers even an empty file, but the caller stops here: the connection
        // closes so that the answer is not read as the reply of the next request.
        result = 2;
        Fail(ServiceFailure::Other);
    } else {
        m_piece.resize(kFilePiece);
        // From here the waits of the socket show how much the peer took (see the pump).
        m_uploadQueued = 0;
        while (m_uploadQueued < total) {
            const qint64 n = file.read(m_piece.data(), std::min<int64_t>(kFilePiece, total - m_uploadQueued));
            if (n <= 0) {
                result = 3;
                break;
            }
            for (qint64 off = 0; off < n && result == 0;) {
                const long k =
                    m_socket.SendSome(m_piece.data() + off, size_t(n - off), m_socket.fileIdleTimeoutMs);
                if (k < 0) {
                    result = m_socket.Interrupted() ? 5 : 4;
                    break;
                }
                off += k;
                m_uploadQueued += k;
            }
            if (result == 0 && OnSendProgress(m_uploadQueued - m_socket.Unsent()) == 0) result = 5;
            if (result != 0) break;
        }
        // The queued bytes are still on their way: the dialog stays until the peer took them,
        // so it shows the upload as it is and Cancel still reaches it.
        if (result == 0 && !m_socket.Flush(m_socket.fileIdleTimeoutMs))
            result = m_socket.Interrupted() ? 5 : 4;
        if (result == 0) OnSendProgress(total);
        m_uploadQueued = -1;
        if (result == 5) m_cancelled = true;
        // The server still waits for the rest of the announced bytes.
        if (result != 0) Fail(result == 3 ? ServiceFailure::Other : ServiceFailure::None);
    }
    StopProgress();
    return result;
}

int CServerClient::GetPrices(ServicePrices& prices) {
    return GetPrices(prices, QLocale());
}

int CServerClient::GetPrices(ServicePrices& prices, const QLocale& locale) {
    const CurrencyInfo currency = CurrencyForLocale(locale);
    if (!SendCommand(CMD_GET_PRICES)) {
        ReportFailure();
        return 0;
    }
    if (SendWideString(currency.englishName) == 0) {
        ReportFailure();
        return 0;
    }
    ServicePrices p;
    p.currencyDecimals = currency.digits;
    p.normalHours = ReceiveInt();
    p.normalMinutes = ReceiveInt();
    p.fastHours = ReceiveInt();
    p.fastMinutes = ReceiveInt();
    p.indoorPrice = ReceiveNumber();
    p.outdoorPrice = ReceiveNumber();
    p.fastImagePrice = ReceiveNumber();
    p.currency = Windows1252ToUnicode(ReceiveString());
    p.currencyName = p.currency;
    p.vatPercent = ReceiveNumber();
    p.paymentFactor = ReceiveNumber();
    p.housingPrice = ReceiveNumber();
    p.unused = ReceiveNumber();
    p.economyPrice = ReceiveNumber();
    p.goodPrice = ReceiveNumber();
    p.highPrice = ReceiveNumber();
    p.fastSurcharge = ReceiveNumber();
    if (m_failed) {
        ReportFailure();
        return 0;
    }
    prices = p;
    return 1;
}

int CServerClient::GetSampleThumb(const QString& photoPath) {
    const QString target = SampleThumbPath(photoPath);
    const QString name = QFileInfo(target).fileName();
    if (!IsPlainFileName(name)) return 0;
    if (!SendCommand(CMD_GET_SAMPLE_THUMB)) {
        ReportFailure();
        return 0;
    }
    SendString(name);
    const int32_t size = ReceiveInt();
    // A thumbnail far larger than any could not arrive within the limit of the fetch anyway.
    if (!m_failed && (size < -1 || size > kMaxThumbnailBytes)) Fail(ServiceFailure::BadReply);
    if (m_failed) {
        ReportFailure();
        return 0;
    }
    if (size == kNone) return 1;
    m_transferTotal = size;
    if (ReceiveFile(target, size) != 0) {
        ReportFailure();
        return 0;
    }
    return 1;
}

int32_t CServerClient::ReceiveFileSize() {
    const int32_t size = ReceiveInt();
    if (!m_failed && size < kNone) Fail(ServiceFailure::BadReply);
    return size;
}

int CServerClient::ReceiveSampleFile(const QString& path, int32_t size, const QString& label) {
    AnnounceFile(size, FileLine(label, size));
    if (ReceiveFile(path, size) != 0) return 0;
    m_finishedBytes += size;
    return 1;
}

int CServerClient::GetSample(const QString& fileName) {
    if (!IsPlainFileName(fileName)) {
        // Nothing is asked for such a name; what failed before it must not stand for it.
        ResetFailure();
        return 0;
    }
    if (!SendCommand(CMD_GET_SAMPLE)) {
        ReportFailure();
        return 0;
    }
    SendString(fileName);
    m_transferTotal = ReceiveInt();
    // The photograph's size comes before the dialog opens, so the dialog shows it from the start.
    int32_t size = ReceiveFileSize();
    if (m_failed || size == kNone) {
        ReportFailure();
        return 0;
    }
    StartProgress(size, FileLine(fileName, size));
    m_downloading = true;
    const QString photoPath = ProgramPath(QStringLiteral("Samples/") + fileName);
    int result = ReceiveSampleFile(photoPath, size, fileName);
    if (result == 1) {
        size = ReceiveFileSize();
        if (m_failed || size == kNone)
            result = 0;
        else
            result = ReceiveSampleFile(SampleMaskPath(photoPath), size, fileName);
        // Whatever kept the mask away, the whole sample goes back: a photograph without its
        // mask would be painted without parts.
        if (result == 0) QFile::remove(photoPath);
    }
    StopProgress();
    ReportFailure();
    return result;
}

int CServerClient::FetchImage(int32_t job, const QDateTime& orderDate) {
    if (!SendCommand(CMD_FETCH_IMAGE)) {
        ReportFailure();
        return 0;
    }
    SendInt(job);
    SendString(orderDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return ReceiveImage(job);
}

int CServerClient::ReceiveImage(int32_t job) {
    const int32_t replyJob = ReceiveInt();
    if (!m_failed && replyJob != kNone && replyJob != job)
        Fail(ServiceFailure::BadReply); // a reply for another order: nothing of it is written or marked
    if (m_failed) {
        ReportFailure();
        return 0;
    }
    if (replyJob == kNone) return 0;
    m_transferTotal = ReceiveInt();
    // The photograph's size comes before the dialog opens, so the dialog shows it from the start.
    const int32_t photoSize = ReceiveFileSize();
    if (m_failed || photoSize == kNone) {
        ReportFailure();
        return 0;
    }
    const QString download = ProgramPath(QStringLiteral("Download/"));
    const QString photoName = QString::number(job) + QStringLiteral(".jpg");
    const QString maskName = QString::number(job) + QStringLiteral(".msk");
    StartProgress(photoSize, FileLine(photoName, photoSize));
    m_downloading = true;
    bool ownMessage = false;
    auto receive = [&](const QString& name, int32_t size) {
        if (ReceiveFile(download + name, size) == 0) {
            m_finishedBytes += size;
            return 1;
        }
        // A cancel is the user's choice, not a failed transfer; a folder that cannot be
        // written is told by the failure's own message.
        if (!m_cancelled && m_unwritableFolder.isEmpty()) {
            // A time-out or a cut download is named; anything else is the picture's failure.
            const bool named =
                m_failure == ServiceFailure::TimedOut || m_failure == ServiceFailure::CutDownload;
            ShowNotice(QStringLiteral("ReceiveImage: %1")
                           .arg(named ? FailureText() : LookupString("IDS_RECEIVE_FAILED")));
            ownMessage = true;
        }
        return 0;
    };
    // The mask only when the photograph arrived.
    int result = receive(photoName, photoSize);
    if (result == 1) {
        const int32_t maskSize = ReceiveFileSize();
        if (m_failed || maskSize == kNone) {
            result = 0;
        } else {
            AnnounceFile(maskSize, FileLine(maskName, maskSize));
            result = receive(maskName, maskSize);
        }
    }
    StopProgress();
    if (result == 0) {
        if (!ownMessage) ReportFailure();
        return 0;
    }

    // The thumbnail is made in memory from the photograph just written.
    QFile photo(download + photoName);
    Dib picture;
    if (photo.open(QIODevice::ReadOnly) && DecodeJpeg(photo.readAll(), picture).ok && !picture.IsEmpty()) {
        int w = 0, h = 0;
        ThumbnailSize(picture.Width(), picture.Height(), w, h);
        QByteArray jpeg;
        if (EncodeJpeg(picture.Resized(w, h), 75, jpeg).ok)
            WriteFileAtomic(download + QString::number(job) + QStringLiteral(".tbn"), jpeg);
    }

    if (!markReceived || !markReceived(job)) return 0;
    SendCommand(CMD_IMAGE_RECEIVED) && SendInt(job);
    ShowNotice(QStringLiteral("%1\n%2: %3.")
                   .arg(LookupString("IDS_IMAGE_RECEIVED"), LookupString("IDS_JOB_NUMBER"))
                   .arg(job));
    if (beep) beep();
    if (imagesChanged) imagesChanged(job);
    return 1;
}

int CServerClient::ChangeOrderType(int32_t job, int32_t productCode) {
    if (!SendCommand(CMD_CHANGE_ORDER_TYPE)) {
        ReportFailure();
        return -1;
    }
    SendInt(job);
    SendInt(productCode);
    if (m_failed) {
        ReportFailure();
        return -1;
    }
    return 0;
}

int CServerClient::SendPaymentReference(int32_t job, const QString& reference) {
    if (SendCommand(CMD_PAYMENT_REFERENCE)) {
        SendInt(job);
        SendString(reference);
        if (!m_failed) return 1;
    }
    m_reported = true;
    ProgramMessageBox(
        QStringLiteral("%1 %2 %3.").arg(FailureText(), LookupString("IDS_PAYMENT_FAILED")).arg(job),
        MB_ICONEXCLAMATION);
    return 0;
}

std::optional<int32_t> CServerClient::AskPayCode(int32_t command, const QString& payCode, bool& delivered) {
    delivered = false;
    if (!SendCommand(command) || SendString(payCode) == 0) return std::nullopt;
    delivered = true;
    const int32_t answer = ReceiveInt();
    if (m_failed) return std::nullopt;
    return answer;
}

int CServerClient::CheckPayCode(int mode, const QString& payCode) {
    if (!FitsString(payCode)) return 1;
    bool delivered = false;
    const std::optional<int32_t> answer =
        AskPayCode(mode == 1 ? CMD_REDEEM_PAY_CODE : CMD_CHECK_PAY_CODE, payCode, delivered);
    if (!answer) {
        ReportFailure();
        return -1;
    }
    return *answer;
}

RedeemResult CServerClient::RedeemPayCode(const QString& payCode) {
    if (!FitsString(payCode)) return RedeemResult::Refused;
    bool delivered = false;
    const std::optional<int32_t> answer = AskPayCode(CMD_REDEEM_PAY_CODE, payCode, delivered);
    if (answer) return *answer == 0 ? RedeemResult::Accepted : RedeemResult::Refused;
    // The whole code went out: the server may have redeemed it before the connection ended.
    if (delivered) return RedeemResult::Unconfirmed;
    ReportFailure();
    return RedeemResult::NotSent;
}

} // namespace service
