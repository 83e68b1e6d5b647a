#include "battle/TutorialLayer.h"

#include "KSNumber.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/Creep.h"
#include "battle/GameHUD.h"
#include "battle/GameOver.h"
#include "battle/Tower.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "nodes/KSScene.h"
#include "save/UsersData.h"

using namespace kestrel;

namespace {
constexpr float kSpawnIntervalUnit = 0.83f;
constexpr float kChildTickSeconds = 0.5f;
constexpr int kParvelArrivalSound = 16;
constexpr int kLoseSound = 21;

bool isSplitKind(int kind) { return kind >= 21 && kind <= 29 && kind % 2 == 1; }

int parvelDamage(int kind, int parvelHp)
{
    if (kind == Creep::kBossKind)
        return parvelHp;
    if (isSplitKind(kind) || kind == 35)
        return 3;
    if ((kind >= 36 && kind <= 45) || kind == 47)
        return 2;
    return 1;
}
} // namespace

KSScene* TutorialLayer::scene()
{
    KSScene* battle = KSScene::create();
    TutorialLayer* layer = create();
    if (!battle || !layer)
        return nullptr;
    DataModel* model = DataModel::getModel();
    model->battleLayer = layer;
    battle->addChild(layer, 1, 1);
    AnimeFamily* effects = AnimeFamily::create();
    model->effectLayer = effects;
    battle->addChild(effects, 3, 3);
    GameHUD* overlay = GameHUD::create();
    layer->hud = overlay;
    battle->addChild(overlay, 2, 2);
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    scheduler->m_bPauseTimers = 0;
    scheduler->m_fTimeScale = 1.0f;
    return battle;
}

TutorialLayer* TutorialLayer::create()
{
    auto* layer = new TutorialLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TutorialLayer::~TutorialLayer()
{
    if (lateTowerKinds)
        lateTowerKinds->release();
}

bool TutorialLayer::init()
{
    if (!KSLayer::init())
        return false;
    if (!DataModel::getModel()->resetForLevel())
        return false;
    gameOverState = kRunning;
    return true;
}

void TutorialLayer::onExit()
{
    DataModel* model = DataModel::getModel();
    model->usersData->setLastPlayedLevel(model->currentLevel, true);
    stopAllActions();
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
    if (model->battleLayer == this) {
        model->battleLayer = nullptr;
        model->effectLayer = nullptr;
    }
    KSLayer::onExit();
    parvelTower = nullptr;
    selectedTower = nullptr;
    hud = nullptr;
    model->clearLevel();
    if (lateTowerKinds) {
        lateTowerKinds->release();
        lateTowerKinds = nullptr;
    }
}

void TutorialLayer::scheduleNextWave(int seconds)
{
    KSDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(TutorialLayer::startWave), this, static_cast<float>(seconds), 0, 0.0f, !isRunning());
}

void TutorialLayer::startWave(float)
{
    unschedule(schedule_selector(TutorialLayer::startWave));
    DataModel* model = DataModel::getModel();
    MapLevel* record = model->levelRecord;
    if (!record)
        return;
    model->allSpawned = false;
    model->nextWave();
    if (hud)
        hud->setWaveLabel(model->wave);
    schedule(schedule_selector(TutorialLayer::spawnTick),
             static_cast<float>(record->spawnInterval) * kSpawnIntervalUnit);
    if (model->countdown < -1) {
        model->countdown = -model->countdown;
        if (hud)
            hud->startBattleClock();
    }
    if (model->loopPath && model->wave < record->waveCount)
        scheduleNextWave(record->wavePause);
}

void TutorialLayer::spawnTick(float)
{
    DataModel* model = DataModel::getModel();
    if (model->spawnFrozen)
        return;
    const bool first = model->spawnCreep();
    const bool second = model->spawnCreep2();
    if (first || second)
        return;
    unschedule(schedule_selector(TutorialLayer::spawnTick));
    model->allSpawned = true;
    if (model->levelRecord && model->wave + 1 > model->levelRecord->waveCount)
        model->lastWaveSpawned = true;
    model->checkWaveEnd();
}

