/*
 * Leaves a battle for another scene through the director, either through the loading hub or
 * straight to level selection, and adds the battle's small kills to the save. Every scene change
 * goes through replaceWith, which logs and stays on the current scene when no scene could be
 * built.
 */
#include "battle/BattleExit.h"

#include "core/KSDirector.h"
#include "data/DataModel.h"
#include "nodes/KSScene.h"
#include "platform/KSLog.h"
#include "save/UsersData.h"
#include "screens/Loading.h"
#include "screens/SceneBuilders.h"

using namespace kestrel;

namespace {
// Kill counts above this are dropped whole, so 1999 is the largest added.
constexpr int kMaxCountedSmallKills = 1999;

void replaceWith(KSScene* scene)
{
    if (!scene) {
        KSLog("battle exit: no scene to go to");
        return;
    }
    KSDirector::sharedDirector()->replaceScene(scene);
}
} // namespace

void BattleExit::restartBattle(bool starRow)
{
    replaceWith(Loading::scene(SceneBuilders::kBattle, starRow));
}

void BattleExit::toLevelSelection()
{
    replaceWith(Loading::scene(SceneBuilders::kLevelSelection, false));
}

void BattleExit::toLevelSelectionAfterStarLoss()
{
    DataModel::getModel()->starLost = true;
    SceneBuilders::Builder build = SceneBuilders::forType(SceneBuilders::kLevelSelection);
    KSScene* scene = build ? build() : nullptr;
    // Without the screen the hub still gets the player there.
    replaceWith(scene ? scene : Loading::scene(SceneBuilders::kLevelSelection, false));
}

void BattleExit::countSmallKills()
{
    DataModel* model = DataModel::getModel();
    const int kills = model->getSmallKills();
    if (kills <= kMaxCountedSmallKills)
        model->usersData->killMonsters.add(kills);
}
