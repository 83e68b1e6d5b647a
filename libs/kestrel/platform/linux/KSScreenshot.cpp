/*
 * Saves the current frame of a GL surface as an opaque PNG. saveSurfaceToPNG reads the pixels from
 * the top row down and passes writePNG to KSStreamFileWriter. writePNG encodes the image with
 * libpng into the memory stream it is given, so the target file is replaced only after a complete
 * encode. Each failure is logged and returns false.
 */
#include "platform/KSScreenshot.h"

#include "platform/KSGLSurface.h"
#include "platform/KSLog.h"
#include "platform/linux/KSStreamFileWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace kestrel {

namespace {

// Expects width * height * 4 bytes in top-down row order.
bool writePNG(FILE* file, int width, int height, const std::vector<uint8_t>& topDownRGBA)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Each row pointer addresses the shared buffer, at a stride of width * 4 bytes.
    std::vector<png_bytep> rows(height);
    for (int row = 0; row < height; ++row)
        rows[row] = const_cast<png_bytep>(topDownRGBA.data() + static_cast<size_t>(row) * width * 4);
    // libpng jumps back here on any later error, so the write structures are freed and false is
    // returned without writing the rest.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Opaque, as the window shows it: translucent layers leave the frame's
    // alpha below 255, which a viewer would blend with its own background.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The filler setting tells libpng that each input pixel has a fourth byte after RGB, which it
    // skips, so RGBA rows can be written as RGB.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool KSScreenshot::saveSurfaceToPNG(const KSGLSurface& surface, const std::string& path)
{
    std::vector<uint8_t> topDown;
    int width = 0, height = 0;
    if (!surface.readPixels(topDown, width, height)) {
        KSLog("screenshot: cannot read the frame");
        return false;
    }
    // The capture has taken the buffer by reference, so topDown must stay alive until replace
    // returns, which it does.
    if (!KSStreamFileWriter::replace(path, [&](FILE* file) { return writePNG(file, width, height, topDown); })) {
        KSLog("screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace kestrel
