#pragma once
// The language string table: every visible text of the program by its IDS_ key,
// loaded from DataBase/lang_<code>.xml of the selected language.
#include <QString>
#include <span>

struct LanguageInfo {
    int settingValue;     // primary language id stored in "SelectedLanguage"
    const char* code;     // file code: lang_<code>.xml, Kantavo_<code>.xml, HELP_<code>.HTM
    int commandId;        // the Language menu command
    const char* menuText; // text of that menu item
};

// The eleven languages, in the order of the table (Chinese first, English second).
std::span<const LanguageInfo> Languages();
// The row of a setting value; every value not listed gives English.
const LanguageInfo& LanguageForSetting(int selectedLanguage);
// The row of a Language menu command, or null.
const LanguageInfo* LanguageForCommand(int commandId);
// The default of "SelectedLanguage": the primary language id of the user's locale.
int DefaultLanguageSetting();
// The current "SelectedLanguage" with its default.
int SelectedLanguageSetting();

// (Re)loads the table for the current "SelectedLanguage".
void LoadStringTable();
// The key's text, or the key itself when the table has none.
QString LookupString(const QString& key);
inline QString LookupString(const char* key) {
    return LookupString(QString::fromLatin1(key));
}
// Number of entries (for tests and diagnostics).
int StringTableSize();
// Replaces the table by the given entries (for tests).
void ClearStringTable();
void SetStringForTesting(const QString& key, const QString& text);
