#pragma once
// The client of the masking and update service: one TCP connection, the handshake, the
// framing of integers, strings and files, and the requests that serve the rest of the program.
//
// A time-out, an end of stream, a negative string length, a file size below -1, a string
// longer than the wire allows or a reply naming another job is a protocol failure: the
// connection closes, the operation answers its failure, and the user is told its cause once
// unless the operation has its own message. The next request connects again by itself.
//
// The update check and the update sets it fetches are in serverclient_updates.cpp.
#include "platform/textencoding.h"
#include "service/core/progress.h"
#include "service/core/protocol.h"
#include "service/core/tcpsocket.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace service {

// The service prices, filled by GetPrices.
struct ServicePrices {
    int32_t normalHours = 0;
    int32_t normalMinutes = 0;
    float indoorPrice = 0;
    float outdoorPrice = 0;
    int32_t fastHours = 0;
    int32_t fastMinutes = 0;
    float fastImagePrice = 0;
    QString currency;
    // The currency's name as the server gave it ("Euro"), kept when `currency` becomes the
    // symbol shown beside the amounts.
    QString currencyName;
    float vatPercent = 0;
    float paymentFactor = 0;
    float housingPrice = 0;
    float unused = 0;
    float economyPrice = 0;
    float goodPrice = 0;
    float highPrice = 0;
    float fastSurcharge = 0;
    int32_t currencyDecimals = 2;
};

// The English name and the number of fractional digits of the locale's currency.
struct CurrencyInfo {
    QString englishName;
    int digits = 2;
};
CurrencyInfo CurrencyForLocale(const QLocale& locale);

// The prices as the user sees them: a server's "Euro" becomes "€" with two decimals, any other
// currency the user locale's symbol (at most 12 characters).
void UseCurrencySymbol(ServicePrices& prices, const QLocale& locale);

// A number of the wire as the C library reads it in the C locale (leading white space, sign,
// decimal or hexadecimal, exponent, inf, nan), clamped to the float range; NaN and no number give 0.
float WireNumber(const QByteArray& text);

// Whether a text fits the wire as an 8-bit string (at most kMaxSentString bytes in Windows-1252)
// or as a UTF-16 string (at most kMaxSentWideUnits code units). A request whose text does not
// fit is refused before anything of it is sent, so the connection stays usable.
bool FitsString(const QString& text);
bool FitsWideString(const QString& text);

// The system code of CMD_SYSTEM_INFO for a system version major.minor; `servicePack` matters
// only for 4.10, whose second character "A" or "B" gives code 3.
int32_t SystemCodeForVersion(int major, int minor, const QString& servicePack = QString());

// Total length of the files (not folders) matching the pattern (wildcards in the name part).
int64_t SumFileSizes(const QString& pattern);

// The three forms of a byte count in the progress lines (powers of ten as limits, of two as units).
QString ProgressTotalText(int64_t bytes);
// Line 2: the running count, and for a receive the average speed in KB/s.
QString ProgressRunningText(int64_t bytes, bool withSpeed, double kbPerSecond);

// Where a sample's mask and thumbnail go: the final ".jpg" (any case) replaced; the thumbnail
// also lower-cases the file name (never the folders).
QString SampleMaskPath(const QString& photoPath);
QString SampleThumbPath(const QString& photoPath);
// The size of a finished image's thumbnail: 120 wide, or 100 high when that is taller.
void ThumbnailSize(int width, int height, int& thumbWidth, int& thumbHeight);

// The versions the update check compares, in thousandths (1.25 is 1250).
struct UpdateVersions {
    int32_t program = 0;
    int32_t database = 0;
    int32_t help = 0;
};

// The data folder under the program folder that database sets are cleared in and written to,
// and that the updater unpacks.
QString DataBaseFolder();
// The folder under the program folder that program sets land in.
QString UpdateFilesFolder();
// The folder under the program folder that help sets land in.
QString HelpFolder();

// Why the last request failed, so that its message can name the cause.
enum class ServiceFailure {
    None,
    NotConnected, // no connection to use: none at start, or the program closed it; nothing is told
    Refused,      // nothing listens at the service's address
    Unreachable,  // the service's address cannot be reached (unknown name, no route)
    TimedOut,     // the service did not answer within its limit
    Closed,       // the service ended the connection in the middle of an exchange
    Reset,        // the connection was reset
    CutDownload,  // the connection ended or was reset in the middle of a download
    BadReply,     // a reply the protocol does not allow
    Cancelled,    // the user cancelled the transfer
    Unwritable,   // a received file could not be written here
    Other,        // a failure on this side, such as an order photograph that cannot be read
};

