/*
 * Fills a `KSImage` with 8-bit RGBA pixels from several sources: raw caller data, encoded files
 * decoded by `KSImageDecoder`, or text drawn by `KSTextRenderer`. It also saves the image as PNG
 * or JPEG. Each loader allocates a new buffer and hands it to `adopt`, which frees the previous
 * buffer and sets size, depth and alpha. `initWithImageFile` resolves the path through
 * `KSFileUtils`, reads the bytes and passes them to `initWithImageData` with no size given, since
 * the decoder reads the size from the data.
 */
#include "platform/KSImage.h"

#include "platform/linux/KSImageDecoder.h"
#include "platform/linux/KSImageEncoder.h"
#include "platform/linux/KSTextRenderer.h"
#include "support/KSFileUtils.h"

#include <cstring>
#include <string>

namespace kestrel {

KSImage::~KSImage()
{
    delete[] m_pData;
}

// Takes ownership of `pixels`, which must come from `new[]` because the destructor and the next
// `adopt` call free it with `delete[]`. The image is always marked as having alpha.
void KSImage::adopt(unsigned char* pixels, uint32_t width, uint32_t height, bool premultiplied)
{
    delete[] m_pData;
    m_pData = pixels;
    m_nWidth = static_cast<uint16_t>(width);
    m_nHeight = static_cast<uint16_t>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool KSImage::initWithImageFile(const char* path, EImageFormat format)
{
    if (!path)
        return false;
    KSFileUtils* files = KSFileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(path);
    size_t size = 0;
    unsigned char* data = files->getFileData(fullPath.c_str(), "rb", &size);
    bool ok = false;
    if (data && size > 0)
        ok = initWithImageData(data, static_cast<long>(size), format, 0, 0, 8);
    delete[] data;
    return ok;
}

bool KSImage::initWithImageData(const void* data, long length, EImageFormat format, uint32_t width,
                                uint32_t height, int32_t bitsPerComponent)
{
    if (!data || length <= 0)
        return false;
    if (format == kFmtRawData) {
        // Raw data carries no header, so only this path needs the caller's width and height.
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
            return false;
        // The caller promises width x height x 4 bytes; refuse what is visibly short.
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        if (static_cast<unsigned long>(length) < bytes)
            return false;
        auto* pixels = new unsigned char[bytes];
        std::memcpy(pixels, data, bytes);
        // Raw pixels keep whatever premultiplied flag the image already had.
        const bool premultiplied = m_bPreMulti;
        adopt(pixels, width, height, premultiplied);
        // Set after `adopt`, because `adopt` resets the depth to 8.
        m_nBitsPerComponent = bitsPerComponent;
        return true;
    }
    KSDecodedImage decoded;
    if (!KSImageDecoder::decode(static_cast<const uint8_t*>(data), static_cast<size_t>(length), kMaxSide, decoded))
        return false;
    auto* pixels = new unsigned char[decoded.rgba.size()];
    std::memcpy(pixels, decoded.rgba.data(), decoded.rgba.size());
    // Decoded pixels are premultiplied exactly when the picture has alpha, so that flag also
    // serves as the premultiplied flag.
    adopt(pixels, decoded.width, decoded.height, decoded.hasAlpha);
    return true;
}

bool KSImage::initWithString(const char* text, uint32_t width, uint32_t height, ETextAlign align,
                             const char* fontName, int32_t fontSize, float red, float green, float blue, bool shadow,
                             float shadowOffsetX, float shadowOffsetY, float /*shadowOpacity*/,
                             float shadowBlur, bool stroke, float strokeRed, float strokeGreen,
                             float strokeBlue, float strokeSize)
{
    if (!text)
        return false;
    KSTextStyle style;
    // A null font name becomes an empty one. The shadow opacity parameter is ignored.
    style.fontName = fontName ? fontName : "";
    style.fontSize = fontSize;
    style.fill[0] = red;
    style.fill[1] = green;
    style.fill[2] = blue;
    style.shadow = shadow;
    style.shadowOffsetX = shadowOffsetX;
    style.shadowOffsetY = shadowOffsetY;
    style.shadowBlur = shadowBlur;
    style.stroke = stroke;
    style.strokeColor[0] = strokeRed;
    style.strokeColor[1] = strokeGreen;
    style.strokeColor[2] = strokeBlue;
    style.strokeSize = strokeSize;
    KSDecodedImage drawn;
    if (!KSTextRenderer::render(text, width, height, align, style, kMaxSide, drawn))
        return false;
    // An empty render still gets a zeroed 4-byte buffer, so `m_pData` is never null after a
    // successful call.
    auto* pixels = new unsigned char[drawn.rgba.size() > 0 ? drawn.rgba.size() : 4]();
    if (!drawn.rgba.empty())
        std::memcpy(pixels, drawn.rgba.data(), drawn.rgba.size());
    adopt(pixels, drawn.width, drawn.height, true);
    return true;
}

bool KSImage::saveToFile(const char* path, bool toRGB)
{
    if (!path || !m_pData)
        return false;
    const std::string target = path;
    // Only the file's own name counts: a folder named "x.png" still holds
    // JPEG files.
    const std::string::size_type slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Any name containing ".png" goes to PNG, wherever it appears, for example "shot.png.bak".
    // Every other name is written as JPEG.
    if (name.find(".png") != std::string::npos)
        return KSImageEncoder::writePNG(target, m_pData, m_nWidth, m_nHeight, m_bHasAlpha && !toRGB, m_bPreMulti);
    return KSImageEncoder::writeJPEG(target, m_pData, m_nWidth, m_nHeight);
}

} // namespace kestrel
