// Refreno installs the sets the development server offers: the program set signed with a
// development key, the help and database archives.
#include "tools/devserver/updatesets.h"
#include "updater/refreno.h"
#include "updatetestutil.h"

#include <QString>

using namespace update;

namespace {

QString Q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

TEST(DevServerSets, RefrenoInstallsWhatTheServerOffers) {
    TempFolder dir;
    const KeyPair keys = GenerateKeyPair();
    ASSERT_TRUE(WriteKeyPair(dir / "devkey", keys));
    // The staged program folder the server makes its program set of.
    WriteFile(dir / "staged/Pintavo", "new program", fs::perms(0755));
    WriteFile(dir / "staged/libArkeva.so", "new library", fs::perms(0644));
    WriteFile(dir / "staged/Refreno", "new updater", fs::perms(0755));
    devserver::UpdateSetSource source;
    source.dataDir = QStringLiteral(PINTAVO_SOURCE_DIR "/data");
    source.programDir = Q(dir / "staged");
    source.keyDir = Q(dir / "devkey");
    std::string error;
    ASSERT_TRUE(devserver::MakeUpdateSets(Q(dir / "sets"), source, &error)) << error;

    // What the client's downloads leave in the program folder.
    const fs::path program = dir / "run";
    WriteFile(program / "Pintavo", "old program", fs::perms(0755));
    WriteFile(program / "Refreno", "old updater", fs::perms(0755));
    fs::create_directories(program / "Help");
    fs::create_directories(program / "DataBase");
    fs::copy(dir / "sets/Program", program / "UpdateFiles");
    fs::copy(dir / "sets/Help", program / "Help");
    fs::copy(dir / "sets/Database", program / "DataBase");

    RefrenoOptions o;
    o.programFolder = program;
    o.publicKey = KeyHex(keys);
    o.settleMs = 0;
    std::ostringstream console;
    RunRefreno(o, console);
    EXPECT_EQ(ReadFile(program / "Pintavo"), "new program") << console.str();
    EXPECT_EQ(ModeOf(program / "Pintavo"), 0755u);
    EXPECT_EQ(ReadFile(program / "libArkeva.so"), "new library");
    EXPECT_EQ(ReadFile(program / "Refreno"), "new updater");
    EXPECT_TRUE(Exists(program / "UpdateFiles/update.manifest.installed"));
    EXPECT_TRUE(Exists(program / "DataBase/Kantavo_eng.xml"));
    EXPECT_FALSE(Exists(program / "DataBase/database.zip"));
    EXPECT_FALSE(Exists(program / "Help/help.zip"));
    EXPECT_GT(Names(program / "Help").size(), 1u);
}

} // namespace
