/*
 * Builds and runs one battle scene. It loads the tiled map and art, chooses the map's intro mode
 * and registers itself and the effect layer in the shared DataModel. It then drives waves through
 * startWave and spawnTick, and moves each creep waypoint by waypoint with a chained onCreepStep
 * callback. A creep that runs out of waypoints damages the parvel, which can end the battle
 * through endBattle. The layer also keeps upgrade arrows over built towers in step with the
 * player's gold.
 */
#include "battle/TutorialLayer.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/BatchNode.h"
#include "battle/BattleServices.h"
#include "battle/Creep.h"
#include "battle/GameHUD.h"
#include "battle/GameMenu.h"
#include "battle/GameOver.h"
#include "battle/ParvelTower.h"
#include "battle/SelSprite.h"
#include "battle/Tower.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSScene.h"
#include "platform/KSLog.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"
#include "tilemap/KSTMXTiledMap.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {
// Multiplies the level record's spawnInterval to get seconds between spawns.
constexpr float kSpawnIntervalUnit = 0.83f;
constexpr float kChildTickSeconds = 0.5f;
constexpr int kParvelArrivalSound = 16;
constexpr int kLoseSound = 21;
constexpr int kBatchCapacity = 50;
constexpr int kBatchZ = 4;
constexpr int kHurtPictures = -19;
// Figure ids minus this value give the first number in the hurt-picture frame name.
constexpr int kFirstFigure = 1684;
constexpr int kBonusHpFigure = 1687;
constexpr int kGirlFigure = 1686;
constexpr int kOldFigure = 1688;
// Below this a slowed monster stands still instead of taking for ever.
constexpr float kStillSpeedFactor = 1e-9f;
constexpr float kStillRetrySeconds = 0.1f;
constexpr int kGemCountEvent = 10;
constexpr int kLevelEvent = 20;
constexpr int kCurrentBucket = 4;

// True for the odd kinds 21, 23, 25, 27 and 29.
bool isSplitKind(int kind) { return kind >= 21 && kind <= 29 && kind % 2 == 1; }

// Returns how many parvel hit points an arriving creep removes. The boss kind removes all that
// remain, so a boss reaching a parvel at 7 takes all 7.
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
    // Either creation failing leaves no scene.
    if (!battle || !layer)
        return nullptr;
    DataModel* model = DataModel::getModel();
    // The layer and effect layer are registered before presets are loaded, since other code
    // reaches them through the model.
    model->battleLayer = layer;
    battle->addChild(layer, 1, 1);
    AnimeFamily* effects = AnimeFamily::create();
    model->effectLayer = effects;
    battle->addChild(effects, 3, 3);
    GameHUD* overlay = GameHUD::create();
    layer->hud = overlay;
    battle->addChild(overlay, 2, 2);
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    // endBattle pauses the scheduler's timers, so each new battle unpauses them and resets the
    // time scale.
    scheduler->m_bPauseTimers = 0;
    scheduler->m_fTimeScale = 1.0f;
    layer->loadPresetTowers();
    layer->openBattle();
    CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(battle);
    BattleServices::shared()->keepAwake(true);
    return battle;
}

void TutorialLayer::openBattle()
{
    DataModel* model = DataModel::getModel();
    const int mode = model->mapStyle;
    AnimeFamily* effects = model->effectLayer;
    // Prop intro maps, mode-tour maps and the new-tower notice each open their popup. Only the
    // last branch starts the countdown here.
    if (mode >= kFirstPropIntroMode) {
        if (hud)
            hud->showPropIntroPopup(mode - kFirstPropIntroMode);
    } else if (mode >= 2) {
        if (hud)
            hud->showModeTourPopup();
    } else if (model->newTowerNotice != 0 && !model->restartFlag) {
        if (hud)
            hud->showNewTowerPopup();
    } else if (mode == 0 || !(hud && hud->startsTutorial())) {
        // A tutorial map without its overlay (a retry) plays as a plain one.
        model->mapStyle = 0;
        if (effects)
            effects->startCountdown();
    }
}

