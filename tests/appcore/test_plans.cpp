/*
 * Checks how plan lists are saved as XML, read back, numbered, applied to parts and given
 * thumbnails. RawParts supplies three part records, TwoPlans turns them into the two plans that
 * most tests use, and kGolden holds the exact bytes those plans must produce. The reading tests
 * feed written, hand-made and damaged bytes to the loader and look at both its status and the list
 * it fills. The last test starts this same program again as a child that saves in a loop, kills
 * it, and expects a complete file each time.
 */
#include "app/core/planfields.h"
#include "app/core/plans.h"
#include "platform/jpeg.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Stands in for the lookup from a card's name to its number that MakePlan needs. Only Classic is
// known, as card 7; other names, and the empty one, give 0.
int32_t CardOf(const QString& name) {
    return name == QLatin1String("Classic") ? 7 : 0;
}

// Part records of a photograph: a single-colour part, a pattern part and an unpainted part.
std::vector<CPlanColorItem> RawParts() {
    // The part offers card 9 before card 7, and its colour comes from Classic, card 7. MakePlan
    // therefore has to pick the second card's text, which a version that just took the first would
    // get wrong.
    CPlanColorItem colour;
    colour.maskColor = 0x0000FF;
    colour.selColor = 0x123456;
    colour.brighness = 4;
    colour.partName = QStringLiteral("Wall");
    colour.colorName = QStringLiteral("KSR 1234");
    colour.mapName = QStringLiteral("Classic");
    colour.AddPalette(9, QStringLiteral("Subs nine"));
    colour.AddPalette(7, QStringLiteral("Subs seven"));
    colour.index = 0;

    // Has both pattern colours and a kuvioIndex but no colour name and no cards, so its record
    // must come out with empty elements and without any palIndex.
    CPlanColorItem pattern;
    pattern.maskColor = 0x00FF00;
    pattern.selColor = 0x808080;
    pattern.topColor = 0x0000FF;
    pattern.baseColor = 0xFF0000;
    pattern.baseColorName = QStringLiteral("KSR 1");
    pattern.baseMapName = QStringLiteral("Classic");
    pattern.topColorName = QStringLiteral("KSR 2");
    pattern.topMapName = QStringLiteral("Modern");
    pattern.kuvioIndex = 2;
    pattern.brighness = -3;
    pattern.partName = QStringLiteral("Door");
    pattern.index = 1;

    // Every colour keeps its default, which is how an unpainted part is recognised.
    CPlanColorItem unpainted;
    unpainted.maskColor = 0xFF0000;
    unpainted.partName = QStringLiteral("Roof");
    unpainted.index = 2;

    return {colour, pattern, unpainted};
}

// A plan of those parts (the unpainted one kept in the list), and a plan with nothing painted.
std::vector<CPlanData> TwoPlans() {
    const std::vector<CPlanColorItem> parts = RawParts();
    // MakePlan leaves the unpainted part out, so this plan starts with two records.
    CPlanData a =
        MakePlan({}, QStringLiteral("Front"), QStringLiteral("/x/Samples/House1.jpg"), parts, CardOf);
    // Replaces the number MakePlan gave, so that the element is named p3.
    a.id = 3;
    // Put back by hand so that the writer itself has to skip an unpainted record; kGolden has no
    // trace of it.
    a.colors.push_back(parts[2]);
    CPlanData b;
    b.name = QStringLiteral("Blank");
    b.path = QStringLiteral("/x/Samples/Room.JPG");
    b.id = 5;
    return {a, b};
}

