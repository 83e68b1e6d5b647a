/*
 * Creates GL textures from raw pixels, decoded images, rendered text or PVR files, and records
 * each texture's size, format and a default shader program. Text is drawn into a KSImage. Images
 * are converted from RGBA to the chosen format by convertRGBA, and both paths end in initWithData,
 * which sets the unpack alignment, creates and fills the GL texture and sets the fields. PVR files
 * instead take over the GL name that KSTexturePVR made. Two process-wide settings, the default
 * alpha pixel format and whether PVR images are premultiplied, feed the image and PVR paths. Every
 * successful path reports the texture's byte size to KSTextureMemory.
 */
#include "textures/KSTexture2D.h"

#include "base/KSMacros.h"
#include "core/KSConfiguration.h"
#include "core/KSDirector.h"
#include "platform/KSGLFunctions.h"
#include "platform/KSImage.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTextureMemory.h"
#include "textures/KSTexturePVR.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"

namespace kestrel {

namespace {

// Format given to images that have alpha; images without alpha pick RGB888 or RGB565 in
// initWithImage.
KSTexture2DPixelFormat s_defaultAlphaPixelFormat = kKSTexture2DPixelFormat_Default;
bool s_PVRHaveAlphaPremultiplied = false;

// Format and type pair passed to texImage2D.
struct UploadFormat {
    GLenum format;
    GLenum type;
};

// Indexed by pixel format value, so the rows follow the enum order RGBA8888 through RGB5A1. The
// compressed formats have no row, and initWithData rejects them before indexing.
const UploadFormat kUploadFormats[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// Largest texture side in pixels, taken from the configuration once it has been filled in.
int maxTextureSize()
{
    int size = KSConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (size <= 0) {
        // Capabilities not gathered yet: ask the driver directly.
        GLint value = 0;
        ksGL().getIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        size = value;
    }
    return size;
}

void put16(std::vector<uint8_t>& out, size_t index, uint16_t value)
{
    // GL reads 16-bit types in the machine's own byte order.
    reinterpret_cast<uint16_t*>(out.data())[index] = value;
}

} // namespace

KSTexture2D::~KSTexture2D()
{
    // Reports zero bytes for this texture to KSTextureMemory before the GL name is deleted.
    KSTextureMemory::hold(this, 0);
    KS_SAFE_RELEASE(m_pShaderProgram);
    if (m_uName)
        ksGLDeleteTexture(m_uName);
}

void KSTexture2D::setDefaultAlphaPixelFormat(KSTexture2DPixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

KSTexture2DPixelFormat KSTexture2D::defaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void KSTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool KSTexture2D::PVRImagesHavePremultipliedAlphaEnabled()
{
    return s_PVRHaveAlphaPremultiplied;
}

// RGB888 counts as 32 here, as stored. Uploads use 3 bytes per pixel, which is why
// unpackAlignmentFor substitutes 24.
int KSTexture2D::bitsPerPixelForFormat(KSTexture2DPixelFormat format)
{
    switch (format) {
    case kKSTexture2DPixelFormat_RGBA8888:
    case kKSTexture2DPixelFormat_RGB888:
        return 32;
    case kKSTexture2DPixelFormat_RGB565:
    case kKSTexture2DPixelFormat_AI88:
    case kKSTexture2DPixelFormat_RGBA4444:
    case kKSTexture2DPixelFormat_RGB5A1:
        return 16;
    case kKSTexture2DPixelFormat_A8:
    case kKSTexture2DPixelFormat_I8:
        return 8;
    case kKSTexture2DPixelFormat_PVRTC4:
        return 4;
    case kKSTexture2DPixelFormat_PVRTC2:
        return 2;
    }
    return -1;
}

int KSTexture2D::unpackAlignmentFor(KSTexture2DPixelFormat format, uint32_t pixelsWide)
{
    // RGB888 rows are uploaded at 3 bytes per pixel (see convertRGBA), so 24 bits replaces the 32
    // reported above.
    const int bits = format == kKSTexture2DPixelFormat_RGB888 ? 24 : bitsPerPixelForFormat(format);
    if (bits <= 0)
        return 1;
    // Widened to 64 bits so width times bits cannot overflow. Example: RGBA8888 at 10 pixels gives
    // 40 bytes and alignment 8, while RGB888 at 10 pixels gives 30 bytes, divisible by neither 8
    // nor 4, so 2.
    const uint64_t bytesPerRow = static_cast<uint64_t>(pixelsWide) * static_cast<uint64_t>(bits) / 8;
    if (bytesPerRow % 8 == 0)
        return 8;
    if (bytesPerRow % 4 == 0)
        return 4;
    if (bytesPerRow % 2 == 0)
        return 2;
    return 1;
}

bool KSTexture2D::convertRGBA(const uint8_t* rgba, size_t pixelCount, KSTexture2DPixelFormat format,
                              std::vector<uint8_t>& out)
{
    // The input is read as 4 bytes per pixel in R, G, B, A order. Each packed case keeps only the
    // top bits of each channel.
    switch (format) {
    case kKSTexture2DPixelFormat_RGB565:
        out.resize(pixelCount * 2);
        // Example: R 255, G 128, B 0 gives (31 << 11) | (32 << 5) | 0 = 0xFC00.
        for (size_t i = 0; i < pixelCount; ++i, rgba += 4)
            put16(out, i, static_cast<uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3)));
        return true;
    case kKSTexture2DPixelFormat_RGBA4444:
        out.resize(pixelCount * 2);
        for (size_t i = 0; i < pixelCount; ++i, rgba += 4)
            put16(out, i,
                  static_cast<uint16_t>(((rgba[0] >> 4) << 12) | ((rgba[1] >> 4) << 8) | ((rgba[2] >> 4) << 4) |
                                        (rgba[3] >> 4)));
        return true;
    case kKSTexture2DPixelFormat_RGB5A1:
        out.resize(pixelCount * 2);
        // Alpha keeps only its top bit, so 200 becomes 1 and 100 becomes 0.
        for (size_t i = 0; i < pixelCount; ++i, rgba += 4)
            put16(out, i,
                  static_cast<uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 3) << 6) | ((rgba[2] >> 3) << 1) |
                                        (rgba[3] >> 7)));
        return true;
    case kKSTexture2DPixelFormat_A8:
        out.resize(pixelCount);
        for (size_t i = 0; i < pixelCount; ++i, rgba += 4)
            out[i] = rgba[3];
        return true;
    case kKSTexture2DPixelFormat_RGB888:
        out.resize(pixelCount * 3);
        for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
            out[i * 3] = rgba[0];
            out[i * 3 + 1] = rgba[1];
            out[i * 3 + 2] = rgba[2];
        }
        return true;
    // RGBA8888, I8, AI88 and the compressed formats get no conversion, and out is left untouched.
    default:
        return false;
    }
}

