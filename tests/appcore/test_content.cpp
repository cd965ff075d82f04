// The content that ships in data/: every sample a colour database lists has its
// photograph, a mask of the same size that holds only white and the mask colours of
// the database's parts, and a thumbnail the tiles can show; every language file has
// exactly the English keys; the help pages and logos the program opens exist for
// every language.
#include "app/core/maskio.h"
#include "platform/dib.h"
#include "platform/jpeg.h"
#include "platform/xmlutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The macro must expand to a string literal, because it is joined to "/data" at compile time. The
// tests therefore read the data of the source tree.
const QString kData = QStringLiteral(PINTAVO_SOURCE_DIR "/data");
// A code added here demands a whole set of files: a database, a language file, the two help pages
// and six pictures. The number of databases must also equal the number of codes.
const char* const kCodes[] = {"chi", "eng", "esp", "fin", "hu", "pl", "rus", "swe", "ee", "lv", "lt"};
constexpr int32_t kWhite = 0xFFFFFF;
// Below this many pixels a part is a stray fleck that nobody could click.
constexpr int64_t kMinPartPixels = 400;

// When read is false, the sizes and the pixel counts stay empty, but file still names the mask
// that was tried last, for messages.
struct MaskInfo {
    bool read = false;
    QString file;
    int width = 0, height = 0;
    std::map<int32_t, int64_t> pixels; // mask key -> pixel count
};

// The mask beside a photograph by the paint view's rule: ".ms2" (TIFF) when it
// exists, else ".msk" (BMP). Each mask is decoded once; the databases share samples.
const MaskInfo& MaskOf(const QString& photoPath) {
    static std::map<QString, MaskInfo> cache;
    auto found = cache.find(photoPath);
    if (found != cache.end()) return found->second;
    // The entry is made before reading, so a mask that fails is cached as well and not tried
    // again. A std::map does not move its elements, so references returned earlier stay valid as
    // the cache grows.
    MaskInfo& info = cache[photoPath];
    // Only the file name is lowered; the folders keep their case.
    const QFileInfo photo(photoPath);
    QString path = photo.dir().filePath(
        photo.fileName().toLower().replace(QLatin1String(".jpg"), QLatin1String(".ms2")));
    Dib mask;
    // An existing ".ms2" settles the choice: if it cannot be read, the ".msk" is not tried in its
    // place.
    if (QFileInfo::exists(path)) {
        info.read = ReadTiffMask(mask, path) == 1;
    } else {
        path.replace(QLatin1String(".ms2"), QLatin1String(".msk"));
        info.read = QFileInfo::exists(path) && ReadBmpMask(mask, path) == 1;
    }
    info.file = QFileInfo(path).fileName();
    if (!info.read) return info;
    info.width = mask.Width();
    info.height = mask.Height();
    // Pixels are counted in runs of equal colour, so the map is touched once per run and not once
    // per pixel: a row of 300 white and 20 red pixels costs two updates. The start value -1
    // matches no key, as keys have 24 bits.
    for (int y = 0; y < mask.Height(); ++y) {
        const uint8_t* p = mask.Row(y);
        int32_t last = -1;
        int64_t run = 0;
        for (int x = 0; x < mask.Width(); ++x, p += 3) {
            // The first byte goes to bits 16 to 23, where ReadDatabase puts the attribute B, and
            // the third to the low bits, where it puts R. Both places must build keys alike or no
            // mask colour would find its part.
            const int32_t key = int32_t(p[0]) << 16 | int32_t(p[1]) << 8 | p[2];
            if (key != last) {
                if (run) info.pixels[last] += run;
                last = key;
                run = 0;
            }
            ++run;
        }
        // The row's last run has no colour change after it, so it is added here; runs do not carry
        // over into the next row.
        if (run) info.pixels[last] += run;
    }
    return info;
}

// A main or sub attribute that is absent or not a number reads as 0, which the tests reject
// because categories count from 1. pathFirst and pathCount record how the entry's elements were
// laid out, not what they say.
struct Sample {
    QString path, name, desc;
    int main = 0, sub = 0;
    bool pathFirst = false;
    int pathCount = 0;
};

// Category numbers count from 1, so the number of subcategories of main category m is subCounts[m
// - 1].
struct Database {
    QString file;
    QString firm;
    QStringList firmFiles;                // logo and icon files the firm element names
    std::map<int32_t, QString> partGroup; // mask key -> "outdoor" / "indoor"
    std::vector<int> subCounts;           // per main category
    std::vector<Sample> samples;
};