// What became of a pay code sent to be redeemed.
enum class RedeemResult {
    Accepted,    // the server answered 0: the code pays the order
    Refused,     // any other answer (or a code too long for the wire, not sent)
    NotSent,     // the code did not reach the server; the cause has been told
    Unconfirmed, // the code went out whole, but the connection ended or timed out before the
                 // answer: the server may have redeemed it. Nothing has been told.
};

class CServerClient {
public:
    CServerClient();
    ~CServerClient();
    CServerClient(const CServerClient&) = delete;
    CServerClient& operator=(const CServerClient&) = delete;

    // 1 when connected and the handshake succeeded, else 0.
    // The owner is the window that receives WM_DATABASE_UPDATED and parents the progress dialog.
    int Connect(int port, const QString& host, QObject* owner = nullptr);
    // 0 on success; the socket's error code when the TCP connection fails; 1 when the handshake
    // failed (the socket is then closed).
    int Reconnect();
    // Closes the connection for good: requests fail quietly until the next Connect.
    void Disconnect();
    // Closes a connection whose state cannot be trusted; the next request connects again.
    void DropConnection();
    // Also true after a cancelled transfer: its connection was dropped, and the next request
    // connects again by itself.
    bool IsConnected() const;
    // True when connected, after making a connection that was found gone again if need be: as
    // every request does (SendCommand), once and without a word. False when there is none, and
    // after a failed new connection (ConnectFailed(), with its cause in LastFailure()).
    bool ResumeConnection();

    // Framing. Each answers the bytes sent (0 on failure), or the value received (0 / empty on
    // failure); after a failure Failed() is true and the connection is closed.
    int SendInt(int32_t value);
    int SendString(const QString& text);
    int SendWideString(const QString& text);
    int32_t ReceiveInt();
    QByteArray ReceiveString();
    float ReceiveNumber();
    // 1 when the connection is alive and the command was sent, else 0 (nothing sent). Once a
    // connection was made, a request that finds it gone (a failed or cancelled request closed
    // it, or the server ended it while the program was idle) first connects again, once and
    // without a word; when that fails, Failed() is true and the request tells the cause.
    int SendCommand(int32_t command);
    bool Failed() const { return m_failed; }
    // The cause of the running or last request's failure; None when it has not failed.
    ServiceFailure LastFailure() const { return m_failure; }
    // The request failed because its new connection could not be made.
    bool ConnectFailed() const { return m_connectFailed; }
    // The message that names the cause of the failure: the folder for Unwritable, "no service"
    // when there is no better cause, and nothing for a cancel.
    QString FailureText() const;
    // The user cancelled the transfer of the running request: no message is due, the partial
    // file is gone, and the next request connects again silently.
    bool Cancelled() const { return m_cancelled; }
    // The running request's failure has been told to the user.
    bool Reported() const { return m_reported; }
    // The folder that a file of the running request could not be written to, or empty. The
    // server answered: the request failed here, its message names the folder, and the next
    // request connects again silently.
    const QString& UnwritableFolder() const { return m_unwritableFolder; }

    // Files. 0 on success, non-zero otherwise.
    int SendOrderFile(const QString& path);
    int ReceiveFile(const QString& path, int32_t byteCount);
    // Opens the progress dialog of a transfer whose total is in the transfer total, showing the
    // first file's size and line from its first paint.
    void StartProgress(int32_t firstFileSize = 0, const QString& firstLine = QString());
    void StopProgress();
    int OnReceiveProgress(int64_t bytesOfFile);
    int OnSendProgress(int64_t bytesOfFile);

    // Requests.
    int GetPrices(ServicePrices& prices);
    int GetPrices(ServicePrices& prices, const QLocale& locale);
    int GetSampleThumb(const QString& photoPath);
    // 1 when the photograph and its mask arrived. A photograph whose mask did not arrive is
    // removed, so that the sample is asked for again the next time.
    int GetSample(const QString& fileName);
    int FetchImage(int32_t job, const QDateTime& orderDate);
    int ChangeOrderType(int32_t job, int32_t productCode);
    int SendPaymentReference(int32_t job, const QString& reference);
    // A pay code too long for the wire is refused (1) without asking the server.
    int CheckPayCode(int mode, const QString& payCode);
    // CMD_REDEEM_PAY_CODE, telling an answer from its absence.
    RedeemResult RedeemPayCode(const QString& payCode);

    // The update check: compares the server's versions with localVersions(), asks before help
    // and program sets, fetches a newer database (and the database after any other set), then
    // sends the system information. 1 when it ran to its end without a refusal or failure.
    int CheckUpdates();
    // One set each: 1 when every announced file arrived (and, for the program set, the set
    // verified), 0 otherwise. A file name that is not a plain name or is one the program keeps
    // for itself, or a set of more files or bytes than a manifest may list, refuses the set:
    // the connection closes, its files are removed and a notice says so. A program set that
    // fails in any way leaves nothing of itself in UpdateFiles.
    int UpdateHelp();
    int UpdateProgram();
    int UpdateDatabase();
    // Adds the owner's write bit to every file matching the pattern (wildcards in the name part).
    static void ClearReadOnlyFiles(const QString& pattern);
    // CMD_SYSTEM_INFO: the selected language, platform id 2 and the system code of the kernel's
    // version; nothing when the system does not tell its version.
    int SendSystemInfo();
    // No program set at or below this version is taken, so none is offered: the highest of the
    // version the colour database declares, the one this copy was built as and the one of the
    // signed manifest installed last.
    int32_t ProgramVersionFloor() const;

