// Refreno's run in a temporary program folder, with the wait and the program start as seams.
#include "updater/core/fd.h"
#include "updater/refreno.h"
#include "updater/zipextract.h"
#include "updatetestutil.h"

#include "platform/singleinstance.h"
#include "platform/singleinstancename.h"
#include "tests/common/testutil.h"

#include <QLocalServer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

using namespace update;

namespace {

// The program holding its single-instance name while it is stopped (SIGSTOP) or too busy to
// take a connection: a child process listens on the name, as the guard does, and stops itself.
// Its queue of connections is short, so that it fills at once.
class StoppedProgram {
public:
    explicit StoppedProgram(const std::string& name) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path + 1, name.data(), name.size());
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe after a fork of a process with threads.
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const char ok = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&addr), size) == 0 &&
                            ::listen(s, 1) == 0;
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            ::raise(SIGSTOP);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        const bool listening = m_pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok;
        ::close(ready[0]);
        int status = 0;
        m_ready = listening && ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
    ~StoppedProgram() { End(); }
    StoppedProgram(const StoppedProgram&) = delete;
    StoppedProgram& operator=(const StoppedProgram&) = delete;
    // Listening and stopped.
    bool Ready() const { return m_ready; }
    void End() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

struct RefrenoFixture : ::testing::Test {
    TempFolder dir;
    fs::path program = dir / "run";
    fs::path updates = dir / "run/UpdateFiles";
    KeyPair keys = GenerateKeyPair();
    std::vector<fs::path> started;
    std::ostringstream console;

    void SetUp() override {
        WriteFile(program / "Pintavo", "old program", fs::perms(0755));
        WriteFile(program / "Refreno", "old updater", fs::perms(0755));
        MakeZip(program / "Help/help.zip", {{ZipEntry::File, "index.html", "new help"}});
    }
    // The set: a ZIP of program files (one in a subfolder) and Refreno as a plain file.
    void MakeSet(int version, std::map<std::string, std::string> extra = {}) {
        MakeZip(dir / "program.zip", {{ZipEntry::File, "Pintavo", "new program", 0755},
                                      {ZipEntry::File, "libArkeva.so", "new library", 0644},
                                      {ZipEntry::File, "plugins/extra.so", "not installed", 0644}});
        extra["program.zip"] = ReadFile(dir / "program.zip");
        extra["Refreno"] = "new updater";
        MakeSignedSet(updates, extra, version, keys, fs::perms(0755));
    }
    RefrenoOptions Options(const std::string& name = "") {
        RefrenoOptions o;
        o.programFolder = program;
        o.programName = name;
        o.publicKey = KeyHex(keys);
        o.settleMs = 0;
        o.startProgram = [this](const fs::path& p) {
            started.push_back(p);
            return true;
        };
        return o;
    }
    void ExpectInstalled() {
        EXPECT_EQ(ReadFile(program / "Pintavo"), "new program");
        EXPECT_EQ(ModeOf(program / "Pintavo"), 0755u);
        EXPECT_EQ(ReadFile(program / "libArkeva.so"), "new library");
        EXPECT_EQ(ModeOf(program / "libArkeva.so"), 0644u);
        EXPECT_EQ(ReadFile(program / "Refreno"), "new updater");
        EXPECT_EQ(ModeOf(program / "Refreno"), 0755u);
        EXPECT_FALSE(Exists(program / "plugins"));
        EXPECT_FALSE(PendingInstallJournal(program));
    }
};

TEST_F(RefrenoFixture, SignedSetIsInstalledOnceAndTheProgramStarted) {
    MakeSet(2002);
    EXPECT_EQ(RunRefreno(Options(), console), 0);
    ExpectInstalled();
    EXPECT_EQ(ReadFile(program / "Help/index.html"), "new help");
    EXPECT_FALSE(Exists(program / "Help/help.zip"));
    // The set is spent: its manifest is the installed one, kept with its signature; its files
    // are gone.
    EXPECT_EQ(Names(updates), (std::vector<std::string>{"plugins", "update.manifest.installed",
                                                        "update.manifest.installed.sig"}));
    EXPECT_EQ(InstalledSetVersion(updates, KeyHex(keys)), 2002);
    EXPECT_EQ(started, std::vector<fs::path>{program / "Pintavo"});
    // The lines come in their order.
    const std::string out = console.str();
    size_t at = 0;
    for (const std::string& line :
         {"Extracting: " + (updates / "program.zip").string(),
          "Extracting: " + (program / "Help/help.zip").string(),
          "Finding update files: " + (updates / "*").string(), "Copying: " + (program / "Pintavo").string(),
          std::string("Done."), "Starting client: " + (program / "Pintavo").string()}) {
        const size_t next = out.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << out;
        at = next;
    }

    // The same set once more (a replay) is not newer than the installed one.
    WriteFile(program / "Pintavo", "changed since");
    MakeSet(2002);
    std::ostringstream again;
    RunRefreno(Options(), again);
    EXPECT_EQ(ReadFile(program / "Pintavo"), "changed since");
    EXPECT_NE(again.str().find("Program update refused: version not newer"), std::string::npos)
        << again.str();
}

