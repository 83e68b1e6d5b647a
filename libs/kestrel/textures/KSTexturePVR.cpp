/*
 * Parses PVR version 2 or 3 bytes into a format row, a size and a list of mipmap levels that point
 * into the buffer, then uploads those levels as one GL texture. initWithContentsOfFile reads or
 * inflates the file and calls parse, which tries version 2 and then version 3 and clears state
 * between attempts. It then calls createGLTexture, frees the buffer and forgets the level
 * pointers. Format codes from either header map to rows of kPVRFormats, and a row is accepted only
 * when the GPU configuration supports it. With an offline GL only the header is read and no pixels
 * are uploaded.
 */
#include "textures/KSTexturePVR.h"

#include "core/KSConfiguration.h"
#include "platform/KSGLFunctions.h"
#include "support/KSFileUtils.h"
#include "support/ZipUtils.h"
#include "textures/ksGLStateCache.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kestrel {

namespace {

constexpr GLenum kGLBGRA = 0x80E1;
// Fills the format and type of the compressed rows, which go through compressedTexImage2D and
// never read those fields.
constexpr GLenum kNone = static_cast<GLenum>(-1);
// Both header versions are taken to be 52 bytes, and a shorter buffer is rejected before any field
// is read.
constexpr size_t kHeaderSize = 52;
constexpr uint32_t kPVRv2Tag = 0x21525650;  // "PVR!"
constexpr uint32_t kPVRv3Version = 0x03525650;
// Used when the GPU limits are not known (no context yet).
constexpr uint32_t kFallbackMaxSide = 16384;

// Row indices into kPVRFormats; the order here must match the table's rows one for one.
enum : int {
    kRowBGRA8888,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowL8,
    kRowLA88,
    kRowPVRTC2RGB,
    kRowPVRTC2RGBA,
    kRowPVRTC4RGB,
    kRowPVRTC4RGBA,
};

const ksPVRFormatInfo kPVRFormats[] = {
    {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true, kKSTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kKSTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kKSTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kKSTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kKSTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kKSTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kKSTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kKSTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kKSTexture2DPixelFormat_AI88},
    {0x8C01, kNone, kNone, 2, true, false, kKSTexture2DPixelFormat_PVRTC2},
    {0x8C03, kNone, kNone, 2, true, true, kKSTexture2DPixelFormat_PVRTC2},
    {0x8C00, kNone, kNone, 4, true, false, kKSTexture2DPixelFormat_PVRTC4},
    {0x8C02, kNone, kNone, 4, true, true, kKSTexture2DPixelFormat_PVRTC4},
};

struct V2Type {
    uint32_t type;
    int row;
};

// Maps version 2 pixel-type codes (the low byte of the flags word) to table rows; codes not listed
// are rejected.
const V2Type kV2Types[] = {
    {0x10, kRowRGBA4444}, {0x11, kRowRGBA5551},   {0x12, kRowRGBA8888},   {0x13, kRowRGB565},
    {0x15, kRowRGB888},   {0x16, kRowL8},         {0x17, kRowLA88},       {0x18, kRowPVRTC2RGBA},
    {0x19, kRowPVRTC4RGBA}, {0x1A, kRowBGRA8888}, {0x1B, kRowA8},
};

struct V3Format {
    uint64_t format;
    int row;
};

// Maps version 3 64-bit pixel-format codes to table rows; the four small codes map to the
// compressed rows.
const V3Format kV3Formats[] = {
    {0x0808080861726762ull, kRowBGRA8888}, {0x0808080861626772ull, kRowRGBA8888},
    {0x0404040461626772ull, kRowRGBA4444}, {0x0105050561626772ull, kRowRGBA5551},
    {0x0005060500626772ull, kRowRGB565},   {0x0008080800626772ull, kRowRGB888},
    {0x0000000800000061ull, kRowA8},       {0x000000080000006Cull, kRowL8},
    {0x000008080000616Cull, kRowLA88},     {0, kRowPVRTC2RGB},
    {1, kRowPVRTC2RGBA},                   {2, kRowPVRTC4RGB},
    {3, kRowPVRTC4RGBA},
};

// Little-endian regardless of host, e.g. bytes 01 02 03 04 give 0x04030201.
uint32_t read32(const unsigned char* data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

uint64_t read64(const unsigned char* data)
{
    return static_cast<uint64_t>(read32(data)) | static_cast<uint64_t>(read32(data + 4)) << 32;
}

// Rows the GPU can take: no compressed rows without PVRTC, no BGRA without
// its extension.
const ksPVRFormatInfo* usableRow(int row)
{
    const ksPVRFormatInfo* info = &kPVRFormats[row];
    KSConfiguration* configuration = KSConfiguration::sharedConfiguration();
    if (info->compressed && !configuration->supportsPVRTC())
        return nullptr;
    if (row == kRowBGRA8888 && !configuration->supportsBGRA8888())
        return nullptr;
    return info;
}

bool sizeAllowed(uint32_t width, uint32_t height)
{
    const int configured = KSConfiguration::sharedConfiguration()->getMaxTextureSize();
    // A non-positive configured size means the limit is unknown, so the fallback applies; a width
    // or height of zero is always refused.
    const uint32_t maxSide = configured > 0 ? static_cast<uint32_t>(configured) : kFallbackMaxSide;
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

KSTexturePVR::~KSTexturePVR()
{
    // A name handed over through setRetainName belongs to the texture and must not be deleted
    // here.
    if (m_uName && !m_bRetainName)
        ksGLDeleteTexture(m_uName);
}

void KSTexturePVR::clear()
{
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    m_uNumberOfMipmaps = 0;
    m_uWidth = 0;
    m_uHeight = 0;
    m_bHasAlpha = false;
    m_pPixelFormatInfo = nullptr;
}

void KSTexturePVR::listLevels(const unsigned char* data, size_t offset, size_t end, uint32_t maxLevels,
                              bool untilDataEnds)
{
    uint64_t width = m_uWidth;
    uint64_t height = m_uHeight;
    const uint64_t bpp = m_pPixelFormatInfo->bpp;
    // Version 2 stops when the data runs out, while version 3 lists exactly maxLevels entries and
    // gives any past the end a length of 0.
    while (m_uNumberOfMipmaps < maxLevels && (!untilDataEnds || offset < end)) {
        uint64_t blockSize = 1, widthBlocks = width, heightBlocks = height;
        // PVRTC levels are counted in blocks of 8x4 pixels at 2 bpp and 4x4 at 4 bpp, with at
        // least 2x2 blocks. E.g. 256x256 at 4 bpp takes 64*64 blocks * 8 bytes = 32768 bytes, and
        // a 4x4 level still takes 2*2*8 = 32 bytes.
        if (m_pPixelFormatInfo->compressed && bpp == 2) {
            blockSize = 8 * 4;
            widthBlocks = width / 8;
            heightBlocks = height / 4;
        } else if (m_pPixelFormatInfo->compressed && bpp == 4) {
            blockSize = 4 * 4;
            widthBlocks = width / 4;
            heightBlocks = height / 4;
        }
        widthBlocks = std::max<uint64_t>(widthBlocks, 2);
        heightBlocks = std::max<uint64_t>(heightBlocks, 2);
        const uint64_t dataSize = widthBlocks * heightBlocks * (blockSize * bpp / 8);
        const uint64_t remaining = offset < end ? end - offset : 0;
        // Each length is clipped to the bytes left, so a level never points past end;
        // createGLTexture later rejects uncompressed levels that are too short.
        const uint64_t packetLength = std::min(dataSize, remaining);
        m_asMipmaps[m_uNumberOfMipmaps].address = data + offset;
        m_asMipmaps[m_uNumberOfMipmaps].len = static_cast<uint32_t>(packetLength);
        ++m_uNumberOfMipmaps;
        offset += static_cast<size_t>(packetLength);
        width = std::max<uint64_t>(width >> 1, 1);
        height = std::max<uint64_t>(height >> 1, 1);
    }
}

bool KSTexturePVR::unpackPVRv2Data(const unsigned char* data, size_t length, bool withLevels)
{
    // Version 2 is recognised by its tag at offset 44. Height is read at 4, width at 8, level
    // count minus one at 12, flags at 16, data length at 20 and alpha at 40.
    if (length < kHeaderSize || read32(data + 44) != kPVRv2Tag)
        return false;
    const uint32_t pixelType = read32(data + 16) & 0xFF;
    const ksPVRFormatInfo* info = nullptr;
    for (const V2Type& entry : kV2Types) {
        if (entry.type == pixelType) {
            info = usableRow(entry.row);
            break;
        }
    }
    const uint32_t height = read32(data + 4);
    const uint32_t width = read32(data + 8);
    if (!info || !sizeAllowed(width, height))
        return false;
    m_pPixelFormatInfo = info;
    m_eFormat = info->pixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    m_bHasAlpha = read32(data + 40) != 0;
    if (!withLevels) {
        // The header stores the number of extra levels, so 0 means one level.
        m_uNumberOfMipmaps = read32(data + 12) + 1;
        return true;
    }
    // The header's data length is trusted only as far as the file goes.
    const uint64_t dataLength = std::min<uint64_t>(read32(data + 20), length - kHeaderSize);
    listLevels(data, kHeaderSize, kHeaderSize + static_cast<size_t>(dataLength), kKSPVRMipmapMax, true);
    return true;
}

bool KSTexturePVR::unpackPVRv3Data(const unsigned char* data, size_t length, bool withLevels)
{
    // Version 3 reads the pixel format at 8, height at 24, width at 28, level count at 44 and
    // metadata length at 48; the pixels start right after the metadata.
    if (length < kHeaderSize || read32(data) != kPVRv3Version)
        return false;
    const uint64_t formatCode = read64(data + 8);
    const ksPVRFormatInfo* info = nullptr;
    bool known = false;
    for (const V3Format& entry : kV3Formats) {
        if (entry.format == formatCode) {
            info = usableRow(entry.row);
            known = true;
            break;
        }
    }
    const uint32_t height = read32(data + 24);
    const uint32_t width = read32(data + 28);
    const uint32_t mipmapCount = read32(data + 44);
    // Widened to 64 bits so a huge metadata length can't wrap before it is compared with length.
    const uint64_t dataStart = kHeaderSize + static_cast<uint64_t>(read32(data + 48));
    if (!known || !info || !sizeAllowed(width, height) || mipmapCount == 0 || mipmapCount > kKSPVRMipmapMax ||
        (withLevels && dataStart > length))
        return false;
    m_pPixelFormatInfo = info;
    m_eFormat = info->pixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    // Unlike version 2, alpha comes from the format row, not from a header flag.
    m_bHasAlpha = info->alpha;
    if (!withLevels) {
        m_uNumberOfMipmaps = mipmapCount;
        return true;
    }
    listLevels(data, static_cast<size_t>(dataStart), length, mipmapCount, false);
    return true;
}

bool KSTexturePVR::parse(const unsigned char* data, size_t length)
{
    return parse(data, length, true);
}

bool KSTexturePVR::parseHeader(const unsigned char* data, size_t length)
{
    return parse(data, length, false);
}

bool KSTexturePVR::parse(const unsigned char* data, size_t length, bool withLevels)
{
    // Every attempt starts from empty state, and a buffer that neither version accepts leaves the
    // reader empty.
    clear();
    if (!data)
        return false;
    if (unpackPVRv2Data(data, length, withLevels))
        return true;
    clear();
    if (unpackPVRv3Data(data, length, withLevels))
        return true;
    clear();
    return false;
}

bool KSTexturePVR::readHeaderOnly(const char* path, const std::string& lowerPath)
{
    unsigned char* data = nullptr;
    long length = 0;
    // For ".ksz" only the first header-sized bytes are inflated, while gzip inflates the whole
    // file. Inflated buffers come from malloc and are released with free, and plain file data is
    // released with delete[].
    if (lowerPath.find(".ksz") != std::string::npos) {
        length = ZipUtils::ksInflateKSZFilePrefix(path, kHeaderSize, &data);
    } else if (lowerPath.find(".gz") != std::string::npos) {
        length = ZipUtils::ksInflateGZipFile(path, &data);
    } else {
        size_t size = 0;
        unsigned char* file = KSFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        const bool ok = file && parseHeader(file, size);
        delete[] file;
        return ok;
    }
    const bool ok = data && length > 0 && parseHeader(data, static_cast<size_t>(length));
    std::free(data);
    return ok;
}

bool KSTexturePVR::createGLTexture()
{
    // Requires a successful parse first, because the level list and format row are only set there.
    if (m_uNumberOfMipmaps == 0 || !m_pPixelFormatInfo)
        return false;
    const ksPVRFormatInfo& info = *m_pPixelFormatInfo;
    if (info.compressed && !KSConfiguration::sharedConfiguration()->supportsPVRTC())
        return false;
    // Every uncompressed level must hold the whole image the upload reads.
    uint64_t width = m_uWidth, height = m_uHeight;
    for (uint32_t i = 0; i < m_uNumberOfMipmaps; ++i) {
        // E.g. a 64x32 RGBA4444 level must hold 64*32*16/8 = 4096 bytes and the next level 1024
        // bytes, or nothing is uploaded.
        if (!info.compressed && m_asMipmaps[i].len < width * height * info.bpp / 8)
            return false;
        width = std::max<uint64_t>(width >> 1, 1);
        height = std::max<uint64_t>(height >> 1, 1);
    }

    KSGLFunctions& gl = ksGL();
    // Dropping an earlier name keeps a repeated upload from leaking a texture.
    if (m_uName) {
        ksGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // A stale error of earlier code must not fail this upload.
    for (int i = 0; i < 16 && gl.getError() != GL_NO_ERROR; ++i) {
    }
    // Byte alignment lets rows of any width be read, e.g. a 5-pixel RGB888 row of 15 bytes.
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.genTextures(1, &m_uName);
    ksGLBindTexture2D(m_uName);
    // A mipmap filter is chosen only when more than one level exists, since one level with a
    // mipmap filter would leave the texture incomplete.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    width = m_uWidth;
    height = m_uHeight;
    for (uint32_t i = 0; i < m_uNumberOfMipmaps; ++i) {
        const ksPVRMipmap& level = m_asMipmaps[i];
        if (info.compressed)
            gl.compressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), info.internalFormat,
                                    static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                                    static_cast<GLsizei>(level.len), level.address);
        else
            gl.texImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(info.internalFormat),
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, info.format, info.type,
                          level.address);
        // The first level that GL rejects fails the whole upload.
        if (gl.getError() != GL_NO_ERROR)
            return false;
        width = std::max<uint64_t>(width >> 1, 1);
        height = std::max<uint64_t>(height >> 1, 1);
    }
    return true;
}

bool KSTexturePVR::initWithContentsOfFile(const char* path)
{
    if (!path)
        return false;
    const std::string lower = lowerCase(path);
    // Nothing will be drawn: the size is all a texture needs.
    if (ksIsOfflineGL()) {
        if (!readHeaderOnly(path, lower))
            return false;
        m_uName = 0;
        // A name is still generated so the texture has one to hold, though no pixels go to it.
        ksGL().genTextures(1, &m_uName);
        return true;
    }
    unsigned char* data = nullptr;
    long length = 0;
    // Records which allocator made the buffer so that it is released the matching way below.
    bool fromMalloc = true;
    if (lower.find(".ksz") != std::string::npos) {
        length = ZipUtils::ksInflateKSZFile(path, &data);
    } else if (lower.find(".gz") != std::string::npos) {
        length = ZipUtils::ksInflateGZipFile(path, &data);
    } else {
        size_t size = 0;
        data = KSFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        length = static_cast<long>(size);
        fromMalloc = false;
    }
    bool ok = false;
    if (data && length > 0)
        ok = parse(data, static_cast<size_t>(length)) && createGLTexture();
    if (fromMalloc)
        std::free(data);
    else
        delete[] data;
    // The levels pointed into the freed buffer.
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    return ok;
}

} // namespace kestrel
