#pragma once
// The 8-bit text of files and of the wire: Windows-1252 one way, Latin-1 or Windows-1252 the other.
#include <QByteArray>
#include <QString>

// UTF-16 to 8-bit Windows-1252; characters it cannot hold become `replacement`.
QByteArray UnicodeToAnsi(const QString& text, char replacement = '?');
// 8-bit text widened byte by byte (Latin-1).
QString AnsiToUnicode(const QByteArray& text);
// Windows-1252 bytes to UTF-16; the five unassigned bytes keep their code.
QString Windows1252ToUnicode(const QByteArray& bytes);