TutorialLayer* TutorialLayer::create()
{
    auto* layer = new TutorialLayer();
    // A failed init deletes the layer, so callers get null.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TutorialLayer::~TutorialLayer()
{
    // Releases only what onExit did not already release and set to null.
    if (lateTowerKinds)
        lateTowerKinds->release();
    if (batchNodes)
        batchNodes->release();
    if (menuItems)
        menuItems->release();
}

bool TutorialLayer::init()
{
    if (!KSLayer::init())
        return false;
    DataModel* model = DataModel::getModel();
    // The level's data must reset first. Every later failure calls clearLevel, so no half-loaded
    // level remains.
    if (!model->resetForLevel())
        return false;
    char path[32];
    // Level numbers are padded to two digits, so level 7 loads Themes/Maps/BG07.tmx.
    std::snprintf(path, sizeof path, "Themes/Maps/BG%02d.tmx", model->currentLevel);
    KSTMXTiledMap* map = KSTMXTiledMap::create(path);
    if (!map) {
        KSLog("level %d: no map %s", model->currentLevel, path);
        model->clearLevel();
        return false;
    }
    const float scale = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    // Tile size is stored already scaled by the platform's art factor.
    model->tileSize = KSSize(map->getTileSize().width * scale, map->getTileSize().height * scale);
    mapSize = map->getMapSize();
    chooseMode(map);
    placeArt();
    if (!loadMapObjects(map)) {
        model->clearLevel();
        return false;
    }
    // Set before anything can call endBattle, which only acts while the state is kRunning.
    gameOverState = kRunning;
    createBatchNodes();
    BattleServices::shared()->logEvent(kGemCountEvent, model->usersData->getDiamond(), kCurrentBucket);
    BattleServices::shared()->logEvent(kLevelEvent, model->currentLevel, kCurrentBucket);
    return true;
}

void TutorialLayer::chooseMode(KSTMXTiledMap* map)
{
    DataModel* model = DataModel::getModel();
    KSString* style = map->propertyNamed("style");
    // A non-empty style property on the map overrides the model's mapStyle.
    if (style && style->length() > 0)
        model->mapStyle = style->intValue();
    UsersData* user = model->usersData;
    if (model->mapStyle >= kFirstPropIntroMode) {
        const int prop = model->mapStyle - kFirstPropIntroMode;
        // A prop intro is shown only once. The first visit unlocks the prop, and later visits play
        // the map plain.
        if (user->isItemUnlocked(prop))
            model->mapStyle = 0;
        else
            user->unlockItem(prop);
    } else if (model->mapStyle >= 1 && user->checkNewLevelPlayed() != 0) {
        model->mapStyle = 0;
    }
}

void TutorialLayer::placeArt()
{
    DataModel* model = DataModel::getModel();
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    char name[48];
    std::snprintf(name, sizeof name, "Themes/Theme%d/BG-hd.plist", model->theme);
    // The theme sheet must be cached before BG.png can be found. A missing frame falls back to an
    // empty sprite, so background is never null.
    frames->addSpriteFramesWithFile(name);
    background = KSSprite::createWithSpriteFrameName("BG.png");
    if (!background)
        background = KSSprite::create();
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    background->setPosition(KSPoint(design.width * 0.5f, design.height * 0.5f));
    addChild(background, 0);
    std::snprintf(name, sizeof name, "Themes/Maps/BG%02d-hd.plist", model->currentLevel);
    frames->addSpriteFramesWithFile(name);
    std::snprintf(name, sizeof name, "Path%d.png", model->currentLevel);
    if (KSSprite* path = KSSprite::createWithSpriteFrameName(name)) {
        const KSSize size = background->getContentSize();
        // The path art is centred inside the background, not the layer.
        path->setPosition(KSPoint(size.width * 0.5f, size.height * 0.5f));
        background->addChild(path);
    }
}

// Makes one batch node for each tower kind in the level record whose .pvr.ksz texture is already
// in the texture cache. Kinds without a define, sheet path or texture get no batch node.
void TutorialLayer::createBatchNodes()
{
    if (batchNodes) {
        batchNodes->release();
        batchNodes = nullptr;
    }
    DataModel* model = DataModel::getModel();
    KSArray* kinds = model->levelRecord ? model->levelRecord->towerKinds : nullptr;
    if (!kinds)
        return;
    // The array is retained because the layer keeps it past the autorelease pool. onExit and the
    // destructor release it.
    batchNodes = KSArray::createWithCapacity(kinds->count());
    batchNodes->retain();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(kinds, item)
    {
        auto* define = dynamic_cast<TowerDefine*>(model->getDefine(static_cast<int>(static_cast<KSNumber*>(item)->m_fValue)));
        if (!define || !define->sheetPath)
            continue;
        KSString key(*define->sheetPath);
        key.replaceExtension(".pvr.ksz");
        KSTexture2D* texture = KSTextureCache::sharedTextureCache()->textureForKey(key.getCString());
        if (!texture)
            continue;
        BatchNode* batch = BatchNode::createWithTexture(texture, kBatchCapacity);
        batch->kind = define->id;
        addChild(batch, kBatchZ);
        batchNodes->addObject(batch);
    }
}

void TutorialLayer::onExit()
{
    DataModel* model = DataModel::getModel();
    // The last played level is saved before children and level data are cleared.
    model->usersData->setLastPlayedLevel(model->currentLevel, true);
    stopAllActions();
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
    // The model's pointers are cleared only if they still refer to this layer.
    if (model->battleLayer == this) {
        model->battleLayer = nullptr;
        model->effectLayer = nullptr;
    }
    KSLayer::onExit();
    background = nullptr;
    parvelSprite = nullptr;
    parvelHpLabel = nullptr;
    parvelTower = nullptr;
    selectedTower = nullptr;
    hud = nullptr;
    if (menuItems) {
        menuItems->release();
        menuItems = nullptr;
    }
    if (batchNodes) {
        KSObject* item = nullptr;
        // The batch nodes were already removed as layer children, but the retained array still
        // holds them, so their sprites are cleaned here.
        KS_ARRAY_FOREACH(batchNodes, item)
        static_cast<KSNode*>(item)->removeAllChildrenWithCleanup(true);
        batchNodes->release();
        batchNodes = nullptr;
    }
    model->clearLevel();
    if (lateTowerKinds) {
        lateTowerKinds->release();
        lateTowerKinds = nullptr;
    }
}

void TutorialLayer::scheduleNextWave(int seconds)
{
    // One-shot: no repeats and no extra delay. It starts paused when the layer is not running.
    KSDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(TutorialLayer::startWave), this, static_cast<float>(seconds), 0, 0.0f, !isRunning());
}

