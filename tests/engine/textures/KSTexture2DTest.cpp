/*
 * Tests KSTexture2D and KSTextureMemory. Pure table tests cover pixel-format conversion, unpack
 * alignment, text alignment codes and byte counts. Tests on the TextureFixture create real GL
 * textures from raw images, pixel data and text, check what a texture reports about itself, and
 * check that refused inputs create no texture. KSTextureMemory::liveBytes is checked to follow
 * each texture's current pixels and return to its starting value once the textures are gone. Raw
 * images come from rawImage and are released by the tests with release().
 */
#include "GLCallCounter.h"
#include "TextureFixture.h"

#include "core/KSConfiguration.h"
#include "platform/KSImage.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureMemory.h"

#include <vector>

using namespace kestrel;

namespace {

struct ConversionCase {
    KSTexture2DPixelFormat format;
    std::vector<uint8_t> expected;
};

TEST(TextureConversion, PixelFormatTable)
{
    const uint8_t pixel[4] = {0xFF, 0x80, 0x10, 0xFF};
    // Writes the value in host byte order, matching how a 16-bit pixel lies in memory.
    auto native16 = [](uint16_t value) {
        std::vector<uint8_t> bytes(2);
        *reinterpret_cast<uint16_t*>(bytes.data()) = value;
        return bytes;
    };
    // From R=FF, G=80, B=10, A=FF: 4444 keeps the top nibbles F, 8, 1, F to give 0xF81F; 5551
    // packs 31, 16, 2 and alpha 1 to give 0xFC05; 565 packs 31, 32 and 2 to give 0xFC02.
    const ConversionCase cases[] = {
        {kKSTexture2DPixelFormat_RGBA4444, native16(0xF81F)},
        {kKSTexture2DPixelFormat_RGB5A1, native16(0xFC05)},
        {kKSTexture2DPixelFormat_RGB565, native16(0xFC02)},
        {kKSTexture2DPixelFormat_A8, {0xFF}},
        {kKSTexture2DPixelFormat_RGB888, {0xFF, 0x80, 0x10}},
    };
    for (const ConversionCase& c : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(KSTexture2D::convertRGBA(pixel, 1, c.format, out)) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
    std::vector<uint8_t> untouched;
    // RGBA8888 needs no conversion, so the call returns false and leaves the output empty.
    EXPECT_FALSE(KSTexture2D::convertRGBA(pixel, 1, kKSTexture2DPixelFormat_RGBA8888, untouched));
    EXPECT_TRUE(untouched.empty());
}

TEST(TextureConversion, UnpackAlignmentTable)
{
    // The alignment is the largest of 8, 4, 2 and 1 that divides a row's bytes: 2×4=8 gives 8,
    // 3×4=12 gives 4, 3×3=9 gives 1, and 1×2=2 gives 2.
    EXPECT_EQ(KSTexture2D::unpackAlignmentFor(kKSTexture2DPixelFormat_RGBA8888, 2), 8);
    EXPECT_EQ(KSTexture2D::unpackAlignmentFor(kKSTexture2DPixelFormat_RGBA8888, 3), 4);
    EXPECT_EQ(KSTexture2D::unpackAlignmentFor(kKSTexture2DPixelFormat_RGB888, 3), 1);
    EXPECT_EQ(KSTexture2D::unpackAlignmentFor(kKSTexture2DPixelFormat_RGB565, 1), 2);
    EXPECT_EQ(KSTexture2D::bitsPerPixelForFormat(static_cast<KSTexture2DPixelFormat>(12)), -1);
}

TEST(TextureText, AlignmentCodesForTheImage)
{
    const struct {
        int vertical, horizontal;
        uint32_t code;
    } cases[] = {{0, 0, 0x11}, {0, 1, 0x13}, {0, 2, 0x12}, {1, 0, 0x31}, {1, 1, 0x33},
                 {1, 2, 0x32}, {2, 0, 0x21}, {2, 1, 0x23}, {2, 2, 0x22}};
    // The high nibble comes from the vertical value (0→1, 1→3, 2→2) and the low nibble from the
    // horizontal value by the same map, so {1, 2} gives 0x32.
    for (const auto& c : cases) {
        _ccFontDefinition definition;
        definition.m_vertAlignment = c.vertical;
        definition.m_alignment = c.horizontal;
        uint32_t code = 0;
        ASSERT_TRUE(KSTexture2D::textAlignFor(definition, code));
        EXPECT_EQ(code, c.code) << c.vertical << "," << c.horizontal;
    }
    _ccFontDefinition invalid;
    invalid.m_vertAlignment = 3;
    uint32_t code = 0;
    // A vertical value outside 0 to 2 makes the call fail.
    EXPECT_FALSE(KSTexture2D::textAlignFor(invalid, code));
}

using Texture2D = TextureFixture;

// Returns a width×height RGBA image with every byte set to value; the caller releases it. The
// width is widened before multiplying so large sizes do not overflow 32 bits.
KSImage* rawImage(uint32_t width, uint32_t height, uint8_t value = 0xFF)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, value);
    auto* image = new KSImage();
    image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kFmtRawData, width, height, 8);
    return image;
}