// Starts with a UTF-8 byte order mark, uses CRLF line ends and has no line end after the last tag.
// Colours are plain decimal numbers: 0x123456 is 1193046 and 0xFF0000 is 16711680. Wall shows the
// text of card 7 as its substitutes while its palIndex elements keep the order 9, 7. A plan
// without records has no colors element at all.
const char kGolden[] = "\xEF\xBB\xBF"
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "\r\n"
                       "<plans>\r\n"
                       "\t<p3>\r\n"
                       "\t\t<name>Front</name>\r\n"
                       "\t\t<path>/x/Samples/House1.jpg</path>\r\n"
                       "\t\t<colors>\r\n"
                       "\t\t\t<maskColor>255</maskColor>\r\n"
                       "\t\t\t<selColor>1193046</selColor>\r\n"
                       "\t\t\t<topColor>-1</topColor>\r\n"
                       "\t\t\t<baseColor>-1</baseColor>\r\n"
                       "\t\t\t<baseColorName></baseColorName>\r\n"
                       "\t\t\t<baseMapName></baseMapName>\r\n"
                       "\t\t\t<topColorName></topColorName>\r\n"
                       "\t\t\t<topMapName></topMapName>\r\n"
                       "\t\t\t<kuvioIndex>-1</kuvioIndex>\r\n"
                       "\t\t\t<brighness>4</brighness>\r\n"
                       "\t\t\t<partName>Wall</partName>\r\n"
                       "\t\t\t<colorName>KSR 1234</colorName>\r\n"
                       "\t\t\t<mapName>Classic</mapName>\r\n"
                       "\t\t\t<substitutes>Subs seven</substitutes>\r\n"
                       "\t\t\t<palIndex>9</palIndex>\r\n"
                       "\t\t\t<palIndex>7</palIndex>\r\n"
                       "\t\t\t<index>0</index>\r\n"
                       "\t\t</colors>\r\n"
                       "\t\t<colors>\r\n"
                       "\t\t\t<maskColor>65280</maskColor>\r\n"
                       "\t\t\t<selColor>8421504</selColor>\r\n"
                       "\t\t\t<topColor>255</topColor>\r\n"
                       "\t\t\t<baseColor>16711680</baseColor>\r\n"
                       "\t\t\t<baseColorName>KSR 1</baseColorName>\r\n"
                       "\t\t\t<baseMapName>Classic</baseMapName>\r\n"
                       "\t\t\t<topColorName>KSR 2</topColorName>\r\n"
                       "\t\t\t<topMapName>Modern</topMapName>\r\n"
                       "\t\t\t<kuvioIndex>2</kuvioIndex>\r\n"
                       "\t\t\t<brighness>-3</brighness>\r\n"
                       "\t\t\t<partName>Door</partName>\r\n"
                       "\t\t\t<colorName></colorName>\r\n"
                       "\t\t\t<mapName></mapName>\r\n"
                       "\t\t\t<substitutes></substitutes>\r\n"
                       "\t\t\t<index>1</index>\r\n"
                       "\t\t</colors>\r\n"
                       "\t</p3>\r\n"
                       "\t<p5>\r\n"
                       "\t\t<name>Blank</name>\r\n"
                       "\t\t<path>/x/Samples/Room.JPG</path>\r\n"
                       "\t</p5>\r\n"
                       "</plans>";

// Leaves out substitutes, because the file holds only the first text and a record with several
// cards cannot come back whole; callers check that text themselves.
void ExpectSamePainting(const CPlanColorItem& a, const CPlanColorItem& b) {
    EXPECT_EQ(a.maskColor, b.maskColor);
    EXPECT_EQ(a.selColor, b.selColor);
    EXPECT_EQ(a.topColor, b.topColor);
    EXPECT_EQ(a.baseColor, b.baseColor);
    EXPECT_EQ(a.baseColorName, b.baseColorName);
    EXPECT_EQ(a.baseMapName, b.baseMapName);
    EXPECT_EQ(a.topColorName, b.topColorName);
    EXPECT_EQ(a.topMapName, b.topMapName);
    EXPECT_EQ(a.kuvioIndex, b.kuvioIndex);
    EXPECT_EQ(a.brighness, b.brighness);
    EXPECT_EQ(a.partName, b.partName);
    EXPECT_EQ(a.colorName, b.colorName);
    EXPECT_EQ(a.mapName, b.mapName);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.count, b.count);
    // Bounded by both counts, since the check above does not stop the function when they differ.
    for (int i = 0; i < a.count && i < b.count; ++i)
        EXPECT_EQ(a.palIndex[size_t(i)], b.palIndex[size_t(i)]);
}
} // namespace

// --- the file ------------------------------------------------------------------------------------

TEST(PlansXml, WritesTheFileByteForByte) {
    const QByteArray bytes = PlansXmlBytes(TwoPlans());
    // The size of the array includes the closing NUL, which is not part of the file.
    EXPECT_EQ(bytes, QByteArray(kGolden, sizeof kGolden - 1));

    // The same through the file writer, which puts the file in place whole.
    ScopedProgramFolder folder;
    // While folder is in scope, PlansFilePath points into it, so the user's own plans are not
    // touched.
    QString error;
    ASSERT_TRUE(SavePlansFile(PlansFilePath(), TwoPlans(), &error)) << error.toStdString();
    EXPECT_EQ(PlansFilePath(), folder.File(QStringLiteral("Plans.xml")));
    EXPECT_EQ(ReadAll(PlansFilePath()), bytes);
}

