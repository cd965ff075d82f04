// The install of a program set through its journal: whole or not at all, and a way back.
#include "updater/install.h"
#include "updatetestutil.h"

using namespace update;

namespace {

// The program folder before the install and the set that replaces part of it.
struct InstallFixture {
    TempFolder dir;
    fs::path program = dir / "run";
    fs::path source = dir / "run/UpdateFiles";
    // The set as it was checked: each file with the size and hash it must have when copied.
    const std::vector<ManifestFile> names = {
        Checked("Pintavo", "new program"), Checked("libArkeva.so", "new library"),
        Checked("Refreno", "new updater"), Checked("newtool", "new tool")};

    static ManifestFile Checked(const std::string& name, const std::string& bytes) {
        return {Sha256Hex(bytes), bytes.size(), name};
    }

    InstallFixture() {
        WriteFile(program / "Pintavo", "old program", fs::perms(0755));
        WriteFile(program / "libArkeva.so", "old library", fs::perms(0755));
        WriteFile(program / "Refreno", "old updater", fs::perms(0755));
        WriteFile(program / "keep.txt", "not in the set");
        WriteFile(source / "Pintavo", "new program", fs::perms(0755));
        WriteFile(source / "libArkeva.so", "new library", fs::perms(0644));
        WriteFile(source / "Refreno", "new updater", fs::perms(0700));
        WriteFile(source / "newtool", "new tool", fs::perms(0755));
    }
    void ExpectOld() const {
        EXPECT_EQ(ReadFile(program / "Pintavo"), "old program");
        EXPECT_EQ(ReadFile(program / "libArkeva.so"), "old library");
        EXPECT_EQ(ReadFile(program / "Refreno"), "old updater");
        EXPECT_FALSE(Exists(program / "newtool"));
        EXPECT_EQ(Names(program), (std::vector<std::string>{"Pintavo", "Refreno", "UpdateFiles", "keep.txt",
                                                            "libArkeva.so"}));
    }
    void ExpectNew() const {
        EXPECT_EQ(ReadFile(program / "Pintavo"), "new program");
        EXPECT_EQ(ReadFile(program / "libArkeva.so"), "new library");
        EXPECT_EQ(ReadFile(program / "Refreno"), "new updater");
        EXPECT_EQ(ReadFile(program / "newtool"), "new tool");
        EXPECT_EQ(ModeOf(program / "Pintavo"), 0755u);
        EXPECT_EQ(ModeOf(program / "libArkeva.so"), 0644u);
        EXPECT_EQ(ModeOf(program / "Refreno"), 0700u);
        EXPECT_EQ(ReadFile(program / "keep.txt"), "not in the set");
        EXPECT_EQ(Names(program), (std::vector<std::string>{"Pintavo", "Refreno", "UpdateFiles", "keep.txt",
                                                            "libArkeva.so", "newtool"}));
    }
};

TEST(InstallFiles, WholeSetWithModesAndNothingLeftBeside) {
    InstallFixture f;
    std::ostringstream console;
    ASSERT_TRUE(InstallFiles(f.source, f.program, f.names, console));
    f.ExpectNew();
    EXPECT_FALSE(PendingInstallJournal(f.program));
    EXPECT_NE(console.str().find("Copying: " + (f.program / "Pintavo").string()), std::string::npos);
}

// Stopped after each k of its renames as if the process ended: every file is whole (old or
// new), the journal is there, recovery brings back the old set, and an install then completes.
TEST(InstallFiles, StoppedAfterEachRenameRecoversAndInstallsAgain) {
    for (int k = 1; k <= 4; ++k) {
        InstallFixture f;
        std::ostringstream console;
        EXPECT_FALSE(InstallFiles(f.source, f.program, f.names, console, InstallHooks{k})) << k;
        ASSERT_TRUE(PendingInstallJournal(f.program)) << k;
        for (const char* name : {"Pintavo", "libArkeva.so", "Refreno"}) {
            const std::string text = ReadFile(f.program / name);
            EXPECT_TRUE(text.rfind("old ", 0) == 0 || text.rfind("new ", 0) == 0)
                << k << " " << name << ": " << text;
        }
        EXPECT_TRUE(RecoverInstall(f.program, console)) << k;
        EXPECT_FALSE(PendingInstallJournal(f.program)) << k;
        f.ExpectOld();
        ASSERT_TRUE(InstallFiles(f.source, f.program, f.names, console)) << k;
        f.ExpectNew();
    }
}

TEST(InstallFiles, FailuresBeforeTheRenamesChangeNothing) {
    {
        InstallFixture f;
        fs::remove(f.source / "newtool"); // a copy cannot be made
        std::ostringstream console;
        EXPECT_FALSE(InstallFiles(f.source, f.program, f.names, console));
        f.ExpectOld();
        EXPECT_FALSE(PendingInstallJournal(f.program));
    }
    // A file that is no longer the one that was checked, whether longer, shorter or changed.
    for (const char* now : {"new program, and more", "new", "NEW PROGRAM"}) {
        InstallFixture f;
        WriteFile(f.source / "Pintavo", now, fs::perms(0755));
        std::ostringstream console;
        EXPECT_FALSE(InstallFiles(f.source, f.program, f.names, console)) << now;
        f.ExpectOld();
        EXPECT_FALSE(PendingInstallJournal(f.program));
        EXPECT_NE(console.str().find("Cannot copy Pintavo: not the file that was checked"), std::string::npos)
            << console.str();
    }
    {
        InstallFixture f;
        fs::create_directory(f.program / "newtool"); // a folder where a file would go
        std::ostringstream console;
        EXPECT_FALSE(InstallFiles(f.source, f.program, f.names, console));
        EXPECT_EQ(ReadFile(f.program / "Pintavo"), "old program");
        EXPECT_TRUE(fs::is_directory(f.program / "newtool"));
        EXPECT_NE(console.str().find("newtool"), std::string::npos);
    }
}

TEST(InstallFiles, StaleKeptFileOfAnEarlierRunIsNotRestored) {
    InstallFixture f;
    // A kept file an earlier, finished install left behind must not come back by recovery.
    WriteFile(f.program / ".refreno-old-0", "ancient program");
    std::ostringstream console;
    EXPECT_FALSE(InstallFiles(f.source, f.program, f.names, console, InstallHooks{1}));
    RecoverInstall(f.program, console);
    f.ExpectOld();
}

TEST(RecoverInstall, UnreadableJournalIsSetAside) {
    const char* journals[] = {"garbage\n", "refreno-journal 1\nold ../etc/passwd\n",
                              "refreno-journal 1\nold Pinta"};
    for (const char* text : journals) {
        InstallFixture f;
        WriteFile(f.program / "refreno.journal", text);
        std::ostringstream console;
        EXPECT_TRUE(RecoverInstall(f.program, console));
        EXPECT_FALSE(PendingInstallJournal(f.program));
        EXPECT_EQ(ReadFile(f.program / "refreno.journal.bad"), text);
        EXPECT_EQ(ReadFile(f.program / "Pintavo"), "old program");
    }
    TempFolder empty;
    std::ostringstream console;
    EXPECT_FALSE(RecoverInstall(empty.path(), console));
}

} // namespace
