// ".ksz" containers and compressed data from outside (downloaded textures).
#include "support/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using kestrel::ZipUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZipUtils::ksSetPvrEncryptionKey(1, 2, 3, 4);
    std::vector<unsigned char> copy(data, data + size);
    unsigned char* out = nullptr;
    int length = ZipUtils::ksInflateKSZData(copy.data(), copy.size(), &out);
    if ((length < 0) != (out == nullptr))
        std::abort();
    std::free(out);

    // The same bytes as a zlib or gzip stream, with a small hint.
    length = ZipUtils::ksInflateMemoryWithHint(data, static_cast<unsigned int>(size), &out, 16);
    if ((length == 0) != (out == nullptr))
        std::abort();
    delete[] out;
    return 0;
}