// In this format a plan has an info element and no path, and each record sits inside an element
// named after its itemId.
TEST(PlansXml, ProjectVariantCarriesInfoAndNumberedRecords) {
    std::vector<CPlanData> plans = TwoPlans();
    plans[0].info = QStringLiteral("Notes");
    // Names the wrapping element: 4 gives i4.
    plans[0].colors[0].itemId = 4;
    plans[0].colors[0].substitutes[0] = QStringLiteral("First");
    // Only the first plan is passed, so the file ends right after p3.
    const QByteArray bytes = PlansXmlBytes({plans[0]}, PlansFormat::Project);
    // The pattern fields are indented one tab less than the rest, and baseMapName follows
    // topMapName here, unlike in kGolden. Both are part of the expected bytes, so do not tidy
    // them.
    const QByteArray expectedRecord = "\t\t<colors>\r\n"
                                      "\t\t\t<i4>\r\n"
                                      "\t\t\t\t<maskColor>255</maskColor>\r\n"
                                      "\t\t\t\t<selColor>1193046</selColor>\r\n"
                                      "\t\t\t<topColor>-1</topColor>\r\n"
                                      "\t\t\t<baseColor>-1</baseColor>\r\n"
                                      "\t\t\t<baseColorName></baseColorName>\r\n"
                                      "\t\t\t<topColorName></topColorName>\r\n"
                                      "\t\t\t<topMapName></topMapName>\r\n"
                                      "\t\t\t<baseMapName></baseMapName>\r\n"
                                      "\t\t\t<kuvioIndex>-1</kuvioIndex>\r\n"
                                      "\t\t\t\t<brighness>4</brighness>\r\n"
                                      "\t\t\t\t<partName>Wall</partName>\r\n"
                                      "\t\t\t\t<colorName>KSR 1234</colorName>\r\n"
                                      "\t\t\t\t<mapName>Classic</mapName>\r\n"
                                      "\t\t\t\t<substitutes>First</substitutes>\r\n"
                                      "\t\t\t\t<palIndex>9</palIndex>\r\n"
                                      "\t\t\t\t<palIndex>7</palIndex>\r\n"
                                      "\t\t\t\t<index>0</index>\r\n"
                                      "\t\t\t</i4>\r\n"
                                      "\t\t</colors>\r\n";
    // Info must follow the name directly, with nothing between it and the first record.
    EXPECT_TRUE(bytes.contains("\t<p3>\r\n\t\t<name>Front</name>\r\n\t\t<info>Notes</info>\r\n\t\t<colors>"));
    EXPECT_FALSE(bytes.contains("<path>"));
    EXPECT_TRUE(bytes.contains(expectedRecord));
    EXPECT_TRUE(bytes.endsWith("\t</p3>\r\n</plans>"));
}

TEST(PlansXml, ReadsBackWhatItWrote) {
    std::vector<CPlanData> plans = TwoPlans();
    // Names with the characters XML escapes, and text beyond ASCII.
    plans[0].name = QStringLiteral("Tom & Jerry <\"blue\"> 'x'");
    // Letters from several scripts show that the text goes through UTF-8 in both directions.
    plans[1].name = QStringLiteral("Kesämökki – 夏の家 ЖЁ");
    plans[0].path = QStringLiteral("/home/ann/Kuvat/Talo & <Piha>.jpg");
    plans[0].colors[0].colorName = QStringLiteral("<Sävy> & co");
    const QByteArray bytes = PlansXmlBytes(plans);
    // Only the ampersand and the angle brackets are escaped in text; quotes and apostrophes stay
    // as they are.
    EXPECT_TRUE(bytes.contains("<name>Tom &amp; Jerry &lt;\"blue\"&gt; 'x'</name>"));

    std::vector<CPlanData> back;
    // The status is asserted before the list is used, and the size before it is indexed, so a
    // failed read ends the test instead of reaching past the end.
    const PlansLoadResult r = LoadPlansFromBytes(bytes, back);
    ASSERT_EQ(r.status, PlansRead::Loaded) << r.error.toStdString();
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].name, plans[i].name);
        EXPECT_EQ(back[i].path, plans[i].path);
        EXPECT_EQ(back[i].id, plans[i].id);
        // The file has no element for the list position, so a loaded plan has the value -1.
        EXPECT_EQ(back[i].listPosition, -1);
    }
    // The unpainted record is not saved; the others come back field by field.
    ASSERT_EQ(back[0].colors.size(), 2u);
    ExpectSamePainting(back[0].colors[0], plans[0].colors[0]);
    ExpectSamePainting(back[0].colors[1], plans[0].colors[1]);
    // This text was moved to the front by MakePlan, and it is the only one of the two that the
    // file keeps.
    EXPECT_EQ(back[0].colors[0].substitutes[0], "Subs seven");
    EXPECT_TRUE(back[1].colors.empty());
    // Written again, the plans give the same bytes.
    EXPECT_EQ(PlansXmlBytes(back), bytes);
}

