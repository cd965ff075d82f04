#pragma once
// The order record file (wdata.dat): one fixed-size record per photograph sent
// to the masking service, and per project image in a project folder. Records
// are read and written field by field, little-endian, never as a raw struct.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct ImageStatusRecord {
    // Field capacities in UTF-16 code units.
    static constexpr int kPathUnits = 260;
    static constexpr int kAddressUnits = 100;
    static constexpr int kSize = 1356;

    int32_t jobNumber = -1;
    std::u16string path;
    std::u16string street;
    std::u16string postalCode;
    std::u16string city;
    std::u16string country;
    int32_t productCode = 0;
    int32_t paid = 0;
    int32_t received = 0;
    double orderDate = 0.0; // OLE date: days since 1899-12-30 00:00
    int32_t dateStatus = 2; // 0 valid, 1 invalid, 2 null
    int32_t imageId = -1;
    int32_t projectId = -1;

    bool operator==(const ImageStatusRecord&) const = default;
};

// The older 588-byte record with 8-bit texts, converted at start.
constexpr int kOldImageStatusRecordSize = 588;

enum OrderDateStatus : int32_t { kDateValid = 0, kDateInvalid = 1, kDateNull = 2 };

// One record from exactly ImageStatusRecord::kSize bytes. A text that fills its
// field without a terminator ends at the field's end.
ImageStatusRecord ParseImageStatusRecord(const char* bytes);
// The record's bytes; a text longer than its field is cut at the field's end.
QByteArray SerializeImageStatusRecord(const ImageStatusRecord& record);
// One new record from exactly kOldImageStatusRecordSize bytes: 8-bit texts
// widened byte by byte, an empty country, image and project id -1.
ImageStatusRecord ConvertOldImageStatusRecord(const char* bytes);

// Every whole record of the data; a trailing partial record is dropped.
std::vector<ImageStatusRecord> ParseOrderRecords(const QByteArray& data);
QByteArray SerializeOrderRecords(const std::vector<ImageStatusRecord>& records);

enum class OrderRecordsRead {
    Missing,    // no file: no records
    Read,       // every whole record of the file
    Unreadable, // the file is there but could not be read to its end: it must not be rewritten
};
// Reads every whole record of the file. The list is empty unless the file was read.
OrderRecordsRead ReadOrderRecordsFile(const QString& path, std::vector<ImageStatusRecord>& records,
                                      QString* error = nullptr);
// The same for the readers that only list records: false when the file is missing or
// cannot be read (the list is empty then).
bool ReadOrderRecords(const QString& path, std::vector<ImageStatusRecord>& records);
// Rewrites the file with the whole list through a temporary file renamed into
// place, so the old file stays whole when writing fails. `error` gets the
// file error's text on failure.
bool WriteOrderRecords(const QString& path, const std::vector<ImageStatusRecord>& records,
                       QString* error = nullptr);
// WriteOrderRecords that tells the user which file could not be written and why.
bool SaveOrderRecords(const QString& path, const std::vector<ImageStatusRecord>& records);

enum class OrderRecordsUpgrade {
    NotNeeded, // no file, the new format, or a backup of other content
    Converted,
    Failed, // copy, read or write failed; the file is as it was
};
// Converts "<folder>/wdata.dat" from the old format when its length says so,
// keeping the old bytes in "<folder>/wdata.dat.old". A backup that equals the
// file byte for byte means an earlier conversion stopped before its rewrite:
// the conversion runs again. Any other backup leaves the file alone. A file that
// cannot be written is told to the user; every other failure is silent.
OrderRecordsUpgrade UpgradeOrderRecords(const QString& folder);

// OLE dates (days since 1899-12-30 00:00, the fraction being the time of day,
// also for days before the epoch: -1.25 is 1899-12-29 06:00). Wall-clock
// values: the QDateTime is UTC-specified so that no time zone moves it.
// Invalid outside the years 100 to 9999 and for NaN.
QDateTime OleDateToDateTime(double ole);
// NaN for an invalid date-time.
double DateTimeToOleDate(const QDateTime& dateTime);
// The server's order date: "yyyy-MM-dd HH:mm:ss" first, then the user's
// locale (short, then long form). Sets `ole` and answers kDateValid, or
// answers kDateInvalid with `ole` 0.
int32_t ParseServerOrderDate(const QString& text, double& ole);
