#pragma once
// A private temporary folder for this process, removed when the program ends.
#include <QString>

QString PrivateTempDir();
// A path inside the private folder with a name unique for this process.
QString PrivateTempPath(const QString& suffix);
