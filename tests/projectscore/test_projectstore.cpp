// The project store without windows: the bytes of its files, the order records of a
// project's images, the substitutes file, ids and dates, and the plan operations with
// the files that go with them.
#include "platform/stringtable.h"
#include "projects/core/projectstore.h"
#include "tests/common/testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Dates are local time: every test here runs in one fixed zone.
const bool kZoneFixed = [] {
    // Runs while the program's statics are initialised, before main and so before the first test.
    // The last argument replaces a TZ inherited from the shell, and tzset makes the C library take
    // up the new zone.
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    return true;
}();

// A UTF-8 byte order mark, the declaration and one blank line, all with CR LF. The escape \xBF
// ends at '<' because that is no hex digit; a letter from a to f there would be swallowed into it.
const QByteArray kHead = QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");

// Builds the time without naming a zone, so Qt takes it as local time and the result depends on
// the zone fixed above. For example 2026-03-04 10:00 in Helsinki is 08:00 UTC.
int64_t Local(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toSecsSinceEpoch();
}

// Gives each test its own program folder, recorder and empty store. The members are built in this
// order and destroyed in reverse, so the folder and the recorder outlast the store that relies on
// them.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kZoneFixed);
        ClearStringTable();
        // Default names are built from these two texts, such as "New project 1" and "Plan 1".
        // Other ids stay unset and show up as the id itself, which is why later tests look for
        // IDS_FILE_ERROR in a box.
        SetStringForTesting(QStringLiteral("IDS_NEW_PROJ"), QStringLiteral("New project"));
        SetStringForTesting(QStringLiteral("IDS_PLAN"), QStringLiteral("Plan"));
    }
    ScopedProgramFolder folder;
    ReportRecorder reports{IDYES};
    CProjectStore store;
};

} // namespace

TEST(StoreFiles, ProjectsXmlEmptyAndEscaped) {
    // With no projects the root element is still written as a pair, and the file ends right after
    // it without a line end.
    EXPECT_EQ(ProjectsXmlBytes({}), kHead + "<projects>\r\n</projects>");

    CProjectData p;
    p.id = 4;
    p.name = QStringLiteral("Smith & <Sons>");
    p.address = QStringLiteral("Elm 1");
    p.readyDate = 3000000000LL; // beyond 2038: kept whole
    p.notes = QStringLiteral("line1\r\nline2");
    p.createdDate = 86400;
    // The writer takes pointers to projects. Each element is named by the letter p and the id,
    // here p4, as an XML name may not start with a digit.
    const QByteArray bytes = ProjectsXmlBytes({&p});
    // Fields that were never set still get an empty pair of tags, so a project has the same
    // elements in the same order whatever was filled in.
    const QByteArray expected = kHead + "<projects>\r\n"
                                        "\t<p4>\r\n"
                                        "\t\t<name>Smith &amp; &lt;Sons&gt;</name>\r\n"
                                        "\t\t<addr>Elm 1</addr>\r\n"
                                        "\t\t<postNum></postNum>\r\n"
                                        "\t\t<post></post>\r\n"
                                        "\t\t<readyDate>3000000000</readyDate>\r\n"
                                        "\t\t<contact></contact>\r\n"
                                        "\t\t<contAddr></contAddr>\r\n"
                                        "\t\t<contPostNum></contPostNum>\r\n"
                                        "\t\t<contPost></contPost>\r\n"
                                        "\t\t<contTel></contTel>\r\n"
                                        "\t\t<contTel2></contTel2>\r\n"
                                        "\t\t<email></email>\r\n"
                                        "\t\t<notes>line1\r\nline2</notes>\r\n"
                                        "\t\t<createdDate>86400</createdDate>\r\n"
                                        "\t</p4>\r\n"
                                        "</projects>";
    // Compared as whole bytes: a change in tag order, indentation or line ends fails here, even if
    // an XML reader would see the same data.
    EXPECT_EQ(bytes, expected);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    // Reading the name back shows that the escapes undo themselves: &amp; and &lt; come out as the
    // characters that were typed.
    EXPECT_STREQ(doc.child("projects").child("p4").child_value("name"), "Smith & <Sons>");
}

