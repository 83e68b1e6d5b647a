#pragma once

#include "../platform/HeadlessGLFixture.h"

#include "KsTempDir.h"

#include "base/KSPoolManager.h"
#include "nodes/KSScene.h"
#include "support/KSFileUtils.h"
#include "textures/KSTextureCache.h"
#include "textures/ksGLStateCache.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A headless GL context and a folder holding the 16 x 16 tile picture of the
// data folder (four 8 x 8 tiles, each with a white top-left pixel and a black
// 4 x 2 bar beside it) for maps written by the tests.
class TiledMapFixture : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        kestrel::ksGLInvalidateStateCache();
        director->setProjection(kestrel::kKSDirectorProjection2D);
        kestrel::KSFileUtils::purgeFileUtils();
        std::ifstream in(std::string(KS_TEST_DATA_DIR) + "/tiles.png", std::ios::binary);
        writeFile("tiles.png", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

    void TearDown() override
    {
        kestrel::KSPoolManager::sharedPoolManager()->pop();
        HeadlessGLFixture::TearDown();
        kestrel::KSTextureCache::purgeSharedTextureCache();
        kestrel::KSFileUtils::purgeFileUtils();
    }

    std::string writeFile(const std::string& name, const std::string& text) const
    {
        const std::string path = m_dir.file(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path;
    }

    // RGBA of the frame pixel (x, y), y counted up from the bottom.
    std::vector<uint8_t> pixelUp(int x, int y) { return pixelAt(x, 640 - 1 - y); }

    const KsTempDir& dir() const { return m_dir; }

private:
    KsTempDir m_dir;
};
