// The update check and the three update sets against the in-process development server: what
// is asked, what the server is sent, what lands in the program folder, whether the updater is
// replaced, and what the owner window is told; and chains of sessions with a hostile server
// that end with Refreno's run at the restart.
#include "app/core/fileservices.h"
#include "platform/messages.h"
#include "platform/stringtable.h"
#include "service/core/protocol.h"
#include "service/core/serverclient.h"
#include "tests/common/testutil.h"
#include "tools/devserver/devserver.h"
#include "tools/devserver/updatesets.h"
#include "updater/core/updatemanifest.h"
#include "updater/refreno.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>

using namespace service;
using devserver::Fault;

namespace {

const char kColourDatabase[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<colordb>\n\t<versions>\n"
                               "\t\t<software>1.0</software>\n\t\t<database>1.0</database>\n"
                               "\t\t<help>1.0</help>\n\t</versions>\n</colordb>\n";

// Records the messages posted to it, as the main window would receive them.
class OwnerWindow : public QObject, public AppMessageTarget {
public:
    std::vector<int> messages;
    intptr_t OnAppMessage(int msg, intptr_t, intptr_t) override {
        messages.push_back(msg);
        return 0;
    }
};

void WriteFileWithMode(const QString& path, const QByteArray& bytes, QFileDevice::Permissions mode) {
    WriteAll(path, bytes);
    QFile::setPermissions(path, mode);
}

const QFileDevice::Permissions kMode755 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return unsigned(st.st_mode & 07777);
}

QString KeyHex(const update::KeyPair& keys) {
    return QString::fromStdString(update::ToHex(keys.publicKey.data(), keys.publicKey.size()));
}

// Every path below `root`, relative, sorted: what a step left on disk.
QStringList Tree(const QString& root) {
    QStringList out;
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct UpdateCheck : ::testing::Test {
    ReportRecorder rec{IDYES};
    ScopedProgramFolder folder;
    QTemporaryDir work; // the server's side: shipped data, staged program, key, update sets
    update::KeyPair keys = update::GenerateKeyPair();
    std::unique_ptr<devserver::DevServer> server;
    CServerClient client;
    OwnerWindow owner;
    UpdateVersions local{1000, 1000, 1000};
    std::vector<UpdateVersions> changes;

    QString Work(const QString& relative) const { return work.filePath(relative); }
    QString Updates() const { return Work("updates"); }

    void SetUp() override {
        ClearStringTable();
        for (const char* key : {"IDS_NEW_HELP", "IDS_NEW_VERSION", "IDS_UPDATE_REFUSED", "IDS_UPDATE_NO_KEY",
                                "IDS_UPDATE_DATA_REFUSED", "IDS_NO_SERVER", "IDS_BYTES", "IDS_TOTAL_OF"})
            SetStringForTesting(QString::fromLatin1(key), QStringLiteral("text of ") + QLatin1String(key));

        WriteAll(Work("data/DataBase/Kantavo_eng.xml"), kColourDatabase);
        WriteAll(Work("data/DataBase/Kantavo_fin.xml"), kColourDatabase);
        WriteAll(Work("data/Help/index.html"), "<p>help 2</p>");
        WriteAll(Work("data/Help/pictures/a.png"), "png");
        WriteFileWithMode(Work("run/Pintavo"), "program 2", kMode755);
        WriteAll(Work("run/libArkeva.so"), "arkeva 2");
        WriteFileWithMode(Work("run/Refreno"), "updater 2", kMode755);
        ASSERT_TRUE(update::WriteKeyPair(Work("key").toStdString(), keys));
        std::string error;
        ASSERT_TRUE(devserver::MakeUpdateSets(Updates(), Source(), &error)) << error;

        devserver::Options opt;
        opt.updatesDir = Updates();
        server = std::make_unique<devserver::DevServer>(opt);
        ASSERT_TRUE(server->Start());

        // The installed program: its updater and a data folder.
        WriteFileWithMode(folder.File("Refreno"), "updater 1", kMode755);
        client.programName = "Pintavo";
        client.updatePublicKey = KeyHex(keys).toStdString();
        client.localVersions = [this] { return local; };
        client.versionsChanged = [this](const UpdateVersions& v) { changes.push_back(v); };
    }

    devserver::UpdateSetSource Source() const {
        devserver::UpdateSetSource source;
        source.dataDir = Work("data");
        source.programDir = Work("run");
        source.keyDir = Work("key");
        return source;
    }

    void Announce(int32_t program, int32_t database, int32_t help) {
        WriteAll(Updates() + "/versions", QByteArray::number(program) + ' ' + QByteArray::number(database) +
                                              ' ' + QByteArray::number(help));
    }

    void Connect() { ASSERT_EQ(client.Connect(server->Port(), "127.0.0.1", &owner), 1); }

    // The commands the server saw, once the client has gone and the server has read it all.
    std::vector<std::string> Commands() {
        client.Disconnect();
        EXPECT_TRUE(server->WaitForLog(
            [](const std::vector<std::string>& log) {
                return std::count(log.begin(), log.end(), "connection") ==
                       std::count(log.begin(), log.end(), "closed");
            },
            kEventWaitMs));
        std::vector<std::string> out;
        for (const std::string& l : server->Log())
            if (l.rfind("CMD_", 0) == 0) out.push_back(l);
        return out;
    }

    // The program folder as it is before the first session: its program and its updater.
    void InstalledProgram(const QByteArray& program = "program 1") {
        QDir(folder.Path()).removeRecursively();
        QDir().mkpath(folder.Path());
        WriteFileWithMode(folder.File("Pintavo"), program, kMode755);
        WriteFileWithMode(folder.File("Refreno"), "updater 1", kMode755);
    }

    // The restart: Refreno over the program folder, as the program starts it.
    std::string RunUpdater() {
        update::RefrenoOptions o;
        o.programFolder = folder.Path().toStdString();
        o.publicKey = KeyHex(keys).toStdString();
        o.settleMs = 0;
        std::ostringstream console;
        update::RunRefreno(o, console);
        return console.str();
    }

    QStringList FilesIn(const QString& relative) const {
        return QDir(folder.File(relative)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    std::vector<int> Posted() {
        QCoreApplication::sendPostedEvents();
        return owner.messages;
    }

    // The system code is that of this machine's kernel version (its table is tested apart).
    std::string SystemInfo() const {
        utsname name{};
        int major = 0, minor = 0;
        if (uname(&name) == 0) std::sscanf(name.release, "%d.%d", &major, &minor);
        return "CMD_SYSTEM_INFO language=" + std::to_string(SelectedLanguageSetting()) +
               " platform=2 system=" + std::to_string(SystemCodeForVersion(major, minor));
    }
};

// ---------------------------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    int32_t program, database, help; // announced; the installed ones are all 1000
    int answer;
    bool emptyProgramSet; // the server has no program set: it answers the program command with -1
    int result;
    std::vector<std::string> commands;
    std::vector<const char*> questions;
    bool databaseMessage;
};

TEST_F(UpdateCheck, QuestionsDownloadsAndWhatTheServerIsSent) {
    const std::string sys = SystemInfo();
    const CheckCase cases[] = {
        {"equal versions", 1000, 1000, 1000, IDYES, false, 1, {"CMD_CHECK_VERSIONS", sys}, {}, false},
        {"help newer, yes",
         1000,
         1000,
         1001,
         IDYES,
         false,
         1,
         {"CMD_CHECK_VERSIONS", "CMD_HELP_UPDATE", "CMD_DATABASE_UPDATE", sys},
         {"text of IDS_NEW_HELP"},
         true},
        {"help and program newer, no",
         1001,
         1000,
         1001,
         IDNO,
         false,
         0,
         {"CMD_CHECK_VERSIONS"},
         {"text of IDS_NEW_HELP"},
         false},
        {"program newer, no",
         1001,
         1000,
         1000,
         IDNO,
         false,
         0,
         {"CMD_CHECK_VERSIONS"},
         {"text of IDS_NEW_VERSION"},
         false},
        {"program set empty (total -1)",
         1001,
         1000,
         1000,
         IDYES,
         true,
         0,
         {"CMD_CHECK_VERSIONS", "CMD_PROGRAM_UPDATE app=\"Pintavo\""},
         {"text of IDS_NEW_VERSION"},
         false},
        {"database only",
         1000,
         1001,
         1000,
         IDYES,
         false,
         1,
         {"CMD_CHECK_VERSIONS", "CMD_DATABASE_UPDATE", sys},
         {},
         true},
        {"everything newer, yes",
         1001,
         1001,
         1001,
         IDYES,
         false,
         1,
         {"CMD_CHECK_VERSIONS", "CMD_HELP_UPDATE", "CMD_PROGRAM_UPDATE app=\"Pintavo\"",
          "CMD_DATABASE_UPDATE", sys},
         {"text of IDS_NEW_HELP", "text of IDS_NEW_VERSION"},
         true},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec.boxes.clear();
        owner.messages.clear();
        changes.clear();
        server->ClearLog();
        QDir(folder.Path()).removeRecursively();
        QDir().mkpath(folder.Path());
        WriteFileWithMode(folder.File("Refreno"), "updater 1", kMode755);
        std::string error;
        ASSERT_TRUE(devserver::MakeUpdateSets(Updates(), Source(), &error)) << error;
        if (c.emptyProgramSet) QDir(Updates() + "/Program").removeRecursively();
        Announce(c.program, c.database, c.help);
        rec.answer = c.answer;
        Connect();

        EXPECT_EQ(client.CheckUpdates(), c.result);
        EXPECT_EQ(Commands(), c.commands);
        std::vector<std::string> asked;
        for (const ReportRecorder::Box& b : rec.boxes) {
            asked.push_back(b.text.toStdString());
            EXPECT_TRUE(b.hasCaption && b.caption == " ");
            EXPECT_EQ(b.flags & MB_TYPEMASK, unsigned(MB_YESNO));
        }
        EXPECT_EQ(asked, std::vector<std::string>(c.questions.begin(), c.questions.end()));
        EXPECT_EQ(Posted(), c.databaseMessage ? std::vector<int>{WM_DATABASE_UPDATED} : std::vector<int>{});

        // What arrived, and the database version given up after a help or program set.
        const bool helpArrived = std::count(c.commands.begin(), c.commands.end(), "CMD_HELP_UPDATE") > 0;
        const bool programArrived = c.result == 1 && c.program > 1000;
        EXPECT_EQ(QFileInfo::exists(folder.File("Help/help.zip")), helpArrived);
        EXPECT_EQ(QFileInfo::exists(folder.File("UpdateFiles/program.zip")), programArrived);
        EXPECT_EQ(ReadAll(folder.File("Refreno")), programArrived ? "updater 2" : "updater 1");
        EXPECT_EQ(QFileInfo::exists(folder.File("DataBase/database.zip")), c.databaseMessage);
        if (helpArrived || programArrived) {
            ASSERT_FALSE(changes.empty());
            EXPECT_EQ(changes.back().database, -1);
        } else {
            EXPECT_TRUE(changes.empty());
        }
        EXPECT_TRUE(rec.notices.isEmpty()) << rec.notices.join("; ").toStdString();
    }
}

TEST_F(UpdateCheck, AFailedFileEndsTheCheckWithoutSystemInformation) {
    Announce(1000, 1001, 1000);
    server->SetFault(Fault::DropFile, CMD_DATABASE_UPDATE, 10);
    client.Socket().fileIdleTimeoutMs = 1000;
    Connect();
    EXPECT_EQ(client.CheckUpdates(), 0);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"CMD_CHECK_VERSIONS", "CMD_DATABASE_UPDATE"}));
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(QFileInfo::exists(folder.File("DataBase/database.zip")));
}