    CTcpSocket& Socket() { return m_socket; }
    CProgressController& Progress() { return m_progress; }
    const QString& Host() const { return m_host; }
    int Port() const { return m_port; }

    // Marks every order record of the job as received; false when the record file could not be
    // read or rewritten (it then has shown its own message).
    std::function<bool(int32_t job)> markReceived;
    // Called with the job after its finished image was collected and marked received, so the
    // own-images view shows it.
    std::function<void(int32_t job)> imagesChanged;
    // The system's message beep.
    std::function<void()> beep;

    // The versions the update check compares against the server's: the colour database of the
    // selected language declares them, and the owner keeps them.
    std::function<UpdateVersions()> localVersions;
    // Told the versions after the check changed them: the database version becomes -1 after a
    // help or program set arrived, so that the database set always follows.
    std::function<void(const UpdateVersions&)> versionsChanged;
    // The key program sets must be signed with (hex), by default the build's; "none" or empty:
    // this copy cannot verify program sets, so a newer program is not offered.
    std::string updatePublicKey;
    // The program's application name sent with CMD_PROGRAM_UPDATE (its file name without
    // extension).
    QString programName;

private:
    // The length as an int, then the bytes: the framing of both kinds of string.
    int SendCounted(const QByteArray& bytes);
    // Ends the exchange as failed. `why` is the cause when it is not the socket's (a reply the
    // protocol does not allow, a fault on this side); the first cause of an exchange is kept.
    void Fail(ServiceFailure why = ServiceFailure::None);
    // Forgets the failure of the last exchange.
    void ResetFailure();
    void CloseConnection();
    // The idle limit of a wait for an integer or a string. Without the progress dialog nothing
    // can cancel the wait, so all such waits up to the next command or dialog share one total
    // limit as well.
    int FieldWaitMs();
    // Shows the failure's message (FailureText) once per failed exchange.
    void ReportFailure();
    int ReceiveImage(int32_t job);
    // A file's size in a reply: kNone or more; anything below is a protocol failure.
    int32_t ReceiveFileSize();
    // A sample's photograph or mask, shown under `label` in the progress dialog.
    int ReceiveSampleFile(const QString& path, int32_t size, const QString& label);
    // Sends the pay code with `command` and answers the server's answer, or nothing when the
    // exchange failed; `delivered` tells whether the whole code went out before it failed.
    std::optional<int32_t> AskPayCode(int32_t command, const QString& payCode, bool& delivered);
    void AnnounceFile(int32_t size, const QString& line0);
    // Receives one update set into `folder` (below the program folder); the names received
    // are added to `received`. 1 when every announced file arrived; -1 when the set was refused
    // (a name that is not plain or is the program's own, more files or bytes than a manifest
    // may list; the connection is then closed); 0 when it failed otherwise.
    int ReceiveUpdateSet(int32_t command, const QString& folder, QStringList* received);
    // A help or database set; a refused one is removed and the user told.
    int UpdateDataSet(int32_t command, const QString& folder);

    CTcpSocket m_socket;
    QString m_host;
    int m_port = 0;
    QObject* m_owner = nullptr;
    int32_t m_announcedProgram = 0;
    bool m_failed = false;
    bool m_reported = false;
    bool m_cancelled = false;
    bool m_resumeAfterCancel = false;
    // A connection was made since the last Connect and not closed by Disconnect: one that is
    // found gone is made again.
    bool m_wasConnected = false;
    bool m_connectFailed = false;
    // Between StartProgress and StopProgress of a download, or inside a file's bytes: an end
    // of the connection there is a cut download.
    bool m_downloading = false;
    bool m_inFile = false;
    ServiceFailure m_failure = ServiceFailure::None;
    QString m_unwritableFolder;
    int64_t m_uploadQueued = -1; // bytes of the running upload handed to the socket, -1: none

    QString m_speedText;
    QString m_totalText;
    double m_elapsedSeconds = 0;
    int32_t m_transferTotal = 0;
    int64_t m_finishedBytes = 0;
    int64_t m_runningBytes = 0;
    int m_callbackCounter = 9;
    bool m_receiving = true;
    int64_t m_stopwatchStart = 0;
    CProgressController m_progress;
    std::vector<char> m_piece;
};

} // namespace service
