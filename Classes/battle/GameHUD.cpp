#include "battle/GameHUD.h"

#include "battle/TutorialLayer.h"
#include "data/DataModel.h"

GameHUD* GameHUD::create()
{
    auto* hud = new GameHUD();
    if (!hud->init()) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

void GameHUD::setMoneyLabel(int) {}
void GameHUD::setWaveLabel(int) {}
void GameHUD::setMissionMark(int, int) {}
void GameHUD::showPropIntroPopup(int) {}
void GameHUD::showModeTourPopup() {}
void GameHUD::showNewTowerPopup() {}
bool GameHUD::startsTutorial() { return false; }
void GameHUD::resumeParvelAnimation() {}

void GameHUD::startBattleClock() { schedule(schedule_selector(GameHUD::battleClockTick), 1.0f); }

void GameHUD::battleClockTick(float)
{
    DataModel* model = DataModel::getModel();
    model->elapsed += 1.0f;
    if (!model->loopPath)
        return;
    model->countdown -= 1;
    if (model->countdown < 0 && model->battleLayer) {
        unschedule(schedule_selector(GameHUD::battleClockTick));
        model->battleLayer->gameLose();
    }
}