TEST_F(UpdateCheck, NoConnectionSendsNothing) {
    EXPECT_EQ(client.CheckUpdates(), 0);
    EXPECT_EQ(client.UpdateHelp(), 0);
    EXPECT_EQ(client.UpdateDatabase(), 0);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(rec.boxes.empty());
}

// The names a set's file may have. A name with a folder part, a drive or a dot, one longer than
// a file name may be, or one the program keeps for itself refuses the set: nothing is written
// under it, the files that came before it go, the connection closes (the rest of the reply is
// never read as the next one) and the user is told. Every other plain name arrives, however
// long: its temporary file's name is short.
TEST_F(UpdateCheck, ReservedAndOverLongNamesTable) {
    const QString latin(200, QChar(0xE4)); // "ä": two bytes each on the disk
    struct Case {
        QString name;
        bool arrives;
    };
    const Case cases[] = {
        {QString(248, QLatin1Char('n')), true},
        {QString(251, QLatin1Char('n')) + QStringLiteral(".zip"), true},
        {QString(256, QLatin1Char('n')), false},
        {latin, false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("C:x"), false},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral("update.manifest"), false},
        {QStringLiteral("update.manifest.sig"), false},
        {QStringLiteral("update.manifest.installed"), false},
        {QStringLiteral("update.manifest.installed.sig"), false},
        {QStringLiteral("refreno.journal"), false},
        {QStringLiteral(".refreno-12-0.part"), false},
        {QStringLiteral(".pintavo-AbCd12.tmp"), false},
        {QStringLiteral(".arkeva-AbCd12.tmp"), false},
    };
    // Two files, sent in name order: the first comes under the name of the case.
    WriteAll(Updates() + "/Help/a.zip", "first");
    WriteAll(Updates() + "/Help/b.zip", "second");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QDir(folder.Path()).removeRecursively();
        QDir().mkpath(folder.Path());
        rec.boxes.clear();
        rec.notices.clear();
        server->SetFault(Fault::BadNames, CMD_HELP_UPDATE);
        server->SetFaultName(UnicodeToAnsi(c.name).toStdString());
        Connect();
        EXPECT_EQ(client.UpdateHelp(), c.arrives ? 1 : 0);
        if (c.arrives) {
            EXPECT_EQ(ReadAll(folder.File("Help/" + c.name)), "first");
            EXPECT_EQ(ReadAll(folder.File("Help/b.zip")), "second");
            EXPECT_EQ(FilesIn("Help").size(), 2 + 1); // and help.zip of the shipped set
            EXPECT_TRUE(rec.notices.isEmpty());
        } else {
            EXPECT_EQ(Tree(folder.Path()), QStringList{"Help"});
            EXPECT_FALSE(client.IsConnected());
            EXPECT_EQ(rec.notices, QStringList{"text of IDS_UPDATE_DATA_REFUSED"});
            EXPECT_TRUE(rec.boxes.empty());
        }
    }
}

