// Numbers of the wire (prices and rates): the bytes of an 8-bit string as the server sends it,
// read as the C library reads a number in the C locale, then made a float. Whatever the bytes,
// the number is one a float holds.
#include "fuzz/fuzzsupport.h"
#include "service/core/serverclient.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A string of the wire holds at most 2047 bytes.
    if (size > 2047) return 0;
    const float value = service::WireNumber(FuzzBytes(data, size));
    if (!std::isfinite(value)) __builtin_trap();
    return 0;
}
