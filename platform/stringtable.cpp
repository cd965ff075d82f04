#include "platform/stringtable.h"

#include "platform/report.h"
#include "platform/settings.h"
#include "platform/xmlutil.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <cstring>

namespace {
QHash<QString, QString> g_table;

const LanguageInfo kLanguages[] = {
    {4, "chi", 1254, "Chinese"},  {9, "eng", 1190, "English"},  {10, "esp", 1305, "Spanish"},
    {11, "fin", 1189, "Suomi"},   {14, "hu", 1255, "Magyar"},   {21, "pl", 1260, "Polish"},
    {25, "rus", 1242, "Russkiy"}, {29, "swe", 1257, "Svenska"}, {37, "ee", 1253, "Estonian"},
    {38, "lv", 1259, "Latviesu"}, {39, "lt", 1256, "Lietuviu"},
};

// Reads one file into the table. A file that breaks off keeps the entries read
// before the fault and says so in a notice (in English: the texts are what is
// being loaded). None when nothing of it could be used.
XmlRead ReadLanguageFile(const QString& path) {
    pugi::xml_document doc;
    QString error;
    const XmlRead read = LoadXmlFileKeepingPart(path, doc, &error);
    if (read == XmlRead::None) return read;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node t = root.first_child(); t; t = t.next_sibling()) {
        if (t.type() != pugi::node_element || std::strcmp(t.name(), "translations") != 0) continue;
        for (pugi::xml_node e = t.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element) continue;
            g_table.insert(NodeName(e), NodeText(e));
        }
    }
    if (read == XmlRead::Part)
        ShowNotice(QStringLiteral("LoadStringTable: %1, %2")
                       .arg(QStringLiteral("Error reading the language database"), error),
                   0xD1D1D1);
    return read;
}
} // namespace

std::span<const LanguageInfo> Languages() {
    return kLanguages;
}

const LanguageInfo& LanguageForSetting(int selectedLanguage) {
    for (const auto& l : kLanguages)
        if (l.settingValue == selectedLanguage) return l;
    return kLanguages[1]; // English
}

const LanguageInfo* LanguageForCommand(int commandId) {
    for (const auto& l : kLanguages)
        if (l.commandId == commandId) return &l;
    return nullptr;
}

int DefaultLanguageSetting() {
    // Primary language ids of the locales the program may meet; others are
    // unlisted values and so give English.
    switch (QLocale::system().language()) {
    case QLocale::Chinese:
        return 4;
    case QLocale::English:
        return 9;
    case QLocale::Spanish:
        return 10;
    case QLocale::Finnish:
        return 11;
    case QLocale::Hungarian:
        return 14;
    case QLocale::Polish:
        return 21;
    case QLocale::Russian:
        return 25;
    case QLocale::Swedish:
        return 29;
    case QLocale::Estonian:
        return 37;
    case QLocale::Latvian:
        return 38;
    case QLocale::Lithuanian:
        return 39;
    case QLocale::German:
        return 7;
    case QLocale::French:
        return 12;
    case QLocale::Danish:
        return 6;
    case QLocale::Dutch:
        return 19;
    case QLocale::NorwegianBokmal:
        return 20;
    case QLocale::Italian:
        return 16;
    default:
        return 9;
    }
}

int SelectedLanguageSetting() {
    return GetSettingInt(QStringLiteral("SelectedLanguage"), DefaultLanguageSetting());
}

void LoadStringTable() {
    g_table.clear();
    const LanguageInfo& lang = LanguageForSetting(SelectedLanguageSetting());
    const QString path = ProgramPath(QStringLiteral("DataBase/lang_%1.xml").arg(QLatin1String(lang.code)));
    if (ReadLanguageFile(path) != XmlRead::None) return;
    // English is loaded before the report so that the box's own button reads in
    // English rather than as its bare key.
    g_table.clear();
    ReadLanguageFile(ProgramPath(QStringLiteral("DataBase/lang_eng.xml")));
    ProgramMessageBox(QStringLiteral("Error opening the language database ") + path, nullptr,
                      MB_ICONEXCLAMATION);
}

QString LookupString(const QString& key) {
    auto it = g_table.constFind(key);
    return it == g_table.constEnd() ? key : *it;
}

int StringTableSize() {
    return int(g_table.size());
}
void ClearStringTable() {
    g_table.clear();
}
void SetStringForTesting(const QString& key, const QString& text) {
    g_table.insert(key, text);
}