Database ReadDatabase(const QString& path) {
    Database db;
    db.file = QFileInfo(path).fileName();
    pugi::xml_document doc;
    QString error;
    if (!LoadXmlFile(path, doc, &error)) {
        // ASSERT macros work only in functions returning void, so the failure is recorded and a
        // database holding just its file name is returned. Its empty sample list then stops the
        // test that walks the samples.
        ADD_FAILURE() << db.file.toStdString() << ": " << error.toStdString();
        return db;
    }
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node f : root.child("firmat").children("f")) {
        // The first firm with a name decides which firm's samples are read, while logo and icon
        // names are gathered from all "f" elements.
        if (db.firm.isEmpty()) db.firm = GetAttributeValue(f, "name");
        for (const char* child : {"logo1", "logo3"})
            if (f.child(child)) db.firmFiles << GetAttributeValue(f.child(child), "name");
        if (f.child("app_icon")) db.firmFiles << NodeText(f.child("app_icon"));
    }
    for (const char* group : {"outdoor", "indoor"})
        for (pugi::xml_node part : root.child("parts").child(group).children()) {
            if (part.type() != pugi::node_element) continue;
            // R fills the low byte: R 255, G 128, B 0 gives 0x0080FF.
            const int32_t key = GetAttributeValue(part, "R").toInt() |
                                GetAttributeValue(part, "G").toInt() << 8 |
                                GetAttributeValue(part, "B").toInt() << 16;
            // A colour listed in both groups ends up as "indoor", since that group is read last.
            db.partGroup[key] = QLatin1String(group);
        }
    // The firm's name is itself the name of the element that holds its categories and samples. If
    // there is no such element, pugixml returns a null node, whose children are an empty range,
    // and the sample list stays empty.
    const pugi::xml_node firm = root.child(db.firm.toUtf8().constData());
    for (pugi::xml_node main : firm.child("cat").children()) {
        if (main.type() != pugi::node_element) continue;
        int subs = 0;
        for (pugi::xml_node sub : main.children())
            if (sub.type() == pugi::node_element) ++subs;
        // A category without subcategories still gets its entry of 0; leaving it out would shift
        // the numbers of those behind it.
        db.subCounts.push_back(subs);
    }
    for (pugi::xml_node entry : firm.child("samples").children()) {
        if (entry.type() != pugi::node_element) continue;
        Sample s;
        s.main = GetAttributeValue(entry, "main").toInt();
        s.sub = GetAttributeValue(entry, "sub").toInt();
        bool first = true;
        for (pugi::xml_node child : entry.children()) {
            if (child.type() != pugi::node_element) continue;
            const QString name = NodeName(child);
            if (name == QLatin1String("path")) {
                s.path = NodeText(child);
                // Once true it stays true, so a second path does not hide that the first one led
                // the entry; pathCount reports the extra one.
                s.pathFirst = s.pathFirst || first;
                ++s.pathCount;
            } else if (name == QLatin1String("name")) {
                s.name = NodeText(child);
            } else if (name == QLatin1String("desc")) {
                s.desc = NodeText(child);
            }
            first = false;
        }
        db.samples.push_back(s);
    }
    return db;
}

std::vector<Database> ShippedDatabases() {
    std::vector<Database> dbs;
    const QDir dir(kData + QLatin1String("/DataBase"));
    // Sorting by name fixes which database comes first, and that one is the reference the others
    // are compared with.
    for (const QString& f : dir.entryList({QStringLiteral("Kantavo_*.xml")}, QDir::Files, QDir::Name))
        dbs.push_back(ReadDatabase(dir.filePath(f)));
    return dbs;
}

// Fits the picture into 120 x 100 and keeps its proportions, cutting fractions off. 640 x 480
// gives 120 x 90; 480 x 640 would be 160 high, so the height becomes 100 and the width 75. The
// order of division and multiplication matters, since a rounding error just below a whole number
// costs a pixel once it is cut off.
QSize ExpectedThumbSize(int w, int h) {
    int tw = 120, th = int(120.0 / w * h);
    if (th > 100) {
        th = 100;
        tw = int(100.0 / h * w);
    }
    return {tw, th};
}

} // namespace

