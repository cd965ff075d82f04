/*
 * Converts order records between memory and a file of fixed-size binary records, and order dates
 * between text, QDateTime and OLE day numbers. The Get and Put helpers define the byte layout,
 * little-endian whatever the machine, and the parse and serialize functions apply them at the
 * offsets below. UpgradeOrderRecords rewrites a file of the older, shorter records in the current
 * layout after saving a backup. Files are written atomically, so an interrupted write does not
 * leave a half-written list.
 */
#include "service/core/orderrecords.h"
#include "platform/atomicfile.h"
#include "platform/textencoding.h"
#include "platform/writefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstring>

namespace {

// Byte offsets in a current record; the job number sits at 0. Texts are UTF-16, two bytes a unit,
// so the path has room for (524 - 4) / 2 = 260 units and each address field for 100. Changing one
// makes existing files unreadable.
constexpr int kOffPath = 4;
constexpr int kOffStreet = 524;
constexpr int kOffPostal = 724;
constexpr int kOffCity = 924;
constexpr int kOffCountry = 1124;
constexpr int kOffProduct = 1324;
constexpr int kOffPaid = 1328;
constexpr int kOffReceived = 1332;
constexpr int kOffDate = 1336;
constexpr int kOffDateStatus = 1344;
constexpr int kOffImageId = 1348;
constexpr int kOffProjectId = 1352;

// The older layout kept texts in one byte per unit, which halves the text fields, and had no
// country, image id or project id.
constexpr int kOldOffPath = 4;
constexpr int kOldOffStreet = 264;
constexpr int kOldOffPostal = 364;
constexpr int kOldOffCity = 464;
constexpr int kOldOffProduct = 564;
constexpr int kOldOffPaid = 568;
constexpr int kOldOffReceived = 572;
constexpr int kOldOffDate = 576;
constexpr int kOldOffDateStatus = 584;

int32_t GetInt(const char* p) {
    // Read as unsigned bytes, since a plain char of 0x80 or more could be sign-extended and spoil
    // the higher bytes.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int32_t>(uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 |
                                uint32_t(u[3]) << 24);
}

