/*
 * Serves a make-believe payment service to a browser, with one short HTTP/1.0 exchange per
 * connection. Start opens the listener and a wake pipe and runs Serve on its own thread; Serve
 * accepts a client and hands it to Handle, which collects the request head, has it parsed, sends
 * the answer and lingers. PaySiteResponse builds that answer from its arguments alone, without
 * touching a socket or the object. The threads share the atomic stop flag and fault, and the log
 * under its mutex. Stop must end the thread before it closes the descriptors the thread polls.
 */
#include "tools/devserver/paysite.h"

#include "tools/devserver/listener.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

namespace {

// A path here must have the form "/v2/" + id + ".php", because PaySiteResponse cuts the bank id
// out of it by position.
struct Bank {
    const char* path;
    const char* name;
};
const Bank kPages[] = {
    {"/v2/nordea.php", "Nordea"}, {"/v2/sampo.php", "Sampo"},        {"/v2/osuus.php", "Osuuspankki"},
    {"/v2/sp-pop.php", "Sp/Pop"}, {"/v2/luotto.php", "Credit card"},
};

// Gives -1 for a character that is no hex digit, so that PercentDecode can tell it from the digit
// 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Both kinds of quote are replaced too, so the result can stand inside an attribute value as well
// as in text. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The bytes are taken as unsigned: std::isalnum must not get a negative value, and c >> 4 has to
// stay within 0..15 to index the digits. Byte 0xE4 gives 14 and 4, hence "%E4". A blank becomes
// "%20", not '+'.
std::string UrlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A parameter that is absent and one that is present but empty both come back as an empty string.
std::string Param(const HttpRequest& r, const char* name) {
    const auto it = r.query.find(name);
    return it == r.query.end() ? std::string() : it->second;
}

// Each line in extraHeaders must end with its own "\r\n", since the Connection header follows
// directly. Content-Length counts the bytes of the body, not its characters.
std::string Response(int status, const char* reason, const std::string& body,
                     const std::string& extraHeaders = std::string()) {
    return "HTTP/1.0 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

// The title is escaped here but the content goes in as it is, so the caller must escape every
// request value it puts into the content.
std::string Page(const std::string& title, const std::string& content) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
           "</title></head><body style=\"font-family:sans-serif;margin:24px\"><h1>" + HtmlEscape(title) +
           "</h1>" + content + "</body></html>";
}

// Ends our side and reads what the client still sends for a moment, so that closing with
// unread bytes does not reset the connection before the client has read the answer.
void Linger(int fd) {
    shutdown(fd, SHUT_WR);
    char sink[4096];
    // Two bounds keep a talkative client from holding the thread: 64 rounds of at most 4096 bytes,
    // and 200 ms of silence in any round. A client that closes its end makes recv return 0 and
    // ends it sooner.
    for (int i = 0; i < 64; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0 || recv(fd, sink, sizeof sink, 0) <= 0) return;
    }
}

} // namespace

PayFault PayFaultFromName(const std::string& name) {
    if (name == "other-path") return PayFault::OtherPath;
    if (name == "other-port") return PayFault::OtherPort;
    return PayFault::None;
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Searches for a line feed followed by an empty line, which may end in "\n" or "\r\n". In "GET /
// HTTP/1.0\r\n\r\n" the first line feed is at 15, so the result is 15 + 3 = 18. Handle calls it on
// the whole buffer after each read, so an ending split over two reads is still found.
size_t HttpHeadLength(const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') continue;
        if (i + 1 < size && data[i + 1] == '\n') return i + 2;
        if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n') return i + 3;
    }
    return 0;
}

