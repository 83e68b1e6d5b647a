#include "BattleFixture.h"

#include "support/KSAppFolders.h"

#include <filesystem>

using namespace kestrel;

namespace {

using GeneratedMapsTest = BattleTest;

// Every level's generated map gives a playable board.
TEST_F(GeneratedMapsTest, EveryLevelMapLoadsWithWalkablePaths)
{
    const std::string resources = KS_RESOURCE_DIR;
    if (!std::filesystem::exists(resources + "/Themes/Maps/BG01.tmx"))
        GTEST_SKIP() << "no generated maps in " << resources;
    KSAppFolders::setResourceFolder(resources);
    KSFileUtils::purgeFileUtils();
    for (int level = 1; level <= model->usersData->maxLevel(); ++level) {
        model->setCurrentLevel(level);
        TutorialLayer* layer = buildBattle();
        ASSERT_NE(layer, nullptr) << "level " << level;
        EXPECT_GE(model->pathPoints1->count(), 3u) << level;
        EXPECT_TRUE(model->pathPoints2->count() == 0 || model->pathPoints2->count() >= 3) << level;
        EXPECT_EQ(model->loopPath, model->levelRecord->isTimed()) << level;
        EXPECT_GT(model->buildSites->count() + model->obstacles->count(), 0u) << level;
        layer->loadPresetTowers();
        scene->cleanup();
        model->clearLevel();
        scene = nullptr;
    }
}

} // namespace
