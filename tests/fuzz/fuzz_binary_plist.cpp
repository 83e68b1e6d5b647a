// Binary property lists from outside.
#include "PlistRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input is taken as a binary list: the signature comes first.
    std::string bytes = "bplist00";
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        bytes.clear();
    bytes.append(reinterpret_cast<const char*>(data), size);
    readPlistBothWays(bytes.data(), bytes.size());
    return 0;
}