// Only the first line is examined; header lines are ignored. `out` is cleared first, but after a
// false return it may already hold the method.
bool ParseHttpRequest(const char* data, size_t size, HttpRequest& out) {
    out = HttpRequest();
    size_t end = 0;
    while (end < size && data[end] != '\n')
        ++end;
    if (end == size) return false;
    std::string line(data, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t s1 = line.find(' ');
    if (s1 == std::string::npos || s1 == 0) return false;
    const size_t s2 = line.find(' ', s1 + 1);
    // Exactly two spaces are allowed, with something between them, so the three parts cannot be
    // split in more than one way.
    if (s2 == std::string::npos || s2 == s1 + 1 || line.find(' ', s2 + 1) != std::string::npos) return false;
    out.method = line.substr(0, s1);
    for (char c : out.method)
        if (c < 'A' || c > 'Z') return false;
    const std::string target = line.substr(s1 + 1, s2 - s1 - 1);
    const std::string version = line.substr(s2 + 1);
    if (version != "HTTP/1.0" && version != "HTTP/1.1") return false;
    if (target.empty() || target[0] != '/') return false;
    // This check is on the raw target, before decoding: blanks, control bytes and non-ASCII bytes
    // have to arrive as %XX. The decoded path and values may contain them.
    for (unsigned char c : target)
        if (c <= 0x20 || c >= 0x7F) return false;
    // The target is split at '?', '&' and '=' before anything is decoded, so an encoded separator
    // such as %26 stays part of its value.
    const size_t q = target.find('?');
    out.path = PercentDecode(target.substr(0, q));
    if (q != std::string::npos) {
        const std::string query = target.substr(q + 1);
        size_t pos = 0;
        // In "v=12&lan=fi" (11 characters) the first pair ends at 4 and the next starts at 5;
        // after the last one pos is 12 and the loop ends. At most 32 different names are kept.
        while (pos <= query.size() && out.query.size() < 32) {
            size_t amp = query.find('&', pos);
            if (amp == std::string::npos) amp = query.size();
            const std::string pair = query.substr(pos, amp - pos);
            if (!pair.empty()) {
                // A pair without '=' becomes a name with an empty value.
                const size_t eq = pair.find('=');
                const std::string name = PercentDecode(pair.substr(0, eq));
                const std::string value =
                    eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
                out.query.emplace(name, value);
            }
            pos = amp + 1;
        }
    }
    return true;
}

std::string PaySiteResponse(const HttpRequest& r, const std::string& host, int port, PayFault fault,
                            std::string* log) {
    if (r.method != "GET" && r.method != "HEAD")
        return Response(405, "Method Not Allowed", Page("Not allowed", ""));
    const std::string s = Param(r, "s"), v = Param(r, "v"), lan = Param(r, "lan");
    // The values were decoded by the parser, so they are encoded again before they travel on in
    // the Pay and Cancel links.
    const std::string carried = "s=" + UrlEncode(s) + "&v=" + UrlEncode(v) + "&lan=" + UrlEncode(lan);
    for (const Bank& b : kPages) {
        if (r.path != b.path) continue;
        // Drops the 4 characters of "/v2/" and the 4 of ".php": 14 - 8 = 6 characters from index
        // 4.
        const std::string which = std::string(b.path).substr(4, std::strlen(b.path) - 8); // "nordea"
        // `carried` is escaped although it is already URL-encoded, because the '&' between its
        // parameters must be written "&amp;" inside href.
        const std::string content =
            "<p>Amount: <b id=\"amount\">" + HtmlEscape(s) + "</b></p><p>Reference: <b id=\"reference\">" +
            HtmlEscape(v) + "</b></p><p>Language: <b id=\"language\">" + HtmlEscape(lan) +
            "</b></p><p><a id=\"pay\" href=\"/v2/pay?bank=" + which + "&amp;" + HtmlEscape(carried) +
            "\">Pay</a> &nbsp; <a id=\"cancel\" href=\"/v2/cancel.php?tila=POHJA&amp;" + HtmlEscape(carried) +
            "\">Cancel</a></p>";
        return Response(200, "OK", Page(std::string(b.name) + " (development payment)", content));
    }
    if (r.path == "/v2/pay") {
        // The line is set before the fault is looked at, so a payment is logged even when the
        // redirect goes astray.
        if (log) *log = "PAYMENT bank=" + Param(r, "bank") + " s=" + s + " v=" + v + " lan=" + lan;
        std::string path = "/v2/success.php";
        int to = port;
        if (fault == PayFault::OtherPath) path = "/v2/success.php.x";
        if (fault == PayFault::OtherPort) to = port + 1;
        // Only the reference goes on to the success page. Its encoding also turns line breaks into
        // %0D and %0A, so the value cannot end the Location header early.
        const std::string location =
            "http://" + host + ":" + std::to_string(to) + path + "?v=" + UrlEncode(v);
        return Response(302, "Found", Page("Paid", ""), "Location: " + location + "\r\n");
    }
    // The path used by PayFault::OtherPath is answered like the real one, so that fault shows only
    // in the address.
    if (r.path == "/v2/success.php" || r.path == "/v2/success.php.x")
        return Response(200, "OK",
                        Page("Payment received", "<p>Reference: " + HtmlEscape(v) +
                                                     "</p><p><a id=\"close\" href=\"app:ok\">Close</a></p>"));
    if (r.path == "/v2/cancel.php")
        return Response(200, "OK",
                        Page("Payment cancelled", "<p>Nothing was charged. Close this window.</p>"));
    return Response(404, "Not Found", Page("Not found", ""));
}

// The fault gets an atomic copy of its own because SetFault may change it while the server thread
// is reading it; the remaining options stay as given.
PaySite::PaySite(PaySiteOptions options) : m_opt(std::move(options)) {
    m_fault = int(m_opt.fault);
}

PaySite::~PaySite() {
    Stop();
}

void PaySite::SetFault(PayFault fault) {
    m_fault = int(fault);
}

bool PaySite::Start(std::string* error) {
    // The message is built first, since close may overwrite errno.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (m_listen >= 0) close(m_listen);
        m_listen = -1;
        return false;
    };
    m_listen = OpenListener(m_opt.host, m_opt.port, 8, m_port, error);
    if (m_listen < 0) return false;
    // The pipe has to exist before the thread starts, because Serve polls its read end.
    if (pipe2(m_wake, O_CLOEXEC) != 0) return fail("pipe");
    // Stop leaves the flag true; without this a second Start would launch a thread that returns at
    // once.
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    AddLog("payment site on http://" + m_opt.host + ":" + std::to_string(m_port));
    return true;
}

