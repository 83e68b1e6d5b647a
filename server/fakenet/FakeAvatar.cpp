/*
 * Renders a flat square image with a filled circle in its centre, both colours derived from a hash
 * of the user id, and compresses it to JPEG in memory with libjpeg, handing the bytes back as a
 * string.
 */
#include "FakeAvatar.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

std::string FakeAvatar::jpeg(const std::string& uid)
{
    const size_t hash = std::hash<std::string>{}(uid);
    // Each channel adds a masked slice of the hash to a base, so it always fits in a byte: red
    // 80..207, green 120..247, blue 160..255, and the disc's green 200..255.
    const unsigned char ground[3] = {static_cast<unsigned char>(80 + (hash & 0x7f)),
                                     static_cast<unsigned char>(120 + ((hash >> 8) & 0x7f)),
                                     static_cast<unsigned char>(160 + ((hash >> 16) & 0x5f))};
    const unsigned char disc[3] = {255, static_cast<unsigned char>(200 + ((hash >> 24) & 0x37)), 60};

    std::vector<unsigned char> pixels(kSize * kSize * 3);
    const int centre = kSize / 2;
    const int radius = kSize / 3;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // With kSize 32, the centre is 16 and the radius 10, so a pixel is in the disc when
            // its squared distance from (16, 16) is at most 100.
            const bool inside = (x - centre) * (x - centre) + (y - centre) * (y - centre) <= radius * radius;
            for (int c = 0; c < 3; ++c)
                pixels[(y * kSize + x) * 3 + c] = inside ? disc[c] : ground[c];
        }
    }

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSize;
    info.image_height = kSize;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[info.next_scanline * kSize * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}
