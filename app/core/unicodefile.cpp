/*
 * Open, the writes and Close share one path, byte buffer and open flag, which Abort resets before
 * each new file and after each Close.
 */
#include "app/core/unicodefile.h"
#include "platform/atomicfile.h"
#include "platform/textencoding.h"

#include <QFileInfo>

CUnicodeStdioFile::~CUnicodeStdioFile() {
    // Text still pending is written here, and a failure goes unreported; call Close to learn of
    // it.
    if (m_open) Close();
}

bool CUnicodeStdioFile::Open(const QString& path, QString* error) {
    Abort();
    // Nothing touches the disk before Close; a folder that is not there is told now,
    // as opening the file would.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        if (error) *error = QStringLiteral("%1: No such directory").arg(QFileInfo(path).absolutePath());
        return false;
    }
    m_path = path;
    m_open = true;
    return true;
}

void CUnicodeStdioFile::Write(const QByteArray& bytes) {
    if (!m_open) throw FileWriteError(QStringLiteral("File not open"));
    m_bytes += bytes;
}

QByteArray CUnicodeStdioFile::Convert(const QString& text, int codePage) {
    // Every code page other than CP_UTF8 takes the ANSI path.
    if (codePage == CP_UTF8) return text.toUtf8();
    return UnicodeToAnsi(text, '#');
}

void CUnicodeStdioFile::WriteString(const QString& text) {
    // Empty text returns before the open check, so it never throws.
    if (text.isEmpty()) return;
    Write(Convert(text, m_codePage));
}

bool CUnicodeStdioFile::Close(QString* error) {
    if (!m_open) return false;
    const bool ok = WriteFileAtomic(m_path, m_bytes, error);
    // Clears the buffer after a failed write too, so a retry must Open and write everything again.
    Abort();
    return ok;
}

void CUnicodeStdioFile::Abort() {
    m_open = false;
    m_path.clear();
    m_bytes.clear();
}
