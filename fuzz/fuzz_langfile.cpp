// Language files (DataBase/lang_<code>.xml): loading the string table and
// looking texts up.
#include "fuzz/fuzzsupport.h"
#include "platform/stringtable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWriteFile(QStringLiteral("DataBase/lang_eng.xml"), data, size);
    LoadStringTable();
    for (const char* key : {"IDS_MASK_NOT_FOUND", "IDS_MOREINFO_OPENED", "BACK", ""})
        LookupString(key);
    StringTableSize();
    return 0;
}
