#pragma once
// Files the program rewrites go to a temporary file in the same folder that is
// renamed into place, so a crash never leaves half a file.
#include <QByteArray>
#include <QString>

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