void TutorialLayer::startWave(float)
{
    // Unscheduled at once because it is only a one-shot starter.
    unschedule(schedule_selector(TutorialLayer::startWave));
    DataModel* model = DataModel::getModel();
    MapLevel* record = model->levelRecord;
    if (!record)
        return;
    model->allSpawned = false;
    model->nextWave();
    if (hud)
        hud->setWaveLabel(model->wave);
    // For example, a spawnInterval of 2 spawns every 1.66 s.
    schedule(schedule_selector(TutorialLayer::spawnTick),
             static_cast<float>(record->spawnInterval) * kSpawnIntervalUnit);
    // A countdown below -1 is made positive and the battle clock is started. After that it is
    // positive, so this runs once.
    if (model->countdown < -1) {
        model->countdown = -model->countdown;
        if (hud)
            hud->startBattleClock();
    }
    // On looping paths the next wave is timed from the start of this one, not from the end of
    // spawning.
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
    // Spawning goes on while either spawner still produced a creep.
    if (first || second)
        return;
    unschedule(schedule_selector(TutorialLayer::spawnTick));
    model->allSpawned = true;
    // The last wave is flagged when wave is at or beyond waveCount.
    if (model->levelRecord && model->wave + 1 > model->levelRecord->waveCount)
        model->lastWaveSpawned = true;
    model->checkWaveEnd();
}