// A set that fails its check is not used and does not stay: nothing of it is trusted later.
TEST_F(RefrenoFixture, UnsignedOrTamperedSetInstallsNothingWhileHelpIsUnpacked) {
    const std::vector<std::pair<const char*, std::function<void()>>> spoilers = {
        {"no signature", [this] { fs::remove(updates / "update.manifest.sig"); }},
        {"no manifest",
         [this] {
             fs::remove(updates / "update.manifest");
             fs::remove(updates / "update.manifest.sig");
         }},
        {"changed file", [this] { WriteFile(updates / "Refreno", "evil updater"); }},
        {"other key", [this] { Resign(updates, GenerateKeyPair()); }},
        {"another program",
         [this] {
             std::string m = ReadFile(updates / "update.manifest");
             m.replace(m.find("program Pintavo"), 15, "program Pintavx");
             WriteFile(updates / "update.manifest", m);
             Resign(updates, keys);
         }},
    };
    for (const auto& [why, spoil] : spoilers) {
        TempFolder fresh;
        program = fresh / "run";
        updates = fresh / "run/UpdateFiles";
        SetUp();
        MakeSet(2002);
        spoil();
        std::ostringstream out;
        RunRefreno(Options(), out);
        EXPECT_EQ(ReadFile(program / "Pintavo"), "old program") << why;
        EXPECT_EQ(ReadFile(program / "Refreno"), "old updater") << why;
        EXPECT_FALSE(Exists(program / "libArkeva.so")) << why;
        EXPECT_FALSE(Exists(updates / "Pintavo")) << why; // its ZIP was not even unpacked
        EXPECT_EQ(Names(updates), std::vector<std::string>{}) << why;
        EXPECT_EQ(ReadFile(program / "Help/index.html"), "new help") << why;
        // A folder of files without a manifest is no set: it is cleared without a refusal.
        EXPECT_EQ(out.str().find("Program update refused") != std::string::npos,
                  std::string_view(why) != "no manifest")
            << why << out.str();
        EXPECT_EQ(started.size(), 1u) << why;
        started.clear();
    }
}

// A set whose archive holds an entry of a name the program keeps for itself is refused, like a
// set that fails its check: nothing is installed, and what its archive unpacked into UpdateFiles
// before and after that entry goes with the set, folders it made included. What was there
// before it stays.
TEST_F(RefrenoFixture, ASetRefusedForAReservedEntryLeavesNothingOfItself) {
    for (const char* reserved : {"update.manifest", "update.manifest.installed.sig", "refreno.journal",
                                 ".refreno-1-1.part", ".pintavo-Ab3dE9.tmp", ".arkeva-Ab3dE9.tmp"}) {
        SCOPED_TRACE(reserved);
        TempFolder fresh;
        program = fresh / "run";
        updates = fresh / "run/UpdateFiles";
        SetUp();
        WriteFile(updates / "plugins/old.so", "from the set installed before");
        MakeZip(dir / "program.zip", {{ZipEntry::File, "Pintavo", "new program", 0755},
                                      {ZipEntry::File, "plugins/extra.so", "new plugin", 0644},
                                      {ZipEntry::File, reserved, "not the program's", 0644},
                                      {ZipEntry::File, "libArkeva.so", "new library", 0644},
                                      {ZipEntry::File, "lib/deep/x.so", "new deep library", 0644}});
        MakeSignedSet(updates, {{"program.zip", ReadFile(dir / "program.zip")}, {"Refreno", "new updater"}},
                      2002, keys);
        std::ostringstream out;
        RunRefreno(Options(), out);
        EXPECT_NE(out.str().find("Program update refused: program.zip"), std::string::npos) << out.str();
        EXPECT_EQ(ReadFile(program / "Pintavo"), "old program");
        EXPECT_EQ(ReadFile(program / "Refreno"), "old updater");
        EXPECT_FALSE(Exists(program / "libArkeva.so"));
        EXPECT_EQ(Names(updates), std::vector<std::string>{"plugins"});
        EXPECT_EQ(Names(updates / "plugins"), std::vector<std::string>{"old.so"});
        EXPECT_EQ(ReadFile(program / "Help/index.html"), "new help");
        EXPECT_EQ(started.size(), 1u);
        started.clear();
    }
}