// Received files get the mode any new file of the user's gets, so that others sharing the
// program folder can read fetched samples and help pages.
TEST_F(UpdateCheck, ReceivedFilesTakeTheModeTheUmaskGives) {
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        const mode_t before = ::umask(mask);
        QDir(folder.Path()).removeRecursively();
        QDir().mkpath(folder.Path());
        Connect();
        const int result = client.UpdateHelp();
        ::umask(before);
        ASSERT_EQ(result, 1);
        EXPECT_EQ(ModeOf(folder.File("Help/help.zip")), 0666u & ~unsigned(mask)) << std::oct << mask;
    }
}

// A list of empty files without end cannot fill the disk: a set holds no more files than a
// manifest may list, so it is refused there and its files go. Nor can it hold off Cancel,
// which is looked at for every file, empty ones too.
TEST_F(UpdateCheck, AnEndlessListIsRefusedAndCanBeCancelled) {
    server->SetFault(Fault::EndlessList, CMD_HELP_UPDATE);
    Connect();
    EXPECT_EQ(client.UpdateHelp(), 0);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(FilesIn("Help").isEmpty());
    EXPECT_EQ(rec.notices, QStringList{"text of IDS_UPDATE_DATA_REFUSED"});
    EXPECT_TRUE(rec.boxes.empty());

    // Cancel at the hundredth look at the dialog: the set ends there, as any broken one.
    rec.notices.clear();
    int pumps = 0;
    int64_t now = 0;
    qsizetype atCancel = -1;
    client.Progress().clock = [&now] { return now += 1000; };
    client.Progress().eventPump = [&](bool) {
        if (++pumps == 100) {
            atCancel = FilesIn("Help").size();
            client.Progress().Cancel();
        }
    };
    server->SetFault(Fault::EndlessList, CMD_HELP_UPDATE);
    Connect();
    EXPECT_EQ(client.UpdateHelp(), 0);
    // A cancel is not an error: the connection was dropped, and the next request makes a new one.
    EXPECT_TRUE(client.IsConnected());
    // Nothing more than the file under way when the cancel came.
    const qsizetype arrived = FilesIn("Help").size();
    ASSERT_GT(atCancel, 0);
    EXPECT_LE(arrived, atCancel + 1);
    EXPECT_TRUE(rec.notices.isEmpty());
}