// Walks the writer's field table: each field gets a value no other field and no default has, and
// what is written under its element comes back into that field, whatever order the elements
// come in. A field the writer writes and the reader misses, or reads into another field, fails.
TEST(PlansXml, EveryFieldOfTheTableIsWrittenAndReadBack) {
    using planfile::RecordField;
    // Filled through the pointers to members in the field table, so a field added to the table is
    // covered here without a change, unless it brings a new kind.
    CPlanData plan;
    plan.id = 2;
    plan.name = QStringLiteral("All fields");
    CPlanColorItem& r = plan.colors.emplace_back();
    int32_t n = 0;
    for (const RecordField& f : planfile::kRecordFields) {
        ++n;
        // Contains the field's own tag and number, so a value that lands in the wrong field is
        // noticed, plus characters that need escaping and a letter beyond ASCII.
        const QString text =
            QStringLiteral("%1 & <%2> ä").arg(QLatin1String(f.tag.data(), qsizetype(f.tag.size()))).arg(n);
        // Signs alternate and the values lie far apart: n = 1 gives -1007, n = 2 gives 1993, n = 3
        // gives -3007. The three cards, which use number to number + 2, cannot meet another
        // field's value.
        const int32_t number = (n % 2 ? -1000 : 1000) * n - 7;
        switch (f.kind) {
        case RecordField::Number:
            r.*f.number = number;
            break;
        case RecordField::Text:
            r.*f.text = text;
            break;
        case RecordField::FirstSubstitutes:
            r.substitutes[0] = text;
            break;
        // Three cards in one field show that a repeated element keeps both its count and its
        // order.
        case RecordField::Cards:
            r.count = 3;
            r.palIndex = {number, number + 1, number + 2};
            break;
        }
    }
    const QByteArray bytes = PlansXmlBytes({plan});

    // Each field is written once under its own element (the cards once each), and nothing else
    // is written inside the record.
    const qsizetype open = bytes.indexOf("\t\t<colors>\r\n"), close = bytes.indexOf("\t\t</colors>\r\n");
    // Both positions must be valid before the slice below is cut.
    ASSERT_GE(open, 0);
    ASSERT_GT(close, open);
    // 12 is the length of the opening line: two tabs, the eight characters of the tag, and CR LF.
    // What remains is just the lines of the fields.
    const QByteArray record = bytes.mid(open + 12, close - open - 12);
    // Splitting at the line feed leaves the carriage return on each line, so adding the line feed
    // back below restores the line exactly.
    const QList<QByteArray> lines = record.split('\n');
    QByteArray reversed; // the fields in reverse order, the cards still in theirs
    for (const RecordField& f : planfile::kRecordFields) {
        // The closing bracket belongs to the search text; without it topColor would also match
        // topColorName.
        const QByteArray element = "\t\t\t<" + QByteArray(f.tag.data(), qsizetype(f.tag.size())) + ">";
        EXPECT_EQ(record.count(element), f.kind == RecordField::Cards ? 3 : 1) << f.tag;
        QByteArray own;
        for (const QByteArray& line : lines)
            if (line.startsWith(element)) own += line + '\n';
        // Whole groups are put in front, so the fields change order but the lines of one field do
        // not.
        reversed.prepend(own);
    }
    EXPECT_EQ(reversed.size(), record.size()); // every line of the record is a field's

    // Read back as written, and with the fields in reverse order.
    const QByteArray shuffled = bytes.left(open + 12) + reversed + bytes.mid(close);
    // The second file has the same lines in another order, so a reader that relies on the writer's
    // order fails on it.
    for (const QByteArray& file : {bytes, shuffled}) {
        std::vector<CPlanData> back;
        ASSERT_EQ(LoadPlansFromBytes(file, back).status, PlansRead::Loaded);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].colors.size(), 1u);
        const CPlanColorItem& b = back[0].colors[0];
        for (const RecordField& f : planfile::kRecordFields) {
            SCOPED_TRACE(f.tag);
            switch (f.kind) {
            case RecordField::Number:
                EXPECT_EQ(b.*f.number, r.*f.number);
                break;
            case RecordField::Text:
                EXPECT_EQ(b.*f.text, r.*f.text);
                break;
            case RecordField::FirstSubstitutes:
                EXPECT_EQ(b.substitutes[0], r.substitutes[0]);
                break;
            case RecordField::Cards:
                // Asserted, because the three entries below mean something only when the count is
                // right.
                ASSERT_EQ(b.count, 3);
                EXPECT_EQ(b.palIndex[0], r.palIndex[0]);
                EXPECT_EQ(b.palIndex[1], r.palIndex[1]);
                EXPECT_EQ(b.palIndex[2], r.palIndex[2]);
                break;
            }
        }
        // Written again in the writer's order: the same bytes.
        EXPECT_EQ(PlansXmlBytes(back), bytes);
    }
}