TEST_F(RefrenoFixture, LogoReplacesOnlyAnInstalledOne) {
    for (bool installed : {false, true}) {
        TempFolder fresh;
        program = fresh / "run";
        updates = fresh / "run/UpdateFiles";
        SetUp();
        if (installed) WriteFile(program / "korvelologo1.jpg", "old logo");
        MakeSet(2002, {{"korvelologo1.jpg", "new logo"}});
        RunRefreno(Options(), console);
        ExpectInstalled();
        if (installed)
            EXPECT_EQ(ReadFile(program / "korvelologo1.jpg"), "new logo");
        else
            EXPECT_FALSE(Exists(program / "korvelologo1.jpg"));
        EXPECT_FALSE(Exists(updates / "korvelologo1.jpg")) << installed;
    }
}

TEST_F(RefrenoFixture, InterruptedInstallIsCompletedByTheNextRun) {
    for (int k = 1; k <= 3; ++k) {
        TempFolder fresh;
        program = fresh / "run";
        updates = fresh / "run/UpdateFiles";
        SetUp();
        MakeSet(2002);
        RefrenoOptions stopped = Options();
        stopped.installHooks.stopAfterRenames = k;
        RunRefreno(stopped, console);
        ASSERT_TRUE(PendingInstallJournal(program)) << k;
        std::ostringstream out;
        RunRefreno(Options(), out);
        ExpectInstalled();
        EXPECT_NE(out.str().find("Restoring"), std::string::npos) << out.str();
        EXPECT_EQ(Names(updates), (std::vector<std::string>{"plugins", "update.manifest.installed",
                                                            "update.manifest.installed.sig"}))
            << k;
    }
}

TEST_F(RefrenoFixture, ProgramNameAndTheOldProgramAskedToEnd) {
    int answers = 3, asked = 0;
    RefrenoOptions o = Options("Other");
    o.programAnswers = [&answers] { return answers-- > 0; };
    o.askProgramToEnd = [&asked] { ++asked; };
    RunRefreno(o, console);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(answers, -1); // asked until it no longer answered, then not again
    RefrenoOptions notPlain = Options("../elsewhere");
    RunRefreno(notPlain, console);
    EXPECT_EQ(started, (std::vector<fs::path>{program / "Other", program / "Pintavo"}));
}

// A program that does not end when asked (a dialog of its own still open) is not installed
// over: nothing is unpacked, installed or undone, the downloads stay for the next run, and no
// second copy is started to hand over to the first.
TEST_F(RefrenoFixture, AProgramThatDoesNotEndKeepsEverythingForTheNextRun) {
    MakeSet(2002);
    WriteFile(program / "refreno.journal", "refreno-journal 1\nold Pintavo\n");
    WriteFile(program / ".refreno-old-0", "kept by the install");
    const std::vector<std::string> before = Names(updates);
    int asked = 0;
    RefrenoOptions stuck = Options();
    stuck.programAnswers = [] { return true; };
    stuck.askProgramToEnd = [&asked] { ++asked; };
    stuck.waitMs = 300;
    const auto begin = std::chrono::steady_clock::now();
    RunRefreno(stuck, console);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFile(program / "Pintavo"), "old program");
    EXPECT_EQ(Names(updates), before);
    EXPECT_TRUE(Exists(program / "Help/help.zip"));
    EXPECT_FALSE(Exists(program / "Help/index.html"));
    EXPECT_TRUE(PendingInstallJournal(program));
    EXPECT_EQ(ReadFile(program / ".refreno-old-0"), "kept by the install");
    EXPECT_TRUE(started.empty());
    EXPECT_NE(console.str().find("still running: nothing was installed"), std::string::npos) << console.str();

    // Once it has gone, the next run puts the kept file back and installs.
    RunRefreno(Options(), console);
    ExpectInstalled();
    EXPECT_EQ(started.size(), 1u);
}

