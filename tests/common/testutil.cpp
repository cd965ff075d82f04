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