// The expected numbers fit one rule: leading small p's are dropped and a number is read up to the
// first character that cannot belong to it. So pp9 gives 9, p3x1 gives 3, plan gives 0 because
// "lan" starts with no digit, and a number too large stops at INT32_MAX.
TEST(PlansXml, IdsAndRecordsAsReadFromHandWrittenFiles) {
    struct Case {
        const char* element;
        int32_t id;
    } cases[] = {{"p12", 12},
                 {"p7", 7},
                 {"pp9", 9},
                 {"plan", 0},
                 {"q", 0},
                 {"p-4", -4},
                 {"p3x1", 3},
                 {"p99999999999", INT32_MAX},
                 {"Plan2", 0 /* the capital P stays and starts the name */}};
    for (const Case& c : cases) {
        // Each case is a whole document with one named plan, so the element's name is the only
        // thing that varies.
        const QByteArray xml =
            QByteArray("<plans><") + c.element + "><name>n</name></" + c.element + "></plans>";
        std::vector<CPlanData> plans;
        ASSERT_EQ(LoadPlansFromBytes(xml, plans).status, PlansRead::Loaded) << c.element;
        ASSERT_EQ(plans.size(), 1u) << c.element;
        EXPECT_EQ(plans[0].id, c.id) << c.element;
    }

    // A comment or text under the root is no plan; unknown elements are skipped; a
    // record keeps its first 50 cards.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<plans>\n<!-- kept by hand -->\n stray text\n"
                     "<p1><name> Front </name><extra>x</extra><colors><maskColor>255</maskColor>"
                     "<selColor> 42 </selColor><kuvioIndex>junk</kuvioIndex>";
    // One card more than a record holds, numbered 100 to 150.
    for (int i = 0; i < 51; ++i)
        xml += "<palIndex>" + QByteArray::number(100 + i) + "</palIndex>";
    xml += "</colors></p1></plans>";
    std::vector<CPlanData> plans;
    // Loading adds to the list, so this entry must still be there as the first.
    plans.emplace_back().name = QStringLiteral("already there");
    ASSERT_EQ(LoadPlansFromBytes(xml, plans).status, PlansRead::Loaded);
    ASSERT_EQ(plans.size(), 2u); // appended to what the list held
    const CPlanData& p = plans[1];
    EXPECT_EQ(p.id, 1);
    // Spaces around a text are dropped on reading, and likewise around the number 42 below.
    EXPECT_EQ(p.name, "Front");
    ASSERT_EQ(p.colors.size(), 1u);
    const CPlanColorItem& r = p.colors[0];
    EXPECT_EQ(r.maskColor, 255);
    EXPECT_EQ(r.selColor, 42);
    EXPECT_EQ(r.kuvioIndex, 0); // no number: 0
    EXPECT_EQ(r.baseColor, -1); // absent: the record's default
    EXPECT_EQ(r.count, 50);
    // The fiftieth card, 100 + 49; the fifty-first, 150, is dropped.
    EXPECT_EQ(r.palIndex[49], 149);
}

TEST(PlansXml, MissingAndUnreadableFilesAreTold) {
    ScopedProgramFolder folder;
    std::vector<CPlanData> plans;
    // The new folder has no Plans.xml yet. A missing file has its own status, so a first start can
    // be told from a damaged file.
    EXPECT_EQ(LoadPlans(PlansFilePath(), plans).status, PlansRead::Missing);
    EXPECT_TRUE(plans.empty());

    // Text that is not XML, an empty file, a byte order mark alone, and a root that is not closed.
    // The last one contains a complete plan before the error.
    for (const QByteArray& bad : {QByteArray("not xml at all"), QByteArray(""), QByteArray("\xEF\xBB\xBF"),
                                  QByteArray("<plans><p1><name>x</name></p1>")}) {
        WriteAll(PlansFilePath(), bad);
        // Loading appends, so the list is emptied to make the check below count for this file
        // alone.
        plans.clear();
        const PlansLoadResult r = LoadPlans(PlansFilePath(), plans);
        EXPECT_EQ(r.status, PlansRead::Unreadable) << bad.constData();
        EXPECT_FALSE(r.error.isEmpty());
        // For the unclosed root this means that the plan already read is not handed out.
        EXPECT_TRUE(plans.empty());
    }
}

// Every cut of a good file is refused whole, and random damage never crashes the reader.
TEST(PlansXml, DamagedFilesAreRefusedNotHalfRead) {
    const QByteArray good = PlansXmlBytes(TwoPlans());
    // Runs from zero bytes to all but the last one. As the file ends with the root's closing tag
    // and no line end, even the longest cut leaves that tag unfinished.
    for (int cut = 0; cut < good.size(); ++cut) {
        std::vector<CPlanData> plans;
        ASSERT_EQ(LoadPlansFromBytes(good.left(cut), plans).status, PlansRead::Unreadable) << cut;
        ASSERT_TRUE(plans.empty()) << cut;
    }
    // The seed is fixed, so a failing round can be repeated.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = good;
        // One to four bytes are overwritten, and a new value may happen to equal the old one.
        const int flips = 1 + int(rng.bounded(4));
        for (int i = 0; i < flips; ++i)
            damaged[int(rng.bounded(damaged.size()))] = char(rng.bounded(256));
        std::vector<CPlanData> plans;
        const PlansLoadResult r = LoadPlansFromBytes(damaged, plans);
        // Damage does not have to break the XML, for example when one letter of a name changes.
        // Both results are allowed, but a refusal must leave the list empty.
        if (r.status == PlansRead::Unreadable) {
            EXPECT_TRUE(plans.empty());
        }
        // Whatever was accepted, count must stay within the space a record has for cards, or later
        // loops over palIndex would run past its end.
        for (const CPlanData& p : plans)
            for (const CPlanColorItem& c : p.colors)
                ASSERT_LE(c.count, kMaxPartPalettes);
    }
}