// A program that is stopped, or too busy to take connections, still runs: its queue of
// connections fills, and a full queue is no sign of its end. Nothing is unpacked or installed
// under it and the set stays; once it has gone, the next run installs.
TEST_F(RefrenoFixture, AStoppedProgramGetsNothingInstalledAndTheSetStays) {
    MakeSet(2002);
    const std::vector<std::string> before = Names(updates);
    const std::string name =
        SingleInstanceName(QStringLiteral("RefrenoStopped-%1").arg(::getpid())).toStdString();
    StoppedProgram stopped(name);
    ASSERT_TRUE(stopped.Ready());
    RefrenoOptions o = Options();
    EndRequest request;
    o.programAnswers = [&name] { return LocalNameHeld(name); };
    o.askProgramToEnd = [&name, &request] { AskLocalNameToEnd(name, request); };
    o.withdrawEndRequest = [&request] { return request.Withdraw(); };
    o.waitMs = 3000;
    RunRefreno(o, console);
    EXPECT_EQ(ReadFile(program / "Pintavo"), "old program");
    EXPECT_EQ(ReadFile(program / "Refreno"), "old updater");
    EXPECT_EQ(Names(updates), before);
    EXPECT_TRUE(Exists(program / "Help/help.zip"));
    EXPECT_TRUE(started.empty());
    EXPECT_NE(console.str().find("still running: nothing was installed"), std::string::npos) << console.str();

    stopped.End();
    RunRefreno(o, console);
    ExpectInstalled();
    EXPECT_EQ(started.size(), 1u);
}

// The program's own guard, stopped while Refreno waits for it (this thread runs Refreno and takes
// no event meanwhile), takes the request only after Refreno gave up: it stays, since nobody would
// start it again, and the update stays for its next start. Taking the request while Refreno
// waits, it ends, and Refreno installs and starts it again.
TEST_F(RefrenoFixture, AProgramEndsOnTheRequestOnlyWhileRefrenoWaitsForIt) {
    MakeSet(2002);
    const QString key = QStringLiteral("RefrenoGuard-%1").arg(::getpid());
    auto guard = std::make_unique<SingleInstanceGuard>(key);
    ASSERT_FALSE(guard->AnotherIsRunning());
    const std::string name = guard->ServerName().toStdString();
    int ends = 0, activations = 0;
    QObject::connect(guard.get(), &SingleInstanceGuard::endRequested, [&] {
        ++ends;
        QTimer::singleShot(0, [&guard] { guard.reset(); }); // the program ends
    });
    QObject::connect(guard.get(), &SingleInstanceGuard::activateRequested, [&] { ++activations; });
    EndRequest request;
    RefrenoOptions o = Options();
    o.programAnswers = [&name] { return LocalNameHeld(name); };
    o.askProgramToEnd = [&name, &request] { AskLocalNameToEnd(name, request); };
    o.withdrawEndRequest = [&request] { return request.Withdraw(); };
    o.waitMs = 1000;
    o.endingWaitMs = 1000;
    RunRefreno(o, console);
    EXPECT_NE(console.str().find("still running: nothing was installed"), std::string::npos) << console.str();
    EXPECT_EQ(ReadFile(program / "Pintavo"), "old program");
    EXPECT_TRUE(started.empty());
    // Going on, it takes the request now; a second copy's "activate" after it tells when the
    // guard has read everything before it.
    {
        SingleInstanceGuard second(key);
        EXPECT_TRUE(second.AnotherIsRunning());
    }
    ASSERT_TRUE(WaitUntil([&] { return activations > 0 || ends > 0; }));
    RunTimersDueWithin(200);
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(guard);

    // Refreno waits while the program takes its events: the program ends, and Refreno installs.
    o.waitMs = kEventWaitMs;
    std::ostringstream out;
    std::atomic<bool> done{false};
    std::thread refreno([&] {
        RunRefreno(o, out);
        done = true;
    });
    const bool finished = WaitUntil([&] { return done.load(); });
    refreno.join();
    ASSERT_TRUE(finished) << out.str();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(guard);
    ExpectInstalled();
    EXPECT_EQ(started.size(), 1u);
}