bool KSTexture2D::initWithData(const void* data, KSTexture2DPixelFormat pixelFormat, uint32_t pixelsWide,
                               uint32_t pixelsHigh, const KSSize& contentSize)
{
    // Only the uncompressed formats can be uploaded from raw data; anything
    // else would leave a texture without an image that claims success.
    if (pixelFormat < kKSTexture2DPixelFormat_RGBA8888 || pixelFormat > kKSTexture2DPixelFormat_RGB5A1 ||
        pixelsWide == 0 || pixelsHigh == 0)
        return false;
    KSGLFunctions& gl = ksGL();
    // Set before the upload so GL reads each row at an alignment that divides its byte length.
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentFor(pixelFormat, pixelsWide));
    gl.genTextures(1, &m_uName);
    ksGLBindTexture2D(m_uName);
    // Linear filtering with edge clamping; setAliasTexParameters can later switch the filters to
    // nearest.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // pixelFormat is within 0 to 7 here, matching the table rows.
    const UploadFormat& upload = kUploadFormats[pixelFormat];
    gl.texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(pixelsWide),
                  static_cast<GLsizei>(pixelsHigh), 0, upload.format, upload.type, data);

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // Fraction of the texture the content covers: content 100 wide in a 128-pixel texture gives
    // 0.78125.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Raw data is taken as not premultiplied; initWithImage overwrites this from the image
    // afterwards.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    // Reports the texture's byte count for its format and size to KSTextureMemory.
    KSTextureMemory::hold(this, KSTextureMemory::pixelBytes(pixelFormat, pixelsWide, pixelsHigh));
    KSShaderCache* shaders = KSShaderCache::sharedShaderCache();
    // A texture made here starts with the position-texture program, or with none when the shared
    // cache could not be created.
    setShaderProgram(shaders ? shaders->programForKey(kKSShader_PositionTexture) : nullptr);
    return true;
}