// The images file holds nothing but the ids, in the order the images were added; what a record
// contains goes to the order records file instead.
TEST(StoreFiles, ImagesAndSubstitutesXml) {
    CProjectData p;
    CProjectStore store;
    store.AddImage(p, 7, {});
    store.AddImage(p, 12, {});
    EXPECT_EQ(ImagesXmlBytes(p), kHead + "<images>\r\n\t<p7>\r\n\t</p7>\r\n\t<p12>\r\n\t</p12>\r\n</images>");

    CPlanColorItem e;
    e.maskColor = 255;
    // The field names and tags cross over here: colorName is written as <substitutes>, the list to
    // choose from, and substitutes[0] as <selSubs>, the choice made. The two strings differ by one
    // space, so a swap of the fields would show.
    e.colorName = QStringLiteral("A,B&C");
    e.substitutes[0] = QStringLiteral("A, B&C");
    e.partName = QStringLiteral("Wall");
    // The blanks around the equals sign are part of the expected bytes; XML allows them, and the
    // parser below reads the attribute all the same.
    EXPECT_EQ(SubstitutesXmlBytes({e}), kHead + "<substitutes>\r\n"
                                                "\t<part maskColor = \"255\">\r\n"
                                                "\t\t<substitutes>A,B&amp;C</substitutes>\r\n"
                                                "\t\t<selSubs>A, B&amp;C</selSubs>\r\n"
                                                "\t\t<partName>Wall</partName>\r\n"
                                                "\t</part>\r\n"
                                                "</substitutes>");
    // What is written reads back the same.
    std::vector<CPlanColorItem> back;
    // Stops the test when parsing fails, since the lines below index into the list.
    ASSERT_TRUE(ParseSubstitutes(SubstitutesXmlBytes({e}), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].maskColor, 255);
    EXPECT_EQ(back[0].colorName, e.colorName);
    EXPECT_EQ(back[0].substitutes[0], e.substitutes[0]);
    EXPECT_EQ(back[0].partName, e.partName);
}

// Saves one plan with a painted and an unpainted record through the store, then compares the file
// byte for byte.
TEST_F(Store, ProjectPlansFileHoldsInfoAndItemRecords) {
    store.NewProject(Local(2026, 3, 4, 10, 0));
    CPlanData* plan = store.NewPlan();
    ASSERT_NE(plan, nullptr);
    plan->info = QStringLiteral("north side");
    CPlanColorItem painted;
    painted.maskColor = 1;
    painted.selColor = 2;
    painted.itemId = 5;
    painted.count = 3;
    // Each palette index becomes a <palIndex> element of its own, in order: 4, 5, 6. The count set
    // above has no element in the file.
    painted.palIndex = {4, 5, 6};
    painted.substitutes[0] = QStringLiteral("P1,P2");
    // A copy that differs in its item id and in selColor -1, which marks it as unpainted. No <i6>
    // is expected below, so that value alone keeps a record out of the file.
    CPlanColorItem unpainted = painted;
    unpainted.selColor = -1;
    unpainted.itemId = 6;
    plan->colors = {painted, unpainted};
    ASSERT_TRUE(store.SavePlans(*store.Current()));
    // The record's tag comes from its itemId, so 5 gives <i5>. The mix of three and four tabs and
    // the spelling of the tags are compared too, so a tidier layout in the writer would fail here.
    const QByteArray expected =
        kHead + "<plans>\r\n\t<p1>\r\n\t\t<name>Plan 1</name>\r\n\t\t<info>north side</info>\r\n"
                "\t\t<colors>\r\n\t\t\t<i5>\r\n"
                "\t\t\t\t<maskColor>1</maskColor>\r\n\t\t\t\t<selColor>2</selColor>\r\n"
                "\t\t\t<topColor>-1</topColor>\r\n\t\t\t<baseColor>-1</baseColor>\r\n"
                "\t\t\t<baseColorName></baseColorName>\r\n\t\t\t<topColorName></topColorName>\r\n"
                "\t\t\t<topMapName></topMapName>\r\n\t\t\t<baseMapName></baseMapName>\r\n"
                "\t\t\t<kuvioIndex>-1</kuvioIndex>\r\n\t\t\t\t<brighness>0</brighness>\r\n"
                "\t\t\t\t<partName></partName>\r\n\t\t\t\t<colorName></colorName>\r\n"
                "\t\t\t\t<mapName></mapName>\r\n\t\t\t\t<substitutes>P1,P2</substitutes>\r\n"
                "\t\t\t\t<palIndex>4</palIndex>\r\n\t\t\t\t<palIndex>5</palIndex>\r\n"
                "\t\t\t\t<palIndex>6</palIndex>\r\n\t\t\t\t<index>0</index>\r\n"
                "\t\t\t</i5>\r\n\t\t</colors>\r\n\t</p1>\r\n</plans>";
    EXPECT_EQ(ReadAll(ProjectPlansPath(1)), expected);

    // A plan of unpainted records only keeps its name and info.
    plan->colors = {unpainted};
    // The plan pointer is still good, as no plan was added or removed since NewPlan. With no
    // painted record the <colors> element is left out altogether, not written empty.
    ASSERT_TRUE(store.SavePlans(*store.Current()));
    EXPECT_EQ(ReadAll(ProjectPlansPath(1)),
              kHead +
                  "<plans>\r\n\t<p1>\r\n\t\t<name>Plan 1</name>\r\n\t\t<info>north side</info>\r\n\t</p1>\r\n"
                  "</plans>");
}

