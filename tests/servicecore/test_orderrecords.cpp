// Order records: the byte layout of a record, whole-file reading and atomic
// rewriting, the conversion of the old format and the OLE date conversions.
#include "service/core/orderrecords.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// Reads four little-endian bytes, starting from the highest at off + 3. Without the cast to
// unsigned char, a byte such as 0xF9 would be sign-extended and overwrite the bytes already
// gathered.
int32_t IntAt(const QByteArray& b, int off) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[off + i]);
    return static_cast<int32_t>(v);
}

// Reads one UTF-16 unit, low byte first; the casts keep bytes from 0x80 up from turning negative.
char16_t UnitAt(const QByteArray& b, int off) {
    return static_cast<char16_t>(static_cast<unsigned char>(b[off]) | static_cast<unsigned char>(b[off + 1])
                                                                          << 8);
}

// Writes little-endian whatever the byte order of the machine. The value is shifted as unsigned,
// so negative numbers keep their two's complement bits.
void PutInt(QByteArray& b, int off, int32_t value) {
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

void PutDouble(QByteArray& b, int off, double value) {
    uint64_t bits;
    // Copies the bit pattern of the double; a cast would convert its value to an integer instead.
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        b[off + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The values are chosen to expose layout mistakes: four different bytes in the job number show the
// byte order, the texts hold Latin, Cyrillic and euro characters and a surrogate pair, and two
// integers are negative.
ImageStatusRecord SampleRecord() {
    ImageStatusRecord r;
    r.jobNumber = 0x01020304;
    r.path = u"/home/u/Upload/tmp\u00e4.jpg";
    r.street = u"P\u00e4\u00e4katu 1 \u20ac";
    r.postalCode = u"00100";
    r.city = u"\u0425\u0435\u043b\u044c\u0441\u0438\u043d\u043a\u0438";
    r.country = u"Suomi \U0001F3E0";
    r.productCode = 630;
    r.paid = 1;
    r.received = -7;
    r.orderDate = 45000.5;
    r.dateStatus = 1;
    r.imageId = 17;
    r.projectId = -300000;
    return r;
}

// One old record built by hand at the old format's offsets.
QByteArray OldRecord(int32_t job, const QByteArray& path, const QByteArray& street, const QByteArray& postal,
                     const QByteArray& city, int32_t product, double date, int32_t status) {
    // An old record is 588 bytes: job at 0, a path of 260 bytes at 4, three texts of 100 bytes
    // from 264, then three integers, the date at 576 and its status at 584. The zero fill
    // terminates every text shorter than its field.
    QByteArray b(588, '\0');
    PutInt(b, 0, job);
    // Each replace swaps as many bytes as the text has, so the record keeps its length. A text
    // longer than its field would run into the next one.
    b.replace(4, path.size(), path);
    b.replace(264, street.size(), street);
    b.replace(364, postal.size(), postal);
    b.replace(464, city.size(), city);
    PutInt(b, 564, product);
    PutInt(b, 568, 1);
    PutInt(b, 572, 0);
    PutDouble(b, 576, date);
    PutInt(b, 584, status);
    return b;
}

// The second record differs from the first in product code, date and date status, so a conversion
// that reads both records from the same place would be noticed.
QByteArray TwoOldRecords() {
    return OldRecord(101, "C:\\Upload\\a.jpg", "K\xe4tu 5", "00100", "Helsinki", 200, 45000.25, 0) +
           OldRecord(102, "C:\\Upload\\b.jpg", "Tie", "33", "Oulu", 530, 0.0, 2);
}

// Hidden files are included so that a temporary file left by a failed write is seen.
QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Pins the format on disk, since existing files depend on it: the path has 260 two-byte units from
// 4 to 524, the four address texts 100 units each up to 1324, and the numbers fill the rest up to
// 1356.
TEST(OrderRecordLayout, FieldsSitAtTheirOffsets) {
    const QByteArray b = SerializeImageStatusRecord(SampleRecord());
    ASSERT_EQ(b.size(), 1356);
    EXPECT_EQ(IntAt(b, 0), 0x01020304);
    EXPECT_EQ(UnitAt(b, 4), u'/');
    EXPECT_EQ(UnitAt(b, 4 + 2 * 18), u'\u00e4');
    EXPECT_EQ(UnitAt(b, 524), u'P');
    EXPECT_EQ(UnitAt(b, 524 + 2 * 10), u'\u20ac');
    // The unit after the eleven of the street must be zero, as that is where a reader stops.
    EXPECT_EQ(UnitAt(b, 524 + 2 * 11), 0);
    EXPECT_EQ(UnitAt(b, 724), u'0');
    EXPECT_EQ(UnitAt(b, 924), u'\u0425');
    EXPECT_EQ(UnitAt(b, 1124), u'S');
    // The house sign U+1F3E0 lies outside the basic plane and is stored as two units; 0xD83C is
    // the first of them.
    EXPECT_EQ(UnitAt(b, 1124 + 2 * 6), 0xD83C);
    EXPECT_EQ(IntAt(b, 1324), 630);
    EXPECT_EQ(IntAt(b, 1328), 1);
    EXPECT_EQ(IntAt(b, 1332), -7);
    // 45000.5 as a little-endian IEEE double.
    EXPECT_EQ(b.mid(1336, 8), QByteArray::fromHex("0000000010f9e540"));
    EXPECT_EQ(IntAt(b, 1344), 1);
    EXPECT_EQ(IntAt(b, 1348), 17);
    EXPECT_EQ(IntAt(b, 1352), -300000);
}

TEST(OrderRecordLayout, EveryFieldRoundTrips) {
    const ImageStatusRecord r = SampleRecord();
    // The parser gets a bare pointer and no length, so whoever calls it must supply a full record
    // of 1356 bytes.
    EXPECT_EQ(ParseImageStatusRecord(SerializeImageStatusRecord(r).constData()), r);
    ImageStatusRecord other; // defaults: empty texts, null date, ids -1
    other.orderDate = -1.25;
    EXPECT_EQ(ParseImageStatusRecord(SerializeImageStatusRecord(other).constData()), other);
}

TEST(OrderRecordLayout, TextsEndAtTheirFieldOrTerminator) {
    QByteArray b = SerializeImageStatusRecord(SampleRecord());
    // A street of 100 units with no terminator ends at its field, not in the postal code.
    for (int i = 0; i < 100; ++i) {
        // Fills all 100 units of the street, low byte 'x' and high byte zero, which leaves no room
        // for a terminator.
        b[524 + 2 * i] = 'x';
        b[525 + 2 * i] = 0;
    }
    // Content behind a terminator means nothing.
    b[1124 + 2 * 2] = 0;
    // Clears both bytes of the third unit of the country, so "Suomi" ends after "Su" although the
    // remaining units are still there.
    b[1124 + 2 * 2 + 1] = 0;
    const ImageStatusRecord r = ParseImageStatusRecord(b.constData());
    EXPECT_EQ(r.street, std::u16string(100, u'x'));
    EXPECT_EQ(r.postalCode, u"00100");
    EXPECT_EQ(r.country, u"Su");
}

TEST(OrderRecordLayout, LongTextsAreCutAtTheirField) {
    ImageStatusRecord r;
    r.path = std::u16string(300, u'p');
    r.street = std::u16string(99, u's') + u"\U0001F3E0"; // the pair would straddle the field's end
    r.city = std::u16string(100, u'c');                  // fills its field exactly
    const QByteArray b = SerializeImageStatusRecord(r);
    const ImageStatusRecord back = ParseImageStatusRecord(b.constData());
    // The path fills all 260 units, so there is no terminator behind it and the reader must stop
    // by the field's length.
    EXPECT_EQ(back.path, std::u16string(260, u'p'));
    // The pair would take units 99 and 100, but the field ends at 99. Both halves are dropped, as
    // half a pair is not valid text, and 99 letters remain.
    EXPECT_EQ(back.street, std::u16string(99, u's'));
    // The empty postal code shows that the cut street did not spill over into its neighbour; the
    // country below does the same for the city.
    EXPECT_EQ(back.postalCode, u"");
    EXPECT_EQ(back.city, std::u16string(100, u'c'));
    EXPECT_EQ(back.country, u"");
}

TEST(OrderRecordFile, ReadsWholeRecordsAndRewritesAtomically) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wdata.dat");
    std::vector<ImageStatusRecord> records;

    EXPECT_FALSE(ReadOrderRecords(path, records)) << "a missing file does not open";
    EXPECT_TRUE(records.empty());

    // 1357 bytes: one record and a stray byte.
    WriteAll(path, SerializeImageStatusRecord(SampleRecord()) + QByteArray(1, 'z'));
    ASSERT_TRUE(ReadOrderRecords(path, records));
    // The number of records is the size divided by 1356 without the remainder, so the stray byte
    // adds no record and is no error.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], SampleRecord());
    EXPECT_EQ(ParseOrderRecords(ReadAll(path)).size(), 1u);

    ImageStatusRecord second;
    second.jobNumber = 9;
    second.received = 1;
    records.push_back(second);
    ASSERT_TRUE(WriteOrderRecords(path, records));
    EXPECT_EQ(ReadAll(path), SerializeOrderRecords(records));
    EXPECT_EQ(ReadAll(path).size(), 2712);

    // A rewrite that fails half way (the disk is full) leaves the old file whole and no temporary file.
    const QByteArray before = ReadAll(path);
    // Four records take 5424 bytes, more than the 3000 allowed below, so the write must break off
    // partway.
    std::vector<ImageStatusRecord> more(4, SampleRecord());
    QString error;
    {
        // The limit applies only inside these braces and is lifted before the folder is examined.
        FileSizeLimit limit(3000);
        EXPECT_FALSE(WriteOrderRecords(path, more, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), before);
    // Only the record file itself may be there after the failure, with no partly written copy
    // beside it.
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"wdata.dat"});

    // A folder that does not exist: nothing is written, the failure is reported.
    EXPECT_FALSE(WriteOrderRecords(dir.filePath("no/such/wdata.dat"), records, &error));
    // The writers of the program tell the user which file and why.
    ReportRecorder rec;
    {
        FileSizeLimit limit(3000);
        // SaveOrderRecords fails in the same way as WriteOrderRecords, but puts the reason in a
        // message box instead of an error string.
        EXPECT_FALSE(SaveOrderRecords(path, more));
    }
    EXPECT_EQ(ReadAll(path), before);
    ASSERT_EQ(rec.boxes.size(), 1u);
    const QStringList lines = rec.boxes[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    // The first line is the bare string id, because this test sets no text for it.
    EXPECT_EQ(lines[0], QStringLiteral("IDS_FILE_ERROR"));
    EXPECT_EQ(lines[1], path);
    EXPECT_FALSE(lines[2].isEmpty()); // the cause
    EXPECT_EQ(rec.boxes[0].flags, unsigned(MB_ICONEXCLAMATION));
}

// A missing file and an unreadable one need different answers: a caller that took the second for
// the first could write a new list over records that still exist.
TEST(OrderRecordFile, AFileThatCannotBeReadIsToldFromAMissingOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wdata.dat");
    // Starts with a record in the list, so that the emptiness checked below shows the reader
    // clearing it and not merely leaving it alone.
    std::vector<ImageStatusRecord> records{SampleRecord()};
    EXPECT_EQ(ReadOrderRecordsFile(path, records), OrderRecordsRead::Missing);
    EXPECT_TRUE(records.empty());

    ASSERT_TRUE(WriteOrderRecords(path, {SampleRecord(), SampleRecord()}));
    EXPECT_EQ(ReadOrderRecordsFile(path, records), OrderRecordsRead::Read);
    EXPECT_EQ(records.size(), 2u);

    // There, but not to be read: no read permission, or a folder in its place. Nothing of it is
    // given as records, and the listing readers see an empty list.
    {
        NoReadPermission guard(path);
        // Taking away the read permission has no effect for a user such as root, who may read
        // regardless; the test then stops here instead of failing on a result that looks wrong.
        ASSERT_TRUE(guard.Active());
        QString error;
        EXPECT_EQ(ReadOrderRecordsFile(path, records, &error), OrderRecordsRead::Unreadable);
        EXPECT_TRUE(records.empty());
        EXPECT_FALSE(error.isEmpty());
        // Filled again, so that the second reader's clearing of the list can be seen as well.
        records = {SampleRecord()};
        EXPECT_FALSE(ReadOrderRecords(path, records));
        EXPECT_TRUE(records.empty());
    }
    // With the permission restored, the file still holds its two records: a failed read must not
    // change it.
    EXPECT_EQ(ReadAll(path), SerializeOrderRecords({SampleRecord(), SampleRecord()}));
    const QString folder = dir.filePath("in/wdata.dat");
    // Creates a folder that itself bears the name wdata.dat, so the path exists but cannot be read
    // as a file.
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    EXPECT_EQ(ReadOrderRecordsFile(folder, records, &error), OrderRecordsRead::Unreadable);
    EXPECT_FALSE(error.isEmpty());
}

TEST(OrderRecordUpgrade, ConvertsTheOldFormatOnceAndKeepsABackup) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wdata.dat");
    const QByteArray old = TwoOldRecords();
    // Two old records of 588 bytes. After the conversion they take 2 * 1356 = 2712 bytes.
    ASSERT_EQ(old.size(), 1176);
    WriteAll(path, old);

    EXPECT_EQ(UpgradeOrderRecords(dir.path()), OrderRecordsUpgrade::Converted);
    const QByteArray now = ReadAll(path);
    EXPECT_EQ(now.size(), 2712);
    EXPECT_EQ(ReadAll(path + ".old"), old);

    const std::vector<ImageStatusRecord> records = ParseOrderRecords(now);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].jobNumber, 101);
    EXPECT_EQ(records[0].path, u"C:\\Upload\\a.jpg");
    EXPECT_EQ(records[0].street, u"K\u00e4tu 5") << "the byte 0xE4 becomes the unit 0x00E4";
    EXPECT_EQ(records[0].postalCode, u"00100");
    EXPECT_EQ(records[0].city, u"Helsinki");
    // The old format has no country and neither of the two ids, so the country comes out empty and
    // the ids below as -1.
    EXPECT_EQ(records[0].country, u"");
    EXPECT_EQ(records[0].productCode, 200);
    EXPECT_EQ(records[0].paid, 1);
    EXPECT_EQ(records[0].received, 0);
    EXPECT_EQ(records[0].orderDate, 45000.25);
    EXPECT_EQ(records[0].dateStatus, 0);
    EXPECT_EQ(records[0].imageId, -1);
    EXPECT_EQ(records[0].projectId, -1);
    EXPECT_EQ(records[1].jobNumber, 102);
    EXPECT_EQ(records[1].productCode, 530);
    EXPECT_EQ(records[1].dateStatus, 2);

    // Nothing more happens at the next start.
    EXPECT_EQ(UpgradeOrderRecords(dir.path()), OrderRecordsUpgrade::NotNeeded);
    // 2712 is a multiple of 1356 but not of 588, so the converted file is not mistaken for an old
    // one and converted again.
    EXPECT_EQ(ReadAll(path), now);
}

