#pragma once
// A text file that converts wide text to a code page as it writes. Every XML
// writer asks for UTF-8 and writes the byte-order mark first. The text is
// gathered in memory and goes to disk whole when the file is closed, through
// the one atomic write: a full disk or a killed run never leaves half a file.
#include <QByteArray>
#include <QString>
#include <stdexcept>

constexpr int CP_UTF8 = 65001;
constexpr int CP_ACP = -1; // Windows-1252 here

class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class CUnicodeStdioFile {
public:
    CUnicodeStdioFile() = default;
    ~CUnicodeStdioFile();
    CUnicodeStdioFile(const CUnicodeStdioFile&) = delete;
    CUnicodeStdioFile& operator=(const CUnicodeStdioFile&) = delete;

    void SetCodePage(int codePage) { m_codePage = codePage; }
    // Opens for writing; an existing file is replaced when the new one is closed.
    // Fails at once when the file's folder is not there.
    bool Open(const QString& path, QString* error = nullptr);
    // Raw bytes (the byte-order mark).
    void Write(const QByteArray& bytes);
    void WriteBom() { Write(QByteArray("\xEF\xBB\xBF", 3)); }
    // Converts and writes; throws FileWriteError when the write fails.
    void WriteString(const QString& text);
    // Puts the file in place. False, with the cause, when it could not be written
    // whole; the old file is then as it was.
    bool Close(QString* error = nullptr);
    // Drops what was written; the old file stays.
    void Abort();

    // The bytes a text becomes in a code page.
    static QByteArray Convert(const QString& text, int codePage);

private:
    int m_codePage = CP_ACP;
    bool m_open = false;
    QString m_path;
    QByteArray m_bytes;
};