void PutInt(char* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    // Lowest byte first: 530, which is 0x0212, is stored as 12 02 00 00.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

double GetDouble(const char* p) {
    uint64_t bits = 0;
    // Starts at the highest byte, so each shift moves the earlier ones up. The bits are then
    // copied, not cast, because reading a double through another type's pointer is undefined.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(p[i]);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void PutDouble(char* p, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::u16string GetText16(const char* p, int units) {
    std::u16string s;
    for (int i = 0; i < units; ++i) {
        const auto* u = reinterpret_cast<const unsigned char*>(p + 2 * i);
        const char16_t c = static_cast<char16_t>(u[0] | u[1] << 8);
        // Ends at the first zero unit or at the end of the field, as a full field carries no
        // terminator.
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

// A text that fills its field has no terminator (readers end it at the field);
// a longer one is cut, never between the halves of a surrogate pair.
void PutText16(char* p, int units, const std::u16string& text) {
    size_t n = std::min<size_t>(text.size(), size_t(units));
    // Applies only when text is really cut. If unit 99 of a longer text is the first half of a
    // pair, a 100-unit field keeps 99 units; a pair that ends exactly at the limit stays whole.
    if (n > 0 && n < text.size() && (text[n - 1] & 0xFC00) == 0xD800) --n;
    for (size_t i = 0; i < n; ++i) {
        p[2 * i] = static_cast<char>(text[i] & 0xFF);
        p[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    // The rest of the field stays zero.
}

std::u16string GetOldText(const char* p, int bytes) {
    // The length is bounded by the field, so a text without a terminator does not run into the
    // next one.
    const QByteArray raw(p, int(strnlen(p, size_t(bytes))));
    return AnsiToUnicode(raw).toStdU16String();
}

const QDate kOleEpoch(1899, 12, 30);
constexpr double kOleMin = -657434.0; // 0100-01-01
constexpr double kOleMax = 2958466.0; // 10000-01-01, exclusive
constexpr int64_t kMsPerDay = 86400000;

} // namespace

// The buffer must hold a whole record; no alignment is needed, because the fields are assembled
// byte by byte.
ImageStatusRecord ParseImageStatusRecord(const char* b) {
    ImageStatusRecord r;
    r.jobNumber = GetInt(b);
    r.path = GetText16(b + kOffPath, ImageStatusRecord::kPathUnits);
    r.street = GetText16(b + kOffStreet, ImageStatusRecord::kAddressUnits);
    r.postalCode = GetText16(b + kOffPostal, ImageStatusRecord::kAddressUnits);
    r.city = GetText16(b + kOffCity, ImageStatusRecord::kAddressUnits);
    r.country = GetText16(b + kOffCountry, ImageStatusRecord::kAddressUnits);
    r.productCode = GetInt(b + kOffProduct);
    r.paid = GetInt(b + kOffPaid);
    r.received = GetInt(b + kOffReceived);
    r.orderDate = GetDouble(b + kOffDate);
    r.dateStatus = GetInt(b + kOffDateStatus);
    r.imageId = GetInt(b + kOffImageId);
    r.projectId = GetInt(b + kOffProjectId);
    return r;
}

QByteArray SerializeImageStatusRecord(const ImageStatusRecord& r) {
    // Zeroed first: PutText16 writes no terminators or padding, so unused text space and bytes
    // outside the fields depend on this.
    QByteArray out(ImageStatusRecord::kSize, '\0');
    char* b = out.data();
    PutInt(b, r.jobNumber);
    PutText16(b + kOffPath, ImageStatusRecord::kPathUnits, r.path);
    PutText16(b + kOffStreet, ImageStatusRecord::kAddressUnits, r.street);
    PutText16(b + kOffPostal, ImageStatusRecord::kAddressUnits, r.postalCode);
    PutText16(b + kOffCity, ImageStatusRecord::kAddressUnits, r.city);
    PutText16(b + kOffCountry, ImageStatusRecord::kAddressUnits, r.country);
    PutInt(b + kOffProduct, r.productCode);
    PutInt(b + kOffPaid, r.paid);
    PutInt(b + kOffReceived, r.received);
    PutDouble(b + kOffDate, r.orderDate);
    PutInt(b + kOffDateStatus, r.dateStatus);
    PutInt(b + kOffImageId, r.imageId);
    PutInt(b + kOffProjectId, r.projectId);
    return out;
}

ImageStatusRecord ConvertOldImageStatusRecord(const char* b) {
    ImageStatusRecord r;
    r.jobNumber = GetInt(b);
    r.path = GetOldText(b + kOldOffPath, 260);
    r.street = GetOldText(b + kOldOffStreet, 100);
    r.postalCode = GetOldText(b + kOldOffPostal, 100);
    r.city = GetOldText(b + kOldOffCity, 100);
    r.productCode = GetInt(b + kOldOffProduct);
    r.paid = GetInt(b + kOldOffPaid);
    r.received = GetInt(b + kOldOffReceived);
    r.orderDate = GetDouble(b + kOldOffDate);
    r.dateStatus = GetInt(b + kOldOffDateStatus);
    // The older record has no ids, so both are marked with -1; the country stays empty.
    r.imageId = -1;
    r.projectId = -1;
    return r;
}

std::vector<ImageStatusRecord> ParseOrderRecords(const QByteArray& data) {
    std::vector<ImageStatusRecord> records;
    // Division drops an incomplete record at the end, just as ReadOrderRecordsFile does.
    const qsizetype count = data.size() / ImageStatusRecord::kSize;
    records.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        records.push_back(ParseImageStatusRecord(data.constData() + i * ImageStatusRecord::kSize));
    return records;
}

QByteArray SerializeOrderRecords(const std::vector<ImageStatusRecord>& records) {
    QByteArray out;
    out.reserve(qsizetype(records.size()) * ImageStatusRecord::kSize);
    for (const ImageStatusRecord& r : records)
        out += SerializeImageStatusRecord(r);
    return out;
}

OrderRecordsRead ReadOrderRecordsFile(const QString& path, std::vector<ImageStatusRecord>& records,
                                      QString* error) {
    records.clear();
    QFile f(path);
    // A link whose target is gone does not count as existing, yet it is not a missing list either.
    // It goes on to fail at opening and is reported as unreadable, so a caller can tell it from a
    // first run.
    if (!f.exists() && !QFileInfo(path).isSymLink()) return OrderRecordsRead::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return OrderRecordsRead::Unreadable;
    }
    // Record by record, so the memory taken follows what is really in the file.
    char buf[ImageStatusRecord::kSize];
    for (;;) {
        const qint64 n = f.read(buf, sizeof buf);
        // A shorter read means the end of the file. An empty file is thus read successfully with
        // no records.
        if (n == qint64(sizeof buf)) {
            records.push_back(ParseImageStatusRecord(buf));
            continue;
        }
        if (n < 0) {
            // Part of a file is not the file: written back, the rest would be lost.
            if (error) *error = f.errorString();
            records.clear();
            return OrderRecordsRead::Unreadable;
        }
        return OrderRecordsRead::Read; // the end, after the last whole record
    }
}

bool ReadOrderRecords(const QString& path, std::vector<ImageStatusRecord>& records) {
    return ReadOrderRecordsFile(path, records) == OrderRecordsRead::Read;
}

bool WriteOrderRecords(const QString& path, const std::vector<ImageStatusRecord>& records, QString* error) {
    return WriteFileAtomic(path, SerializeOrderRecords(records), error);
}

bool SaveOrderRecords(const QString& path, const std::vector<ImageStatusRecord>& records) {
    QString error;
    if (WriteOrderRecords(path, records, &error)) return true;
    ReportFileNotWritten(path, error);
    return false;
}

namespace {

// Compares sizes first, then blocks of 64 KB, so neither file is loaded whole. A file that cannot
// be opened or read counts as different.
bool SameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray ba(kChunk, '\0'), bb(kChunk, '\0');
    for (;;) {
        const qint64 na = fa.read(ba.data(), kChunk);
        const qint64 nb = fb.read(bb.data(), kChunk);
        if (na != nb || na < 0) return false;
        if (na == 0) return true;
        if (std::memcmp(ba.constData(), bb.constData(), size_t(na)) != 0) return false;
    }
}

} // namespace

OrderRecordsUpgrade UpgradeOrderRecords(const QString& folder) {
    const QString file = QDir(folder).filePath(QStringLiteral("wdata.dat"));
    const QString backup = file + QStringLiteral(".old");
    qint64 length;
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return OrderRecordsUpgrade::NotNeeded;
        length = f.size();
    }
    // The length alone tells the layouts apart. One that fits the current record size is taken as
    // current, even if it fits the old size too, and so is an empty file.
    if (length % ImageStatusRecord::kSize == 0 || length % kOldImageStatusRecordSize != 0 ||
        length < kOldImageStatusRecordSize)
        return OrderRecordsUpgrade::NotNeeded;
    QByteArray old;
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return OrderRecordsUpgrade::Failed;
        old = f.readAll();
        // The file was closed after measuring, so its size is checked again: if it changed
        // meanwhile or was read only in part, nothing is written.
        if (f.error() != QFileDevice::NoError || old.size() != length) return OrderRecordsUpgrade::Failed;
    }
    QString error;
    if (QFileInfo::exists(backup)) {
        // The file is rewritten atomically, so a backup equal to it means the
        // rewrite never happened; anything else is a finished conversion.
        if (!SameContent(file, backup)) return OrderRecordsUpgrade::NotNeeded;
    } else if (!WriteFileAtomic(backup, old, &error)) {
        // The backup is written whole or not at all, and never over another file.
        ReportFileNotWritten(backup, error);
        return OrderRecordsUpgrade::Failed;
    }

    QByteArray converted;
    const qsizetype count = old.size() / kOldImageStatusRecordSize;
    converted.reserve(count * ImageStatusRecord::kSize);
    for (qsizetype i = 0; i < count; ++i)
        converted += SerializeImageStatusRecord(
            ConvertOldImageStatusRecord(old.constData() + i * kOldImageStatusRecordSize));
    // Comes last, once the backup is known to hold the old contents. If it fails, the old file is
    // still in place and the next call finds the equal backup and tries again.
    if (!WriteFileAtomic(file, converted, &error)) {
        ReportFileNotWritten(file, error);
        return OrderRecordsUpgrade::Failed;
    }
    return OrderRecordsUpgrade::Converted;
}