TEST(OrderRecordUpgrade, OldTextsEndAtTheirField) {
    QByteArray rec = OldRecord(5, "p", "", "", "c", 200, 1.0, 0);
    // The 100 letters take up the whole field from 264 to 364, so the text must end by the field's
    // length; the zero bytes behind it are an empty postal code.
    rec.replace(264, 100, QByteArray(100, 'S')); // street with no terminator
    QTemporaryDir dir;
    WriteAll(dir.filePath("wdata.dat"), rec);
    ASSERT_EQ(UpgradeOrderRecords(dir.path()), OrderRecordsUpgrade::Converted);
    const auto records = ParseOrderRecords(ReadAll(dir.filePath("wdata.dat")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].street, std::u16string(100, u'S'));
    EXPECT_EQ(records[0].postalCode, u"");
}

TEST(OrderRecordUpgrade, LeavesOtherFilesAlone) {
    struct Case {
        const char* name;
        QByteArray file; // empty with `noFile`
        bool noFile;
        const char* backup; // nullptr: none
    };
    // 66444 is 49 * 1356 and also 113 * 588, so its size fits both formats. Such a file has to
    // count as already converted, because converting it would destroy new records.
    const QByteArray newFormat(66444, '\x11'); // a multiple of both 1356 and 588
    const Case cases[] = {
        {"no file", {}, true, nullptr},
        {"empty file", {}, false, nullptr},
        {"multiple of both sizes", newFormat, false, nullptr},
        {"not a multiple of 588", TwoOldRecords() + "x", false, nullptr},
        {"backup of other content", TwoOldRecords(), false, "older backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("wdata.dat");
        if (!c.noFile) WriteAll(path, c.file);
        if (c.backup) WriteAll(path + ".old", c.backup);
        // The listing is taken before the call and compared after it, so that a backup or
        // temporary file created on the way to NotNeeded is noticed.
        const QStringList entries = FolderEntries(dir.path());
        EXPECT_EQ(UpgradeOrderRecords(dir.path()), OrderRecordsUpgrade::NotNeeded);
        EXPECT_EQ(FolderEntries(dir.path()), entries);
        if (!c.noFile) {
            EXPECT_EQ(ReadAll(path), c.file);
        }
        if (c.backup) {
            // A backup whose content differs from the present file must not be overwritten, and so
            // the conversion is not made at all.
            EXPECT_EQ(ReadAll(path + ".old"), QByteArray(c.backup));
        }
    }
}

// The backup is written before the converted file, so a failure in between leaves both with the
// old content. The next run finds a backup equal to the file and may go on, unlike with a backup
// of other content.
TEST(OrderRecordUpgrade, AnInterruptedConversionIsRedone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wdata.dat");
    const QByteArray old = TwoOldRecords() + OldRecord(103, "c.jpg", "", "", "", 200, 2.0, 0);
    WriteAll(path, old);
    ReportRecorder rec;
    {
        // Room for the 1764-byte backup but not for the 4068 converted bytes.
        FileSizeLimit limit(3000);
        EXPECT_EQ(UpgradeOrderRecords(dir.path()), OrderRecordsUpgrade::Failed);
    }
    // The file that could not be written is told.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(rec.boxes[0].text.startsWith(QStringLiteral("IDS_FILE_ERROR\n") + path + QLatin1Char('\n')));
    // The converted records did not fit, yet the original is untouched, since it is replaced only
    // by a complete new file.
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(ReadAll(path + ".old"), old);
    // The backup stays after the failure, but no partly written file does.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"wdata.dat", "wdata.dat.old"}));

    EXPECT_EQ(UpgradeOrderRecords(dir.path()), OrderRecordsUpgrade::Converted);
    const auto records = ParseOrderRecords(ReadAll(path));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].jobNumber, 103);
    EXPECT_EQ(ReadAll(path + ".old"), old);
}