TEST(Content, EveryShippedDatabaseListsSamplesThatLeadToTheirFiles) {
    const std::vector<Database> dbs = ShippedDatabases();
    // One database for every language, or that language shows an error box at every start.
    for (const char* code : kCodes)
        EXPECT_TRUE(QFile::exists(kData + QLatin1String("/DataBase/Kantavo_") + QLatin1String(code) +
                                  QLatin1String(".xml")))
            << code;
    // Together with the loop above, an equal count means there is no database beyond those of the
    // listed codes.
    ASSERT_EQ(dbs.size(), std::size(kCodes));
    for (const Database& db : dbs) {
        SCOPED_TRACE(db.file.toStdString());
        EXPECT_EQ(db.firm, QStringLiteral("Kestora"));
        ASSERT_FALSE(db.samples.empty());
        for (const Sample& s : db.samples) {
            SCOPED_TRACE(s.path.toStdString());
            // The tile loader takes captions only after the path, and one path makes one tile.
            EXPECT_TRUE(s.pathFirst);
            EXPECT_EQ(s.pathCount, 1);
            EXPECT_FALSE(s.name.isEmpty());
            EXPECT_FALSE(s.desc.isEmpty());
            // Sample names are plain file names in Samples/.
            EXPECT_FALSE(s.path.contains(QLatin1Char('/')) || s.path.contains(QLatin1Char('\\')) ||
                         s.path.contains(QLatin1String("..")));
            EXPECT_TRUE(s.path.endsWith(QLatin1String(".jpg")));
            // Its category exists, or the sample could never be shown.
            ASSERT_GE(s.main, 1);
            // The bounds of main are asserted, not just expected, because main - 1 indexes
            // subCounts below.
            ASSERT_LE(s.main, int(db.subCounts.size()));
            EXPECT_GE(s.sub, 1);
            EXPECT_LE(s.sub, db.subCounts[size_t(s.main - 1)]);

            const QString photoPath = kData + QLatin1String("/Samples/") + s.path;
            Dib photo;
            const JpegResult jr = DecodeJpegFile(photoPath, photo);
            ASSERT_TRUE(jr.ok) << jr.error.toStdString();
            // A decode can succeed and still carry a warning; shipped photographs must give none.
            EXPECT_TRUE(jr.warning.isEmpty()) << jr.warning.toStdString();

            const MaskInfo& mask = MaskOf(photoPath);
            ASSERT_TRUE(mask.read) << "no readable mask beside the photograph";
            EXPECT_EQ(mask.width, photo.Width());
            EXPECT_EQ(mask.height, photo.Height());
            std::set<QString> groups;
            int parts = 0;
            for (const auto& [key, count] : mask.pixels) {
                if (key == kWhite) continue;
                const auto part = db.partGroup.find(key);
                EXPECT_NE(part, db.partGroup.end())
                    << mask.file.toStdString() << ": colour 0x" << std::hex << key << " (" << std::dec
                    << count << " pixels) is no part";
                // The unknown colour is already recorded as a failure; going on would dereference
                // the end iterator.
                if (part == db.partGroup.end()) continue;
                EXPECT_GE(count, kMinPartPixels) << mask.file.toStdString() << ": part 0x" << std::hex << key;
                groups.insert(part->second);
                ++parts;
            }
            EXPECT_GE(parts, 3) << mask.file.toStdString();
            // An outdoor photograph holds outdoor parts only, an indoor one indoor parts.
            EXPECT_EQ(groups.size(), 1u) << mask.file.toStdString();

            // The thumbnail is a JPEG under another extension, with its name in lower case:
            // "House.jpg" leads to "house.tbn".
            const QString thumbPath = kData + QLatin1String("/Samples/") +
                                      s.path.toLower().replace(QLatin1String(".jpg"), QLatin1String(".tbn"));
            Dib thumb;
            ASSERT_TRUE(DecodeJpegFile(thumbPath, thumb).ok) << thumbPath.toStdString();
            EXPECT_EQ(QSize(thumb.Width(), thumb.Height()), ExpectedThumbSize(photo.Width(), photo.Height()));
        }
    }
}

TEST(Content, DatabasesListTheSameSamplesAndEveryShippedPhotograph) {
    const std::vector<Database> dbs = ShippedDatabases();
    ASSERT_FALSE(dbs.empty());
    // Each sample becomes a text such as "house.jpg 1/2", so the comparison covers file,
    // categories and order. Captions are left out and may differ between languages.
    auto listOf = [](const Database& db) {
        QStringList paths;
        for (const Sample& s : db.samples)
            paths << QStringLiteral("%1 %2/%3").arg(s.path).arg(s.main).arg(s.sub);
        return paths;
    };
    const QStringList first = listOf(dbs.front());
    for (const Database& db : dbs)
        EXPECT_EQ(listOf(db), first) << db.file.toStdString();

    // A photograph nobody lists is dead weight in every installation.
    QSet<QString> listed;
    // The first database can speak for the others, because the loop above has compared their lists
    // with it.
    for (const Sample& s : dbs.front().samples)
        listed.insert(s.path);
    const QDir samples(kData + QLatin1String("/Samples"));
    const QStringList shipped = samples.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_GE(shipped.size(), 12);
    for (const QString& f : shipped)
        EXPECT_TRUE(listed.contains(f)) << f.toStdString();
    // At least some samples use the BMP mask form, the rest TIFF.
    EXPECT_GE(samples.entryList({QStringLiteral("*.msk")}, QDir::Files).size(), 2);
    EXPECT_GE(samples.entryList({QStringLiteral("*.ms2")}, QDir::Files).size(), 2);
}

