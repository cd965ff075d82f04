#pragma once
// The listening socket both development servers open: bound to host:port (0: a free port),
// close-on-exec, with SO_REUSEADDR so a restarted server gets its port back at once.
#include <string>

namespace devserver {

// The listening descriptor, or -1 with `error` saying which step failed and why. `boundPort`
// receives the port it listens on.
int OpenListener(const std::string& host, int port, int backlog, int& boundPort, std::string* error);

} // namespace devserver
