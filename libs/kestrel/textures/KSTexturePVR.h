#pragma once

#include "base/KSObject.h"
#include "platform/KSGL.h"
#include "textures/KSTexture2D.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrel {

// One row of the PVR upload table.
struct ksPVRFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    KSTexture2DPixelFormat pixelFormat;
};

struct ksPVRMipmap {
    const unsigned char* address;
    uint32_t len;
};

constexpr uint32_t kKSPVRMipmapMax = 16;

// Reads one PVR file (versions 2 and 3; plain, ".ksz" or gzip) and uploads
// its levels as a GL texture. Header fields are checked against the file:
// sizes must be within the GPU's limit, levels inside the data, at most 16
// of them, and an uncompressed level must hold the whole image it uploads.
class KSTexturePVR : public KSObject {
public:
    KSTexturePVR() = default;
    ~KSTexturePVR() override;

    bool initWithContentsOfFile(const char* path);
    // Lists the levels of PVR bytes without any GL call; the levels point
    // into data, which must outlive their use.
    bool parse(const unsigned char* data, size_t length);
    // Reads the size and format from the header alone (no levels, no GL);
    // what an offline GL needs.
    bool parseHeader(const unsigned char* data, size_t length);

    GLuint getName() const { return m_uName; }
    uint32_t getWidth() const { return m_uWidth; }
    uint32_t getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    uint32_t getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    const ksPVRMipmap& getMipmap(uint32_t index) const { return m_asMipmaps[index]; }
    KSTexture2DPixelFormat getFormat() const { return m_eFormat; }
    // The texture took over the name: it survives this reader.
    void setRetainName(bool retain) { m_bRetainName = retain; }

private:
    bool unpackPVRv2Data(const unsigned char* data, size_t length, bool withLevels);
    bool unpackPVRv3Data(const unsigned char* data, size_t length, bool withLevels);
    bool parse(const unsigned char* data, size_t length, bool withLevels);
    bool readHeaderOnly(const char* path, const std::string& lowerPath);
    // Fills the levels from data[offset..] for the current format row.
    void listLevels(const unsigned char* data, size_t offset, size_t end, uint32_t maxLevels, bool untilDataEnds);
    bool createGLTexture();
    void clear();

    ksPVRMipmap m_asMipmaps[kKSPVRMipmapMax] = {};
    uint32_t m_uNumberOfMipmaps = 0;
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    GLuint m_uName = 0;
    bool m_bHasAlpha = false;
    bool m_bRetainName = false;
    KSTexture2DPixelFormat m_eFormat = kKSTexture2DPixelFormat_RGBA8888;
    const ksPVRFormatInfo* m_pPixelFormatInfo = nullptr;
};

} // namespace kestrel