// A program that took the request just before the wait ran out is on its way out: it gets more
// time, and once it has gone the set is installed. One that had not taken it gets nothing.
TEST_F(RefrenoFixture, AProgramThatTookTheRequestLateGetsItsTimeToEnd) {
    for (const bool took : {true, false}) {
        SCOPED_TRACE(took ? "took the request" : "had not taken it");
        TempFolder fresh;
        program = fresh / "run";
        updates = fresh / "run/UpdateFiles";
        started.clear();
        SetUp();
        MakeSet(2002);
        // Still there when the wait runs out; gone a little after the request is withdrawn.
        std::optional<std::chrono::steady_clock::time_point> goneAt;
        RefrenoOptions o = Options();
        o.programAnswers = [&goneAt] { return !goneAt || std::chrono::steady_clock::now() < *goneAt; };
        o.withdrawEndRequest = [&goneAt, took] {
            goneAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            return took;
        };
        o.waitMs = 200;
        o.endingWaitMs = kEventWaitMs;
        std::ostringstream out;
        RunRefreno(o, out);
        if (took) {
            ExpectInstalled();
            EXPECT_EQ(started.size(), 1u);
        } else {
            EXPECT_EQ(ReadFile(program / "Pintavo"), "old program");
            EXPECT_TRUE(started.empty());
            EXPECT_NE(out.str().find("still running: nothing was installed"), std::string::npos) << out.str();
        }
    }
}

// The installed manifest as a killed or hostile run may leave it: signed with `keys`, or not.
void WriteInstalledManifest(const fs::path& updates, int version, const KeyPair* keys) {
    Manifest m;
    m.program = "Pintavo";
    m.version = version;
    const std::string text = FormatManifest(m);
    WriteFile(updates / std::string(kInstalledManifestName), text);
    if (keys) {
        const Signature sig = SignManifest(text, keys->secretKey);
        WriteFile(updates / std::string(kInstalledSignatureName), std::string(sig.begin(), sig.end()));
    }
}

// No set older than the one installed last, nor one below the version this updater was built
// as, is installed; the installed manifest counts only with its valid signature, so removing or
// forging it lowers the floor no further than the built-in version.
TEST_F(RefrenoFixture, VersionFloor) {
    enum class Floor { None, Signed, OtherKey, Unsigned };
    struct Case {
        const char* name;
        int set;
        Floor floor;
        int floorVersion;
        bool installed;
    };
    const Case cases[] = {
        {"above the installed one", 2002, Floor::Signed, 2001, true},
        {"the installed one again", 2002, Floor::Signed, 2002, false},
        {"below the installed one", 2001, Floor::Signed, 2002, false},
        {"this updater's own version", 1000, Floor::None, 0, true},
        {"below this updater's version", 999, Floor::None, 0, false},
        {"below it, the floor forged lower", 999, Floor::OtherKey, 500, false},
        {"below it, the floor unsigned", 999, Floor::Unsigned, 500, false},
        {"a forged higher floor is not trusted", 2002, Floor::OtherKey, 5000, true},
    };
    const KeyPair other = GenerateKeyPair();
    for (const Case& c : cases) {
        TempFolder fresh;
        program = fresh / "run";
        updates = fresh / "run/UpdateFiles";
        SetUp();
        MakeSet(c.set);
        if (c.floor != Floor::None)
            WriteInstalledManifest(updates, c.floorVersion,
                                   c.floor == Floor::Signed     ? &keys
                                   : c.floor == Floor::OtherKey ? &other
                                                                : nullptr);
        RefrenoOptions o = Options();
        o.programVersion = 1000;
        std::ostringstream out;
        RunRefreno(o, out);
        EXPECT_EQ(ReadFile(program / "Pintavo"), c.installed ? "new program" : "old program") << c.name;
        if (c.installed) {
            EXPECT_EQ(InstalledSetVersion(updates, KeyHex(keys)), c.set) << c.name;
        } else {
            EXPECT_NE(out.str().find("Program update refused: version not newer"), std::string::npos)
                << c.name << out.str();
            EXPECT_FALSE(Exists(updates / "program.zip")) << c.name; // a refused set does not stay
        }
    }
}

// Only what the verified manifest lists is installed: a file beside the set, left by a set that
// broke off, is neither installed nor kept.
TEST_F(RefrenoFixture, AFileBesideAVerifiedSetIsNeitherInstalledNorKept) {
    MakeSet(2002);
    WriteFile(updates / "libEvil.so", "planted", fs::perms(0755));
    RunRefreno(Options(), console);
    ExpectInstalled();
    EXPECT_FALSE(Exists(program / "libEvil.so"));
    EXPECT_FALSE(Exists(updates / "libEvil.so"));
}