// Sets the flag, wakes the thread, joins it and only then closes the descriptors. When nothing is
// running they are -1 and the thread is not joinable, so a repeated call, or one from the
// destructor, finds nothing to close.
void PaySite::Stop() {
    m_stop = true;
    // Nobody reads this byte, so the pipe stays readable and ends the wait in Handle as well as
    // the one in Serve.
    if (m_wake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t r = write(m_wake[1], &c, 1);
    }
    if (m_thread.joinable()) m_thread.join();
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

std::vector<std::string> PaySite::Log() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void PaySite::AddLog(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.push_back(line);
    }
    // Called after the lock is released, so the callback may itself call Log. It runs on the
    // thread that made the line: the server thread for requests, the caller of Start for the first
    // one.
    if (m_opt.onLog) m_opt.onLog(line);
}

void PaySite::Serve() {
    while (!m_stop) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Sleeps without a timeout until a client connects or Stop writes to the pipe.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (m_stop || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Handle may return from many places without closing the socket; it belongs to this loop.
        Handle(fd);
        close(fd);
    }
}

void PaySite::Handle(int fd) {
    // The head is read into a fixed buffer; a client that sends more, or too slowly, is cut off.
    char buffer[kMaxRequestHead];
    size_t have = 0, head = 0;
    // One deadline covers the whole head, so a client sending a byte at a time does not gain time
    // with each byte.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (head == 0) {
        // Tested before recv: with no room left recv would be asked for 0 bytes, and its 0 would
        // look like a closed connection.
        if (have == sizeof buffer) {
            const std::string r = Response(431, "Request Header Fields Too Large", Page("Too large", ""));
            [[maybe_unused]] const ssize_t w = send(fd, r.data(), r.size(), MSG_NOSIGNAL);
            Linger(fd);
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A timeout, a poll error and a stop all end the connection without an answer.
        if (poll(fds, 2, int(left.count())) <= 0 || (fds[1].revents & POLLIN)) return;
        const ssize_t n = recv(fd, buffer + have, sizeof buffer - have, 0);
        if (n <= 0) return;
        have += size_t(n);
        head = HttpHeadLength(buffer, have);
    }
    HttpRequest request;
    std::string response;
    std::string payment;
    if (!ParseHttpRequest(buffer, head, request)) {
        response = Response(400, "Bad Request", Page("Bad request", ""));
    } else {
        AddLog("PAYSITE " + request.method + " " + request.path);
        response = PaySiteResponse(request, m_opt.host, m_port, PayFault(m_fault.load()), &payment);
        if (!payment.empty()) AddLog(payment);
        // HEAD gets the headers of the matching GET, Content-Length included; the + 4 keeps the
        // blank line that ends them.
        if (request.method == "HEAD") response = response.substr(0, response.find("\r\n\r\n") + 4);
    }
    size_t sent = 0;
    // send may take only part of the data, so it continues from what was accepted. MSG_NOSIGNAL
    // turns a vanished client into an error return instead of a SIGPIPE that would end the
    // process.
    while (sent < response.size()) {
        const ssize_t n = send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
    Linger(fd);
}

} // namespace devserver
