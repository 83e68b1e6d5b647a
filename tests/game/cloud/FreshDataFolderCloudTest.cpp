// The game as shipped, on a fresh data folder: the player switches the cloud
// on in the settings and plays a battle; the default cloud container then
// holds the save as it stands after the battle.
#include "KsTempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kResources = KS_RESOURCE_DIR;

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(FreshDataFolderCloudTest, SettingsThenABattleLeaveTheSaveInTheCloudFolder)
{
    if (!std::filesystem::exists(kResources + "/settings.json"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    KsTempDir work;
    const std::string data = work.file("data");
    const std::string command = std::string("cd '") + work.path() +
                                "' && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                                VANTOREL_EXECUTABLE + "' --headless --script '" + CLOUD_SCRIPT + "' --resources '" +
                                kResources + "' --data-dir '" + data + "' >'" + work.file("log.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << contents(work.file("log.txt"));

    const std::string copy = data + "/cloud/Documents/GameData.dat";
    ASSERT_TRUE(std::filesystem::exists(copy)) << "the default container holds the copy";
    const std::string store = contents(data + "/GUI.dll");
    EXPECT_FALSE(store.empty());
    EXPECT_EQ(contents(copy), store) << "the copy is the save as the battle left it";
    // The sync after the result panel is the last one of the run.
    const std::string log = contents(work.file("log.txt"));
    const size_t lastSync = log.rfind("cloud: sync done");
    ASSERT_NE(lastSync, std::string::npos);
    EXPECT_GT(lastSync, log.find("leaderboard total")) << "a sync followed the battle's report";
}

} // namespace
