/*
 * Gives tests control over process-wide state and ways to observe it. The scoped classes save the
 * old program folder, report handlers, file limit or permissions when constructed and put them
 * back when destroyed, so nested ones must end in reverse order. The functions run the event loop
 * up to a condition or time, read and write small files, start a test in a child process, and read
 * memory use and loaded libraries from /proc.
 */
#include "tests/common/testutil.h"

#include "platform/settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

ScopedProgramFolder::ScopedProgramFolder() {
    m_previous = GetProgramFolder();
    SetProgramFolder(m_dir.path());
}

ScopedProgramFolder::~ScopedProgramFolder() {
    SetProgramFolder(m_previous);
}

void ScopedProgramFolder::Write(const QString& relative, const QByteArray& bytes) const {
    WriteAll(File(relative), bytes);
}

ReportRecorder::ReportRecorder(int answer) : answer(answer) {
    // Both handlers hold `this`, so the recorder must stay at its address until the destructor has
    // put the old ones back. The answer is read at each box, so a test can change it in between.
    m_oldBox = SetMessageBoxHandler([this](const QString& text, const QString* caption, unsigned flags) {
        boxes.push_back({text, caption != nullptr, caption ? *caption : QString(), flags});
        return this->answer;
    });
    m_oldNotice = SetNoticeHandler([this](const QString& text, ColorRef) { notices << text; });
}

ReportRecorder::~ReportRecorder() {
    SetMessageBoxHandler(m_oldBox);
    SetNoticeHandler(m_oldNotice);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // By default this signal kills the process, so it is ignored before the limit drops and until
    // the limit is back.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit lim = m_old;
    // Only the soft limit changes; raising it again up to the untouched hard limit needs no
    // privilege.
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

NoReadPermission::NoReadPermission(const QString& path) : m_path(path) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st {};
    if (stat(file.constData(), &st) != 0) return;
    m_fileMode = st.st_mode & 07777;
    if (stat(folder.constData(), &st) != 0) return;
    m_folderMode = st.st_mode & 07777;
    m_modesChanged = true;
    chmod(file.constData(), 0);
    if (geteuid() == 0) {
        // The other user needs search permission on the folder; otherwise the open below would
        // fail because of the folder, not the file.
        chmod(folder.constData(), m_folderMode | 0111);
        constexpr uid_t kNobody = 65534;
        setfsuid(kNobody);
        // setfsuid reports no failure, only the previous id. The invalid id -1 changes nothing, so
        // this call reads back whether the switch took place.
        m_changedUser = int(setfsuid(uid_t(-1))) == int(kNobody);
    }
    // Tries a real open, since the modes alone do not prove that reading is refused.
    const int fd = open(file.constData(), O_RDONLY);
    m_active = fd < 0 && errno == EACCES;
    if (fd >= 0) close(fd);
}

NoReadPermission::~NoReadPermission() {
    // Back to root first: the substitute user could not change the modes of files it does not own.
    if (m_changedUser) setfsuid(0);
    if (!m_modesChanged) return;
    const QByteArray file = QFile::encodeName(m_path);
    chmod(file.constData(), m_fileMode);
    chmod(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), m_folderMode);
}

bool WaitUntil(const std::function<bool()>& done, int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    // Wakes each wait for events below, so that what another thread changed is seen.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        // Asks once more, as the condition may have come true since the loop tested it.
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void RunTimersDueWithin(int ms) {
    QEventLoop loop;
    // A coarse timer may fire some percent early, which would cut the promised time short.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

namespace {
long PeakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
} // namespace

long PeakMemoryGrowthMiB(const std::function<void()>& run) {
    // Writing 5 sets the peak back to what is resident now.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
    // Closing flushes the buffered "5", so the peak is reset before the first reading.
    reset.close();
    const long before = PeakKiB();
    run();
    return (PeakKiB() - before) / 1024;
}

QString RunTestInChild(const QString& test, const QList<QPair<QString, QString>>& env, int& exitCode) {
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        all.insert(name, value);
    child.setProcessEnvironment(all);
    child.start(
        QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
        {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    // A crash counts as -1 too. A child still running after the limit is killed when `child` is
    // destroyed.
    exitCode =
        child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return QString::fromUtf8(child.readAllStandardOutput());
}

QStringList LoadedWidgetLibraries() {
    static const QRegularExpression widgetLibrary(
        QStringLiteral("^(libQt6(Widgets|PrintSupport|WebEngine\\w*|OpenGLWidgets)|libcanberra)\\.so"));
    QStringList found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The entry makes the list non-empty, so a test expecting no libraries fails instead of
    // passing unchecked.
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(/proc/self/maps unreadable)")};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) continue;
        const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
        // A library is mapped in several segments, one line each, but is listed once.
        if (widgetLibrary.match(name).hasMatch() && !found.contains(name)) found << name;
    }
    return found;
}

std::string CaptureStderr(const std::function<void()>& call) {
    // Pushes out earlier text, so that it does not land in the capture.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    call();
    // Text still buffered from the call has to reach the capture before the descriptor is switched
    // back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}
