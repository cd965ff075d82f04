#pragma once
// Helpers for tests: a private program folder, recorders for message boxes and
// notices, and small files.
#include "platform/report.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

// A temporary program folder that is made current for the program's paths, and
// removed at the end of the test.
class ScopedProgramFolder {
public:
    ScopedProgramFolder();
    ~ScopedProgramFolder();
    QString Path() const { return m_dir.path(); }
    QString File(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes a file below the folder, making its folders.
    void Write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Records every message box and notice while it lives and answers boxes with `answer`.
class ReportRecorder {
public:
    explicit ReportRecorder(int answer = IDOK);
    ~ReportRecorder();
    struct Box {
        QString text;
        bool hasCaption;
        QString caption;
        unsigned flags;
    };
    std::vector<Box> boxes;
    QStringList notices;
    int answer;

private:
    MessageBoxHandler m_oldBox;
    NoticeHandler m_oldNotice;
};

// Limits the size of files this process writes while it lives, so a write fails in the
// middle as it would on a full disk (EFBIG in place of ENOSPC; SIGXFSZ is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Takes the read permission from a file while it lives. Root reads every file, so when the
// tests run as root this thread's file-system user becomes "nobody" meanwhile (other threads
// keep theirs) and the file's folder lets everybody through.
class NoReadPermission {
public:
    explicit NoReadPermission(const QString& path);
    ~NoReadPermission();
    NoReadPermission(const NoReadPermission&) = delete;
    NoReadPermission& operator=(const NoReadPermission&) = delete;
    // False when the file could not be made unreadable here.
    bool Active() const { return m_active; }

private:
    QString m_path;
    unsigned m_fileMode = 0, m_folderMode = 0;
    bool m_modesChanged = false;
    bool m_changedUser = false;
    bool m_active = false;
};

// How long a test waits for something that comes at once on an idle machine: a reply, a log
// line, a window shown, a file a child process writes. Only a failing test waits this long;
// a loaded machine stays far below it.
constexpr int kEventWaitMs = 30000;
// Runs the event loop until `done` holds, at most `limitMs`; answers done(). Conditions that
// other threads change are seen within a few milliseconds.
bool WaitUntil(const std::function<bool()>& done, int limitMs = kEventWaitMs);
// Runs the event loop until a timer of `ms` has fired. Every timer that was due before it has
// fired by then, however slow the machine: for checks that something does not happen.
void RunTimersDueWithin(int ms);

QByteArray ReadAll(const QString& path);
// Runs one test of this test program (a DISABLED_ one, as gtest names it) in a child process
// with `env` added to its environment, and answers what the child printed; `exitCode` gets its
// exit code, or -1 when it did not end within two minutes.
QString RunTestInChild(const QString& test, const QList<QPair<QString, QString>>& env, int& exitCode);
// How much the process's peak resident memory grew while `run` ran, in MiB. Each
// test runs in a process of its own, so this is about what the call cost at most.
long PeakMemoryGrowthMiB(const std::function<void()>& run);
void WriteAll(const QString& path, const QByteArray& bytes);
// Runs `call` with standard error sent to a temporary file; answers what was written.
std::string CaptureStderr(const std::function<void()>& call);
// The file names of the widget libraries (QtWidgets, QtPrintSupport, the web engine,
// libcanberra) mapped into this process.
QStringList LoadedWidgetLibraries();