// ---------------------------------------------------------------------------------------------

enum class Tamper {
    None,
    LeftoverFile,
    ChangedByte,
    ListedMissing,
    Unlisted,
    EditedManifest,
    OtherKey,
    OtherProgram,
    NotNewer,
    BadSignature,
    NoKey
};

struct SignatureCase {
    const char* name;
    Tamper tamper;
    bool installed;
    const char* notice; // null: none
};

TEST_F(UpdateCheck, AProgramSetIsUsedOnlyWhenItsSignedManifestMatches) {
    const SignatureCase cases[] = {
        {"valid", Tamper::None, true, nullptr},
        {"valid, a file of an earlier set in the folder", Tamper::LeftoverFile, true, nullptr},
        {"a changed byte", Tamper::ChangedByte, false, "text of IDS_UPDATE_REFUSED"},
        {"a listed file missing", Tamper::ListedMissing, false, "text of IDS_UPDATE_REFUSED"},
        {"an unlisted file", Tamper::Unlisted, false, "text of IDS_UPDATE_REFUSED"},
        {"manifest edited after signing", Tamper::EditedManifest, false, "text of IDS_UPDATE_REFUSED"},
        {"signed with another key", Tamper::OtherKey, false, "text of IDS_UPDATE_REFUSED"},
        {"signed for another program", Tamper::OtherProgram, false, "text of IDS_UPDATE_REFUSED"},
        {"signature changed", Tamper::BadSignature, false, "text of IDS_UPDATE_REFUSED"},
        {"no newer version", Tamper::NotNewer, false, "text of IDS_UPDATE_REFUSED"},
        {"keyless build", Tamper::NoKey, false, "text of IDS_UPDATE_NO_KEY"},
    };
    const QString program = Updates() + "/Program";
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec.boxes.clear();
        rec.notices.clear();
        owner.messages.clear();
        server->ClearLog();
        QDir(folder.Path()).removeRecursively();
        QDir().mkpath(folder.Path());
        WriteFileWithMode(folder.File("Refreno"), "updater 1", kMode755);
        std::string error;
        ASSERT_TRUE(devserver::MakeUpdateSets(Updates(), Source(), &error)) << error;
        Announce(1001, 1000, 1000);
        client.updatePublicKey = KeyHex(keys).toStdString();
        switch (c.tamper) {
        case Tamper::None:
            break;
        case Tamper::LeftoverFile:
            WriteAll(folder.File("UpdateFiles/old.zip"), "from before");
            break;
        case Tamper::ChangedByte:
            server->SetFault(Fault::BadHash, CMD_PROGRAM_UPDATE);
            break;
        case Tamper::ListedMissing:
            server->SetFault(Fault::BadList, CMD_PROGRAM_UPDATE);
            break;
        case Tamper::BadSignature:
            server->SetFault(Fault::BadSignature, CMD_PROGRAM_UPDATE);
            break;
        case Tamper::Unlisted:
            WriteAll(program + "/extra.so", "not signed");
            break;
        case Tamper::EditedManifest: {
            QByteArray m = ReadAll(program + "/update.manifest");
            ASSERT_TRUE(m.contains("program Pintavo"));
            WriteAll(program + "/update.manifest", m.replace("program Pintavo", "program Pintavx"));
            break;
        }
        case Tamper::OtherKey: {
            ASSERT_TRUE(update::WriteKeyPair(Work("other").toStdString(), update::GenerateKeyPair()));
            ASSERT_TRUE(devserver::SignProgramSet(program, "Pintavo", 1001, Work("other"), &error)) << error;
            break;
        }
        case Tamper::OtherProgram:
            ASSERT_TRUE(devserver::SignProgramSet(program, "Pintavx", 1001, Work("key"), &error)) << error;
            break;
        case Tamper::NotNewer:
            // Announced as newer, but the signed set is the installed version.
            ASSERT_TRUE(devserver::SignProgramSet(program, "Pintavo", 1000, Work("key"), &error)) << error;
            break;
        case Tamper::NoKey:
            client.updatePublicKey = "none";
            break;
        }
        Connect();

        const int result = client.CheckUpdates();
        const std::vector<std::string> commands = Commands();
        EXPECT_EQ(result, c.installed || c.tamper == Tamper::NoKey ? 1 : 0);
        const QStringList setFiles{"Refreno", "program.zip", "update.manifest", "update.manifest.sig"};
        for (const QString& f : setFiles)
            EXPECT_EQ(QFileInfo::exists(folder.File("UpdateFiles/" + f)), c.installed) << f.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.File("UpdateFiles/extra.so")));
        EXPECT_EQ(ReadAll(folder.File("Refreno")), c.installed ? "updater 2" : "updater 1");
        EXPECT_EQ(ModeOf(folder.File("Refreno")), 0755u);
        // The installer copies the set's updater with its mode: it must be able to run next time.
        if (c.installed) {
            EXPECT_EQ(ModeOf(folder.File("UpdateFiles/Refreno")), 0755u);
        }
        EXPECT_EQ(rec.notices, c.notice ? QStringList{c.notice} : QStringList{});
        // Only a set that was kept is followed by the database set and the updater's start.
        EXPECT_EQ(Posted(), c.installed ? std::vector<int>{WM_DATABASE_UPDATED} : std::vector<int>{});
        const bool askedProgram = std::any_of(rec.boxes.begin(), rec.boxes.end(), [](const auto& b) {
            return b.text == "text of IDS_NEW_VERSION";
        });
        EXPECT_EQ(askedProgram, c.tamper != Tamper::NoKey);
        if (c.tamper == Tamper::NoKey) {
            EXPECT_EQ(commands, (std::vector<std::string>{"CMD_CHECK_VERSIONS", SystemInfo()}));
        }
        // No temporary copy of the updater is left beside it.
        for (const QString& entry : QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(entry.startsWith(".Refreno")) << entry.toStdString();
    }
}

