/*
 * Gives each support test a fresh start. Constructing it purges the user-default, file-utility and
 * settings singletons, points the writable and resource folders at two temporary directories, and
 * loads settings text holding a store key and a texture key. Destroying it purges the singletons
 * again and resets the folders. writeFile and readFile move whole files as raw bytes.
 */
#pragma once

#include "KsTempDir.h"

#include "support/KSAppFolders.h"
#include "support/KSFileUtils.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"

#include <fstream>
#include <string>
#include <vector>

// A fresh writable folder, an empty resource folder and known keys for every
// test that touches the support singletons.
class SupportTestEnvironment {
public:
    SupportTestEnvironment()
    {
        // Purging comes before the folders are set, so the next use of each singleton builds it
        // anew after the new folders are in place.
        resetSingletons();
        kestrel::KSAppFolders::setWritableFolder(m_data.path());
        kestrel::KSAppFolders::setResourceFolder(m_resources.path());
        kestrel::KSSettings::shared()->loadText(
            R"({"storeKey": ["0x01234567", "0x89abcdef", "0xfedcba98", "0x76543210"],
                "textureKey": [1, 2, 3, 4]})");
    }
    ~SupportTestEnvironment()
    {
        resetSingletons();
        kestrel::KSAppFolders::reset();
    }

    static void resetSingletons()
    {
        kestrel::KSUserDefault::purgeSharedUserDefault();
        kestrel::KSFileUtils::purgeFileUtils();
        kestrel::KSSettings::purge();
    }

    const KsTempDir& data() const { return m_data; }
    const KsTempDir& resources() const { return m_resources; }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // If the file cannot be opened, the two iterators compare equal at once and the result is
        // an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    KsTempDir m_data;
    KsTempDir m_resources;
};
