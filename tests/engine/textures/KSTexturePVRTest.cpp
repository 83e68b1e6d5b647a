/*
 * Drives the PVR reader and the cache's PVR loading with files built in memory by PvrWriter.h. The
 * tests cover each uncompressed pixel format in both header versions, mipmap levels counted from
 * the data and clipped to it, and malformed headers that must yield no texture. They also cover an
 * enciphered compressed file that is loaded once through the cache, and the offline GL mode, which
 * takes the size and format from the header alone. The fixture resets the premultiplied-alpha
 * flag, offline GL is switched back inside its own test, and the cipher key stays as last set.
 */
#include "GLCallCounter.h"
#include "PvrWriter.h"
#include "TextureFixture.h"

#include "core/KSConfiguration.h"
#include "platform/KSGLFunctions.h"
#include "support/KSSettings.h"
#include "support/ZipUtils.h"
#include "textures/KSTextureCache.h"
#include "textures/KSTexturePVR.h"

#include "KsTempDir.h"

#include <fstream>
#include <string>

using namespace kestrel;

namespace {

// Writes the bytes as given; the stream closes when `out` leaves scope, before anything reads the
// file.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One uncompressed format in both header versions: the version-2 type code, the version-3 64-bit
// format, the bits per pixel used to size the data, and the texture format the loader must report.
struct FormatCase {
    const char* name;
    uint32_t v2Type;
    uint64_t v3Format;
    uint32_t bitsPerPixel;
    KSTexture2DPixelFormat format;
};

// Both 32-bit byte orders are expected to load as the RGBA8888 texture format.
const FormatCase kFormats[] = {
    {"RGBA8888", 0x12, 0x0808080861626772ull, 32, kKSTexture2DPixelFormat_RGBA8888},
    {"BGRA8888", 0x1A, 0x0808080861726762ull, 32, kKSTexture2DPixelFormat_RGBA8888},
    {"RGBA4444", 0x10, 0x0404040461626772ull, 16, kKSTexture2DPixelFormat_RGBA4444},
    {"RGBA5551", 0x11, 0x0105050561626772ull, 16, kKSTexture2DPixelFormat_RGB5A1},
    {"RGB565", 0x13, 0x0005060500626772ull, 16, kKSTexture2DPixelFormat_RGB565},
    {"RGB888", 0x15, 0x0008080800626772ull, 24, kKSTexture2DPixelFormat_RGB888},
    {"A8", 0x1B, 0x0000000800000061ull, 8, kKSTexture2DPixelFormat_A8},
    {"L8", 0x16, 0x000000080000006Cull, 8, kKSTexture2DPixelFormat_I8},
    {"LA88", 0x17, 0x000008080000616Cull, 16, kKSTexture2DPixelFormat_AI88},
};

using TexturePVR = TextureFixture;

TEST_F(TexturePVR, EveryUncompressedFormatLoadsInBothVersions)
{
    KsTempDir folder;
    // BGRA support depends on the driver, so the expected result for that format is decided at run
    // time.
    const bool bgra = KSConfiguration::sharedConfiguration()->supportsBGRA8888();
    for (const FormatCase& c : kFormats) {
        // 6 × 4 texels, neither side a power of two; at 32 bits that is 96 bytes, at 8 bits 24.
        const std::vector<uint8_t> pixels(6 * 4 * c.bitsPerPixel / 8, 0x5A);
        const std::string v2 = folder.file(std::string(c.name) + "-v2.pvr");
        const std::string v3 = folder.file(std::string(c.name) + "-v3.pvr");
        writeFile(v2, makePvrV2(c.v2Type, 6, 4, pixels));
        // The version-3 file carries 8 bytes of metadata before the pixels, which the reader must
        // skip by the stated length.
        writeFile(v3, makePvrV3(c.v3Format, 6, 4, 1, pixels, 8));
        for (const std::string& path : {v2, v3}) {
            KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addImage(path.c_str());
            // Without BGRA support the loader refuses the file instead of uploading it as another
            // format.
            if (std::string(c.name) == "BGRA8888" && !bgra) {
                EXPECT_EQ(texture, nullptr) << path;
                continue;
            }
            ASSERT_NE(texture, nullptr) << path;
            EXPECT_EQ(texture->getPixelsWide(), 6u) << path;
            EXPECT_EQ(texture->getPixelsHigh(), 4u) << path;
            EXPECT_EQ(texture->getPixelFormat(), c.format) << path;
            EXPECT_FALSE(texture->hasMipmaps());
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    }
}

TEST_F(TexturePVR, LevelsAreCountedFromTheDataAndClippedToIt)
{
    // 10922 bytes is exactly seven RGBA4444 levels of a 64 × 64 image at 2 bytes per texel: 8192 +
    // 2048 + 512 + 128 + 32 + 8 + 2.
    const std::vector<uint8_t> full = makePvrV2(0x10, 64, 64, std::vector<uint8_t>(10922, 1));
    KSTexturePVR reader;
    ASSERT_TRUE(reader.parse(full.data(), full.size()));
    const uint32_t expected[] = {8192, 2048, 512, 128, 32, 8, 2};
    // The writer puts 0 in the header word after the width, yet seven levels are found from the
    // data length alone.
    ASSERT_EQ(reader.getNumberOfMipmaps(), 7u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(reader.getMipmap(i).len, expected[i]) << i;

    // 8190 bytes is two short of the first level's 8192, so only one level is found, with its
    // length clipped to the bytes present.
    const std::vector<uint8_t> shortData = makePvrV2(0x10, 64, 64, std::vector<uint8_t>(8190, 1));
    ASSERT_TRUE(reader.parse(shortData.data(), shortData.size()));
    ASSERT_EQ(reader.getNumberOfMipmaps(), 1u);
    EXPECT_EQ(reader.getMipmap(0).len, 8190u);

    // A level shorter than its image is not uploaded: nothing is cached.
    KsTempDir folder;
    const std::string path = folder.file("short.pvr");
    writeFile(path, shortData);
    // The counter starts here, so it measures only the load below.
    GLCallCounter calls;
    EXPECT_EQ(KSTextureCache::sharedTextureCache()->addImage(path.c_str()), nullptr);
    EXPECT_EQ(calls["texImage2D"], 0);
    EXPECT_EQ(KSTextureCache::sharedTextureCache()->count(), 0u);

    const std::string mipmapped = folder.file("mipmapped.pvr");
    writeFile(mipmapped, full);
    // With all seven levels present, the texture reports mipmaps.
    KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addImage(mipmapped.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
}

// A named malformed file for the table-driven test below; the name is also used as the file name
// and as the failure message.
struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

TEST_F(TexturePVR, HostileHeadersGiveNoTexture)
{
    // 4 × 4 texels at 32 bits is 64 bytes, exactly one level.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 7);
    std::vector<uint8_t> truncatedHeader = makePvrV2(0x12, 4, 4, pixels);
    // The version-2 header is 13 words, 52 bytes, so cutting the file to 51 leaves the header one
    // byte short.
    truncatedHeader.resize(51);
    // Each case breaks one thing: a data or metadata length far beyond the bytes present, a zero
    // or very large dimension, a type or format the reader does not know or cannot use, a short
    // header, 0 or 17 levels, or 3 levels when the 64 bytes hold only the first.
    const HostileCase cases[] = {
        {"v2_claims_a_gigabyte", makePvrV2(0x12, 4, 4, std::vector<uint8_t>(20, 7), 0xFF, 1u << 30)},
        {"v2_width_zero", makePvrV2(0x12, 0, 4, pixels)},
        {"v2_too_wide", makePvrV2(0x12, 1u << 20, 1, pixels)},
        {"v2_unknown_type", makePvrV2(0x14, 4, 4, pixels)},
        {"v2_pvrtc_without_support", makePvrV2(0x19, 4, 4, pixels)},
        {"v2_truncated_header", truncatedHeader},
        {"v3_metadata_past_end", makePvrV3(0x0808080861626772ull, 4, 4, 1, pixels, 0, 1u << 30)},
        {"v3_seventeen_levels", makePvrV3(0x0808080861626772ull, 4, 4, 17, pixels)},
        {"v3_no_levels", makePvrV3(0x0808080861626772ull, 4, 4, 0, pixels)},
        {"v3_more_levels_than_data", makePvrV3(0x0808080861626772ull, 4, 4, 3, pixels)},
        {"v3_unknown_format", makePvrV3(0x0707070761626772ull, 4, 4, 1, pixels)},
        {"v3_height_zero", makePvrV3(0x0808080861626772ull, 4, 0, 1, pixels)},
    };
    KsTempDir folder;
    for (const HostileCase& c : cases) {
        const std::string path = folder.file(std::string(c.name) + ".pvr");
        writeFile(path, c.bytes);
        EXPECT_EQ(KSTextureCache::sharedTextureCache()->addImage(path.c_str()), nullptr) << c.name;
    }
    // No failed load leaves anything behind in the cache.
    EXPECT_EQ(KSTextureCache::sharedTextureCache()->count(), 0u);
}

TEST_F(TexturePVR, EncipheredKszLoadsOnceThroughTheCacheAndIsShared)
{
    KSSettings settings;
    // Reads four key words from settings text; the same key is then in force both for packing and
    // for loading.
    ASSERT_TRUE(settings.loadText(R"({"textureKey": ["0x12345678", "0x9abcdef0", "0x0fedcba9", "0x87654321"]})"));
    ASSERT_TRUE(ZipUtils::ksSetPvrEncryptionKeyFromSettings(settings));
    const std::vector<uint8_t> pvr = makePvrV2(0x10, 8, 8, std::vector<uint8_t>(8 * 8 * 2, 0xF0));
    std::vector<unsigned char> packed;
    // Packs the 128-byte 8 × 8 RGBA4444 image with the flag set to true; the wrong-key case below
    // shows that the packed result depends on the key.
    ASSERT_TRUE(ZipUtils::ksDeflateKSZ(pvr.data(), pvr.size(), true, packed));
    ASSERT_EQ(std::string(packed.begin(), packed.begin() + 4), "KSZp");

    KsTempDir folder;
    const std::string path = folder.file("Common01-hd.pvr.ksz");
    writeFile(path, packed);
    // Makes PVR textures report premultiplied alpha; the fixture sets this back to false.
    KSTexture2D::PVRImagesHavePremultipliedAlpha(true);
    GLCallCounter calls;
    KSTextureCache* cache = KSTextureCache::sharedTextureCache();
    KSTexture2D* first = cache->addImage(path.c_str());
    KSTexture2D* second = cache->addImage(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Only one genTextures call is made for two addImage calls, because the second is answered
    // from the cache by path.
    EXPECT_EQ(calls["genTextures"], 1);
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(first->getPixelFormat(), kKSTexture2DPixelFormat_RGBA4444);
    EXPECT_TRUE(first->hasPremultipliedAlpha());
    EXPECT_EQ(cache->textureForKey(path.c_str()), first);

    // The wrong key deciphers to garbage, which is refused.
    ZipUtils::ksSetPvrEncryptionKey(1, 2, 3, 4);
    // A new key affects only later loads, and the file gets a new name because the cached path
    // above would be returned without reading anything.
    const std::string other = folder.file("Other-hd.pvr.ksz");
    writeFile(other, packed);
    EXPECT_EQ(cache->addImage(other.c_str()), nullptr);
}

TEST_F(TexturePVR, OfflineGLReadsTheSizeFromTheHeaderAlone)
{
    // Sets a known key before packing, because the key is global and an earlier test may have
    // changed it.
    ZipUtils::ksSetPvrEncryptionKey(1, 2, 3, 4);
    // Noise does not compress: the stream cut short still holds the header.
    std::vector<uint8_t> pixels(256 * 128 * 2);
    // A linear congruential step whose top byte fills each of the 256 × 128 × 2 = 65 536 bytes.
    uint32_t state = 7;
    for (uint8_t& byte : pixels)
        byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    const std::vector<uint8_t> pvr = makePvrV2(0x10, 256, 128, pixels);
    const std::vector<uint8_t> unknownType = makePvrV2(0x14, 4, 4, std::vector<uint8_t>(32, 1));
    std::vector<unsigned char> packed, hostile;
    ASSERT_TRUE(ZipUtils::ksDeflateKSZ(pvr.data(), pvr.size(), true, packed));
    // Keeping only the first half drops most of the pixels, but because the data barely compresses
    // it still holds the header.
    packed.resize(packed.size() / 2);
    // A small file with a type code the reader does not know, packed the same way.
    ASSERT_TRUE(ZipUtils::ksDeflateKSZ(unknownType.data(), unknownType.size(), true, hostile));
    KsTempDir folder;
    const std::string cut = folder.file("cut-hd.pvr.ksz");
    const std::string unknown = folder.file("unknown-hd.pvr.ksz");
    writeFile(cut, packed);
    writeFile(unknown, hostile);

    KSTextureCache* cache = KSTextureCache::sharedTextureCache();
    EXPECT_EQ(cache->addImage(cut.c_str()), nullptr) << "online, the whole stream is needed";
    // In offline GL mode the loader builds a texture from the header's size and format without
    // needing the pixel data.
    ksUseOfflineGL();
    KSTexture2D* texture = cache->addImage(cut.c_str());
    // Even offline, an unknown pixel type is refused.
    EXPECT_EQ(cache->addImage(unknown.c_str()), nullptr);
    // Switched back before any ASSERT, because a failing assertion returns from the test and would
    // leave offline mode on for later tests.
    ksUseOfflineGL(false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 256u);
    EXPECT_EQ(texture->getPixelsHigh(), 128u);
    EXPECT_EQ(texture->getPixelFormat(), kKSTexture2DPixelFormat_RGBA4444);
    EXPECT_FALSE(ksIsOfflineGL());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