void TutorialLayer::spawnChildTick(float)
{
    DataModel* model = DataModel::getModel();
    if (model->spawnChildCreeps())
        return;
    unschedule(schedule_selector(TutorialLayer::spawnChildTick));
    model->childTimerRunning = false;
}

void TutorialLayer::onCreepStep(KSNode* node)
{
    auto* creep = dynamic_cast<Creep*>(node);
    if (!creep)
        return;
    DataModel* model = DataModel::getModel();
    const float duration = creep->getSegmentDuration();
    if (KSObject* next = creep->nextWaypoint(model->loopPath)) {
        const float seconds = creep->speedFactor > 0.0f ? duration / creep->speedFactor : duration;
        KSAction* step = KSSequence::create(KSMoveTo::create(seconds, static_cast<KSNumber*>(next)->m_point),
                                            KSCallFuncN::create(this, callfuncN_selector(TutorialLayer::onCreepStep)));
        step->setTag(Creep::kMoveTag);
        creep->moveTag = Creep::kMoveTag;
        creep->runAction(step);
        return;
    }
    creep->vanish();
    model->playEffect(kParvelArrivalSound);
    if (model->playerTarget == creep && model->effectLayer)
        model->effectLayer->setTargetMark(creep, false);
    model->parvelHp -= parvelDamage(creep->getKind(), model->parvelHp);
    if (model->parvelHp > 0) {
        if (model->effectLayer)
            model->effectLayer->playCloudEffect(creep->getPosition(), 1);
        model->removeGoods(creep);
        return;
    }
    model->parvelHp = 0;
    model->playMusic(0, 2);
    model->playEffect(kLoseSound);
    model->modalFlag = true;
    gameLose();
    model->battleRunning = false;
}

void TutorialLayer::gameWin() { endBattle(true); }

void TutorialLayer::gameLose() { endBattle(false); }

void TutorialLayer::endBattle(bool won)
{
    if (gameOverState != kRunning)
        return;
    gameOverState = won ? kWon : kLost;
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    scheduler->m_bPauseTimers = 1;
    scheduler->m_fTimeScale = 1.0f;
    if (won)
        GameOver::showWin(getParent());
    else
        GameOver::showLose(getParent());
    const KSString none;
    DataModel::getModel()->updateMissions(2, 2, 0, &none);
}

KSPoint TutorialLayer::arrowPoint(Tower* tower)
{
    const KSPoint at = tower->getPosition();
    return KSPoint(at.x, at.y + static_cast<float>(static_cast<int>(tower->getContentSize().height * 0.5f)));
}

void TutorialLayer::updateUpgradeArrows(Tower* tower)
{
    DataModel* model = DataModel::getModel();
    const int gold = model->getMoney();
    AnimeFamily* effects = model->effectLayer;
    if (tower) {
        if (!tower->arrowShown && gold >= tower->define->getPrice(tower->level)) {
            tower->arrowShown = true;
            if (effects)
                effects->showUpgradeArrow(arrowPoint(tower));
        }
        return;
    }
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->builtTowers, item)
    {
        auto* built = static_cast<Tower*>(item);
        if (built == selectedTower)
            continue;
        const int price = built->define->getPrice(built->level);
        if (built->arrowShown && gold < price) {
            built->arrowShown = false;
            if (effects)
                effects->hideUpgradeArrow(arrowPoint(built));
        } else if (!built->arrowShown && built->level < built->define->levels && gold >= price) {
            built->arrowShown = true;
            if (effects)
                effects->showUpgradeArrow(arrowPoint(built));
        }
    }
}

void TutorialLayer::refreshAfterGoldChange(int kind)
{
    if (kind > 48)
        return;
    DataModel* model = DataModel::getModel();
    if (hud)
        hud->setMoneyLabel(model->getMoney());
    updateUpgradeArrows(nullptr);
}
