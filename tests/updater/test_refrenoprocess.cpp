// The Refreno program itself in a temporary program folder, with a stub in place of Pintavo
// that records its arguments and folder.
#include "updatetestutil.h"

#include "platform/singleinstance.h"
#include "platform/singleinstancename.h"
#include "tests/common/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

// Runs Refreno in `folder` with `args`; its console output.
std::string RunRefrenoProgram(const fs::path& folder, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A desktop of its own, so that no running copy of the program is waited for.
    env.insert("DISPLAY", QString(":refreno-test-%1").arg(::getpid()));
    p.setProcessEnvironment(env);
    p.start(REFRENO_PROGRAM, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    return p.readAllStandardOutput().toStdString();
}

// The stub's record once it is whole: the stub runs detached from Refreno, and its shell makes
// the file before it writes the line into it.
std::string WaitForRecord(const fs::path& file) {
    std::string record;
    WaitUntil([&] {
        record = ReadFile(file);
        return !record.empty() && record.back() == '\n';
    });
    return record;
}

// Made while DISPLAY names `display`, as in a program started on that desktop.
template <typename Make> auto OnDisplay(const QString& display, Make make) {
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.toUtf8());
    auto made = make();
    qputenv("DISPLAY", previous);
    return made;
}

// Starts Refreno in `folder` on the desktop `display`, with the program's name as its argument.
void StartRefreno(QProcess& p, const fs::path& folder, const QString& display) {
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(REFRENO_PROGRAM, {"Pintavo"});
}

const char* kStub = "#!/bin/sh\necho \"$(basename \"$0\") args=$# cwd=$(pwd)\" > started.txt\n";

TEST(RefrenoProgram, StartsTheDefaultOrTheNamedProgramFromItsFolder) {
    struct Case {
        QStringList args;
        std::string stub;
    };
    const Case cases[] = {{{}, "Pintavo"}, {{"Pintavo"}, "Pintavo"}, {{"Renamed", "ignored"}, "Renamed"}};
    for (const Case& c : cases) {
        TempFolder dir;
        WriteFile(dir / c.stub, kStub, fs::perms(0755));
        const std::string out = RunRefrenoProgram(dir.path(), c.args);
        EXPECT_EQ(WaitForRecord(dir / "started.txt"), c.stub + " args=0 cwd=" + dir.path().string() + "\n")
            << out;
        EXPECT_NE(out.find("Done.\nStarting client: " + (dir / c.stub).string() + "\n"), std::string::npos)
            << out;
    }
}

// Refreno starts the program only once the old one has let go of its single-instance name.
TEST(RefrenoProgram, WaitsUntilTheOldProgramHasEnded) {
    TempFolder dir;
    WriteFile(dir / "Pintavo", kStub, fs::perms(0755));
    const QString display = QString(":refreno-wait-%1").arg(::getpid());
    const QString name = OnDisplay(display, [] { return SingleInstanceName(QStringLiteral("Pintavo.exe")); });
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    ASSERT_TRUE(server->listen(name));
    int connections = 0;
    QObject::connect(server.get(), &QLocalServer::newConnection, [&server, &connections] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });

    QProcess p;
    StartRefreno(p, dir.path(), display);
    ASSERT_TRUE(p.waitForStarted());
    // Refreno finds the program, asks it to end, then looks again and again whether it still
    // answers: once it has looked again, it is waiting.
    ASSERT_TRUE(WaitUntil([&] { return connections >= 4; })) << connections;
    EXPECT_FALSE(Exists(dir / "started.txt")); // still waiting while the name answers
    EXPECT_EQ(p.state(), QProcess::Running);
    server.reset();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(WaitForRecord(dir / "started.txt"), "Pintavo args=0 cwd=" + dir.path().string() + "\n");
}

// Refreno asks the running program to end through its single-instance name, and goes on once
// the program has let go of it.
TEST(RefrenoProgram, AsksTheRunningProgramToEndThroughItsName) {
    TempFolder dir;
    WriteFile(dir / "Pintavo", kStub, fs::perms(0755));
    const QString display = QString(":refreno-end-%1").arg(::getpid());
    auto guard = OnDisplay(
        display, [] { return std::make_unique<SingleInstanceGuard>(QStringLiteral("Pintavo.exe")); });
    ASSERT_FALSE(guard->AnotherIsRunning());
    int asked = 0;
    QObject::connect(guard.get(), &SingleInstanceGuard::endRequested, [&] {
        ++asked;
        QTimer::singleShot(0, [&guard] { guard.reset(); }); // the program ends
    });

    QProcess p;
    StartRefreno(p, dir.path(), display);
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(guard);
    EXPECT_EQ(WaitForRecord(dir / "started.txt"), "Pintavo args=0 cwd=" + dir.path().string() + "\n")
        << p.readAllStandardOutput().toStdString();
}

TEST(RefrenoProgram, InstallsASetSignedWithTheBuildKey) {
    if (update::BuildDevKeyFolder().empty()) GTEST_SKIP() << "this build trusts no development key";
    const std::optional<update::KeyPair> keys = update::LoadKeyPair(std::string(update::BuildDevKeyFolder()));
    ASSERT_TRUE(keys);
    TempFolder dir;
    WriteFile(dir / "Pintavo", "#!/bin/sh\necho old > started.txt\n", fs::perms(0755));
    MakeZip(dir / "program.zip", {{ZipEntry::File, "Pintavo", kStub, 0755}});
    MakeSignedSet(dir / "UpdateFiles", {{"program.zip", ReadFile(dir / "program.zip")}}, 2002, *keys);
    fs::remove(dir / "program.zip");
    MakeZip(dir / "DataBase/db.zip", {{ZipEntry::File, "colours.xml", "<db version='2'/>"}});
    const std::string out = RunRefrenoProgram(dir.path(), {"Pintavo"});
    EXPECT_EQ(WaitForRecord(dir / "started.txt"), "Pintavo args=0 cwd=" + dir.path().string() + "\n") << out;
    EXPECT_EQ(ReadFile(dir / "DataBase/colours.xml"), "<db version='2'/>");
    EXPECT_TRUE(Exists(dir / "UpdateFiles/update.manifest.installed")) << out;
}

} // namespace
