// Two game processes with their own data folders and one cloud container
// act as two devices: each start signs in and syncs.
#include "KsTempDir.h"

#include "levels/MapConfig.h"
#include "save/UsersData.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"

#include "base/KSPoolManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

const std::string kResources = KS_RESOURCE_DIR;

class TwoGamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kResources + "/settings.json"))
            GTEST_SKIP() << "no generated resources in " << kResources;
        kestrel::KSPoolManager::sharedPoolManager()->push();
        // The game's own store key, so both sides read the same files.
        kestrel::KSAppFolders::setResourceFolder(kResources);
        kestrel::KSSettings::shared()->loadFiles({kResources + "/settings.json"});
        m_levels = new MapConfig();
    }
    void TearDown() override
    {
        if (m_levels)
            m_levels->release();
        kestrel::KSUserDefault::purgeSharedUserDefault();
        kestrel::KSSettings::purge();
        kestrel::KSAppFolders::reset();
        // The pool is pushed only by a SetUp that got past the skip, and that same SetUp builds
        // m_levels, so a non-null m_levels is the sign that there is a pool to pop.
        if (m_levels)
            kestrel::KSPoolManager::sharedPoolManager()->pop();
    }

    // Works on one device's save as a separate program would.
    void withSave(const KsTempDir& device, const std::function<void(UsersData*)>& work)
    {
        // Purging before the writable folder changes means the shared user default is built again
        // for this device; purging afterwards keeps the next device or game run from finding this
        // one's instance.
        kestrel::KSUserDefault::purgeSharedUserDefault();
        kestrel::KSAppFolders::setWritableFolder(device.path());
        UsersData* save = UsersData::create(m_levels);
        save->load();
        work(save);
        kestrel::KSUserDefault::purgeSharedUserDefault();
    }
    // The device's settings name the shared container.
    void configure(const KsTempDir& device)
    {
        // The file lands in the folder that runGame passes as --data-dir, so both devices name the
        // same m_cloud container; a queryDelay of 0 lets the short run reach its sync.
        std::ofstream(device.file("settings.json"))
            << R"({"cloud": {"container": ")" << m_cloud.path() << R"(", "queryDelay": 0}})";
    }
    // Returns the game's exit code, or -1 when it did not exit normally, for example when a signal
    // ended it.
    int runGame(const KsTempDir& device)
    {
        const std::string command = std::string("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy '") + VANTOREL_EXECUTABLE +
                                    "' --headless --frames 120 --resources '" + kResources + "' --data-dir '" +
                                    device.path() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int openedLevel(const KsTempDir& device)
    {
        int level = 0;
        withSave(device, [&](UsersData* save) { level = save->getOpenedLevel(); });
        return level;
    }

    MapConfig* m_levels = nullptr;
    KsTempDir m_cloud;
    KsTempDir m_first;
    KsTempDir m_second;
};

// The first device has opened level 12; the second has opened level 5 and has a cup of 3 on level
// 3. After the second syncs it reads 12, not its own 5. After the first runs again it still reads
// 12 and also holds level 3's cup, which only the second device saved.
TEST_F(TwoGamesTest, BothShowTheSameOpenedLevelAfterEachSynced)
{
    withSave(m_first, [](UsersData* save) {
        save->setOpenedLevel(12, false);
        save->save();
    });
    withSave(m_second, [](UsersData* save) {
        save->setOpenedLevel(5, false);
        save->setLevelWin(3, 3, false);
        save->save();
    });
    configure(m_first);
    configure(m_second);

    ASSERT_EQ(runGame(m_first), 0);
    EXPECT_TRUE(std::filesystem::exists(m_cloud.file("Documents/GameData.dat")));
    ASSERT_EQ(runGame(m_second), 0);
    EXPECT_EQ(openedLevel(m_second), 12);
    ASSERT_EQ(runGame(m_first), 0);
    EXPECT_EQ(openedLevel(m_first), 12);
    withSave(m_first, [](UsersData* save) { EXPECT_EQ(save->getLevelCup(3), 3); });
}

} // namespace
