// Base64 text from outside (tile-map layers).
#include "support/base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    int length = kestrel::base64Decode(data, static_cast<unsigned int>(size), &out);
    // Four Base64 characters give at most three bytes, so for 8 input bytes a length above 7
    // aborts. A positive length with no buffer also aborts.
    if (length < 0 || static_cast<size_t>(length) > size * 3 / 4 + 1 || (length > 0 && !out))
        std::abort();
    delete[] out;
    return 0;
}