TEST(OleDate, ConvertsBothWays) {
    struct Case {
        double ole;
        const char* text;
    };
    // For negative values the fraction still counts forward from midnight: -1.25 is day -1, the
    // 29th, plus 0.25 of a day, so 06:00 and not 18:00 on the 28th. The fractions are all exact in
    // binary, which lets the way back be compared for equality.
    const Case cases[] = {
        {0.0, "1899-12-30 00:00:00"},       {1.5, "1899-12-31 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},     {45000.5, "2023-03-15 12:00:00"},
        {-657434.0, "0100-01-01 00:00:00"}, {2958465.75, "9999-12-31 18:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime dt = OleDateToDateTime(c.ole);
        ASSERT_TRUE(dt.isValid());
        EXPECT_EQ(dt.toString("yyyy-MM-dd HH:mm:ss"), QString::fromLatin1(c.text));
        EXPECT_EQ(DateTimeToOleDate(dt), c.ole);
    }
    // The limits are probed one day outside each end: -657435 lies before the year 100 and 2958466
    // after the year 9999. NaN needs a test of its own in the code, as ordinary comparisons with
    // it are false.
    for (double bad : {std::nan(""), -657435.0, 2958466.0, 1e300}) {
        EXPECT_FALSE(OleDateToDateTime(bad).isValid()) << bad;
    }
    // An invalid date comes back as NaN and not as 0, since 0 is a real date, 1899-12-30.
    EXPECT_TRUE(std::isnan(DateTimeToOleDate(QDateTime())));
}

TEST(OleDate, ReadsTheServersDate) {
    double ole = -1;
    EXPECT_EQ(ParseServerOrderDate("2023-03-15 12:00:00", ole), kDateValid);
    EXPECT_EQ(ole, 45000.5);
    for (const char* bad : {"", "yesterday", "2023-13-01 00:00:00", "2023-03-15 25:00:00"}) {
        // Set to -1 again before each text, so that the 0.0 expected below must have been written
        // by this very call.
        ole = -1;
        EXPECT_EQ(ParseServerOrderDate(QString::fromLatin1(bad), ole), kDateInvalid) << bad;
        EXPECT_EQ(ole, 0.0) << bad;
    }
    // Otherwise the user's locale is asked.
    const QLocale previous;
    // The default locale is shared by the whole process, so the previous one is kept and put back
    // for the later tests.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    // The time has no seconds, because the short format used next leaves them out and they would
    // be lost on the way back.
    const QDateTime when(QDate(2024, 2, 29), QTime(8, 30), Qt::UTC);
    const QString finnish = QLocale().toString(when, QLocale::ShortFormat);
    EXPECT_EQ(ParseServerOrderDate(finnish, ole), kDateValid) << finnish.toStdString();
    QLocale::setDefault(previous);
    EXPECT_EQ(ole, DateTimeToOleDate(when));
}
