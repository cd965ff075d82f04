// Every language key the sources look up must have an English text, or the
// user would see the bare key.
#include "platform/xmlutil.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
QSet<QString> KeysInEnglishFile() {
    pugi::xml_document doc;
    QSet<QString> keys;
    if (!LoadXmlFile(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase/lang_eng.xml"), doc)) return keys;
    for (pugi::xml_node t : doc.document_element().children("translations"))
        for (pugi::xml_node e : t.children())
            if (e.type() == pugi::node_element) keys.insert(NodeName(e));
    return keys;
}

// Keys looked up in the program's sources: every "IDS_..." literal, and any
// literal passed straight to LookupString.
QMap<QString, QString> KeysInSources() {
    QMap<QString, QString> keys; // key -> first file that uses it
    static const QRegularExpression ids(QStringLiteral("\"(IDS_[A-Z0-9_]+)\""));
    static const QRegularExpression lookup(QStringLiteral("LookupString\\(\\s*\"([A-Za-z0-9_]+)\"\\s*\\)"));
    for (const char* folder : {"platform", "app", "ui", "output", "service", "pdf"}) {
        QDirIterator it(QStringLiteral(PINTAVO_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (const auto* re : {&ids, &lookup}) {
                auto m = re->globalMatch(text);
                while (m.hasNext()) {
                    const QString key = m.next().captured(1);
                    if (!keys.contains(key)) keys.insert(key, path);
                }
            }
        }
    }
    return keys;
}
} // namespace

TEST(LanguageKeys, EveryKeyTheSourcesUseHasAnEnglishText) {
    const QSet<QString> english = KeysInEnglishFile();
    ASSERT_FALSE(english.isEmpty());
    const QMap<QString, QString> used = KeysInSources();
    // The start-up code alone looks up several keys, so an empty scan means the scan is broken.
    ASSERT_FALSE(used.isEmpty());
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        EXPECT_TRUE(english.contains(it.key())) << it.key().toStdString() << " used in " << it.value().toStdString();
}

TEST(LanguageKeys, EnglishFileHasTheWizardButtonsAndNoEmptyTexts) {
    pugi::xml_document doc;
    ASSERT_TRUE(LoadXmlFile(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase/lang_eng.xml"), doc));
    int count = 0;
    for (pugi::xml_node t : doc.document_element().children("translations"))
        for (pugi::xml_node e : t.children()) {
            ++count;
            EXPECT_FALSE(NodeText(e).isEmpty()) << e.name();
        }
    EXPECT_GT(count, 0);
    const QSet<QString> english = KeysInEnglishFile();
    for (const char* k : {"BACK", "NEXT", "IDS_SMOOTHSCROLLING", "IDS_DELTE_PLAN_DATA", "IDS_OK", "IDS_YES"})
        EXPECT_TRUE(english.contains(QString::fromLatin1(k))) << k;
}
