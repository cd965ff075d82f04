// The order record file (wdata.dat): reading its records and the conversion
// of the older record format at start.
#include "fuzz/fuzzsupport.h"
#include "service/core/orderrecords.h"

#include <QDir>
#include <QFile>
#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = FuzzProgramFolder();
    QFile::remove(QDir(folder).filePath(QStringLiteral("wdata.dat.old")));
    const QString path = FuzzWriteFile(QStringLiteral("wdata.dat"), data, size);
    std::vector<ImageStatusRecord> records = ParseOrderRecords(FuzzBytes(data, size));
    for (const ImageStatusRecord& r : records)
        OleDateToDateTime(r.orderDate);
    UpgradeOrderRecords(folder);
    ReadOrderRecords(path, records);
    double ole = 0;
    ParseServerOrderDate(QString::fromLatin1(FuzzBytes(data, std::min<size_t>(size, 64))), ole);
    return 0;
}
