// Refreno's run in a temporary program folder, with the wait and the program start as seams.
#include "updater/refreno.h"
#include "updater/zipextract.h"
#include "updatetestutil.h"

#include "platform/singleinstance.h"

#include <QLocalServer>

using namespace update;

namespace {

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
    // The set is spent: its manifest is the installed one, its files are gone.
    EXPECT_EQ(Names(updates), (std::vector<std::string>{"plugins", "update.manifest.installed"}));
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
        EXPECT_TRUE(Exists(updates / "program.zip")) << why;
        EXPECT_EQ(ReadFile(program / "Help/index.html"), "new help") << why;
        EXPECT_NE(out.str().find("Program update refused"), std::string::npos) << why << out.str();
        EXPECT_EQ(started.size(), 1u) << why;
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
        EXPECT_EQ(Names(updates), (std::vector<std::string>{"plugins", "update.manifest.installed"})) << k;
    }
}

TEST_F(RefrenoFixture, ProgramNameAndWaitForTheOldProgram) {
    int answers = 3;
    RefrenoOptions o = Options("Other");
    o.programAnswers = [&answers] { return answers-- > 0; };
    RunRefreno(o, console);
    EXPECT_EQ(answers, -1); // asked until it no longer answered, then not again
    RefrenoOptions notPlain = Options("../elsewhere");
    RunRefreno(notPlain, console);
    EXPECT_EQ(started, (std::vector<fs::path>{program / "Other", program / "Pintavo"}));
    // A program that never ends is waited for at most the limit.
    RefrenoOptions stuck = Options();
    stuck.programAnswers = [] { return true; };
    stuck.waitMs = 300;
    const auto begin = std::chrono::steady_clock::now();
    RunRefreno(stuck, console);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(started.size(), 3u);
}

TEST(RefrenoWait, NameIsTheGuardsAndAnswersWhileHeld) {
    qputenv("DISPLAY", ":93.0");
    EXPECT_EQ(SingleInstanceName("Pintavo.exe"), SingleInstanceGuard::NameFor("Pintavo.exe").toStdString());
    qputenv("DISPLAY", QByteArray("odd display ") + QByteArray(80, 'x'));
    EXPECT_EQ(SingleInstanceName("Pintavo.exe"), SingleInstanceGuard::NameFor("Pintavo.exe").toStdString());
    const std::string name = SingleInstanceName("RefrenoTest-" + std::to_string(::getpid()));
    EXPECT_FALSE(LocalNameAnswers(name));
    {
        QLocalServer server;
        server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        ASSERT_TRUE(server.listen(QString::fromStdString(name)));
        EXPECT_TRUE(LocalNameAnswers(name));
    }
    EXPECT_FALSE(LocalNameAnswers(name));
}

} // namespace