TEST_F(Store, OrderRecordsOfImages) {
    CProjectData& p = store.NewProject(Local(2026, 3, 4, 10, 0));
    const QString path = ProjectStatusPath(p.id);

    // No images: an existing file stays as it is.
    WriteAll(path, "keep");
    // Having nothing to write counts as success, and the file is neither emptied nor removed.
    EXPECT_TRUE(store.SaveImageStatus(p));
    EXPECT_EQ(ReadAll(path), QByteArray("keep"));

    // The file holds images 7 and 9; the project has 7 and 8. A trailing partial record is ignored.
    ImageStatusRecord r7, r9;
    r7.imageId = 7;
    r7.jobNumber = 70;
    r7.received = 1;
    r7.path = u"seven.jpg";
    r9.imageId = 9;
    r9.jobNumber = 90;
    // Two whole records and 100 stray bytes, too few for a third, so the reader has to stop at the
    // last full record.
    WriteAll(path, SerializeOrderRecords({r7, r9}) + QByteArray(100, 'x'));
    store.AddImage(p, 7, {});
    ImageStatusRecord own8;
    own8.jobNumber = 88;
    store.AddImage(p, 8, own8);
    // Records are matched by image id, not by position. Image 7 takes r7, the record for 9 has no
    // image and is dropped, and image 8 finds no record and keeps the one it was added with.
    store.LoadImageStatus(p);
    EXPECT_EQ(p.images[0].record, r7);
    EXPECT_EQ(p.images[1].record.jobNumber, 88);
    // own8 never set an image id; AddImage filled it in.
    EXPECT_EQ(p.images[1].record.imageId, 8);

    // Writing puts one whole record per image, in list order, through the shared serialiser.
    ASSERT_TRUE(store.SaveImageStatus(p));
    const QByteArray bytes = ReadAll(path);
    // The file is rebuilt from the project's list and not merged with what was there, so the
    // record of image 9 and the stray tail are gone. Two images give exactly two records.
    ASSERT_EQ(bytes.size(), 2 * ImageStatusRecord::kSize);
    EXPECT_EQ(bytes.left(ImageStatusRecord::kSize), SerializeImageStatusRecord(r7));
    // The second record starts one record size into the file, which makes it image 8, after image
    // 7 as in the list.
    EXPECT_EQ(ParseImageStatusRecord(bytes.constData() + ImageStatusRecord::kSize).jobNumber, 88);
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(Store, NewImageRecordStartsAtZero) {
    CProjImageData fresh;
    EXPECT_EQ(fresh.record.jobNumber, 0);
    EXPECT_EQ(fresh.record.imageId, 0);
    EXPECT_EQ(fresh.record.received, 0);
    // The date status is the exception: an untouched record starts as "no date", not as zero.
    EXPECT_EQ(fresh.record.dateStatus, kDateNull);
    CProjectData& p = store.NewProject(0);
    // An empty record is passed in, so the ids checked below come from AddImage: the image id goes
    // into both the entry and its record, and the project id into the record.
    CProjImageData& added = store.AddImage(p, 3, {});
    EXPECT_EQ(added.imageId, 3);
    EXPECT_EQ(added.record.imageId, 3);
    EXPECT_EQ(added.record.projectId, p.id);
}

TEST_F(Store, SubstitutesFileFailures) {
    // One blank entry stands in the list from the start, so a load that cleared the list, or added
    // to it on failure, would change the size.
    std::vector<CPlanColorItem> entries(1);
    // No project, or no file: nothing read, nothing shown.
    store.LoadSubstitutes(entries);
    store.NewProject(0);
    store.LoadSubstitutes(entries);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_TRUE(reports.boxes.empty());

    // Not well-formed: a message naming the file, the list as it was.
    WriteAll(ProjectSubstitutesPath(1), "<substitutes><part>");
    // The <part> element is never closed, so the parser rejects the document as a whole and no
    // entry is taken from it.
    store.LoadSubstitutes(entries);
    EXPECT_EQ(entries.size(), 1u);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_TRUE(reports.boxes[0].text.endsWith(ProjectSubstitutesPath(1)));

    // An entry without maskColor: the attribute reader's notice, kept with 0; other children skipped.
    WriteAll(ProjectSubstitutesPath(1), "<substitutes><part><partName>Door</partName><x>1</x></part>"
                                        "<part maskColor=\"12\"><selSubs>B</selSubs></part></substitutes>");
    // Loading appends: the blank entry stays at index 0, and the two parts of the file land at 1
    // and 2.
    store.LoadSubstitutes(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].maskColor, 0);
    EXPECT_EQ(entries[1].partName, QStringLiteral("Door"));
    EXPECT_EQ(entries[2].maskColor, 12);
    EXPECT_EQ(entries[2].substitutes[0], QStringLiteral("B"));
    // One notice for two parts, since the second one does carry its maskColor.
    ASSERT_EQ(reports.notices.size(), 1);
    EXPECT_TRUE(reports.notices[0].startsWith(QStringLiteral("GetAttributeValue")));
}

