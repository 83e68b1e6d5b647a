#pragma once

#include "KsTempDir.h"

#include "base/KSPoolManager.h"
#include "support/KSFileUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Map files written into a fresh folder; the file utilities and the pool are
// reset around each test.
class TilemapTest : public ::testing::Test {
protected:
    void SetUp() override { kestrel::KSFileUtils::purgeFileUtils(); }
    void TearDown() override
    {
        kestrel::KSPoolManager::purgePoolManager();
        kestrel::KSFileUtils::purgeFileUtils();
    }

    // Writes `text` as `name` in the temporary folder; answers the full path.
    std::string writeFile(const std::string& name, const std::string& text) const
    {
        const std::string path = m_dir.file(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return path;
    }

    // A map element of `width` x `height` tiles of 80 x 80 pixels around `body`.
    static std::string map(const std::string& body, int width = 20, int height = 12)
    {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
               std::to_string(width) + "\" height=\"" + std::to_string(height) +
               "\" tilewidth=\"80\" tileheight=\"80\">\n" + body + "\n</map>\n";
    }

    const KsTempDir& dir() const { return m_dir; }

private:
    KsTempDir m_dir;
};
