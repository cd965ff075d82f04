#pragma once
// What every fuzz target needs before its first input: an offscreen Qt
// application, settings in a private file, a private program folder and
// message boxes and notices that answer at once instead of waiting for a user.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Sets everything up once; later calls do nothing.
void FuzzInit();
// The private program folder (with DataBase/ and Help/), the program folder of the readers.
QString FuzzProgramFolder();
// Writes the bytes to `relative` inside the program folder, replacing the file; its absolute path.
QString FuzzWriteFile(const QString& relative, const uint8_t* data, size_t size);
inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
