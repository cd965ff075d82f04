// Every language key the sources look up must have an English text, or the
// user would see the bare key.
#include "platform/fonts.h"
#include "platform/stringtable.h"
#include "platform/xmlutil.h"

#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <climits>
#include <gtest/gtest.h>

namespace {
// Returns an empty set when the file cannot be loaded, so callers have to check for that before
// they trust a lookup.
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
    // The pattern allows blanks and line breaks around the literal, but it sees only literals. A
    // key held in a variable is found only if it is written somewhere as an "IDS_..." literal.
    static const QRegularExpression lookup(QStringLiteral("LookupString\\(\\s*\"([A-Za-z0-9_]+)\"\\s*\\)"));
    // Sources in a folder not listed here are not scanned, so a new one has to be added.
    for (const char* folder : {"platform", "app", "ui", "output", "service", "pdf"}) {
        QDirIterator it(QStringLiteral(PINTAVO_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (const auto* re : {&ids, &lookup}) {
                auto m = re->globalMatch(text);
                while (m.hasNext()) {
                    const QString key = m.next().captured(1);
                    // LookupString("IDS_OK") matches both patterns, and a key may occur in many
                    // files; only the first place is kept, for the message.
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
        EXPECT_TRUE(english.contains(it.key()))
            << it.key().toStdString() << " used in " << it.value().toStdString();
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
    // Guards against a file without entries, for which the loop would check nothing.
    EXPECT_GT(count, 0);
    const QSet<QString> english = KeysInEnglishFile();
    // BACK and NEXT lack the IDS_ prefix, so the source scan finds them only where they stand
    // directly in a LookupString call.
    for (const char* k : {"BACK", "NEXT", "IDS_SMOOTHSCROLLING", "IDS_DELTE_PLAN_DATA", "IDS_OK", "IDS_YES"})
        EXPECT_TRUE(english.contains(QString::fromLatin1(k))) << k;
}

namespace {
// Maps each key of one language file to its text; a repeated key keeps the later text. As with the
// English key set, an empty result means the file could not be loaded or holds nothing.
QMap<QString, QString> TextsOf(const QString& code) {
    QMap<QString, QString> texts;
    pugi::xml_document doc;
    if (!LoadXmlFile(QStringLiteral(PINTAVO_SOURCE_DIR "/data/DataBase/lang_%1.xml").arg(code), doc))
        return texts;
    for (pugi::xml_node t : doc.document_element().children("translations"))
        for (pugi::xml_node e : t.children())
            if (e.type() == pugi::node_element) texts.insert(NodeName(e), NodeText(e));
    return texts;
}
} // namespace

TEST(LanguageKeys, EveryLanguageFileHasEveryEnglishKey) {
    const QMap<QString, QString> english = TextsOf(QStringLiteral("eng"));
    ASSERT_FALSE(english.isEmpty());
    // The languages come from the program's own table, so one added there without a complete file
    // fails here.
    for (const LanguageInfo& lang : Languages()) {
        const QMap<QString, QString> texts = TextsOf(QLatin1String(lang.code));
        ASSERT_FALSE(texts.isEmpty()) << lang.code;
        for (auto it = english.cbegin(); it != english.cend(); ++it)
            EXPECT_TRUE(texts.contains(it.key())) << lang.code << " lacks " << it.key().toStdString();
    }
}

TEST(LanguageKeys, NoticesFitTheNoticeInEveryLanguage) {
    // The notice is 200 x 100 with a 2-pixel frame; its text is Arial of cell height 14, wrapped.
    const QRect area(0, 0, 196, 96);
    // The frame takes 2 pixels on each side, which leaves 196 x 96 of the 200 x 100.
    const QFontMetrics fm(MakeFont(QStringLiteral("Arial"), 14));
    const QMap<QString, QString> englishTexts = TextsOf(QStringLiteral("eng"));
    // Notices about a photograph that is opened for painting come after "JpgOpen: ".
    const struct {
        // The prefix is measured along with the text, as it takes room on the first line and can
        // push words onto another.
        const char* key;
        const char* prefix;
    } notices[] = {{"IDS_SETTINGS_NOT_SAVED", ""},
                   {"IDS_UPDATE_REFUSED", ""},
                   {"IDS_UPDATE_NO_KEY", ""},
                   {"IDS_UPDATE_DATA_REFUSED", ""},
                   {"IDS_PHOTO_INCOMPLETE", "JpgOpen: "},
                   {"IDS_PHOTO_DAMAGED", "JpgOpen: "},
                   {"IDS_PHOTO_UNSUPPORTED", "JpgOpen: "},
                   {"IDS_PHOTO_TOO_LARGE", "JpgOpen: "},
                   // A finished picture that did not arrive says why after "ReceiveImage: ".
                   {"IDS_SERVICE_TIMEOUT", "ReceiveImage: "},
                   {"IDS_DOWNLOAD_CUT", "ReceiveImage: "}};
    for (const auto& [key, prefix] : notices) {
        const QString english = englishTexts.value(QLatin1String(key));
        for (const LanguageInfo& lang : Languages()) {
            const QString bare = TextsOf(QLatin1String(lang.code)).value(QLatin1String(key));
            const QString text = QLatin1String(prefix) + bare;
            // The bare text is tested because a prefix would make the joined one non-empty even
            // when the key is absent.
            ASSERT_FALSE(bare.isEmpty()) << key << " " << lang.code;
            // A text equal to the English one counts as untranslated; English itself is exempt.
            if (QLatin1String(lang.code) != QLatin1String("eng")) {
                EXPECT_NE(bare, english) << key << " " << lang.code << " is not translated";
            }
            // The rectangle has the notice's width but practically no limit in height, so the
            // result is the full height of the wrapped text. A quarter of INT_MAX leaves Qt room
            // to add to coordinates without overflow.
            const QRect used = fm.boundingRect(QRect(0, 0, area.width(), INT_MAX / 4),
                                               Qt::AlignHCenter | Qt::TextWordWrap, text);
            EXPECT_LE(used.height(), area.height()) << key << " " << lang.code;
            // Wrapping breaks between words only, so the width exceeds 196 when a single word is
            // too long for a line.
            EXPECT_LE(used.width(), area.width()) << key << " " << lang.code;
        }
    }
}