TEST_F(Texture2D, ImagesBecomeTexturesInTheDefaultFormat)
{
    KSImage* image = rawImage(3, 2, 0x80);
    // The default format is set before init, so the texture takes RGBA4444 even though the image
    // is RGBA.
    KSTexture2D::setDefaultAlphaPixelFormat(kKSTexture2DPixelFormat_RGBA4444);
    KSTexture2D texture;
    ASSERT_TRUE(texture.initWithImage(image));
    EXPECT_NE(texture.getName(), 0u);
    EXPECT_EQ(texture.getPixelFormat(), kKSTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(texture.getPixelsWide(), 3u);
    EXPECT_EQ(texture.getPixelsHigh(), 2u);
    // maxS 1.0 shows the width of 3 is used as it is, not padded.
    EXPECT_EQ(texture.getMaxS(), 1.0f);
    EXPECT_FALSE(texture.hasPremultipliedAlpha()) << "raw pixels are not premultiplied";
    EXPECT_NE(texture.getShaderProgram(), nullptr);
    director->setContentScaleFactor(2.0f);
    // The content size is pixels divided by the scale factor: 3 / 2 = 1.5.
    EXPECT_EQ(texture.getContentSize().width, 1.5f);
    director->setContentScaleFactor(1.0f);
    image->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Texture2D, RefusesWhatCannotBeUploadedWithoutMakingATexture)
{
    const int maxSize = KSConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(maxSize, 0);
    KSImage* tooWide = rawImage(static_cast<uint32_t>(maxSize) + 1, 1);
    KSImage* widest = rawImage(static_cast<uint32_t>(maxSize), 1);
    const uint8_t pixels[16] = {};
    // The counter starts before the refusals, so no refused call may generate a texture name.
    GLCallCounter calls;
    KSTexture2D refused, compressed, fits;
    EXPECT_FALSE(refused.initWithImage(tooWide));
    EXPECT_FALSE(refused.initWithImage(nullptr));
    EXPECT_FALSE(compressed.initWithData(pixels, kKSTexture2DPixelFormat_PVRTC4, 2, 2, KSSize(2, 2)));
    EXPECT_FALSE(compressed.initWithETCFile("any.pkm"));
    EXPECT_EQ(calls["genTextures"], 0);
    EXPECT_EQ(refused.getName(), 0u);
    // The exact maximum width passes, so the limit is inclusive.
    EXPECT_TRUE(fits.initWithImage(widest)) << "exactly the maximum is accepted";
    tooWide->release();
    widest->release();
}

TEST(TextureConversion, PixelBytesTable)
{
    // Width × height × bytes per pixel: 6 pixels give 24, 18, 12 and 6 bytes.
    EXPECT_EQ(KSTextureMemory::pixelBytes(kKSTexture2DPixelFormat_RGBA8888, 3, 2), 24u);
    EXPECT_EQ(KSTextureMemory::pixelBytes(kKSTexture2DPixelFormat_RGB888, 3, 2), 18u);
    EXPECT_EQ(KSTextureMemory::pixelBytes(kKSTexture2DPixelFormat_RGB565, 3, 2), 12u);
    EXPECT_EQ(KSTextureMemory::pixelBytes(kKSTexture2DPixelFormat_A8, 3, 2), 6u);
    // 8x8, 4x4, 2x2 and 1x1 at 4 bits, each level rounded up to a byte.
    EXPECT_EQ(KSTextureMemory::pixelBytes(kKSTexture2DPixelFormat_PVRTC4, 8, 8, 4), 32u + 8 + 2 + 1);
    // 4096 × 4096 × 4 is 67108864, which is 64 MiB.
    EXPECT_EQ(KSTextureMemory::pixelBytes(kKSTexture2DPixelFormat_RGBA8888, 4096, 4096), 64u << 20);
    EXPECT_EQ(KSTextureMemory::pixelBytes(static_cast<KSTexture2DPixelFormat>(12), 4, 4), 0u);
}

TEST_F(Texture2D, LiveBytesFollowTheTexturesAlive)
{
    const uint64_t before = KSTextureMemory::liveBytes();
    const uint8_t pixels[64] = {};
    {
        KSTexture2D rgba, a8;
        ASSERT_TRUE(rgba.initWithData(pixels, kKSTexture2DPixelFormat_RGBA8888, 4, 2, KSSize(4, 2)));
        ASSERT_TRUE(a8.initWithData(pixels, kKSTexture2DPixelFormat_A8, 4, 2, KSSize(4, 2)));
        // RGBA at 4×2 holds 32 bytes and A8 at 4×2 holds 8.
        EXPECT_EQ(KSTextureMemory::liveBytes(), before + 32 + 8);
        ASSERT_TRUE(rgba.initWithData(pixels, kKSTexture2DPixelFormat_RGBA8888, 2, 2, KSSize(2, 2)));
        // Making the RGBA texture again at 2×2 replaces its 32 bytes with 16 rather than adding to
        // them.
        EXPECT_EQ(KSTextureMemory::liveBytes(), before + 16 + 8) << "a texture made again holds only its new pixels";
        KSTexture2D refused;
        // A refused init adds no bytes.
        EXPECT_FALSE(refused.initWithData(pixels, kKSTexture2DPixelFormat_PVRTC4, 4, 4, KSSize(4, 4)));
        EXPECT_EQ(KSTextureMemory::liveBytes(), before + 16 + 8);
    }
    // Leaving the block destroys all three textures, and the count returns to where it started.
    EXPECT_EQ(KSTextureMemory::liveBytes(), before);
}

TEST_F(Texture2D, TextBecomesATexture)
{
    _ccFontDefinition definition;
    definition.m_fontName = "Arial";
    definition.m_fontSize = 24;
    definition.m_alignment = kKSTextAlignmentRight;
    definition.m_vertAlignment = kKSVerticalTextAlignmentCenter;
    definition.m_dimensions = KSSize(200, 60);
    KSTexture2D texture;
    // Non-ASCII text drawn into given dimensions gives a texture of exactly those pixel sizes.
    ASSERT_TRUE(texture.initWithString("塔防", definition));
    EXPECT_EQ(texture.getPixelsWide(), 200u);
    EXPECT_EQ(texture.getPixelsHigh(), 60u);
    // Text textures report premultiplied alpha, unlike textures from raw images.
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    // The same out-of-range vertical value that textAlignFor refuses also makes initWithString
    // fail.
    definition.m_vertAlignment = 3;
    KSTexture2D refused;
    EXPECT_FALSE(refused.initWithString("塔防", definition));
}

} // namespace
