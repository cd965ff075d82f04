#pragma once
// The client of the masking and update service: one TCP connection, the handshake, the
// framing of integers, strings and files, and the requests that serve the rest of the program.
//
// A time-out, an end of stream, a negative string length, a file size below -1, a string
// longer than the wire allows or a reply naming another job is a protocol failure: the
// connection closes, the operation answers its failure, and the user is told once that the
// service cannot be reached unless the operation has its own message.
#include "service/core/progress.h"
#include "service/core/protocol.h"
#include "service/core/tcpsocket.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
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

// Windows-1252 bytes to UTF-16; the five unassigned bytes keep their code.
QString Windows1252ToUnicode(const QByteArray& bytes);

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

class CServerClient {
public:
    CServerClient();
    ~CServerClient();
    CServerClient(const CServerClient&) = delete;
    CServerClient& operator=(const CServerClient&) = delete;

    // 1 when connected and the handshake succeeded, else 0.
    int Connect(int port, const QString& host, void* owner = nullptr);
    // 0 on success; the socket's error code when the TCP connection fails; 1 when the handshake
    // failed (the socket is then closed).
    int Reconnect();
    void Disconnect();
    bool IsConnected() const { return m_socket.IsConnected(); }

    // Framing. Each answers the bytes sent (0 on failure), or the value received (0 / empty on
    // failure); after a failure Failed() is true and the connection is closed.
    int SendInt(int32_t value);
    int SendString(const QString& text);
    int SendWideString(const QString& text);
    int32_t ReceiveInt();
    QByteArray ReceiveString();
    float ReceiveNumber();
    // 1 when the connection is alive and the command was sent, else 0 (nothing sent).
    int SendCommand(int32_t command);
    bool Failed() const { return m_failed; }

    // Files. 0 on success, non-zero otherwise.
    int SendOrderFile(const QString& path);
    int ReceiveFile(const QString& path, int32_t byteCount);
    void StartProgress();
    void StopProgress();
    int OnReceiveProgress(int64_t bytesOfFile);
    int OnSendProgress(int64_t bytesOfFile);

    // Requests.
    int GetPrices(ServicePrices& prices);
    int GetPrices(ServicePrices& prices, const QLocale& locale);
    int GetSampleThumb(const QString& photoPath);
    int GetSample(const QString& fileName);
    int FetchImage(int32_t job, const QDateTime& orderDate);
    int ChangeOrderType(int32_t job, int32_t productCode);
    int SendPaymentReference(int32_t job, const QString& reference);
    int CheckPayCode(int mode, const QString& payCode);

    CTcpSocket& Socket() { return m_socket; }
    CProgressController& Progress() { return m_progress; }
    const QString& Host() const { return m_host; }
    int Port() const { return m_port; }
    void* Owner() const { return m_owner; }

    // Marks every order record of the job as received; false when the record file could not be
    // read or rewritten (it then has shown its own message).
    std::function<bool(int32_t job)> markReceived;
    // Called after a finished image was collected, so the own-images view is rebuilt.
    std::function<void()> imagesChanged;
    // The system's message beep.
    std::function<void()> beep;

private:
    // The length as an int, then the bytes: the framing of both kinds of string.
    int SendCounted(const QByteArray& bytes);
    void Fail();
    // Shows the no-service message once per failed exchange.
    void ReportFailure();
    int ReceiveImage(int32_t job);
    int ReceiveSampleFile(const QString& path, int32_t size, const QString& label);
    void AnnounceFile(int32_t size, const QString& line0);

    CTcpSocket m_socket;
    QString m_host;
    int m_port = 0;
    void* m_owner = nullptr;
    bool m_failed = false;
    bool m_reported = false;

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
