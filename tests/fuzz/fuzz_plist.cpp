// Property-list text from outside (downloaded sprite sheets).
#include "PlistRoundTrip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readPlistBothWays(reinterpret_cast<const char*>(data), size);
    return 0;
}
