#pragma once

#include "base/KSObject.h"

#include <cstddef>
#include <cstdint>

namespace kestrel {

// Format hints; the decoder itself only tells raw pixels from encoded files.
enum EImageFormat : int32_t {
    kFmtJpg = 0,
    kFmtPng = 1,
    kFmtTiff = 2,
    kFmtWebp = 3,
    kFmtRawData = 4,
    kFmtUnKnown = 5,
};

// Low four bits: horizontal (1 left, 2 right, 3 centre); next four bits:
// vertical (1 top, 2 bottom, 3 centre).
enum ETextAlign : uint32_t {
    kAlignCenter = 0x33,
    kAlignTop = 0x13,
    kAlignTopRight = 0x12,
    kAlignRight = 0x32,
    kAlignBottomRight = 0x22,
    kAlignBottom = 0x23,
    kAlignBottomLeft = 0x21,
    kAlignLeft = 0x31,
    kAlignTopLeft = 0x11,
};

// An 8-bit RGBA picture, rows from the top down: decoded from an image file
// or bytes, copied from raw pixels, or drawn from text. Pictures with alpha
// hold premultiplied colour. A failed initialisation leaves the image as it was.
class KSImage : public KSObject {
public:
    // Sides must fit the 16-bit size fields; larger pictures are refused
    // before anything is allocated.
    static constexpr uint32_t kMaxSide = 65535;

    KSImage() = default;
    ~KSImage() override;

    // Reads the file resolved through the file utilities and decodes it.
    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    // Raw data needs width x height x 4 bytes; other formats are decoded.
    bool initWithImageData(const void* data, long length, EImageFormat format = kFmtUnKnown, uint32_t width = 0,
                           uint32_t height = 0, int32_t bitsPerComponent = 8);
    // Draws text into a fresh premultiplied bitmap; width or height 0 means
    // the canvas fits the text. The shadow opacity is not used (the shadow is
    // black at a third of full alpha); the blur softens its edge.
    bool initWithString(const char* text, uint32_t width = 0, uint32_t height = 0, ETextAlign align = kAlignCenter,
                        const char* fontName = nullptr, int32_t fontSize = 0, float red = 1.0f, float green = 1.0f,
                        float blue = 1.0f, bool shadow = false, float shadowOffsetX = 0.0f,
                        float shadowOffsetY = 0.0f, float shadowOpacity = 0.0f, float shadowBlur = 0.0f,
                        bool stroke = false, float strokeRed = 1.0f, float strokeGreen = 1.0f,
                        float strokeBlue = 1.0f, float strokeSize = 1.0f);
    // PNG when the path contains ".png", JPEG (quality 100) otherwise. The
    // file is replaced only by a complete write; false on any failure.
    bool saveToFile(const char* path, bool toRGB = true);

    virtual uint16_t getWidth() { return m_nWidth; }
    virtual uint16_t getHeight() { return m_nHeight; }
    virtual int32_t getBitsPerComponent() { return m_nBitsPerComponent; }

    unsigned char* getData() const { return m_pData; }
    size_t getDataLength() const { return static_cast<size_t>(m_nWidth) * m_nHeight * 4; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }

private:
    void adopt(unsigned char* pixels, uint32_t width, uint32_t height, bool premultiplied);

    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    int32_t m_nBitsPerComponent = 0;
    unsigned char* m_pData = nullptr;
    bool m_bHasAlpha = false;
    bool m_bPreMulti = false;
};

} // namespace kestrel