TEST(Content, LanguageFilesHaveExactlyTheEnglishKeys) {
    auto load = [](const QString& code, std::map<QString, QString>& texts) {
        pugi::xml_document doc;
        QString error;
        const QString path = kData + QLatin1String("/DataBase/lang_") + code + QLatin1String(".xml");
        // An empty string is the lambda's sign of success, so a failure without a message needs a
        // text of its own.
        if (!LoadXmlFile(path, doc, &error)) return error.isEmpty() ? QStringLiteral("unreadable") : error;
        for (pugi::xml_node t : doc.document_element().children("translations"))
            for (pugi::xml_node e : t.children())
                if (e.type() == pugi::node_element) texts[NodeName(e)] = NodeText(e);
        return QString();
    };
    // The placeholders a text hands to a format call must survive translation.
    static const QRegularExpression spec(QStringLiteral("%[-+ #0]*\\d*(?:\\.\\d+)?l?[sdiuxXcf%]"));
    // Collects a text's placeholders in sorted order, so two texts match when they hold the same
    // ones equally often: "%s: %d" gives "%d" and "%s". An escaped "%%" counts as one as well.
    auto specs = [](const QString& text) {
        QStringList out;
        for (auto m = spec.globalMatch(text); m.hasNext();)
            out << m.next().captured();
        out.sort();
        return out;
    };
    std::map<QString, QString> english;
    ASSERT_EQ(load(QStringLiteral("eng"), english), QString());
    ASSERT_GT(english.size(), 200u);
    for (const char* c : kCodes) {
        const QString code = QLatin1String(c);
        if (code == QLatin1String("eng")) continue;
        SCOPED_TRACE(c);
        std::map<QString, QString> texts;
        ASSERT_EQ(load(code, texts), QString());
        for (const auto& [key, text] : english) {
            const auto it = texts.find(key);
            if (it == texts.end()) {
                ADD_FAILURE() << "missing " << key.toStdString();
                continue;
            }
            // Where the English text is empty, a translation may be empty too; its placeholders
            // are still compared.
            if (!text.isEmpty()) {
                EXPECT_FALSE(it->second.isEmpty()) << key.toStdString();
            }
            EXPECT_EQ(specs(it->second), specs(text)) << key.toStdString();
        }
        // The loop above finds missing keys; this one finds keys that English does not have.
        for (const auto& entry : texts)
            EXPECT_TRUE(english.count(entry.first)) << "extra " << entry.first.toStdString();
    }
}

TEST(Content, HelpPagesAndLogosExistForEveryLanguage) {
    const QDir help(kData + QLatin1String("/Help"));
    static const QRegularExpression img(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    for (const char* c : kCodes) {
        SCOPED_TRACE(c);
        const QString code = QLatin1String(c);
        for (const QString& page :
             {QStringLiteral("HELP_%1.HTM").arg(code), QStringLiteral("CALIBRATE_%1.HTM").arg(code)}) {
            QFile f(help.filePath(page));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
            const QString html = QString::fromUtf8(f.readAll());
            // The page is decoded as UTF-8 here, and a browser needs the declaration to do the
            // same.
            EXPECT_TRUE(html.contains(QLatin1String("charset=\"utf-8\""))) << page.toStdString();
            int pictures = 0;
            for (auto m = img.globalMatch(html); m.hasNext(); ++pictures) {
                const QString src = m.next().captured(1);
                // Picture paths are resolved against the Help folder, where the pages lie.
                EXPECT_TRUE(help.exists(src))
                    << page.toStdString() << " shows the missing " << src.toStdString();
            }
            // A page without a match would pass the loop unchecked, so at least one picture is
            // required.
            EXPECT_GT(pictures, 0) << page.toStdString();
        }
        // Main window logos, print page logo and the print page's footer pictures.
        for (const char* stem : {"logo1", "logo2", "logo3", "print2", "print3", "print4"}) {
            const QString file = QStringLiteral("%1_%2.jpg").arg(QLatin1String(stem), code);
            Dib pic;
            // Decoding the picture also catches a file that exists but is damaged.
            EXPECT_TRUE(DecodeJpegFile(help.filePath(file), pic).ok) << file.toStdString();
        }
    }
    // Files the databases name relative to the program folder; the firm is chosen only when its logo 1
    // exists.
    for (const Database& db : ShippedDatabases()) {
        // The list counts logos and icons of all firms together; a database that could not be
        // loaded has none and fails here too.
        ASSERT_GE(db.firmFiles.size(), 3) << db.file.toStdString();
        for (const QString& f : db.firmFiles) {
            Dib pic;
            EXPECT_TRUE(pic.Load(kData + QLatin1Char('/') + f))
                << db.file.toStdString() << ": " << f.toStdString();
        }
    }
}
