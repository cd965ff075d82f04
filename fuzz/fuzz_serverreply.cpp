// Replies of the masking service as the client reads them: the fuzz bytes arrive on a socket
// pair whose far end then closes, and one request (chosen by the first byte) reads them as
// its reply: prices, a thumbnail, a sample, a finished image, a pay code, the update check
// with every question answered Yes, a program set, or raw strings and numbers. Every length and size in the
// bytes is the server's word, so none may cost more than the bytes that actually came.
#include "fuzz/fuzzsupport.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "service/core/serverclient.h"

#include <QDateTime>
#include <QDir>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 60000) return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    // The reply is waiting whole before the request is made; then the server goes away.
    size_t done = 0;
    while (done < size - 1) {
        ssize_t n = ::send(fds[1], data + 1 + done, size - 1 - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::shutdown(fds[1], SHUT_WR);

    service::CServerClient client;
    client.Socket().ioTimeoutMs = 20;
    client.Socket().fileIdleTimeoutMs = 20;
    client.Socket().Adopt(fds[0]);
    client.markReceived = [](int32_t) { return true; };
    // A key that signs nothing here: a program set gets as far as its check, and is refused.
    client.updatePublicKey = std::string(64, 'a');
    client.localVersions = [] { return service::UpdateVersions{}; };
    switch (data[0] % 8) {
    case 0: {
        service::ServicePrices prices;
        client.GetPrices(prices);
        break;
    }
    case 1:
        client.GetSampleThumb(FuzzProgramFolder() + QStringLiteral("/Samples/Fuzz.jpg"));
        break;
    case 2:
        client.GetSample(QStringLiteral("Fuzz.jpg"));
        break;
    case 3:
        client.FetchImage(7, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        break;
    case 4:
        client.CheckPayCode(data[0] & 8 ? 1 : 0, QStringLiteral("CODE"));
        break;
    case 6:
    case 7: {
        // The sets land in a folder of their own that goes with the input, so the names the
        // input chooses neither pile up nor replace the program folder's data.
        const QString folder = FuzzProgramFolder() + QStringLiteral("/sets");
        QDir().mkpath(folder);
        SetProgramFolder(folder);
        const MessageBoxHandler old =
            SetMessageBoxHandler([](const QString&, const QString*, unsigned) { return IDYES; });
        if (data[0] % 8 == 6)
            client.CheckUpdates();
        else
            client.UpdateProgram();
        SetMessageBoxHandler(old);
        SetProgramFolder(FuzzProgramFolder());
        QDir(folder).removeRecursively();
        break;
    }
    default:
        for (int i = 0; i < 64 && !client.Failed(); ++i) {
            client.ReceiveString();
            client.ReceiveNumber();
        }
        break;
    }
    client.Disconnect();
    ::close(fds[1]);
    return 0;
}