// --- list operations -----------------------------------------------------------------------------

TEST(Plans, NewPlanTakesTheNextIdAndOnlyPaintedParts) {
    // The next id is one above the largest and at least 1, so {1, 5} gives 6 and {-3} gives 1.
    // When INT32_MAX is in use the search starts at 1 instead: with 1, 2 and 3 taken, the result
    // is 4.
    struct Case {
        std::vector<int32_t> ids;
        int32_t next;
    } cases[] = {{{}, 1},
                 {{1}, 2},
                 {{1, 5}, 6},
                 {{5, 1}, 6},
                 {{0}, 1},
                 {{-3}, 1},
                 {{INT32_MAX - 1}, INT32_MAX},
                 // Past the largest number: the first free id, never a wrap and never one in use.
                 {{INT32_MAX}, 1},
                 {{INT32_MAX, 1, 3}, 2},
                 {{2, 1, INT32_MAX, 3, -4, 0}, 4},
                 {{INT32_MAX, INT32_MAX - 1}, 1}};
    for (const Case& c : cases) {
        std::vector<CPlanData> plans;
        for (int32_t id : c.ids)
            plans.emplace_back().id = id;
        EXPECT_EQ(NextPlanId(plans), c.next);
    }

    const std::vector<CPlanColorItem> parts = RawParts();
    // One plan with id 4, so the new plan must get 5.
    std::vector<CPlanData> plans(1);
    plans[0].id = 4;
    const CPlanData plan = MakePlan(plans, QStringLiteral(""), QStringLiteral("/p/House.JPG"), parts, CardOf);
    EXPECT_EQ(plan.id, 5);
    // An empty name is kept as given and not replaced by a default.
    EXPECT_EQ(plan.name, "");
    EXPECT_EQ(plan.path, "/p/House.JPG");
    EXPECT_EQ(plan.listPosition, -1);
    // Wall and Door remain; Roof has no paint and is left out.
    ASSERT_EQ(plan.colors.size(), 2u);
    EXPECT_EQ(plan.colors[0].maskColor, 0x0000FF);
    EXPECT_EQ(plan.colors[1].maskColor, 0x00FF00);
    // The colour came from card 7, the second card the part offers: its text goes first.
    EXPECT_EQ(plan.colors[0].substitutes[0], "Subs seven");
    EXPECT_EQ(plan.colors[0].count, 2);
    // Only the texts are reordered; the cards keep the order in which the part offers them.
    EXPECT_EQ(plan.colors[0].palIndex[1], 7);
    EXPECT_EQ(plan.colors[1].substitutes[0], ""); // the part offers no card
}

TEST(Plans, ApplyingCopiesOnlyThePaintingOfAPart) {
    // The name, the card and the index set below differ from those of the part, so copying any of
    // them by mistake shows up in the checks.
    CPlanColorItem saved = TwoPlans()[0].colors[1]; // the pattern part
    saved.partName = QStringLiteral("Old name");
    saved.AddPalette(77, QStringLiteral("old subs"));
    saved.index = 9;

    // Plays the part as the database delivers it: the same mask colour as the saved record, but
    // with no painting yet.
    CPlanColorItem part;
    part.maskColor = 0x00FF00;
    part.partName = QStringLiteral("Door");
    part.AddPalette(3, QStringLiteral("db subs"));
    part.index = 1;
    CopyPlanPainting(part, saved);
    EXPECT_EQ(part.selColor, saved.selColor);
    EXPECT_EQ(part.baseColor, saved.baseColor);
    EXPECT_EQ(part.topColor, saved.topColor);
    EXPECT_EQ(part.baseColorName, saved.baseColorName);
    EXPECT_EQ(part.baseMapName, saved.baseMapName);
    EXPECT_EQ(part.topColorName, saved.topColorName);
    EXPECT_EQ(part.topMapName, saved.topMapName);
    EXPECT_EQ(part.kuvioIndex, 2);
    EXPECT_EQ(part.brighness, -3);
    EXPECT_EQ(part.colorName, saved.colorName);
    EXPECT_EQ(part.mapName, saved.mapName);
    // The database's own fields stay.
    EXPECT_EQ(part.partName, "Door");
    EXPECT_EQ(part.count, 1);
    EXPECT_EQ(part.palIndex[0], 3);
    EXPECT_EQ(part.substitutes[0], "db subs");
    EXPECT_EQ(part.index, 1);

    // Two records with one mask colour. Comparing addresses shows which of them was returned, and
    // an unknown mask colour must give a null pointer.
    CPlanData plan;
    plan.colors = {saved, saved};
    plan.colors[1].selColor = 1;
    EXPECT_EQ(FindPlanRecord(plan, 0x00FF00), &plan.colors[0]); // the first of two
    EXPECT_EQ(FindPlanRecord(plan, 0x123456), nullptr);
}

