/*
 * Decodes PNG, JPEG, TIFF and WebP bytes from memory into top-down RGBA, with colour premultiplied
 * when the picture has alpha. `decode` picks the format from the leading signature bytes and hands
 * off to one per-format routine. Every routine checks the declared size with `sizeAllowed` before
 * allocating pixels. Each one feeds the library from the memory buffer through small source
 * structs and callbacks. Library errors either jump back to a `setjmp` point, for PNG and JPEG, or
 * come back as return values, for TIFF and WebP. Warnings and messages are silenced.
 */
#include "platform/linux/KSImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace kestrel {

namespace {

bool sizeAllowed(uint64_t width, uint64_t height, uint32_t maxSide)
{
    // The sizes are 64-bit, so `width * height` cannot overflow. A 4096 x 4096 picture is exactly
    // `kMaxPixels` and passes, provided `maxSide` allows 4096; one more row is refused.
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= KSImageDecoder::kMaxPixels;
}

bool startsWith(const uint8_t* data, size_t length, const char* magic, size_t magicLength)
{
    return length >= magicLength && std::memcmp(data, magic, magicLength) == 0;
}

// ---- PNG ----

struct PNGSource {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void readPNGBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PNGSource*>(png_get_io_ptr(png));
    // `offset` never passes `length`, so this subtraction cannot wrap. A short read raises a
    // libpng error, which ends in `failPNG`'s jump.
    if (count > source->length - source->offset)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void silentPNGWarning(png_structp, png_const_charp) {}

void failPNG(png_structp png, png_const_charp)
{
    // libpng requires an error handler that does not return; jumping to the buffer set in
    // `decodePNG` meets that requirement.
    png_longjmp(png, 1);
}

// ---- JPEG ----

struct JPEGError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void failJPEG(j_common_ptr info)
{
    // `info->err` points at the `manager` field, the first member of `JPEGError`, so the cast
    // reaches the `jump` buffer beside it.
    longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

void silentJPEGMessage(j_common_ptr) {}

// A file that ends early is refused rather than padded with filler rows, so
// a few bytes claiming a large picture cost little.
void refuseTruncatedJPEG(j_common_ptr info, int level)
{
    // libjpeg passes a negative level for warnings. Other warnings and trace messages are ignored.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

// ---- TIFF ----

struct TIFFSource {
    const uint8_t* data;
    toff_t length;
    toff_t offset;
};

tmsize_t readTIFF(thandle_t handle, void* out, tmsize_t count)
{
    auto* source = static_cast<TIFFSource*>(handle);
    // At or past the end, the read returns 0 bytes. Otherwise it copies the smaller of the request
    // and what remains.
    if (count < 0 || source->offset >= source->length)
        return 0;
    const toff_t available = source->length - source->offset;
    const toff_t n = static_cast<toff_t>(count) < available ? static_cast<toff_t>(count) : available;
    std::memcpy(out, source->data + source->offset, n);
    source->offset += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeTIFF(thandle_t, void*, tmsize_t)
{
    // The stream is read-only, so every write reports failure.
    return -1;
}

toff_t seekTIFF(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TIFFSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = source->offset;
    else if (whence == SEEK_END)
        base = source->length;
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    // Offsets arrive unsigned; a "negative" one wraps and is refused here.
    if (offset > source->length || base + offset > source->length)
        return static_cast<toff_t>(-1);
    // For example, with a length of 100 and the position at 90, a `SEEK_CUR` of 20 would reach 110
    // and is refused above. A `SEEK_CUR` of 10 lands at 100, the end.
    source->offset = base + offset;
    return source->offset;
}

int closeTIFF(thandle_t)
{
    // The caller owns the bytes, so closing has nothing to free.
    return 0;
}

toff_t sizeTIFF(thandle_t handle)
{
    return static_cast<TIFFSource*>(handle)->length;
}

int mapTIFF(thandle_t, void**, toff_t*)
{
    // Returning 0 declines mapping, so libtiff reads everything through `readTIFF`.
    return 0;
}

void unmapTIFF(thandle_t, void*, toff_t) {}

void silentTIFFHandler(const char*, const char*, va_list) {}

} // namespace

void KSImageDecoder::premultiply(uint8_t* rgba, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const unsigned alpha = rgba[3];
        // Fully opaque pixels are unchanged by the formula, so they are skipped.
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[c] = static_cast<uint8_t>((rgba[c] * alpha + 127) / 255);
    }
}

bool KSImageDecoder::decode(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out)
{
    if (!data || length == 0)
        return false;
    // Formats are tried in a fixed order by their standard leading bytes; data matching none of
    // them is refused.
    if (startsWith(data, length, "\x89PNG\r\n\x1a\n", 8))
        return decodePNG(data, length, maxSide, out);
    if (startsWith(data, length, "\xff\xd8\xff", 3))
        return decodeJPEG(data, length, maxSide, out);
    // The two TIFF signatures are the little-endian ("II") and big-endian ("MM") byte orders.
    if (startsWith(data, length, "II*\0", 4) || startsWith(data, length, "MM\0*", 4))
        return decodeTIFF(data, length, maxSide, out);
    // The explicit length check guards the compare at offset 8, which `startsWith` does not cover.
    if (length >= 12 && startsWith(data, length, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return decodeWebP(data, length, maxSide, out);
    return false;
}

bool KSImageDecoder::decodePNG(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPNG, silentPNGWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PNGSource source{data, length, 0};
    // Everything setjmp must see after a jump lives outside this frame's registers.
    KSDecodedImage decoded;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readPNGBytes);
    // libpng then refuses oversized headers inside `png_read_info`, before the check below runs.
    png_set_user_limits(png, maxSide, maxSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!sizeAllowed(width, height, maxSide))
        png_error(png, "size");
    // Deflate packs at most 1032 bytes into one: a picture whose stored rows
    // could not fit in the file is refused before its pixels are allocated.
    const uint64_t storedBytes = (static_cast<uint64_t>(png_get_rowbytes(png, info)) + 1) * height;
    // For example, a 100-byte file allows at most 103,200 stored bytes. A 4096 x 4096 RGBA picture
    // would need (16384 + 1) x 4096 bytes, about 67 million, so it is refused.
    if (storedBytes > static_cast<uint64_t>(length) * 1032)
        png_error(png, "size beyond the data");
    const int colorType = png_get_color_type(png, info);
    // Read before the transforms below, because they turn a transparency chunk into a real alpha
    // channel. This value records whether the source picture had transparency.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // With the transforms above, every colour type ends up as 8-bit RGB plus one alpha byte per
    // pixel. Pictures with no alpha get 0xFF as filler.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Lets `png_read_image` run all the interlace passes, so every row holds final pixels.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms the transforms really produced 4 bytes per pixel before the row pointers assume it.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "layout");

    decoded.rgba.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 row = 0; row < height; ++row)
        rows[row] = decoded.rgba.data() + static_cast<size_t>(row) * width * 4;
    png_read_image(png, rows.data());
    // Any libpng error before this point jumps to the `setjmp` branch, which frees the structs.
    // Nothing below calls libpng.
    png_destroy_read_struct(&png, &info, nullptr);

    decoded.width = width;
    decoded.height = height;
    decoded.hasAlpha = hasAlpha;
    if (hasAlpha)
        premultiply(decoded.rgba.data(), static_cast<size_t>(width) * height);
    out = std::move(decoded);
    return true;
}

bool KSImageDecoder::decodeJPEG(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out)
{
    jpeg_decompress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.manager);
    // Fatal errors jump to the `setjmp` below and never return into libjpeg.
    error.manager.error_exit = failJPEG;
    error.manager.output_message = silentJPEGMessage;
    error.manager.emit_message = refuseTruncatedJPEG;
    KSDecodedImage decoded;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !sizeAllowed(info.image_width, info.image_height, maxSide) ||
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // `JCS_EXT_RGBA` is the libjpeg-turbo extension that writes 4 bytes per pixel. The check after
    // starting confirms the library honoured it.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 4;
    // Rows are added as they decode, so a damaged file stops before the
    // whole picture is allocated.
    decoded.rgba.reserve(rowBytes * std::min<size_t>(info.output_height, 64));
    while (info.output_scanline < info.output_height) {
        // Grows the buffer by one row before each row is decoded, so memory tracks the rows
        // actually read.
        decoded.rgba.resize(rowBytes * (info.output_scanline + 1));
        JSAMPROW row = decoded.rgba.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    decoded.width = info.output_width;
    decoded.height = info.output_height;
    // JPEG has no alpha; the 4th byte of each pixel is filled by the decoder in RGBA output.
    decoded.hasAlpha = false;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out = std::move(decoded);
    return true;
}

bool KSImageDecoder::decodeTIFF(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out)
{
    // The handlers are global to libtiff and are set again on every call.
    TIFFSetErrorHandler(silentTIFFHandler);
    TIFFSetWarningHandler(silentTIFFHandler);
    TIFFSource source{data, static_cast<toff_t>(length), 0};
    // The "m" flag turns off memory mapping, matching `mapTIFF`'s refusal.
    TIFF* tiff = TIFFClientOpen("memory", "rm", &source, readTIFF, writeTIFF, seekTIFF, closeTIFF, sizeTIFF, mapTIFF,
                                unmapTIFF);
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    char message[1024] = {};
    bool ok = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1 &&
              sizeAllowed(width, height, maxSide) && TIFFRGBAImageOK(tiff, message) == 1;
    KSDecodedImage decoded;
    if (ok) {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
        // Only the first extra sample is examined. Associated and unassociated alpha both count as
        // alpha.
        decoded.hasAlpha = extraCount > 0 && extraTypes &&
                           (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
        decoded.rgba.resize(static_cast<size_t>(width) * height * 4);
        // The RGBA reader packs each pixel as R, G, B, A bytes in memory on
        // little-endian machines and premultiplies unassociated alpha.
        ok = TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(decoded.rgba.data()),
                                       ORIENTATION_TOPLEFT, 0) == 1;
    }
    TIFFClose(tiff);
    if (!ok)
        return false;
    decoded.width = width;
    decoded.height = height;
    // Without alpha, the reader's alpha bytes are forced to 255 to match the opaque rule of
    // `KSDecodedImage`.
    if (!decoded.hasAlpha) {
        for (size_t i = 3; i < decoded.rgba.size(); i += 4)
            decoded.rgba[i] = 0xFF;
    }
    out = std::move(decoded);
    return true;
}

bool KSImageDecoder::decodeWebP(const uint8_t* data, size_t length, uint32_t maxSide, KSDecodedImage& out)
{
    WebPBitstreamFeatures features;
    // `WebPGetFeatures` reads only the header, so the size is checked before any decoding.
    if (WebPGetFeatures(data, length, &features) != VP8_STATUS_OK ||
        !sizeAllowed(static_cast<uint64_t>(features.width), static_cast<uint64_t>(features.height), maxSide))
        return false;
    KSDecodedImage decoded;
    decoded.width = static_cast<uint32_t>(features.width);
    decoded.height = static_cast<uint32_t>(features.height);
    decoded.hasAlpha = features.has_alpha != 0;
    // The decoder allocates as it goes; the copy is made only for a good file.
    int width = 0, height = 0;
    uint8_t* pixels = WebPDecodeRGBA(data, length, &width, &height);
    if (!pixels)
        return false;
    // The size reported while decoding must match the header; a mismatch is refused.
    if (static_cast<uint32_t>(width) != decoded.width || static_cast<uint32_t>(height) != decoded.height) {
        WebPFree(pixels);
        return false;
    }
    decoded.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    WebPFree(pixels);
    // `WebPDecodeRGBA` gives straight colour, which is premultiplied here to match the other
    // formats.
    if (decoded.hasAlpha)
        premultiply(decoded.rgba.data(), static_cast<size_t>(decoded.width) * decoded.height);
    out = std::move(decoded);
    return true;
}

} // namespace kestrel