void TutorialLayer::spawnChildTick(float)
{
    DataModel* model = DataModel::getModel();
    // Runs until spawnChildCreeps reports nothing left. It then clears childTimerRunning so the
    // timer can be started again.
    if (model->spawnChildCreeps())
        return;
    unschedule(schedule_selector(TutorialLayer::spawnChildTick));
    model->childTimerRunning = false;
}

// Called each time a creep reaches a waypoint. It either waits, starts the move to the next
// waypoint with another call to itself at the end, or sends the creep into the parvel.
void TutorialLayer::onCreepStep(KSNode* node)
{
    auto* creep = dynamic_cast<Creep*>(node);
    if (!creep)
        return;
    DataModel* model = DataModel::getModel();
    if (creep->speedFactor <= kStillSpeedFactor) {
        // Held in place: ask again shortly, at the same waypoint.
        KSAction* wait = KSSequence::create(KSDelayTime::create(kStillRetrySeconds),
                                            KSCallFuncN::create(this, callfuncN_selector(TutorialLayer::onCreepStep)));
        wait->setTag(Creep::kMoveTag);
        // The move tag is also stored on the creep so its current move action can be found.
        creep->moveTag = Creep::kMoveTag;
        creep->runAction(wait);
        return;
    }
    const float duration = creep->getSegmentDuration();
    if (KSObject* next = creep->nextWaypoint(model->loopPath)) {
        // Segment time is divided by the speed factor. A 2 s segment at factor 0.5 takes 4 s.
        KSAction* step = KSSequence::create(
            KSMoveTo::create(duration / creep->speedFactor, static_cast<KSNumber*>(next)->m_point),
            KSCallFuncN::create(this, callfuncN_selector(TutorialLayer::onCreepStep)));
        step->setTag(Creep::kMoveTag);
        creep->moveTag = Creep::kMoveTag;
        creep->runAction(step);
        return;
    }
    arriveAtParvel(creep);
}

void TutorialLayer::arriveAtParvel(Creep* creep)
{
    DataModel* model = DataModel::getModel();
    creep->vanish();
    model->playEffect(kParvelArrivalSound);
    if (model->playerTarget == creep && model->effectLayer)
        model->effectLayer->setTargetMark(creep, false);
    // The damage is taken from the hit points before this arrival.
    model->parvelHp -= parvelDamage(creep->getKind(), model->parvelHp);
    if (model->parvelHp > 0) {
        if (model->effectLayer)
            model->effectLayer->playCloudEffect(creep->getPosition(), 1);
        if (parvelHpLabel)
            parvelHpLabel->setString(std::to_string(model->parvelHp).c_str());
        const int figure = model->usersData->getCurParvelFigure();
        if (figure == kGirlFigure || figure == kOldFigure) {
            // The house stays visible from now on.
            if (auto* tower = dynamic_cast<ParvelTower*>(parvelTower)) {
                tower->hidesBody = false;
                tower->setOpacity(255);
                if (tower->turret)
                    tower->turret->setVisible(false);
            }
        }
        // Hurt pictures begin below 11, or at 11 for the bonus-HP figure.
        if (model->parvelHp < 11 || (model->parvelHp == 11 && figure == kBonusHpFigure))
            showHurtParvel();
        // The creep leaves the model's goods only when the parvel survives.
        model->removeGoods(creep);
        return;
    }
    // Hit points are clamped to 0, since the damage can take them below zero.
    model->parvelHp = 0;
    model->playMusic(0, 2);
    model->playEffect(kLoseSound);
    model->modalFlag = true;
    gameLose();
    model->battleRunning = false;
}