// --- thumbnails ------------------------------------------------------------------------------------

TEST(PlanThumbnail, SizeNameAndPicture) {
    // The picture is scaled to fit 120 x 100 with its proportions kept. 641 x 480 gives 480 * 120
    // / 641 = 89.9, cut to 89. A side that would become 0 is raised to 1, as for 12000 x 10, and a
    // small picture is enlarged, so 6 x 4 becomes 120 x 80. A side of 0 gives an empty size.
    struct Case {
        int w, h;
        QSize size;
    } cases[] = {{800, 600, {120, 90}}, {600, 800, {75, 100}}, {641, 480, {120, 89}},
                 {12000, 10, {120, 1}}, {10, 12000, {1, 100}}, {120, 100, {120, 100}},
                 {6, 4, {120, 80}},     {0, 480, {}},          {640, 0, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(PlanThumbnailSize(c.w, c.h), c.size) << c.w << "x" << c.h;

    // Only a .jpg at the very end is removed, in upper or lower case; the same letters in a
    // folder's name stay, and another ending such as .bmp is kept in front of the number.
    struct Name {
        const char* photo;
        int id;
        const char* thumb;
    } names[] = {{"/a/Samples/House1.jpg", 3, "/a/Samples/House1_3.tbn"},
                 {"/a/Samples/House1.JPG", 12, "/a/Samples/House1_12.tbn"},
                 {"/a/My.jpg.Pics/Talo.Jpg", 1, "/a/My.jpg.Pics/Talo_1.tbn"},
                 {"/a/Pics/room.bmp", 2, "/a/Pics/room.bmp_2.tbn"}};
    for (const Name& n : names)
        EXPECT_EQ(PlanThumbnailPath(QString::fromUtf8(n.photo), n.id), n.thumb);

    ScopedProgramFolder folder;
    const QString path = folder.File(QStringLiteral("t_1.tbn"));
    EXPECT_FALSE(WritePlanThumbnail(Dib(), path)); // no photograph, no thumbnail
    EXPECT_FALSE(QFileInfo::exists(path));
    // At this width the rows need padding and the thumbnail's height is not a whole number before
    // it is cut.
    Dib photo(641, 480, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 641; ++x)
            photo.SetPixelAt(x, y, x < 320 ? 0x0000C8 : 0xC80000);
    ASSERT_TRUE(WritePlanThumbnail(photo, path));
    Dib back;
    // Despite its ending, the thumbnail is a JPEG file.
    ASSERT_TRUE(DecodeJpegFile(path, back).ok);
    EXPECT_EQ(back.Width(), 120);
    EXPECT_EQ(back.Height(), 89);
    // Red on the left, blue on the right (JPEG keeps colours near).
    const int32_t left = back.PixelAt(10, 40), right = back.PixelAt(110, 40);
    // Both halves were drawn at 200 (0xC8) in one channel and 0 in the others. Columns 10 and 110
    // lie far from the colour edge, which falls near column 60, so its blur does not reach them.
    EXPECT_GT(GetRValue(left), 180);
    EXPECT_LT(GetBValue(left), 40);
    EXPECT_GT(GetBValue(right), 180);
    EXPECT_LT(GetRValue(right), 40);
}

// --- reliability -----------------------------------------------------------------------------------

namespace {
// Version n of the plan file: n plans, so every version has its own length.
std::vector<CPlanData> Version(int n) {
    // Version 0 is an empty list, which is a valid file too.
    std::vector<CPlanData> plans;
    for (int i = 0; i < n; ++i) {
        CPlanData p = TwoPlans()[0];
        p.id = i + 1;
        p.name = QStringLiteral("Plan %1").arg(i);
        plans.push_back(p);
    }
    return plans;
}
// Versions 0 to 5 are saved in turn.
constexpr int kVersions = 6;
} // namespace

// Run only as the child of the test below: saves the versions in turn until killed, and tells
// the parent after every save through the pipe it was given.
TEST(PlansReliability, DISABLED_ChildSavesInALoop) {
    const QByteArray folder = qgetenv("PINTAVO_PLANS_CHILD_FOLDER");
    // An unset variable reads as 0, and the loop then saves without reporting.
    const int saved = qEnvironmentVariableIntValue("PINTAVO_PLANS_CHILD_PIPE");
    // Without the folder from the parent there is nowhere to save, so the test stops here.
    ASSERT_FALSE(folder.isEmpty());
    const QString path = QString::fromLocal8Bit(folder) + QStringLiteral("/Plans.xml");
    // Has no end of its own; the parent's kill is the expected way out.
    for (unsigned i = 0;; ++i) {
        SavePlansFile(path, Version(int(i % kVersions)));
        const char c = 's';
        // The byte is sent after the save returns, so the parent counts finished saves only.
        if (saved > 0 && write(saved, &c, 1) != 1) _exit(1);
    }
}

TEST(PlansReliability, KilledWhileSavingLeavesOneCompleteVersion) {
    ScopedProgramFolder folder;
    // The complete set of contents the file may have after a kill.
    QSet<QByteArray> versions;
    for (int n = 0; n < kVersions; ++n)
        versions.insert(PlansXmlBytes(Version(n)));
    const QString path = folder.File(QStringLiteral("Plans.xml"));
    // Puts a complete file in place before the first child starts.
    ASSERT_TRUE(SavePlansFile(path, Version(1)));

    const QByteArray childTemp = folder.File(QStringLiteral("child-temp")).toLocal8Bit();
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(childTemp)));
    QRandomGenerator rng(77);
    // The child runs this same test program, found through the Linux link to the running
    // executable.
    const QByteArray self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit();
    int killedWhileRunning = 0;
    QSet<QByteArray> seen;
    for (int round = 0; round < 40; ++round) {
        int saves[2];
        // Both ends close by themselves when the child starts the new program. The copy made with
        // dup does not inherit that flag, so it is the one descriptor of the pipe that survives.
        ASSERT_EQ(pipe2(saves, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The write end is kept across exec under a number of its own.
            const int out = dup(saves[1]);
            // Set after the fork, so the parent's own environment stays as it was.
            setenv("PINTAVO_PLANS_CHILD_FOLDER", folder.Path().toLocal8Bit().constData(), 1);
            // A killed child cannot remove its own temporary folders (its settings file's):
            // they go into the test's folder, which goes at the end.
            setenv("TMPDIR", childTemp.constData(), 1);
            setenv("PINTAVO_PLANS_CHILD_PIPE", std::to_string(out).c_str(), 1);
            // Hides the child's test output, which would otherwise mix with the parent's.
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            // The filter alone is not enough: a test with the DISABLED_ prefix also needs the flag
            // that allows such tests to run.
            execl(self.constData(), self.constData(), "--gtest_also_run_disabled_tests",
                  "--gtest_filter=PlansReliability.DISABLED_ChildSavesInALoop", static_cast<char*>(nullptr));
            // Reached only when the program could not be started. Leaving at once keeps the child
            // from going on with the parent's loop; the parent then reads the end of the pipe and
            // reports too few saves.
            _exit(127);
        }
        // While the parent held this end open, read would wait forever after a child had died.
        close(saves[1]);
        // However long the child takes to start (a sanitizer build takes about a second), it is
        // killed only once it has saved a random number of times: then it is in its next save.
        const int wanted = 1 + int(rng.bounded(12));
        // Each read waits for one byte, that is, one finished save; a closed pipe ends the loop
        // early.
        int told = 0;
        for (char c; told < wanted && read(saves[0], &c, 1) == 1;)
            ++told;
        close(saves[0]);
        ASSERT_EQ(told, wanted) << "the child ended before it saved " << wanted << " times";
        int status = 0;
        // With WNOHANG a result of 0 means the child is still running, and it is not collected by
        // this call.
        if (waitpid(child, &status, WNOHANG) == 0) ++killedWhileRunning;
        kill(child, SIGKILL);
        // Waits until the child is gone, so nothing can write to the file while it is read below.
        waitpid(child, &status, 0);
        const QByteArray now = ReadAll(path);
        // The bytes must equal one version as a whole. After three reported saves, for example,
        // the file is Version(2) or a later one, but not a mixture or a shortened copy.
        ASSERT_TRUE(versions.contains(now)) << "round " << round << ": " << now.size() << " bytes";
        seen.insert(now);
        std::vector<CPlanData> plans;
        // The bytes left by the kill must also load as plans.
        ASSERT_EQ(LoadPlans(path, plans).status, PlansRead::Loaded);
    }
    EXPECT_EQ(killedWhileRunning, 40); // the child was saving when it was killed, every time
    // Between 1 and 12 saves are awaited over six versions, so the rounds should end on several of
    // them; seeing just one or two would mean the child hardly got on.
    EXPECT_GE(seen.size(), 3);         // and it got to save different versions
}