// What a run killed at any point leaves is cleared by the next run: its temporary files, the
// copies and kept files of an install without a journal, and a set whose manifest was already
// installed (cleared, not refused). Files of other names, and a temporary file a running
// updater holds, stay.
TEST_F(RefrenoFixture, TheNextRunRemovesWhatAKilledRunLeft) {
    MakeSet(2002);
    const fs::path side = dir / "set-before";
    fs::copy(updates, side);
    RunRefreno(Options(), console);
    ExpectInstalled();
    // Killed between the manifest's rename and the clean-up: the set's files are back beside
    // the installed manifest.
    for (const auto& e : fs::directory_iterator(side))
        if (e.path().filename() != "update.manifest") fs::copy(e.path(), updates / e.path().filename());
    const std::vector<std::string> leftovers = {"run/.refreno-new-0",
                                                "run/.refreno-old-12",
                                                "run/refreno.journal.part",
                                                "run/Help/.refreno-123-4.part",
                                                "run/DataBase/.refreno-9-0.part",
                                                "run/Samples/.refreno-4194304-4294967295.part",
                                                "run/UpdateFiles/.refreno-7-7.part",
                                                "run/UpdateFiles/.refreno-installed.part"};
    // Only the shapes this updater makes, where it makes them: the user's names stay.
    const std::vector<std::string> others = {"run/notes.refreno-new-0",
                                             "run/.refreno-new-",
                                             "run/.refreno-new-1a",
                                             "run/.refreno-old-1.bak",
                                             "run/.refreno-notes",
                                             "run/Help/refreno-1-1.part",
                                             "run/Help/.refreno-1-1.partial",
                                             "run/Help/.refreno-1.part",
                                             "run/Help/.refreno-a-1.part",
                                             "run/Help/.refreno-12345678901-1.part",
                                             "run/Help/.refreno-new-0",
                                             "run/Samples/sub/.refreno-1-2.part",
                                             "run/Samples/sample.jpg"};
    for (const std::string& f : leftovers)
        WriteFile(dir / f, "left");
    for (const std::string& f : others)
        WriteFile(dir / f, "kept");
    WriteFile(dir / "run/Help/.refreno-5-5.part", "held");
    const Fd held(::open((dir / "run/Help/.refreno-5-5.part").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.fd, LOCK_EX | LOCK_NB), 0);

    std::ostringstream out;
    RunRefreno(Options(), out);
    for (const std::string& f : leftovers)
        EXPECT_FALSE(Exists(dir / f)) << f;
    for (const std::string& f : others)
        EXPECT_EQ(ReadFile(dir / f), "kept") << f;
    EXPECT_TRUE(Exists(dir / "run/Help/.refreno-5-5.part"));
    EXPECT_EQ(Names(updates), (std::vector<std::string>{"plugins", "update.manifest.installed",
                                                        "update.manifest.installed.sig"}));
    EXPECT_EQ(out.str().find("refused"), std::string::npos) << out.str();
    ExpectInstalled();
    EXPECT_EQ(started.size(), 2u);
}

// Only a name nobody listens on means the program has gone: none at all, or a socket bound to
// it that does not listen (connections are refused). A program that answers holds it, and so
// does one that is stopped, also once its queue of connections is full.
TEST(RefrenoWait, OnlyARefusedOrMissingNameMeansGone) {
    const std::string name =
        SingleInstanceName(QStringLiteral("RefrenoTest-%1").arg(::getpid())).toStdString();
    EXPECT_FALSE(LocalNameHeld(name));
    EndRequest nobody;
    EXPECT_FALSE(AskLocalNameToEnd(name, nobody));
    {
        Fd bound(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path + 1, name.data(), name.size());
        ASSERT_EQ(::bind(bound.fd, reinterpret_cast<const sockaddr*>(&addr),
                         socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
                  0);
        EXPECT_FALSE(LocalNameHeld(name));
    }
    {
        QLocalServer server;
        server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        ASSERT_TRUE(server.listen(QString::fromStdString(name)));
        EXPECT_TRUE(LocalNameHeld(name));
    }
    EXPECT_FALSE(LocalNameHeld(name));
    {
        StoppedProgram stopped(name);
        ASSERT_TRUE(stopped.Ready());
        EndRequest request;
        EXPECT_TRUE(AskLocalNameToEnd(name, request)); // the queue has room for the request
        for (int probe = 0; probe < 10; ++probe)
            EXPECT_TRUE(LocalNameHeld(name)) << probe;
        EXPECT_FALSE(request.Withdraw());               // a stopped program has not answered
        EXPECT_FALSE(AskLocalNameToEnd(name, request)); // full now: nothing takes it
        stopped.End();
    }
    EXPECT_FALSE(LocalNameHeld(name));
}

} // namespace