TEST_F(Store, ProjectIdsAndNames) {
    // A folder left by an earlier run is never taken over.
    QDir().mkpath(ProjectFolder(3));
    // A file inside the leftover folder stands for the data that a new project with id 3 would
    // otherwise pick up.
    WriteAll(ProjectSubstitutesPath(3), "old customer");
    CProjectData& first = store.NewProject(0);
    // The store's list is empty, yet the id is 4: the highest folder number, 3, counts as well.
    // The name has its own numbering and starts at 1.
    EXPECT_EQ(first.id, 4);
    EXPECT_EQ(first.name, QStringLiteral("New project 1"));
    EXPECT_TRUE(QFileInfo(ProjectFolder(4)).isDir());
    // A new project becomes the selected one at once, so Current and SelectedProjectId answer for
    // it without a call to Select.
    EXPECT_EQ(store.SelectedRow(), 0);
    EXPECT_EQ(store.Current(), &first);
    EXPECT_EQ(store.SelectedProjectId(), 4);
    // Nothing was saved explicitly; NewProject writes the project list itself.
    const QByteArray list = ReadAll(ProjectsListPath());
    EXPECT_TRUE(list.contains("<p4>"));

    // Deleting removes the folder; the next id follows the list and the folders again.
    ASSERT_TRUE(store.DeleteSelectedProject());
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder(4)));
    EXPECT_EQ(store.SelectedRow(), -1);
    EXPECT_EQ(store.Current(), nullptr);
    EXPECT_EQ(ReadAll(ProjectsListPath()), kHead + "<projects>\r\n</projects>");
    CProjectData& again = store.NewProject(0);
    // With folder 4 gone the highest number left is 3 again, so the id 4 is given out a second
    // time.
    EXPECT_EQ(again.id, 4);
    EXPECT_EQ(again.name, QStringLiteral("New project 1"));
    CProjectData& second = store.NewProject(0);
    EXPECT_EQ(second.id, 5);
    EXPECT_EQ(second.name, QStringLiteral("New project 2"));
    // Deletes the second project, which its creation had selected. The first one is still in the
    // list, but no row is selected in its place, so the next call has nothing to delete.
    EXPECT_TRUE(store.DeleteSelectedProject());
    EXPECT_FALSE(store.DeleteSelectedProject()); // no selection left
}