// Only a verified set replaces the updater or brings a file into the program. A set that breaks
// off leaves nothing of itself in UpdateFiles, so the next set, signed and whole, carries none
// of it along: neither an updater it does not list nor a library it does not list.
TEST_F(UpdateCheck, OnlyAVerifiedSetReplacesTheUpdaterOrInstallsAFile) {
    struct Case {
        const char* name;
        const char* planted;     // added to the first set, which breaks off after it
        int cutAfter;            // whole files sent before the break
        bool secondListsUpdater; // the second, whole set comes with an updater
    };
    const Case cases[] = {
        {"a planted updater, then a set without one", "Refreno", 1, false},
        {"an unlisted library, then a whole set", "libEvil.so", 2, true},
    };
    const QString set = Updates() + "/Program";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledProgram();
        owner.messages.clear();
        std::string error;
        ASSERT_TRUE(devserver::MakeUpdateSets(Updates(), Source(), &error)) << error;
        WriteFileWithMode(set + "/" + c.planted, "#!/bin/sh\necho planted\n", kMode755);
        Announce(1001, 1000, 1000);
        server->SetFault(Fault::CutSet, CMD_PROGRAM_UPDATE, c.cutAfter);
        Connect();
        EXPECT_EQ(client.CheckUpdates(), 0);
        EXPECT_TRUE(FilesIn("UpdateFiles").isEmpty()) << FilesIn("UpdateFiles").join(' ').toStdString();
        EXPECT_EQ(ReadAll(folder.File("Refreno")), "updater 1");

        ASSERT_TRUE(devserver::MakeUpdateSets(Updates(), Source(), &error)) << error;
        if (!c.secondListsUpdater) {
            QFile::remove(set + "/Refreno");
            ASSERT_TRUE(devserver::SignProgramSet(set, "Pintavo", 1001, Work("key"), &error)) << error;
        }
        Connect();
        EXPECT_EQ(client.CheckUpdates(), 1);
        EXPECT_EQ(Posted(), std::vector<int>{WM_DATABASE_UPDATED});
        const QByteArray updater = c.secondListsUpdater ? "updater 2" : "updater 1";
        EXPECT_EQ(ReadAll(folder.File("Refreno")), updater);

        const std::string console = RunUpdater();
        EXPECT_EQ(ReadAll(folder.File("Pintavo")), "program 2") << console;
        EXPECT_EQ(ReadAll(folder.File("Refreno")), updater);
        EXPECT_FALSE(QFileInfo::exists(folder.File("libEvil.so")));
        EXPECT_EQ(FilesIn("UpdateFiles"),
                  (QStringList{"update.manifest.installed", "update.manifest.installed.sig"}));
    }
}

