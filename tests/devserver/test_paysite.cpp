// The development payment site: its pages answered from requests, and the site over a socket
// with its payment log, its fault option and a head too long to read.
#include "tools/devserver/paysite.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace devserver;

namespace {

// Checks the request parser, then the page builder, then the running site. Get turns a target into
// a parsed request that goes straight to PaySiteResponse with a host, port, fault and log string,
// so pages are tested with no socket. Exchange sends raw bytes to a started PaySite instead, so
// malformed requests can be tried too. Within the socket test the fault and the log carry over
// between exchanges, so the final payment count depends on the requests before it.
HttpRequest Get(const std::string& target) {
    const std::string head = "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
    HttpRequest r;
    EXPECT_TRUE(ParseHttpRequest(head.data(), head.size(), r)) << target;
    return r;
}

TEST(PaySite, ParsesRequestLines) {
    HttpRequest r;
    const std::string ok = "GET /v2/nordea.php?s=80.00&v=12%2034&lan=11&v=later HTTP/1.0\r\n\r\n";
    ASSERT_TRUE(ParseHttpRequest(ok.data(), ok.size(), r));
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/v2/nordea.php");
    EXPECT_EQ(r.query["s"], "80.00");
    EXPECT_EQ(r.query["v"], "12 34"); // the first of a repeated name
    EXPECT_EQ(r.query["lan"], "11");
    // Each entry breaks one rule: no text at all, no target, no version, no leading slash, a
    // version not accepted, a lower-case method, a doubled space, a space inside the target, a
    // control character, and last a head without its closing blank line.
    for (const char* bad : {"", "GET\r\n\r\n", "GET /x\r\n\r\n", "GET x HTTP/1.0\r\n\r\n",
                            "GET /x HTTP/2\r\n\r\n", "get /x HTTP/1.0\r\n\r\n", "GET  /x HTTP/1.0\r\n\r\n",
                            "GET /a b HTTP/1.0\r\n\r\n", "GET /\x01 HTTP/1.0\r\n\r\n", "GET /x HTTP/1.0"})
        EXPECT_FALSE(ParseHttpRequest(bad, std::strlen(bad), r)) << bad;
    // %41 becomes A and + a space, while a percent sign without two hex digits after it stays as
    // it is: %4g, both signs of %%, and the cut-off %4 at the end.
    EXPECT_EQ(PercentDecode("a%41%4g%%+b%4"), "aA%4g%% b%4");
    // The length counts the blank line but not what follows: 14 characters of request line plus 4
    // of line ends make 18 of the 22.
    EXPECT_EQ(HttpHeadLength("GET / HTTP/1.0\r\n\r\nrest", 22), 18u);
    // Bare line feeds end a head too: 14 + 2 = 16.
    EXPECT_EQ(HttpHeadLength("GET / HTTP/1.0\n\n", 16), 16u);
    // 0 means the blank line has not come yet.
    EXPECT_EQ(HttpHeadLength("GET / HTTP/1.0\r\n", 16), 0u);
}

// Every bank page and the card page show what the address carries (escaped), with Pay and a
// Cancel whose address holds "POHJA"; Pay logs and redirects to the success page, whose close
// link is "app:ok".
TEST(PaySite, Pages) {
    for (const char* page : {"nordea", "sampo", "osuus", "sp-pop", "luotto"}) {
        std::string log;
        const std::string r =
            PaySiteResponse(Get(std::string("/v2/") + page + ".php?s=80.00&v=12%3Cb&lan=11"), "127.0.0.1",
                            21080, PayFault::None, &log);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << page;
        EXPECT_NE(r.find("<b id=\"amount\">80.00</b>"), std::string::npos) << page;
        // v arrives as 12%3Cb and is decoded to 12<b, so the page must escape it for HTML.
        EXPECT_NE(r.find("<b id=\"reference\">12&lt;b</b>"), std::string::npos) << page;
        EXPECT_NE(r.find("<b id=\"language\">11</b>"), std::string::npos) << page;
        // In the link the same value is percent-encoded again, and the separators are written as
        // &amp; because they stand inside an attribute.
        EXPECT_NE(
            r.find("href=\"/v2/pay?bank=" + std::string(page) + "&amp;s=80.00&amp;v=12%3Cb&amp;lan=11\""),
            std::string::npos)
            << page;
        EXPECT_NE(r.find("href=\"/v2/cancel.php?tila=POHJA"), std::string::npos) << page;
        // Showing a page is not a payment; only the pay address logs one.
        EXPECT_TRUE(log.empty());
    }
    struct Case {
        PayFault fault;
        std::string location;
    } cases[] = {
        {PayFault::None, "Location: http://127.0.0.1:21080/v2/success.php?v=123453\r\n"},
        {PayFault::OtherPath, "Location: http://127.0.0.1:21080/v2/success.php.x?v=123453\r\n"},
        {PayFault::OtherPort, "Location: http://127.0.0.1:21081/v2/success.php?v=123453\r\n"},
    };
    // A fault changes only the redirect, by its path or by its port (21080 + 1 = 21081); the
    // logged payment is the same in all three cases.
    for (const Case& c : cases) {
        std::string log;
        const std::string r = PaySiteResponse(Get("/v2/pay?bank=sampo&s=80.00&v=123453&lan=11"), "127.0.0.1",
                                              21080, c.fault, &log);
        EXPECT_EQ(r.rfind("HTTP/1.0 302 Found\r\n", 0), 0u);
        EXPECT_NE(r.find(c.location), std::string::npos) << r;
        EXPECT_EQ(log, "PAYMENT bank=sampo s=80.00 v=123453 lan=11");
    }
    const std::string success =
        PaySiteResponse(Get("/v2/success.php?v=1"), "127.0.0.1", 21080, PayFault::None, nullptr);
    EXPECT_NE(success.find("href=\"app:ok\""), std::string::npos);
    EXPECT_EQ(PaySiteResponse(Get("/v2/other.php"), "127.0.0.1", 21080, PayFault::None, nullptr)
                  .rfind("HTTP/1.0 404", 0),
              0u);
}

// Sends one request on a new connection and reads until recv returns 0 or fails, so it depends on
// the site closing the connection after its reply. MSG_NOSIGNAL makes a send on a broken
// connection return an error instead of ending the test program with SIGPIPE.
std::string Exchange(int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
        reply.append(buf, size_t(n));
    close(fd);
    return reply;
}

TEST(PaySite, OverASocket) {
    PaySite site(PaySiteOptions{});
    ASSERT_TRUE(site.Start());
    const std::string paid =
        Exchange(site.Port(), "GET /v2/pay?bank=nordea&s=1.50&v=13&lan=9 HTTP/1.0\r\n\r\n");
    // The redirect must name the port the site really listens on, hence Port() and not a fixed
    // number.
    EXPECT_NE(paid.find("Location: http://127.0.0.1:" + std::to_string(site.Port()) + "/v2/success.php?v=13"),
              std::string::npos);
    // Set while the site runs, the fault applies to the next request without a restart.
    site.SetFault(PayFault::OtherPath);
    EXPECT_NE(Exchange(site.Port(), "GET /v2/pay?v=13 HTTP/1.0\r\n\r\n").find("/v2/success.php.x?"),
              std::string::npos);
    EXPECT_EQ(Exchange(site.Port(), "NOT HTTP\r\n\r\n").rfind("HTTP/1.0 400", 0), 0u);
    // A head longer than the site reads is refused, and the site keeps serving.
    EXPECT_EQ(Exchange(site.Port(), "GET /" + std::string(kMaxRequestHead + 100, 'a') + " HTTP/1.0\r\n\r\n")
                  .rfind("HTTP/1.0 431", 0),
              0u);
    // An ordinary page after the refused requests shows that the site still answers, even with no
    // query.
    EXPECT_EQ(Exchange(site.Port(), "GET /v2/luotto.php HTTP/1.0\r\n\r\n").rfind("HTTP/1.0 200", 0), 0u);
    int payments = 0;
    for (const std::string& line : site.Log())
        payments += line.rfind("PAYMENT ", 0) == 0;
    // The two pay requests count, the one under the fault included; the refused requests and the
    // card page add none.
    EXPECT_EQ(payments, 2);
    site.Stop();
}

} // namespace
