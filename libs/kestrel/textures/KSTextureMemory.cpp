/*
 * Keeps per-texture pixel byte counts in one process-wide map, with a running total that hold
 * keeps in step and liveBytes reports.
 */
#include "textures/KSTextureMemory.h"

#include <algorithm>
#include <unordered_map>

namespace kestrel {

namespace {

struct Tally {
    std::unordered_map<const KSTexture2D*, uint64_t> held;
    uint64_t total = 0;
};

Tally& tally()
{
    static Tally instance;
    return instance;
}

} // namespace

uint64_t KSTextureMemory::pixelBytes(KSTexture2DPixelFormat format, uint32_t pixelsWide, uint32_t pixelsHigh,
                                     uint32_t levels)
{
    // RGB888 is uploaded as three bytes a pixel.
    const int bits = format == kKSTexture2DPixelFormat_RGB888 ? 24 : KSTexture2D::bitsPerPixelForFormat(format);
    if (bits <= 0)
        return 0;
    uint64_t bytes = 0;
    // A level count of 0 is treated as 1, and the shift is capped at 31 because shifting a 32-bit
    // value by 32 or more is undefined. E.g. RGB888 4x2 with 3 levels gives 24 + 6 + 3 = 33 bytes,
    // with each level's bits rounded up to whole bytes.
    for (uint32_t level = 0; level < std::max(levels, 1u); ++level) {
        const uint32_t shift = std::min(level, 31u);
        const uint64_t wide = std::max(pixelsWide >> shift, 1u);
        const uint64_t high = std::max(pixelsHigh >> shift, 1u);
        bytes += (wide * high * static_cast<uint64_t>(bits) + 7) / 8;
    }
    return bytes;
}

void KSTextureMemory::hold(const KSTexture2D* texture, uint64_t bytes)
{
    Tally& t = tally();
    auto found = t.held.find(texture);
    if (found != t.held.end()) {
        t.total -= found->second;
        t.held.erase(found);
    }
    if (bytes > 0) {
        t.held.emplace(texture, bytes);
        t.total += bytes;
    }
}

uint64_t KSTextureMemory::liveBytes()
{
    return tally().total;
}

} // namespace kestrel
