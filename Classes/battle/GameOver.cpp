#include "battle/GameOver.h"

#include "base/KSArray.h"
#include "data/DataModel.h"
#include "model/ActionData.h"
#include "save/UsersData.h"

namespace {
constexpr int kMaxCountedSmallKills = 1999;
}

GameOver* GameOver::create()
{
    auto* panel = new GameOver();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

GameOver* GameOver::showWin(kestrel::KSNode* scene) { return show(scene, true); }

GameOver* GameOver::showLose(kestrel::KSNode* scene) { return show(scene, false); }

GameOver* GameOver::show(kestrel::KSNode* scene, bool won)
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    model->battleResult = won ? 2 : 1;
    model->modalFlag = true;
    if (model->currentLevel == user->getOpenedLevel())
        user->finalLevelFailCount = won ? 0 : user->finalLevelFailCount + 1;
    const int smallKills = model->getSmallKills();
    if (smallKills <= kMaxCountedSmallKills)
        user->killMonsters.add(smallKills);
    if (won)
        settleMissions();
    GameOver* panel = create();
    if (panel && scene)
        scene->addChild(panel, won ? kWinTag : kLoseTag, won ? kWinTag : kLoseTag);
    return panel;
}

void GameOver::settleMissions()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    kestrel::KSArray* missions = model->battleMissions;
    if (!missions)
        return;
    for (uint32_t i = 0; i < missions->count() && i < 3; ++i) {
        const int position = static_cast<int>(i) + 1;
        auto* mission = static_cast<ActionData*>(missions->objectAtIndex(i));
        if (user->isMissionDone(model->currentLevel, position))
            continue;
        const bool openAndPaid = !mission->isFinished() && mission->isTargetPositive() && mission->type != 4;
        if (mission->isSucceeded() || openAndPaid)
            user->setMissionDone(model->currentLevel, position, mission->getReward());
    }
}