QDateTime OleDateToDateTime(double ole) {
    // Written as a negated test so that NaN, which fails every comparison, is turned away too.
    if (!(ole >= kOleMin && ole < kOleMax)) return {};
    const double dayPart = std::trunc(ole);
    const double fraction = std::fabs(ole - dayPart);
    // The fraction is the time of day whatever the sign of the day.
    const int64_t ms = int64_t(dayPart) * kMsPerDay + std::llround(fraction * double(kMsPerDay));
    int64_t days = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    // Division rounds towards zero, so times before the epoch need a borrow: -64800000 ms gives
    // day 0 and a negative rest, corrected to day -1 and 21600000 ms, again 06:00.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    const QDate date = kOleEpoch.addDays(days);
    // A value just under the upper limit can round up into year 10000, past the range check above.
    if (date.year() > 9999) return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
}

double DateTimeToOleDate(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return std::nan("");
    const int64_t days = kOleEpoch.daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the time is subtracted, the reverse of the reading above: day -1 at 06:00
    // becomes -1.25. The date and time are taken as they stand, without converting the time zone.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

int32_t ParseServerOrderDate(const QString& text, double& ole) {
    // Stays 0 whenever kDateInvalid is returned, so the caller never sees a leftover value.
    ole = 0.0;
    const QString t = text.trimmed();
    // Date and time apart, so a wall-clock time in a daylight-saving gap still reads.
    QDateTime dt;
    // The fixed form has 10 characters of date, a space and 8 of time, 19 in all. It is tried
    // first because it means the same under every locale; the user's short and long formats are
    // the fallback.
    if (t.size() == 19 && t[10] == u' ') {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime tm = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (d.isValid() && tm.isValid()) dt = QDateTime(d, tm, Qt::UTC);
    }
    if (!dt.isValid()) {
        const QLocale locale;
        dt = locale.toDateTime(t, QLocale::ShortFormat);
        if (!dt.isValid()) dt = locale.toDateTime(t, QLocale::LongFormat);
    }
    if (!dt.isValid()) return kDateInvalid;
    // Relabels the clock time as UTC without shifting it, so the stored hour is the one in the
    // text.
    const double value = DateTimeToOleDate(QDateTime(dt.date(), dt.time(), Qt::UTC));
    if (!(value >= kOleMin && value < kOleMax)) return kDateInvalid;
    ole = value;
    return kDateValid;
}