// A server cannot bring back an older program: a cut download of an older signed set leaves
// nothing, a file under the installed manifest's name is refused, and the installed manifest,
// trusted with its signature, stays the floor at the restart.
TEST_F(UpdateCheck, NoServerCanBringBackAnOlderProgram) {
    InstalledProgram("program 1002");
    local = {1002, 1000, 1000};
    update::Manifest installed;
    installed.program = "Pintavo";
    installed.version = 1002;
    const std::string text = update::FormatManifest(installed);
    const update::Signature sig = update::SignManifest(text, keys.secretKey);
    WriteAll(folder.File("UpdateFiles/update.manifest.installed"), QByteArray::fromStdString(text));
    WriteAll(folder.File("UpdateFiles/update.manifest.installed.sig"),
             QByteArray(reinterpret_cast<const char*>(sig.data()), qsizetype(sig.size())));
    const QStringList floor{"update.manifest.installed", "update.manifest.installed.sig"};

    // An older signed set offered as a newer one, every file of it sent, the reply cut before
    // its end.
    const QString set = Updates() + "/Program";
    std::string error;
    ASSERT_TRUE(devserver::SignProgramSet(set, "Pintavo", 1001, Work("key"), &error)) << error;
    Announce(1003, 1000, 1000);
    server->SetFault(Fault::CutSet, CMD_PROGRAM_UPDATE, 4);
    Connect();
    EXPECT_EQ(client.CheckUpdates(), 0);
    EXPECT_EQ(FilesIn("UpdateFiles"), floor);

    // Then a set whose only file comes under the installed manifest's name.
    QDir(set).removeRecursively();
    WriteAll(set + "/forged", "version 1");
    server->SetFault(Fault::BadNames, CMD_PROGRAM_UPDATE);
    server->SetFaultName("update.manifest.installed");
    Connect();
    EXPECT_EQ(client.CheckUpdates(), 0);
    EXPECT_EQ(FilesIn("UpdateFiles"), floor);
    EXPECT_EQ(ReadAll(folder.File("UpdateFiles/update.manifest.installed")), QByteArray::fromStdString(text));
    EXPECT_TRUE(rec.notices.contains("text of IDS_UPDATE_REFUSED"));

    const std::string console = RunUpdater();
    EXPECT_EQ(ReadAll(folder.File("Pintavo")), "program 1002") << console;
    EXPECT_EQ(
        update::InstalledSetVersion(folder.File("UpdateFiles").toStdString(), KeyHex(keys).toStdString()),
        1002);
}

