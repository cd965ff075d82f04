// The development payment site's reading of an HTTP request head: the head's end, the request
// line, the percent-decoded path and query, and the page made for it.
#include "tools/devserver/paysite.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The site reads at most kMaxRequestHead bytes before it looks for the head's end.
    const size_t have = size < devserver::kMaxRequestHead ? size : devserver::kMaxRequestHead;
    const char* bytes = reinterpret_cast<const char*>(data);
    const size_t head = devserver::HttpHeadLength(bytes, have);
    if (head > have) abort();
    devserver::HttpRequest request;
    if (devserver::ParseHttpRequest(bytes, head ? head : have, request)) {
        std::string log;
        const std::string response =
            devserver::PaySiteResponse(request, "127.0.0.1", 21080, devserver::PayFault::None, &log);
        if (response.rfind("HTTP/1.0 ", 0) != 0) abort();
    }
    return 0;
}
