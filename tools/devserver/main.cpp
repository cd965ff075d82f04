// pintavo-devserver: the development server in the foreground. Ctrl+C stops it.
#include "service/core/protocol.h"
#include "tools/devserver/devserver.h"
#include "tools/devserver/paysite.h"
#include "tools/devserver/updatesets.h"

#include <QCoreApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
// The pipe that carries a stop from OnSignal to the watcher thread in main: [0] is read there, [1]
// is written here. Both stay -1 until main calls pipe().
int g_wake[2] = {-1, -1};
// Only writes a byte, because write may be called inside a signal handler while locking or logging
// may not. The watcher thread does the actual stopping. Main also calls this directly to release
// the watcher.
void OnSignal(int) {
    const char c = 0;
    [[maybe_unused]] const ssize_t r = write(g_wake[1], &c, 1);
}
// Prints to stderr and returns; the callers choose the exit status. The defaults in the text are
// typed in by hand, so a changed default, such as the 21080 set in main, must be changed here too.
void Usage() {
    std::fprintf(stderr, "payment site: [--pay-port N (21080)] [--pay-fault other-path|other-port]\n");
    std::fprintf(
        stderr,
        "usage: pintavo-devserver [--host A] [--port N] [--samples DIR] [--updates DIR] [--state DIR]\n"
        "       [--delay MS] [--throttle BYTES_PER_SECOND] [--until-idle [--idle-exit MS]] [--fault NAME "
        "[--fault-command N] "
        "[--fault-after BYTES]\n"
        "       [--fault-name NAME] [--trickle-ms MS] [--steady-rate BYTES_PER_SECOND]] [--drop-idle MS]\n"
        "       [--offer-updates --program-dir DIR --devkey DIR [--data DIR]]\n"
        "faults: wrong-answer absurd-greeting stall drop-file huge-string negative-file-size\n"
        "        random-bytes other-job slow-int stall-upload bad-signature bad-hash bad-list bad-names\n"
        "        cut-set (after --fault-after whole files) endless-list\n"
        "        trickle (a byte every --trickle-ms, default 1000, after --fault-after bytes)\n"
        "        reset (after --fault-after bytes)\n"
        "        close (after --fault-after bytes) steady (the reply at --steady-rate, default 2048)\n"
        "--drop-idle: a connection silent this long between requests is closed, as by a restart\n"
        "--offer-updates: help, program and database sets one thousandth above the versions of\n"
        "        DIR/DataBase (--data, default data), the program from --program-dir, signed\n"
        "        with the key pair in --devkey; made into the --updates folder at start\n");
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    devserver::Options opt;
    opt.host = service::kDefaultHost;
    // Replaces the 0 of Options, which would take a free port, with the protocol's own port. The
    // relative folders below are resolved against the working directory.
    opt.port = service::kDefaultPort;
    opt.samplesDir = "data/Samples";
    opt.updatesDir = "devserver/updates";
    opt.stateDir = "devserver/state";
    devserver::PaySiteOptions pay;
    pay.port = 21080;
    bool offerUpdates = false;
    devserver::UpdateSetSource sets;
    sets.dataDir = "data";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value after the current option and moves i onto it, so the loop does not read
        // it as an option. With "--port 5000", i ends on "5000" and the next round starts behind
        // it. A missing value ends the process with status 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // Options apply from left to right and the last one wins: "--until-idle --idle-exit 500"
        // gives 500 ms, the reverse order 10000. Numbers go through atoi or atoll, so text without
        // leading digits counts as 0.
        if (a == "--host")
            opt.host = next();
        else if (a == "--port")
            opt.port = std::atoi(next().c_str());
        else if (a == "--samples")
            opt.samplesDir = QString::fromStdString(next());
        else if (a == "--updates")
            opt.updatesDir = QString::fromStdString(next());
        else if (a == "--state")
            opt.stateDir = QString::fromStdString(next());
        else if (a == "--throttle") // bytes per second, each direction
            opt.throttleBytesPerSecond = std::max(0LL, std::atoll(next().c_str()));
        else if (a == "--delay")
            opt.readyDelayMs = std::atoi(next().c_str());
        else if (a == "--until-idle")
            opt.idleExitMs = 10000;
        else if (a == "--idle-exit") // the time --until-idle waits after the last client left
            opt.idleExitMs = std::max(0, std::atoi(next().c_str()));
        else if (a == "--pay-port")
            pay.port = std::atoi(next().c_str());
        else if (a == "--pay-fault")
            pay.fault = devserver::PayFaultFromName(next());
        else if (a == "--offer-updates")
            offerUpdates = true;
        else if (a == "--data")
            sets.dataDir = QString::fromStdString(next());
        else if (a == "--program-dir")
            sets.programDir = QString::fromStdString(next());
        else if (a == "--devkey")
            sets.keyDir = QString::fromStdString(next());
        else if (a == "--fault-name")
            opt.faultName = next();
        else if (a == "--fault-command")
            opt.faultCommand = std::atoi(next().c_str());
        else if (a == "--fault-after")
            opt.faultAfterBytes = std::atoll(next().c_str());
        else if (a == "--trickle-ms") // the pause between two bytes of the trickle fault
            opt.trickleMs = std::max(0, std::atoi(next().c_str()));
        else if (a == "--steady-rate") // bytes per second of the steady fault
            opt.steadyBytesPerSecond = std::max(1LL, std::atoll(next().c_str()));
        else if (a == "--drop-idle") // a client silent this long between requests is dropped
            opt.dropIdleMs = std::max(0, std::atoi(next().c_str()));
        else if (a == "--fault") {
            opt.fault = devserver::FaultFromName(next());
            // An unknown name comes back as None, so a misspelled fault stops the start instead of
            // running a server without faults.
            if (opt.fault == devserver::Fault::None) {
                Usage();
                return 2;
            }
        } else {
            Usage();
            // --help has no branch of its own: it lands here with the unknown options and differs
            // only in its status of 0.
            return a == "--help" ? 0 : 2;
        }
    }
    // Flushed line by line, since stdout into a file or pipe is otherwise buffered and the log
    // would show up late. The payment site gets the same callback further down.
    opt.onLog = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // Done before the server starts, so no client can ask for a set while its files are still
    // being written. A failure ends the program with status 1.
    if (offerUpdates) {
        std::string error;
        if (!devserver::MakeUpdateSets(opt.updatesDir, sets, &error)) {
            std::fprintf(stderr, "pintavo-devserver: update sets: %s\n", error.c_str());
            return 1;
        }
        std::printf("offering updates from %s\n", qPrintable(opt.updatesDir));
    }
    devserver::DevServer server(opt);
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "pintavo-devserver: %s\n", error.c_str());
        return 1;
    }
    pay.host = opt.host;
    pay.onLog = opt.onLog;
    devserver::PaySite paySite(pay);
    // A payment site that cannot start is only reported; the development server goes on without
    // it.
    if (!paySite.Start(&error)) std::fprintf(stderr, "pintavo-devserver: payment site: %s\n", error.c_str());
    // The pipe must exist before the handlers are installed, because OnSignal writes to it.
    if (pipe(g_wake) != 0) return 1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The server's thread ends by itself with --until-idle; a signal ends it here.
    std::thread watcher([&] {
        char c;
        // Blocks until one byte arrives, from a signal or from main itself. RequestStop does not
        // wait for the serving thread, so the watcher finishes at once.
        if (read(g_wake[0], &c, 1) == 1) server.RequestStop();
    });
    // Returns after the watcher's RequestStop or after the idle exit.
    server.Wait();
    // After an idle exit no signal has written to the pipe, and the watcher would still sit in
    // read, so the join would never return. After a signal this second byte simply stays unread.
    OnSignal(0);
    // The watcher holds a reference to server, so it has to end before server is destroyed;
    // destroying a thread that is still joinable would also terminate the program.
    watcher.join();
    server.Stop();
    std::printf("stopped\n");
    return 0;
}