TEST_F(Store, ProjectIdsStayUniquePastTheLargestNumber) {
    // A folder named with the largest id there is: the next ids may not wrap into one shared
    // negative id, whose folder two projects would share (and delete together).
    QDir().mkpath(ProjectFolder(INT32_MAX));
    QDir().mkpath(ProjectFolder(1));
    // Copies the ids and keeps no reference to the projects, as one of them is deleted further
    // down.
    const int32_t a = store.NewProject(0).id;
    const int32_t b = store.NewProject(0).id;
    // One more than the largest number does not fit in 32 bits, so a free number is used instead.
    // 1 has a folder, which gives 2; that folder now exists, which gives 3.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(QFileInfo(ProjectFolder(a)).isDir());
    EXPECT_TRUE(QFileInfo(ProjectFolder(b)).isDir());
    // Deleting one leaves the other and the folders that were there.
    store.Select(0);
    ASSERT_TRUE(store.DeleteSelectedProject());
    EXPECT_FALSE(QFileInfo::exists(ProjectFolder(a)));
    for (int32_t id : {b, 1, INT32_MAX})
        EXPECT_TRUE(QFileInfo(ProjectFolder(id)).isDir()) << id;
}

TEST_F(Store, NotesAndPlanInfoEndTheirLinesAsTheFileDoes) {
    // Lines end in CR LF inside the texts too, whatever the edit gave; an XML reader gives
    // either form back as the same text.
    const struct {
        // The cases cover a bare LF, a CR LF that must not become CR CR LF, a lone CR, and two LFs
        // in a row that must stay two line ends.
        const char* text;
        const char* stored;
    } cases[] = {
        {"one\ntwo", "one\r\ntwo"},
        {"one\r\ntwo\n", "one\r\ntwo\r\n"},
        {"one\rtwo\n\nthree", "one\r\ntwo\r\n\r\nthree"},
        {"one line", "one line"},
    };
    CProjectData& project = store.NewProject(0);
    CPlanData* plan = store.NewPlan();
    ASSERT_NE(plan, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        project.notes = QString::fromLatin1(c.text);
        plan->info = QString::fromLatin1(c.text);
        ASSERT_TRUE(store.SaveProjectList());
        ASSERT_TRUE(store.SavePlans(project));
        const QByteArray list = ReadAll(ProjectsListPath());
        const QByteArray plans = ReadAll(ProjectPlansPath(project.id));
        // The tags around the text are part of the search, so an extra character at either end of
        // the stored text fails as well.
        EXPECT_TRUE(list.contains("\t\t<notes>" + QByteArray(c.stored) + "</notes>\r\n"));
        EXPECT_TRUE(plans.contains("\t\t<info>" + QByteArray(c.stored) + "</info>\r\n"));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(list.constData(), size_t(list.size())));
        const QString read = QString::fromUtf8(doc.child("projects").first_child().child_value("notes"));
        // An XML parser turns CR LF into LF while reading, so the stored form is reduced the same
        // way before the comparison.
        EXPECT_EQ(read, QString::fromLatin1(c.stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

TEST_F(Store, DatesAndRowTexts) {
    // Created at 31 December 23:59: ready at 12:00 of that day.
    CProjectData& p = store.NewProject(Local(2026, 12, 31, 23, 59));
    // The default ready time is noon of the local day of creation, even when that moment has
    // already passed, as here by almost twelve hours.
    EXPECT_EQ(p.readyDate, Local(2026, 12, 31, 12, 0));
    const auto row = ProjectRowTexts(p);
    EXPECT_EQ(row[0], QStringLiteral("1"));
    EXPECT_EQ(row[1], QStringLiteral("New project 1"));
    // The two date columns are spaced differently: this one has a blank before the year, the next
    // one has none there but two blanks before the time.
    EXPECT_EQ(row[3], QStringLiteral("31.12. 2026"));
    EXPECT_EQ(row[4], QStringLiteral("31.12.2026  12:00"));
    // Beyond 2038 the digits go on.
    EXPECT_EQ(ReadyDateText(Local(2040, 1, 2, 3, 4)), QStringLiteral("02.01.2040  03:04"));

    const QDate day(2027, 5, 6);
    // Lies on another day on purpose: the time of day, 14:30, is the fallback, while its date, 1
    // May, must not appear in a result.
    const int64_t before = Local(2027, 5, 1, 14, 30);
    // Hour and minute are accepted or refused together. "99" with "5" gives 14:30 and not 14:05,
    // and "7" with "60" gives 14:30 and not 7:30. Empty, negative and non-numeric texts are
    // refused too; 0:00 and 23:59 are the accepted ends.
    const struct {
        const char* hour;
        const char* minute;
        int64_t expected;
    } cases[] = {
        {"7", "5", Local(2027, 5, 6, 7, 5)},     {"23", "59", Local(2027, 5, 6, 23, 59)},
        {"0", "00", Local(2027, 5, 6, 0, 0)},    {"99", "5", Local(2027, 5, 6, 14, 30)},
        {"abc", "5", Local(2027, 5, 6, 14, 30)}, {"7", "60", Local(2027, 5, 6, 14, 30)},
        {"", "", Local(2027, 5, 6, 14, 30)},     {"-1", "0", Local(2027, 5, 6, 14, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadyDateFrom(day, QLatin1String(c.hour), QLatin1String(c.minute), before), c.expected)
            << c.hour << ":" << c.minute;

    // The details reach the project, with the ready time from the texts.
    ProjectDetails d;
    d.name = QStringLiteral("Villa");
    d.address = QStringLiteral("Shore 2");
    d.readyDate = day;
    d.hourText = QStringLiteral("7");
    d.minuteText = QStringLiteral("5");
    ASSERT_TRUE(store.DetailsChanged(d));
    EXPECT_EQ(p.name, QStringLiteral("Villa"));
    EXPECT_EQ(ProjectRowTexts(p)[2], QStringLiteral("Shore 2"));
    EXPECT_EQ(ProjectRowTexts(p)[4], QStringLiteral("06.05.2027  07:05"));
    d.hourText = QStringLiteral("abc");
    ASSERT_TRUE(store.DetailsChanged(d));
    // The unreadable hour keeps the time from the change before, 07:05, and not the noon set at
    // creation.
    EXPECT_EQ(ProjectRowTexts(p)[4], QStringLiteral("06.05.2027  07:05"));
}

TEST_F(Store, PlanOperationsAndTheirFiles) {
    CProjectData& p = store.NewProject(0);
    store.AddImage(p, 1, {});
    store.AddImage(p, 2, {});
    CPlanData* a = store.NewPlan();
    CPlanData* b = store.NewPlan();
    CPlanData* c = store.NewPlan();
    // The pointers serve to show that each call succeeded; the checks that follow go through the
    // project's plan list.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(p.plans[0].name, QStringLiteral("Plan 1"));
    EXPECT_EQ(p.plans[1].name, QStringLiteral("Plan 2"));
    EXPECT_EQ(p.plans[2].name, QStringLiteral("Plan 3"));
    // List positions count from 1, so the plan at index 2 has position 3.
    EXPECT_EQ(p.plans[2].listPosition, 3);
    EXPECT_EQ(p.plans[2].id, 3);

    // Copy: records and painted thumbnails go with it; the copy is written with its name.
    p.plans[0].colors.resize(1);
    p.plans[0].colors[0].selColor = 5;
    p.plans[0].info = QStringLiteral("info");
    // The path takes project, image and plan in that order: this is image 1 as painted in plan 1.
    WriteAll(ProjectPlanThumbnailPath(p.id, 1, 1), "thumb-1-1");
    // Placed under the name that image 2 will have in the copy, whose id will be 4. Plan 1 has no
    // thumbnail of image 2, so the copy has nothing to put there.
    WriteAll(ProjectPlanThumbnailPath(p.id, 2, 4), "stale");
    CPlanData* copy = store.CopyPlan(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 4);
    EXPECT_EQ(copy->listPosition, 4);
    EXPECT_EQ(copy->name, QStringLiteral("Plan 4"));
    EXPECT_EQ(copy->info, QStringLiteral("info"));
    ASSERT_EQ(copy->colors.size(), 1u);
    EXPECT_EQ(ReadAll(ProjectPlanThumbnailPath(p.id, 1, 4)), QByteArray("thumb-1-1"));
    EXPECT_EQ(ReadAll(ProjectPlanThumbnailPath(p.id, 2, 4)), QByteArray("stale")); // no source: left alone
    EXPECT_TRUE(ReadAll(ProjectPlansPath(p.id)).contains("<name>Plan 4</name>"));
    // An id that no plan has gives null.
    EXPECT_EQ(store.CopyPlan(99), nullptr);

    // Deleting the second: the later pages move down by one, names stay.
    WriteAll(ProjectPlanThumbnailPath(p.id, 1, 2), "t");
    WriteAll(ProjectImagePath(p.id, 1, "ms2"), "mask");
    // Takes the plan's id and its list position. Plans 3 and 4 move from positions 3 and 4 to 2
    // and 3, which matches the numbers returned.
    const std::vector<int> moved = store.DeletePlan(2, 2);
    EXPECT_EQ(moved, (std::vector<int>{2, 3}));
    ASSERT_EQ(p.plans.size(), 3u);
    EXPECT_EQ(p.plans[1].name, QStringLiteral("Plan 3"));
    EXPECT_EQ(p.plans[1].listPosition, 2);
    EXPECT_FALSE(QFile::exists(ProjectPlanThumbnailPath(p.id, 1, 2)));
    EXPECT_TRUE(QFile::exists(ProjectImagePath(p.id, 1, "ms2"))); // other plans remain
    // The tags in the file follow the plan ids, which do not change when positions do, and the
    // deletion itself rewrites the file.
    EXPECT_FALSE(ReadAll(ProjectPlansPath(p.id)).contains("<p2>"));

    // The only plan left: its deletion takes each image's edited mask and elements file too.
    store.DeletePlan(1, 1);
    // Plan 4 stood at position 3 after the earlier deletion; with plan 1 gone it is at 2. The
    // position passed has to be the current one, which leaves plan 3 at position 1 for the last
    // call.
    store.DeletePlan(4, 2);
    WriteAll(ProjectImagePath(p.id, 2, "xml"), "elements");
    ASSERT_EQ(p.plans.size(), 1u);
    EXPECT_TRUE(store.DeletePlan(3, 1).empty());
    EXPECT_TRUE(p.plans.empty());
    EXPECT_FALSE(QFile::exists(ProjectImagePath(p.id, 1, "ms2")));
    EXPECT_FALSE(QFile::exists(ProjectImagePath(p.id, 2, "xml")));
    // With no plans left, a further call with position 0 does nothing and reports no moved pages.
    EXPECT_TRUE(store.DeletePlan(3, 0).empty());
}

TEST_F(Store, CollectPartsOrderAndDuplicates) {
    store.NewProject(0);
    CProjectData& p = *store.Current();
    WriteAll(ProjectSubstitutesPath(p.id),
             "<substitutes><part maskColor=\"20\"><substitutes>X,Y</substitutes><selSubs>Y</selSubs>"
             "<partName>Trim</partName></part></substitutes>");
    // Makes a plan record, where substitutes[0] holds the whole comma-separated list. In a
    // collected entry that list is found in colorName, and substitutes[0] holds the product
    // chosen.
    auto rec = [](int mask, const char* name, const char* subs) {
        CPlanColorItem r;
        r.maskColor = mask;
        r.partName = QLatin1String(name);
        r.substitutes[0] = QLatin1String(subs);
        return r;
    };
    CPlanData one, two;
    // Mask 20 is also in the file, so its "Z,W" must lose to the file's "X,Y". The record with
    // mask -1 belongs to no part and must not show up.
    one.colors = {rec(10, "Wall", "A,B"), rec(-1, "none", "Q"), rec(20, "Trim", "Z,W")};
    two.colors = {rec(10, "Wall again", "C,D"), rec(30, "Door", "Solo")};
    p.plans = {one, two};

    std::vector<CPlanColorItem> entries;
    // Reads the substitutes file itself and puts its entries first, then adds parts from the plans
    // whose mask is not in the list yet. Five records and one file entry thus come down to three.
    store.CollectParts(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].maskColor, 20); // the file's entry keeps its choice
    EXPECT_EQ(entries[0].substitutes[0], QStringLiteral("Y"));
    EXPECT_EQ(entries[1].maskColor, 10); // first record in plan order
    EXPECT_EQ(entries[1].partName, QStringLiteral("Wall"));
    EXPECT_EQ(entries[1].colorName, QStringLiteral("A,B"));
    EXPECT_EQ(entries[1].substitutes[0], QStringLiteral("A"));
    EXPECT_EQ(entries[2].maskColor, 30);
    EXPECT_EQ(entries[2].colorName, QStringLiteral("Solo"));
    EXPECT_EQ(entries[2].substitutes[0], QString()); // no comma: nothing chosen yet

    // Without a selected row only the file's entries come.
    store.Select(-1);
    entries.clear();
    // The file is still found with no row selected, but the plans are not gone through. The list
    // was cleared first, so the size is that of this call alone.
    store.CollectParts(entries);
    EXPECT_EQ(entries.size(), 1u);
}

TEST_F(Store, SaveProjectWritesEveryFileAndFailsVisibly) {
    CProjectData& p = store.NewProject(0);
    store.AddImage(p, 1, {});
    store.NewPlan();
    ASSERT_TRUE(store.SaveProject());
    for (const QString& f :
         {ProjectsListPath(), ProjectPlansPath(1), ProjectImagesPath(1), ProjectStatusPath(1)})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(reports.notices.isEmpty());

    // A folder where the file should be: each file that could not be written is told, with
    // its path; nothing else breaks.
    QFile::remove(ProjectImagesPath(1));
    // A folder in the file's place makes the write fail whatever rights the user running the test
    // has.
    QDir().mkpath(ProjectImagesPath(1));
    QFile::remove(ProjectStatusPath(1));
    QDir().mkpath(ProjectStatusPath(1));
    // The first failure does not end the save: both blocked files are tried and each gets its own
    // box, the order records before the images list.
    EXPECT_FALSE(store.SaveProject());
    EXPECT_TRUE(reports.notices.isEmpty());
    ASSERT_EQ(reports.boxes.size(), 2u);
    EXPECT_TRUE(
        reports.boxes[0].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + ProjectStatusPath(1) + "\n"));
    EXPECT_TRUE(
        reports.boxes[1].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + ProjectImagesPath(1) + "\n"));
    // Without a selected project there is nothing to save, and that counts as failure.
    store.Select(-1);
    EXPECT_FALSE(store.SaveProject());
}

TEST_F(Store, ProjectListThatCannotBeWrittenStaysModified) {
    store.NewProject(0);
    ProjectDetails d;
    d.name = QStringLiteral("Renamed");
    ASSERT_TRUE(store.DetailsChanged(d));
    // The rename set this flag; without it the check after the failed save would prove nothing.
    ASSERT_TRUE(store.modified);
    // Projects.xml cannot be replaced: the change is not saved, and is not taken for saved.
    QFile::remove(ProjectsListPath());
    QDir().mkpath(ProjectsListPath());
    EXPECT_FALSE(store.SaveProjectList());
    EXPECT_TRUE(store.modified);
    ASSERT_EQ(reports.boxes.size(), 1u);
    // rmdir removes a folder only when it is empty. Once it is gone the same call succeeds, and
    // only then is the flag cleared.
    QDir().rmdir(ProjectsListPath());
    EXPECT_TRUE(store.SaveProjectList());
    EXPECT_FALSE(store.modified);
}

TEST(StoreFiles, DatabaseProductsAndFirstChoice) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<db><products><p>A</p><x>no</x><p> B </p></products><other><p>no</p></other>"
                                "<products><p>C</p></products></db>"));
    // Takes the <p> children of every <products> directly under the root, in document order. The
    // <x> and the <p> inside <other> are passed over, and the blanks around B are trimmed.
    EXPECT_EQ(DatabaseProducts(doc.document_element()),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(FirstChosenProduct(QStringLiteral("A,B")), QStringLiteral("A"));
    // A text without a comma is no list to choose from, so the result is empty and not "A".
    EXPECT_EQ(FirstChosenProduct(QStringLiteral("A")), QString());
}
