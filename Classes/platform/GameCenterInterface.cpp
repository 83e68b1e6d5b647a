/*
 * Forwards the game's calls to the installed GameCenterService, AnalyticsService and IdleTimer.
 * reportGameStats gathers the current DataModel's save and level theme, reports the achievement
 * list built by GameCenterAchievements, then adds the battle's kills to the leaderboard total and
 * sends it.
 */
#include "platform/GameCenterInterface.h"

#include "platform/AnalyticsEventTable.h"
#include "platform/AnalyticsService.h"
#include "platform/GameCenterAchievements.h"
#include "platform/GameCenterService.h"
#include "platform/IdleTimer.h"

#include "data/DataModel.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"

#include <algorithm>
#include <vector>

namespace {
// Reports the pairs one by one, in list order.
void report(const std::vector<GameCenterAchievements::Report>& reports)
{
    GameCenterService* service = GameCenterService::shared();
    for (const auto& entry : reports)
        service->reportAchievement(entry.first, entry.second);
}
} // namespace

GameCenterInterface* GameCenterInterface::create()
{
    GameCenterInterface* door = new GameCenterInterface();
    // A failed init frees the object at once, because nothing else holds it yet.
    if (!door->init()) {
        delete door;
        return nullptr;
    }
    door->autorelease();
    return door;
}

void GameCenterInterface::setICloudOpend(bool on)
{
    GameCenterService::shared()->setICloudOn(on);
}

void GameCenterInterface::startGameCenter(bool on)
{
    GameCenterService::shared()->startGameCenter(on);
}

void GameCenterInterface::logEvent(int type, int value, int bucket)
{
    std::string name;
    std::string label;
    // Types without a table entry send nothing.
    if (AnalyticsEventTable::lookUp(type, value, bucket, name, label))
        AnalyticsService::shared()->event(name, label);
}

void GameCenterInterface::displayLeaderboard()
{
    GameCenterService::shared()->displayLeaderboard();
}

void GameCenterInterface::displayAchievements()
{
    GameCenterService::shared()->displayAchievements();
}

void GameCenterInterface::loadDocument(bool showProgress)
{
    GameCenterService::shared()->loadDocument(showProgress);
}

void GameCenterInterface::reportGameStats()
{
    DataModel* model = DataModel::getModel();
    if (!model || !model->usersData)
        return;
    // With no map config or an unknown level, theme 0 is passed on, and afterBattle then skips the
    // theme achievements.
    const MapLevel* level = model->mapConfig ? model->mapConfig->level(model->currentLevel) : nullptr;
    report(GameCenterAchievements::afterBattle(model->usersData, level ? level->theme : 0));
    GameCenterService* service = GameCenterService::shared();
    // A negative kill count is clamped to 0 before the unsigned conversion, so it can never wrap
    // into a huge score.
    service->addGetScore(static_cast<uint64_t>(std::max(0, model->killCount)));
    // Sends the running total after this battle's kills were added.
    service->reportGetAllScore();
}

void GameCenterInterface::reportBuyParvel(int which)
{
    report(GameCenterAchievements::figure(which));
}

void GameCenterInterface::reportWeiboHonor(int which)
{
    report(GameCenterAchievements::weiboHonor(which));
}

void GameCenterInterface::setIdleTimerDisabled(bool disabled)
{
    IdleTimer::setDisabled(disabled);
}
