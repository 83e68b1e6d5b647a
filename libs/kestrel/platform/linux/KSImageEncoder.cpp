/*
 * Writes RGBA pixels to disk as PNG or JPEG through libpng and libjpeg. The public writers first
 * repack the pixels with `packRows`: 3-byte RGB, or 4-byte RGBA with premultiplied colour
 * converted back to straight colour. They then pass an encoder to `KSStreamFileWriter::replace` as
 * a callback that receives an open `FILE*`. The packed buffer is built before the callback runs,
 * so a packing pass never touches the file. Library errors jump back to a `setjmp` point inside
 * each encoder and come out as a `false` return.
 */
#include "platform/linux/KSImageEncoder.h"

#include "platform/linux/KSStreamFileWriter.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace kestrel {

namespace {

struct JPEGError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void failJPEG(j_common_ptr info)
{
    longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

// Packs the rows the encoder wants: RGB, or RGBA with straight colour.
std::vector<uint8_t> packRows(const uint8_t* rgba, uint32_t width, uint32_t height, bool withAlpha,
                              bool premultiplied)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> packed(pixels * (withAlpha ? 4 : 3));
    uint8_t* out = packed.data();
    for (size_t i = 0; i < pixels; ++i, rgba += 4) {
        const unsigned alpha = rgba[3];
        for (int c = 0; c < 3; ++c) {
            // This undoes premultiplication, rounded to nearest. For example, 100 at alpha 128
            // gives (25500 + 64) / 128 = 199. A transparent pixel has no recoverable colour and
            // becomes 0.
            unsigned value = rgba[c];
            if (withAlpha && premultiplied && alpha != 255)
                value = alpha == 0 ? 0 : (value * 255 + alpha / 2) / alpha;
            *out++ = static_cast<uint8_t>(value > 255 ? 255 : value);
        }
        if (withAlpha)
            *out++ = static_cast<uint8_t>(alpha);
    }
    return packed;
}

bool encodePNG(FILE* file, const std::vector<uint8_t>& packed, uint32_t width, uint32_t height, bool withAlpha)
{
    // With no custom handlers, libpng's default error handler jumps to the `png_jmpbuf` set below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * (withAlpha ? 4 : 3);
    std::vector<png_bytep> rows(height);
    // The row pointers are prepared before `setjmp`, so nothing allocated after the jump point is
    // lost if libpng jumps back.
    for (uint32_t row = 0; row < height; ++row)
        rows[row] = const_cast<png_bytep>(packed.data() + row * rowBytes);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodeJPEG(FILE* file, const std::vector<uint8_t>& packed, uint32_t width, uint32_t height)
{
    jpeg_compress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = failJPEG;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 100 with baseline-compatible tables.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Hands libjpeg one 3-byte-per-pixel row at a time, matching the layout `packRows` produces
    // when alpha is off.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(packed.data() + rowBytes * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool KSImageEncoder::writePNG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height,
                              bool withAlpha, bool premultiplied)
{
    if (!rgba || width == 0 || height == 0)
        return false;
    // Empty or null input is refused above, before packing, so `packRows` never sees a zero-sized
    // picture.
    const std::vector<uint8_t> packed = packRows(rgba, width, height, withAlpha, premultiplied);
    return KSStreamFileWriter::replace(path, [&](FILE* file) { return encodePNG(file, packed, width, height, withAlpha); });
}

bool KSImageEncoder::writeJPEG(const std::string& path, const uint8_t* rgba, uint32_t width, uint32_t height)
{
    if (!rgba || width == 0 || height == 0)
        return false;
    // JPEG always gets straight RGB with the alpha dropped, so the premultiplied flag is
    // irrelevant here.
    const std::vector<uint8_t> packed = packRows(rgba, width, height, false, false);
    return KSStreamFileWriter::replace(path, [&](FILE* file) { return encodeJPEG(file, packed, width, height); });
}

} // namespace kestrel
