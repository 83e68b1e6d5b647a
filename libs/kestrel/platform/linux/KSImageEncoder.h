#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

// Writes RGBA pixels (rows from the top) as PNG or JPEG. The file appears
// only after a complete write (temporary name, then rename).
class KSImageEncoder {
public:
    // withAlpha: a 32-bit PNG whose premultiplied colour is turned back to
    // straight colour; otherwise 24-bit RGB.
    static bool writePNG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height,
                         bool withAlpha, bool premultiplied);
    // Alpha is dropped; quality 100.
    static bool writeJPEG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height);
};

} // namespace kestrel
