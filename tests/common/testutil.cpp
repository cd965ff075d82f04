#include "tests/common/testutil.h"

#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScopedProgramFolder::ScopedProgramFolder() {
    m_previous = GetProgramFolder();
    SetProgramFolder(m_dir.path());
}

ScopedProgramFolder::~ScopedProgramFolder() { SetProgramFolder(m_previous); }

void ScopedProgramFolder::Write(const QString& relative, const QByteArray& bytes) const {
    WriteAll(File(relative), bytes);
}

ReportRecorder::ReportRecorder(int answer) : answer(answer) {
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
    reset.close();
    const long before = PeakKiB();
    run();
    return (PeakKiB() - before) / 1024;
}
