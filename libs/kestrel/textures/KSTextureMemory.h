#pragma once

#include "textures/KSTexture2D.h"

#include <cstdint>

namespace kestrel {

// The bytes of texture pixels handed to GL: per image, and in total over
// the textures alive in the process (what they hold, apart from the GL
// driver's own copies). Main thread only, like the textures.
class KSTextureMemory {
public:
    // Bytes of an image of that size and format, with its smaller mipmap
    // levels (each half the size, down to 1 pixel) when it has more than
    // one level; 0 for an unknown format.
    static uint64_t pixelBytes(KSTexture2DPixelFormat format, uint32_t pixelsWide, uint32_t pixelsHigh,
                               uint32_t levels = 1);
    // A texture now holds that many bytes (0: none), in place of what it
    // held before.
    static void hold(const KSTexture2D* texture, uint64_t bytes);
    static uint64_t liveBytes();
};

} // namespace kestrel
