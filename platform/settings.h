#pragma once
// Per-user settings and the program folder.
//
// Settings live in QSettings under the organisation "Velmaro Ltd" and the
// application name of the running program file, in the one group "Pintavo".
#include <QString>

// The program folder is the current directory at start; every data path is formed from it.
void SetProgramFolder(const QString& folder);
QString GetProgramFolder();
// GetProgramFolder() + "/" + relative.
QString ProgramPath(const QString& relative);
// The working folders under the program folder that hold the program's own data.
inline constexpr const char* kProgramDataFolders[] = {"Download", "UpdateFiles", "Upload", "DataBase",
                                                      "Projects", "Help",        "Samples"};

int GetSettingInt(const QString& name, int defaultValue);
QString GetSettingString(const QString& name, const QString& defaultValue = QString());
// The writers answer false when the value did not reach the disk; the first such
// failure of a run also shows a notice that settings cannot be saved.
bool WriteSettingInt(const QString& name, int value);
bool WriteSettingString(const QString& name, const QString& value);

// Tests keep their settings in a file of their own instead of the user's; answers
// the file used before.
QString UseSettingsFileForTesting(const QString& iniPath);
