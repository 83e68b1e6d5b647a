// Image files from outside (downloaded news and promotion pictures) through
// every decoder: a damaged file gives false, never a crash.
#include "platform/KSImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using kestrel::KSImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    auto* image = new KSImage();
    if (image->initWithImageData(copy.data(), static_cast<long>(copy.size()))) {
        if (!image->getData() || image->getWidth() == 0 || image->getHeight() == 0)
            std::abort();
        // Touch the last pixel: the buffer must hold the whole picture.
        const uint8_t* last = image->getData() + image->getDataLength() - 4;
        volatile uint8_t sink = last[0] ^ last[3];
        (void)sink;
    }
    image->release();
    return 0;
}
