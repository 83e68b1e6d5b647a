// PVR texture files from outside (the downloaded promotion picture): every
// level the reader lists must lie inside the bytes it was given.
#include "textures/KSTexturePVR.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using kestrel::KSTexturePVR;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input size, so reads past it are caught.
    std::vector<unsigned char> copy(data, data + size);
    KSTexturePVR reader;
    if (reader.parse(copy.data(), copy.size())) {
        if (reader.getNumberOfMipmaps() > kestrel::kKSPVRMipmapMax || reader.getWidth() == 0)
            std::abort();
        unsigned sum = 0;
        for (uint32_t i = 0; i < reader.getNumberOfMipmaps(); ++i) {
            const kestrel::ksPVRMipmap& level = reader.getMipmap(i);
            if (level.address < copy.data() || level.address + level.len > copy.data() + copy.size())
                std::abort();
            for (uint32_t b = 0; b < level.len; ++b)
                sum += level.address[b];
        }
        if (sum == 0xFFFFFFFFu)
            std::abort();
    }
    return 0;
}
