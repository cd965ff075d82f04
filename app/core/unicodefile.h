#pragma once
// A text file that converts wide text to a code page as it writes. Every XML
// writer asks for UTF-8 and writes the byte-order mark first. The file is
// written beside its final name and renamed into place when it is closed, so a
// failure never leaves half a file.
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <stdexcept>

constexpr int CP_UTF8 = 65001;
constexpr int CP_ACP = -1; // Windows-1252 here

class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

class CUnicodeStdioFile {
public:
    CUnicodeStdioFile() = default;
    ~CUnicodeStdioFile();
    CUnicodeStdioFile(const CUnicodeStdioFile&) = delete;
    CUnicodeStdioFile& operator=(const CUnicodeStdioFile&) = delete;

    void SetCodePage(int codePage) { m_codePage = codePage; }
    int CodePage() const { return m_codePage; }
    // Opens for writing; an existing file is replaced when the new one is closed.
    bool Open(const QString& path, QString* error = nullptr);
    // Raw bytes (the byte-order mark).
    void Write(const QByteArray& bytes);
    void WriteBom() { Write(QByteArray("\xEF\xBB\xBF", 3)); }
    // Converts and writes; throws FileWriteError when the write fails.
    void WriteString(const QString& text);
    // Puts the file in place. False when anything failed.
    bool Close();
    // Drops what was written; the old file stays.
    void Abort();
    bool IsOpen() const { return m_file != nullptr; }

    // The bytes a text becomes in a code page.
    static QByteArray Convert(const QString& text, int codePage);

private:
    int m_codePage = CP_ACP;
    std::unique_ptr<QSaveFile> m_file;
};
