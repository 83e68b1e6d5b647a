#pragma once

#include "base/KSObject.h"
#include "base/KSSize.h"
#include "platform/KSGL.h"
#include "textures/ksFontDefinition.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

class KSGLProgram;
class KSImage;

enum KSTexture2DPixelFormat : int32_t {
    kKSTexture2DPixelFormat_RGBA8888 = 0,
    kKSTexture2DPixelFormat_RGB888 = 1,
    kKSTexture2DPixelFormat_RGB565 = 2,
    kKSTexture2DPixelFormat_A8 = 3,
    kKSTexture2DPixelFormat_I8 = 4,
    kKSTexture2DPixelFormat_AI88 = 5,
    kKSTexture2DPixelFormat_RGBA4444 = 6,
    kKSTexture2DPixelFormat_RGB5A1 = 7,
    kKSTexture2DPixelFormat_PVRTC4 = 8,
    kKSTexture2DPixelFormat_PVRTC2 = 9,
    kKSTexture2DPixelFormat_Default = kKSTexture2DPixelFormat_RGBA8888,
};

// One GL ES 2-D texture: its pixel format, its size in pixels and the size of
// the content inside it. Made from raw pixels, a decoded image (converted to
// the process-wide default format), text or a PVR file. Main thread only.
class KSTexture2D : public KSObject {
public:
    KSTexture2D() = default;
    ~KSTexture2D() override;

    // False for a format that cannot be uploaded (compressed or unknown).
    bool initWithData(const void* data, KSTexture2DPixelFormat pixelFormat, uint32_t pixelsWide,
                      uint32_t pixelsHigh, const KSSize& contentSize);
    // False without an image or for one larger than the GPU allows (no GL
    // texture is made then).
    bool initWithImage(KSImage* image);
    bool initWithString(const char* text, const _ccFontDefinition& definition);
    bool initWithPVRFile(const char* path);
    // ETC files cannot be read.
    bool initWithETCFile(const char* path);

    void setAliasTexParameters();
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool hasMipmaps() const { return m_bHasMipmaps; }
    KSSize getContentSizeInPixels() const { return m_tContentSize; }

    virtual KSTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual uint32_t getPixelsWide() { return m_uPixelsWide; }
    virtual uint32_t getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual float getMaxS() { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    // In points: pixels divided by the director's content scale factor.
    virtual KSSize getContentSize();
    virtual KSGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(KSGLProgram* program);

    static void setDefaultAlphaPixelFormat(KSTexture2DPixelFormat format);
    static KSTexture2DPixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlphaEnabled();
    // Bits per pixel of a format; -1 for an unknown one.
    static int bitsPerPixelForFormat(KSTexture2DPixelFormat format);
    // The GL unpack alignment for rows of that many pixels.
    static int unpackAlignmentFor(KSTexture2DPixelFormat format, uint32_t pixelsWide);
    // The image alignment code of a font definition's two alignments; false
    // for a vertical alignment outside 0-2.
    static bool textAlignFor(const _ccFontDefinition& definition, uint32_t& align);
    // Converts RGBA pixels to the format; false when the pixels are used as
    // they are (RGBA8888 and the formats without a conversion).
    static bool convertRGBA(const uint8_t* rgba, size_t pixelCount, KSTexture2DPixelFormat format,
                            std::vector<uint8_t>& out);

private:
    KSTexture2DPixelFormat m_ePixelFormat = kKSTexture2DPixelFormat_RGBA8888;
    uint32_t m_uPixelsWide = 0;
    uint32_t m_uPixelsHigh = 0;
    GLuint m_uName = 0;
    float m_fMaxS = 0.0f;
    float m_fMaxT = 0.0f;
    KSSize m_tContentSize;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bHasMipmaps = false;
    KSGLProgram* m_pShaderProgram = nullptr;
};

} // namespace kestrel
