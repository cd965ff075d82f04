// The plan file (Plans.xml): every plan and record read, then written again.
#include "app/core/plans.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<CPlanData> plans;
    const PlansLoadResult r =
        LoadPlansFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), plans);
    if (r.status == PlansRead::Loaded) {
        // What was read is written again, and the writing reads back to as many plans.
        std::vector<CPlanData> again;
        if (LoadPlansFromBytes(PlansXmlBytes(plans), again).status != PlansRead::Loaded ||
            again.size() != plans.size())
            __builtin_trap();
    }
    return 0;
}
