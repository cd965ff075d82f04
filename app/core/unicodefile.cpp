#include "app/core/unicodefile.h"
#include "platform/textencoding.h"

CUnicodeStdioFile::~CUnicodeStdioFile() {
    if (m_file) Close();
}

bool CUnicodeStdioFile::Open(const QString& path, QString* error) {
    Abort();
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        if (error) *error = m_file->errorString();
        m_file.reset();
        return false;
    }
    return true;
}

void CUnicodeStdioFile::Write(const QByteArray& bytes) {
    if (!m_file) throw FileWriteError(QStringLiteral("File not open"));
    if (bytes.isEmpty()) return;
    if (m_file->write(bytes) != bytes.size()) throw FileWriteError(m_file->errorString());
}

QByteArray CUnicodeStdioFile::Convert(const QString& text, int codePage) {
    if (codePage == CP_UTF8) return text.toUtf8();
    return UnicodeToAnsi(text, '#');
}

void CUnicodeStdioFile::WriteString(const QString& text) {
    if (text.isEmpty()) return;
    Write(Convert(text, m_codePage));
}

bool CUnicodeStdioFile::Close() {
    if (!m_file) return false;
    bool ok = m_file->commit();
    m_file.reset();
    return ok;
}

void CUnicodeStdioFile::Abort() {
    if (!m_file) return;
    m_file->cancelWriting();
    m_file->commit();
    m_file.reset();
}
