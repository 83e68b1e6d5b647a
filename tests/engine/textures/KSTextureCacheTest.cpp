/*
 * Checks the shared texture cache. It covers loading files with the loader chosen by file name,
 * keying textures by full path, adding in-memory images with and without a key, and dropping
 * textures that nothing else holds. PNG files are written into a temporary folder that goes away
 * with the test. The expected counts of 1 and 0 assume the cache holds nothing else when each test
 * starts.
 */
#include "../image/PngWriter.h"
#include "TextureFixture.h"

#include "platform/KSImage.h"
#include "textures/KSTextureCache.h"

#include "KsTempDir.h"

#include <fstream>
#include <string>

using namespace kestrel;

namespace {

// Two RGBA pixels in one row, opaque red then blue at alpha 128, so the file has real
// transparency.
void writePng(const std::string& path)
{
    PngPicture picture;
    picture.width = 2;
    picture.height = 1;
    picture.rows = {255, 0, 0, 255, 0, 0, 255, 128};
    const std::vector<uint8_t> bytes = makePng(picture);
    // The temporary stream is flushed and closed at the end of the statement, before any test
    // reads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

using TextureCache = TextureFixture;

TEST_F(TextureCache, ChoosesTheLoaderByNameAndCachesByFullPath)
{
    KsTempDir folder;
    // The same PNG bytes under a ".pkm" name show that the extension, not the content, picks the
    // loader.
    writePng(folder.file("Upper.PNG"));
    writePng(folder.file("a.pkm"));
    KSTextureCache* cache = KSTextureCache::sharedTextureCache();

    KSTexture2D* upper = cache->addImage(folder.file("Upper.PNG").c_str());
    ASSERT_NE(upper, nullptr);
    // The caller gets no reference of its own; the texture stays alive only while it is cached.
    EXPECT_EQ(upper->retainCount(), 1u) << "held by the cache alone";
    // A texture loaded from PNG reports premultiplied alpha.
    EXPECT_TRUE(upper->hasPremultipliedAlpha());
    // A second request for the same full path returns the cached object instead of loading again.
    EXPECT_EQ(cache->addImage(folder.file("Upper.PNG").c_str()), upper);
    EXPECT_EQ(cache->addImage(folder.file("a.pkm").c_str()), nullptr) << "ETC files are refused";
    EXPECT_EQ(cache->addImage(folder.file("missing.png").c_str()), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);

    // The cache held the only reference, so the test does not touch `upper` after removing it.
    cache->removeTextureForKey(folder.file("Upper.PNG").c_str());
    EXPECT_EQ(cache->textureForKey(folder.file("Upper.PNG").c_str()), nullptr);
}

TEST_F(TextureCache, InMemoryImagesWithAndWithoutKey)
{
    // A 2 × 2 RGBA image of opaque white, 16 bytes.
    const uint8_t white[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Made with new, so the test owns one reference and releases it at the end.
    KSImage* image = new KSImage();
    ASSERT_TRUE(image->initWithImageData(white, sizeof(white), kFmtRawData, 2, 2, 8));
    KSTextureCache* cache = KSTextureCache::sharedTextureCache();
    KSTexture2D* keyed = cache->addUIImage(image, "ks_2x2_white_image");
    ASSERT_NE(keyed, nullptr);
    // The same key returns the cached texture instead of converting the image again.
    EXPECT_EQ(cache->addUIImage(image, "ks_2x2_white_image"), keyed);
    EXPECT_EQ(cache->textureForKey("ks_2x2_white_image"), keyed);

    // With no key nothing is cached: each call builds a new texture, the count stays at the one
    // keyed entry, and the test releases both textures itself.
    KSTexture2D* first = cache->addUIImage(image, nullptr);
    KSTexture2D* second = cache->addUIImage(image, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(cache->count(), 1u);
    first->release();
    second->release();
    image->release();
}

TEST_F(TextureCache, RemovingUnusedTexturesKeepsThoseInUse)
{
    KsTempDir folder;
    writePng(folder.file("used.png"));
    writePng(folder.file("unused.png"));
    KSTextureCache* cache = KSTextureCache::sharedTextureCache();
    KSTexture2D* used = cache->addImage(folder.file("used.png").c_str());
    ASSERT_NE(cache->addImage(folder.file("unused.png").c_str()), nullptr);
    // The extra reference lifts the count above the cache's own, which is what marks a texture as
    // in use here.
    used->retain();  // as a sprite would

    // Only textures whose sole holder is the cache are dropped, so unused.png goes and used.png
    // stays.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey(folder.file("used.png").c_str()), used);
    EXPECT_EQ(cache->textureForKey(folder.file("unused.png").c_str()), nullptr);
    EXPECT_EQ(cache->count(), 1u);

    // Removing by pointer also takes the texture out of the cache; the test then gives back its
    // extra reference.
    cache->removeTexture(used);
    EXPECT_EQ(cache->count(), 0u);
    used->release();
}

} // namespace
