// A project's Substitutes.xml: every entry read, then written and read again to as many entries.
#include "fuzz/fuzzsupport.h"
#include "projects/core/projectstore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<CPlanColorItem> entries;
    if (ParseSubstitutes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), entries)) {
        std::vector<CPlanColorItem> again;
        if (!ParseSubstitutes(SubstitutesXmlBytes(entries), again) || again.size() != entries.size())
            __builtin_trap();
    }
    return 0;
}