bool KSTexture2D::initWithImage(KSImage* image)
{
    if (!image || !image->getData())
        return false;
    const uint32_t width = image->getWidth();
    const uint32_t height = image->getHeight();
    const int maxSize = maxTextureSize();
    // Compared as signed 64-bit values so the int limit is not converted to unsigned, where a
    // negative one would become huge.
    if (static_cast<int64_t>(width) > maxSize || static_cast<int64_t>(height) > maxSize)
        return false;

    KSTexture2DPixelFormat format = s_defaultAlphaPixelFormat;
    // Images with alpha keep the default alpha format. Others use RGB888 at 8 or more bits per
    // component and RGB565 below that.
    if (!image->hasAlpha())
        format = image->getBitsPerComponent() >= 8 ? kKSTexture2DPixelFormat_RGB888 : kKSTexture2DPixelFormat_RGB565;
    std::vector<uint8_t> converted;
    const bool didConvert =
        convertRGBA(image->getData(), static_cast<size_t>(width) * height, format, converted);
    // Without a conversion, the image's own bytes are uploaded as they are.
    const void* pixels = didConvert ? static_cast<const void*>(converted.data()) : image->getData();
    if (!initWithData(pixels, format, width, height,
                      KSSize(static_cast<float>(width), static_cast<float>(height))))
        return false;
    // Set after initWithData, which resets the flag to false.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool KSTexture2D::textAlignFor(const _ccFontDefinition& definition, uint32_t& align)
{
    // Vertical alignment gives the high nibble and horizontal the low one. Center with center
    // gives 0x33; bottom with left, or any other horizontal value, gives 0x21.
    uint32_t vertical = 0;
    switch (definition.m_vertAlignment) {
    case kKSVerticalTextAlignmentTop:
        vertical = 0x10;
        break;
    case kKSVerticalTextAlignmentCenter:
        vertical = 0x30;
        break;
    case kKSVerticalTextAlignmentBottom:
        vertical = 0x20;
        break;
    default:
        return false;
    }
    const uint32_t horizontal = definition.m_alignment == kKSTextAlignmentCenter  ? 0x3
                                : definition.m_alignment == kKSTextAlignmentRight ? 0x2
                                                                                  : 0x1;
    align = vertical | horizontal;
    return true;
}

bool KSTexture2D::initWithString(const char* text, const _ccFontDefinition& definition)
{
    uint32_t code = 0;
    if (!textAlignFor(definition, code))
        return false;
    const auto align = static_cast<ETextAlign>(code);

    const _ccFontShadow& shadow = definition.m_shadow;
    const _ccFontStroke& stroke = definition.m_stroke;
    const bool hasShadow = shadow.m_shadowEnabled;
    const bool hasStroke = stroke.m_strokeEnabled;
    auto* image = new KSImage();
    // Colours are scaled from 0-255 to 0-1, and shadow and stroke values are passed as zero when
    // that effect is off.
    const bool drawn = image->initWithString(
        text, static_cast<uint32_t>(definition.m_dimensions.width),
        static_cast<uint32_t>(definition.m_dimensions.height), align, definition.m_fontName.c_str(),
        definition.m_fontSize, definition.m_fontFillColor.r / 255.0f, definition.m_fontFillColor.g / 255.0f,
        definition.m_fontFillColor.b / 255.0f, hasShadow, hasShadow ? shadow.m_shadowOffset.width : 0.0f,
        hasShadow ? shadow.m_shadowOffset.height : 0.0f, hasShadow ? shadow.m_shadowOpacity : 0.0f,
        hasShadow ? shadow.m_shadowBlur : 0.0f, hasStroke, hasStroke ? stroke.m_strokeColor.r / 255.0f : 0.0f,
        hasStroke ? stroke.m_strokeColor.g / 255.0f : 0.0f, hasStroke ? stroke.m_strokeColor.b / 255.0f : 0.0f,
        hasStroke ? stroke.m_strokeSize : 0.0f);
    // initWithImage runs only if drawing succeeded. The image is released on both paths, and the
    // texture keeps no reference to it.
    const bool result = drawn && initWithImage(image);
    image->release();
    return result;
}

bool KSTexture2D::initWithPVRFile(const char* path)
{
    auto* pvr = new KSTexturePVR();
    const bool ok = pvr->initWithContentsOfFile(path);
    if (ok) {
        // Asks the PVR object to retain its GL name, which this texture takes over and deletes in
        // its destructor.
        pvr->setRetainName(true);
        m_uName = pvr->getName();
        // PVR content fills the whole texture, so the texture coordinate limits are 1.
        m_fMaxS = 1.0f;
        m_fMaxT = 1.0f;
        m_uPixelsWide = pvr->getWidth();
        m_uPixelsHigh = pvr->getHeight();
        m_tContentSize = KSSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
        m_bHasPremultipliedAlpha = s_PVRHaveAlphaPremultiplied;
        m_ePixelFormat = pvr->getFormat();
        // Only a file with more than one mipmap level counts as mipmapped.
        m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
        // The byte count covers every mipmap level in the file.
        KSTextureMemory::hold(this, KSTextureMemory::pixelBytes(m_ePixelFormat, m_uPixelsWide, m_uPixelsHigh,
                                                                pvr->getNumberOfMipmaps()));
        KSShaderCache* shaders = KSShaderCache::sharedShaderCache();
        setShaderProgram(shaders ? shaders->programForKey(kKSShader_PositionTexture) : nullptr);
    }
    pvr->release();
    return ok;
}

bool KSTexture2D::initWithETCFile(const char*)
{
    // Always fails and makes no GL texture.
    return false;
}

void KSTexture2D::setAliasTexParameters()
{
    ksGLBindTexture2D(m_uName);
    // Mipmapped textures keep choosing a mip level, with nearest sampling in it; others use plain
    // nearest.
    ksGL().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    ksGL().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

KSSize KSTexture2D::getContentSize()
{
    const float scale = KSDirector::sharedDirector()->getContentScaleFactor();
    // Example: 200 pixels at a scale factor of 2 is 100 points.
    return KSSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void KSTexture2D::setShaderProgram(KSGLProgram* program)
{
    // Retaining before releasing keeps a program alive when the same program is set again.
    KS_SAFE_RETAIN(program);
    KS_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

} // namespace kestrel
