#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

// A decoded picture: RGBA rows from the top; colour premultiplied when the
// picture has alpha, alpha 255 otherwise.
struct KSDecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
};

// Decodes PNG, JPEG, TIFF and WebP, told apart by their signatures. Damaged
// or hostile bytes, and pictures larger than maxSide either way or holding
// more than maxPixels, give false.
class KSImageDecoder {
public:
    static constexpr uint64_t kMaxPixels = 16ull * 1024 * 1024;

    static bool decode(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out);
    // c := c x a / 255, rounded, for every pixel.
    static void premultiply(uint8_t* rgba, size_t pixelCount);

private:
    static bool decodePNG(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out);
    static bool decodeJPEG(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out);
    static bool decodeTIFF(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out);
    static bool decodeWebP(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out);
};

} // namespace kestrel
