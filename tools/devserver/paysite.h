#pragma once
// The development server's payment site: a small HTTP/1.0 responder on a port of its own
// (127.0.0.1:21080 by default) that stands in for the payment service's pages. The four bank
// pages and the card page show the amount, the reference and the language with Pay and
// Cancel; Pay logs the payment and redirects to "/v2/success.php", whose close link is
// "app:ok"; Cancel goes to a page whose address holds "POHJA". One connection at a time.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

// Where Pay sends the browser when the site is told to misbehave.
enum class PayFault {
    None,
    OtherPath, // "/v2/success.php.x"
    OtherPort, // the success path on the next port
};
// "other-path", "other-port"; PayFault::None for anything else.
PayFault PayFaultFromName(const std::string& name);

struct PaySiteOptions {
    std::string host = "127.0.0.1";
    int port = 0; // 0: a free port
    PayFault fault = PayFault::None;
    std::function<void(const std::string&)> onLog; // each log line as it is made
};

// The longest request head the site reads; a longer one is answered 431 and closed.
constexpr size_t kMaxRequestHead = 8192;

struct HttpRequest {
    std::string method;
    std::string path;                         // percent-decoded
    std::map<std::string, std::string> query; // percent-decoded; the first of a repeated name
};

// The request line of a complete head (up to and including the blank line). False for
// anything that is not "METHOD /path[?query] HTTP/1.x". Never reads past `size`.
bool ParseHttpRequest(const char* data, size_t size, HttpRequest& out);
// The length of the head in `data` (through the blank line), or 0 when it is not complete.
size_t HttpHeadLength(const char* data, size_t size);
// Replaces %XX and '+' (a blank); a broken escape stays as it is.
std::string PercentDecode(const std::string& text);
// The whole response for a request. `log` gets a line when the request makes a payment.
std::string PaySiteResponse(const HttpRequest& request, const std::string& host, int port, PayFault fault,
                            std::string* log);

class PaySite {
public:
    explicit PaySite(PaySiteOptions options);
    ~PaySite();
    PaySite(const PaySite&) = delete;
    PaySite& operator=(const PaySite&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();
    int Port() const { return m_port; }
    void SetFault(PayFault fault);
    std::vector<std::string> Log() const;

private:
    void Serve();
    void Handle(int fd);
    void AddLog(const std::string& line);

    PaySiteOptions m_opt;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_fault{0};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;
};

} // namespace devserver