void TutorialLayer::showHurtParvel()
{
    DataModel* model = DataModel::getModel();
    Objects* pictures = model->getDefine(kHurtPictures);
    if (!parvelSprite || !pictures)
        return;
    const int figure = model->usersData->getCurParvelFigure();
    const int hp = model->parvelHp;
    // The picture number is usually the hit points. Even values under 10 use the next odd one, so
    // 6 shows picture 7, while 9 shows 9 and 10 shows 10.
    int picture = hp;
    if (figure == kBonusHpFigure && hp == 11)
        picture = 41;
    else if (hp % 2 == 0 && hp < 10)
        picture = hp + 1;
    char name[64];
    std::snprintf(name, sizeof name, pictures->frameFormat.getCString(), figure - kFirstFigure, picture);
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame)
        return;
    parvelSprite->stopAllActions();
    parvelSprite->setDisplayFrame(frame);
    parvelSprite->setRotation(0.0f);
    // Without a HUD the hurt picture stays and no resume is scheduled.
    if (!hud)
        return;
    // After a random pause of uniform(12) + 2 seconds the HUD resumes the parvel's animation.
    const float pause = static_cast<float>(RandomSource::uniform(12) + 2);
    parvelSprite->runAction(KSSequence::create(
        KSDelayTime::create(pause), KSCallFunc::create(hud, callfunc_selector(GameHUD::resumeParvelAnimation))));
}

void TutorialLayer::gameWin() { endBattle(true); }

void TutorialLayer::gameLose() { endBattle(false); }

void TutorialLayer::endBattle(bool won)
{
    // Only the first result counts. A later win or loss is ignored.
    if (gameOverState != kRunning)
        return;
    gameOverState = won ? kWon : kLost;
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    // Battle timers stop under the result panel. scene() unpauses them for the next battle.
    scheduler->m_bPauseTimers = 1;
    scheduler->m_fTimeScale = 1.0f;
    if (hud)
        hud->setTouchEnabled(false);
    // Nothing may answer touches under the result panel.
    GameMenu::dismissFrom(getParent());
    CommonDlg::dismissAllWithin(DataModel::getModel()->effectLayer);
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
    // The height offset is truncated to a whole number, so a height of 75 gives 37, not 37.5.
    return KSPoint(at.x, at.y + static_cast<float>(static_cast<int>(tower->getContentSize().height * 0.5f)));
}

void TutorialLayer::updateUpgradeArrows(Tower* tower)
{
    DataModel* model = DataModel::getModel();
    const int gold = model->getMoney();
    AnimeFamily* effects = model->effectLayer;
    // With a tower given, an arrow can only be shown, never hidden.
    if (tower) {
        if (!tower->arrowShown && tower->level < tower->define->levels &&
            gold >= tower->define->getPrice(tower->level)) {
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
        // The selected tower is left out, since its menu is open.
        if (built == selectedTower)
            continue;
        const int price = built->define->getPrice(built->level);
        // An arrow is hidden only when it is shown and the player can no longer afford the
        // upgrade. It is shown only when the tower is below its top level and affordable.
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

void TutorialLayer::hideUpgradeArrow(Tower* tower)
{
    if (!tower || !tower->arrowShown)
        return;
    tower->arrowShown = false;
    if (AnimeFamily* effects = DataModel::getModel()->effectLayer)
        effects->hideUpgradeArrow(arrowPoint(tower));
}

void TutorialLayer::refreshAfterGoldChange(int kind)
{
    // Kinds above 48 do not change the gold display, menu or arrows.
    if (kind > 48)
        return;
    DataModel* model = DataModel::getModel();
    // Only the first menu item, the upgrade item, is refreshed, and only when the selected tower
    // still has an upgrade price.
    if (selectedTower && menuItems && menuItems->count() > 0 && selectedTower->upgradePrice() > 0)
        static_cast<SelSprite*>(menuItems->objectAtIndex(0))->refresh(SelSprite::kUpgrade, selectedTower);
    if (hud) {
        hud->setMoneyLabel(model->getMoney());
        hud->refreshBuildIcons();
    }
    updateUpgradeArrows(nullptr);
}
