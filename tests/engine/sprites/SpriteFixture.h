/*
 * Shared fixture for sprite tests. It provides a headless GL director in 2D projection, with the
 * writable and resource folders pointed at two fresh temporary folders. Helpers turn an RGBA
 * Picture into a cached texture or a PNG file, write text files, render a scene and cut
 * GL-coordinate blocks out of the rendered frame. TearDown purges the sprite frame and animation
 * caches and pops the pool manager before the base fixture's TearDown. After that it purges
 * textures and file utilities and resets the folders, so no cached object carries over into the
 * next test.
 */
#pragma once

#include "../platform/HeadlessGLFixture.h"

#include "KsTempDir.h"

#include "base/KSPoolManager.h"
#include "nodes/KSScene.h"
#include "platform/KSImage.h"
#include "sprites/KSAnimationCache.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSAppFolders.h"
#include "support/KSFileUtils.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"
#include "textures/ksGLStateCache.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using Pixel = std::vector<uint8_t>;

// A picture of `width` x `height` RGBA pixels, row 0 at the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Every byte starts at zero, so unset pixels are transparent black. A 0 x 0 picture has an
    // empty buffer, which render hands to readPixels to size and fill.
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    void set(int x, int y, const Pixel& p)
    {
        // Pixels are stored row by row, 4 bytes each: pixel (2, 1) of a 6-wide picture starts at
        // byte (1 * 6 + 2) * 4 = 32. Callers must keep x and y inside the picture.
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        for (int i = 0; i < 4; ++i)
            rgba[at + i] = p[i];
    }
    Pixel get(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
};

// A headless GL context, empty caches and a writable folder; the caches are
// purged afterwards.
class SpriteFixture : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        // Clears the cached GL state, so bindings left by an earlier context are not taken as
        // current.
        kestrel::ksGLInvalidateStateCache();
        director->setProjection(kestrel::kKSDirectorProjection2D);
        kestrel::KSAppFolders::setWritableFolder(m_data.path());
        kestrel::KSAppFolders::setResourceFolder(m_resources.path());
        // File utilities are purged after the folders change, so later lookups start from the new
        // folders.
        kestrel::KSFileUtils::purgeFileUtils();
    }

    void TearDown() override
    {
        kestrel::KSSpriteFrameCache::purgeSharedSpriteFrameCache();
        kestrel::KSAnimationCache::purgeSharedAnimationCache();
        // Pops the pool manager once the caches are purged and before the base fixture's TearDown.
        kestrel::KSPoolManager::sharedPoolManager()->pop();
        HeadlessGLFixture::TearDown();
        kestrel::KSTextureCache::purgeSharedTextureCache();
        kestrel::KSFileUtils::purgeFileUtils();
        kestrel::KSAppFolders::reset();
    }

    // A texture of the picture with nearest-neighbour sampling, cached under
    // `key`.
    static kestrel::KSTexture2D* textureOf(const Picture& picture, const char* key)
    {
        // The image starts with one reference and is released once the texture cache has made the
        // texture. A null texture is returned as is, without setting parameters.
        kestrel::KSImage* image = new kestrel::KSImage();
        image->initWithImageData(picture.rgba.data(), static_cast<long>(picture.rgba.size()), kestrel::kFmtRawData,
                                 static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height), 8);
        kestrel::KSTexture2D* texture = kestrel::KSTextureCache::sharedTextureCache()->addUIImage(image, key);
        image->release();
        if (texture)
            texture->setAliasTexParameters();
        return texture;
    }

    // Writes the picture as a PNG file; answers its path.
    static bool savePng(const Picture& picture, const std::string& path)
    {
        kestrel::KSImage image;
        // Both steps must succeed: the result is false if the raw data is refused or the file
        // cannot be written.
        return image.initWithImageData(picture.rgba.data(), static_cast<long>(picture.rgba.size()),
                                       kestrel::kFmtRawData, static_cast<uint32_t>(picture.width),
                                       static_cast<uint32_t>(picture.height), 8) &&
               image.saveToFile(path.c_str(), false);
    }

    static void writeText(const std::string& path, const std::string& text)
    {
        // Replaces any earlier content, and binary mode writes the text byte for byte.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Runs `scene` for two frames on a black background and reads the frame.
    Picture render(kestrel::KSScene* scene)
    {
        // A director that already runs a scene switches to the new one; otherwise it starts with
        // it.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frames(2);
        Picture frame(0, 0);
        surface->readPixels(frame.rgba, frame.width, frame.height);
        return frame;
    }

    // The block of `width` x `height` pixels whose lower-left corner is (x, y)
    // in GL coordinates (origin bottom left).
    static Picture block(const Picture& frame, int x, int y, int width, int height)
    {
        // Row 0 of the result is the block's top row. In a frame 100 high, a block at y = 10 with
        // height 4 reads top-down rows 86 to 89, and row 89 is GL row 100 - 1 - 89 = 10.
        Picture out(width, height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                out.set(column, row, frame.get(x + column, frame.height - (y + height) + row));
        return out;
    }

    // data() is the writable folder and resources() the resource folder set in SetUp. Tests place
    // sheets and pictures there through file().
    const KsTempDir& data() const { return m_data; }
    const KsTempDir& resources() const { return m_resources; }

private:
    KsTempDir m_data;
    KsTempDir m_resources;
};