// A program the set's check would refuse is not offered: one at or below the version the colour
// database declares, the one this copy was built as, or the one of the signed manifest
// installed last. Nothing is asked or fetched for it, and the check goes on with the database
// set and the system information as if no program had been announced. An installed manifest
// that is not signed with the key is no floor.
TEST_F(UpdateCheck, AProgramAtOrBelowTheFloorIsNotOffered) {
    const int32_t built = update::BuildProgramVersion();
    struct Case {
        const char* name;
        int32_t declared;     // by the colour database
        int32_t installed;    // the installed manifest's version, 0: none
        bool installedSigned; // with the build's key, else with another
        int32_t announced;
        bool offered;
    };
    const Case cases[] = {
        {"the declared version", built + 5, 0, true, built + 5, false},
        {"below the declared version", built + 5, 0, true, built + 3, false},
        {"the built version", built - 10, 0, true, built, false},
        {"below the built version", built - 10, 0, true, built - 5, false},
        {"the installed manifest's", built, built + 7, true, built + 7, false},
        {"below the installed manifest's", built, built + 7, true, built + 6, false},
        {"above every floor", built, built + 7, true, built + 8, true},
        {"above all but a forged installed manifest", built, built + 7, false, built + 1, true},
    };
    const update::KeyPair other = update::GenerateKeyPair();
    const std::string sys = SystemInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledProgram();
        rec.boxes.clear();
        rec.notices.clear();
        owner.messages.clear();
        server->ClearLog();
        if (c.installed) {
            update::Manifest m;
            m.program = "Pintavo";
            m.version = c.installed;
            const std::string text = update::FormatManifest(m);
            const update::Signature sig =
                update::SignManifest(text, (c.installedSigned ? keys : other).secretKey);
            WriteAll(folder.File("UpdateFiles/update.manifest.installed"), QByteArray::fromStdString(text));
            WriteAll(folder.File("UpdateFiles/update.manifest.installed.sig"),
                     QByteArray(reinterpret_cast<const char*>(sig.data()), qsizetype(sig.size())));
        }
        local = {c.declared, 1000, 1000};
        Announce(c.announced, 1001, 1000);
        rec.answer = IDNO;
        Connect();
        const int result = client.CheckUpdates();
        std::vector<std::string> asked;
        for (const ReportRecorder::Box& b : rec.boxes)
            asked.push_back(b.text.toStdString());
        if (c.offered) {
            // Offered and declined: the check ends there.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(asked, std::vector<std::string>{"text of IDS_NEW_VERSION"});
            EXPECT_EQ(Commands(), std::vector<std::string>{"CMD_CHECK_VERSIONS"});
            EXPECT_TRUE(Posted().empty());
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(Commands(),
                      (std::vector<std::string>{"CMD_CHECK_VERSIONS", "CMD_DATABASE_UPDATE", sys}));
            EXPECT_EQ(Posted(), std::vector<int>{WM_DATABASE_UPDATED});
            EXPECT_TRUE(QFileInfo::exists(folder.File("DataBase/database.zip")));
        }
        EXPECT_FALSE(QFileInfo::exists(folder.File("UpdateFiles/program.zip")));
        EXPECT_TRUE(rec.notices.isEmpty()) << rec.notices.join("; ").toStdString();
    }
}

TEST(UpdateFolders, ClearReadOnlyFilesAddsTheOwnersWriteBitToMatchingFilesOnly) {
    ScopedProgramFolder folder;
    folder.Write("Help/a.htm", "a");
    folder.Write("Help/b.htm", "b");
    folder.Write("Help/c.png", "c");
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    for (const char* f : {"Help/a.htm", "Help/c.png"})
        QFile::setPermissions(folder.File(f), readOnly);
    QFile::setPermissions(folder.File("Help/b.htm"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    CServerClient::ClearReadOnlyFiles(folder.File("Help/*.htm"));
    EXPECT_EQ(ModeOf(folder.File("Help/a.htm")), 0640u);
    EXPECT_EQ(ModeOf(folder.File("Help/b.htm")), 0600u);
    EXPECT_EQ(ModeOf(folder.File("Help/c.png")), 0440u);
    EXPECT_EQ(service::DataBaseFolder(), "DataBase");
}

} // namespace
