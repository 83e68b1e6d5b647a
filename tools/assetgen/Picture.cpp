/*
 * Wraps one Cairo ARGB32 image surface: the constructor creates it and the destructor destroys it.
 * Its pixels can be read out as tightly packed RGBA bytes or encoded to a PNG gathered in memory.
 */
#include "Picture.h"

#include <cstdint>
#include <cstring>

Picture::Picture(int width, int height)
    : m_width(width), m_height(height), m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
}

Picture::~Picture()
{
    cairo_surface_destroy(m_surface);
}

std::vector<unsigned char> Picture::premultipliedRgba() const
{
    // Flushing makes sure any pending drawing has reached the pixel data before it is read.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    // The stride can exceed width * 4, so source rows are found by stride while output rows are
    // packed at width * 4.
    const int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<unsigned char> out(static_cast<size_t>(m_width) * m_height * 4);
    for (int y = 0; y < m_height; ++y) {
        const unsigned char* row = data + static_cast<size_t>(y) * stride;
        unsigned char* dst = out.data() + static_cast<size_t>(y) * m_width * 4;
        for (int x = 0; x < m_width; ++x) {
            uint32_t pixel;
            // Each pixel is a native-endian 32-bit word with A in the top byte and then R, G, B.
            // Shifting the word keeps the channel order the same on any byte order, and memcpy
            // avoids an unaligned read.
            std::memcpy(&pixel, row + x * 4, 4);
            dst[x * 4 + 0] = (pixel >> 16) & 0xFF;
            dst[x * 4 + 1] = (pixel >> 8) & 0xFF;
            dst[x * 4 + 2] = pixel & 0xFF;
            dst[x * 4 + 3] = (pixel >> 24) & 0xFF;
        }
    }
    return out;
}

namespace {

// The callback for cairo_surface_write_to_png_stream: it appends each chunk to the vector passed
// as closure and always reports success.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<unsigned char> Picture::encodePng() const
{
    std::vector<unsigned char> out;
    // On failure any partial output is dropped, so callers only need to test for an empty result.
    if (cairo_surface_write_to_png_stream(m_surface, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}
