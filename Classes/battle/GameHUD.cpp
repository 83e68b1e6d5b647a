/*
 * Builds the battle's on-screen interface. At the top are gold, the wave counters and the speed,
 * pause and menu buttons; timed and gate levels also get a progress toolbar. At the bottom are
 * mission marks and props. Markers on the battle layer show the HP sign, the base and the spawn
 * points. Shared state goes through the DataModel singleton: init raises modalFlag and sets
 * countdown, and pausing flips modalFlag and the scheduler's timer-pause flag. Buttons reach
 * onButton with tags computed from their definition ids. onExit removes children and releases the
 * retained containers.
 */
#include "battle/GameHUD.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSDelayTime.h"
#include "actions/KSRotateTo.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "battle/AnimeFamily.h"
#include "battle/BattleArt.h"
#include "battle/BattleServices.h"
#include "battle/GameMenu.h"
#include "battle/Tower.h"
#include "KSNumber.h"
#include "data/SoundOutput.h"
#include "battle/TutorialLayer.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "core/KSTouchDispatcher.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "model/ActionData.h"
#include "model/MapLevel.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "platform/RandomSource.h"
#include "core/KSTouch.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>

using namespace kestrel;

namespace {
constexpr int kMenuBgDefine = -17;
constexpr int kMenuCenterDefine = -16;
constexpr int kSpeedDefine = -4;
constexpr int kPauseDefine = -5;
constexpr int kMenuButtonDefine = -3;
constexpr int kWavesDefine = -8;
constexpr int kHpSignDefine = -11;
constexpr int kTowerHouseDefine = -19;
constexpr int kComeOutDefine = -20;
constexpr int kBarZ = 30;
constexpr int kLabelZ = 31;
constexpr int kMenuZ = 32;
constexpr int kToolbarTag = -15;
constexpr int kFirstFigure = 1684;
constexpr int kMissionShineZ = 10000;
constexpr int kButtonSound = 3;
constexpr int kPopupTagFloor = 20;
constexpr int kThemeMusic = 38;
constexpr const char* kWhiteFont = "Themes/Items/num_white_18.png";
constexpr const char* kOrangeFont = "Themes/Items/num_orange_14.png";

// Positions on the mission icon for marks 1 to 3.
const KSPoint kMarkSlots[3] = {KSPoint(37, 44), KSPoint(61, 44), KSPoint(85, 44)};

// Creates a sprite from the battle art and adds it to the parent with the given anchor, z-order
// and tag.
KSSprite* addSprite(KSNode* parent, const std::string& frame, KSPoint at, KSPoint anchor, int z, int tag)
{
    KSSprite* sprite = BattleArt::sprite(frame);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    return sprite;
}
} // namespace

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

GameHUD::~GameHUD()
{
    if (buildIcons)
        buildIcons->release();
    if (propCounters)
        propCounters->release();
}

bool GameHUD::init()
{
    if (!KSLayer::init())
        return false;
    setKeypadEnabled(true);
    DataModel* model = DataModel::getModel();
    // While modalFlag is set, pauseGame refuses, and onButton ignores tags below kPopupTagFloor.
    model->modalFlag = true;
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    // The top band covers the top row of the design size, one tile tall.
    topBand = KSRect(0, design.height - model->tileSize.height, design.width, model->tileSize.height);
    propCounters = new KSDictionary();
    placeTopBar();
    // Default countdown; timed levels overwrite it with their negative time limit.
    model->countdown = -2;
    setTouchEnabled(true);
    MapLevel* record = model->levelRecord;
    // Timed levels get the boss toolbar and bottom bar but no wave labels or map markers.
    if (record && record->isTimed()) {
        createTopToolbar(kBossToolbar);
        model->countdown = -record->timeLimit;
        createBottomBar();
        return true;
    }
    char text[16];
    // Two digits are kept, so 7 waves shows as "07".
    std::snprintf(text, sizeof text, "%02d", record ? record->waveCount : 0);
    totalWavesLabel = numberLabel("00", kWavesDefine, kWhiteFont, 9, 15);
    waveLabel = numberLabel("00", kWavesDefine, kWhiteFont, 9, 15);
    if (totalWavesLabel) {
        totalWavesLabel->setString(text);
        totalWavesLabel->setAnchorPoint(KSPoint(0, 1));
        totalWavesLabel->setPosition(BattleArt::design(456, 626));
        addChild(totalWavesLabel, kLabelZ, kTotalWavesTag);
    }
    if (waveLabel) {
        waveLabel->setString("01");
        waveLabel->setAnchorPoint(KSPoint(0, 1));
        waveLabel->setPosition(BattleArt::design(394, 626));
        addChild(waveLabel, kLabelZ, kCurrentWaveTag);
    }
    // Gate levels reset the gate state before their toolbar is built.
    if (record && record->isGate()) {
        model->gateDestroyed = false;
        model->gateActive = true;
        model->endlessBonusHp = 0;
        createTopToolbar(kGateToolbar);
    } else {
        // Other levels get a wave frame centred on the top bar sprite, if that sprite was added.
        if (KSNode* bar = getChildByTag(kMenuBgDefine)) {
            KSSprite* frame = BattleArt::sprite("waves_bg.png");
            frame->setPosition(KSPoint(bar->getContentSize().width / 2, bar->getContentSize().height / 2));
            bar->addChild(frame);
        }
    }
    placeMapItems();
    createBottomBar();
    return true;
}

KSLabelAtlas* GameHUD::numberLabel(const char* text, int defineId, const char* font, int width, int height)
{
    // Cell sizes are given for half-size art; doubled with full art.
    int w = width, h = height;
    // A definition's size overrides the given cell size; id 0 skips the lookup. With full art a
    // 9x15 cell becomes 18x30.
    if (Objects* define = defineId ? DataModel::getModel()->getDefine(defineId) : nullptr) {
        w = static_cast<int>(define->size.width);
        h = static_cast<int>(define->size.height);
    }
    if (CPlatfromSizeAdapter::sharedAdapter()->hdArt) {
        w *= 2;
        h *= 2;
    }
    return KSLabelAtlas::create(text, font, static_cast<uint32_t>(w), static_cast<uint32_t>(h), '.');
}

void GameHUD::placeTopBar()
{
    DataModel* model = DataModel::getModel();
    // Timed levels hide the centre piece and get no speed button.
    const bool timed = model->levelRecord && model->levelRecord->isTimed();
    if (Objects* back = model->getDefine(kMenuBgDefine)) {
        // The background is only added when its frame exists in the cache.
        if (BattleArt::frame(back->frameFormat.getCString()))
            addSprite(this, back->frameFormat.getCString(), BattleArt::design(0, 640), KSPoint(0, 1), kBarZ,
                      kMenuBgDefine);
    }
    if (Objects* centre = model->getDefine(kMenuCenterDefine)) {
        KSSprite* piece = addSprite(this, BattleArt::frameName(centre->frameFormat, 1), BattleArt::design(480, 640),
                                    KSPoint(0.5f, 1), kLabelZ, kMenuCenterDefine);
        piece->setVisible(!timed);
    }
    KSMenu* menu = KSMenu::create();
    menu->setPosition(BattleArt::design(636, 640));
    menu->setAnchorPoint(KSPoint(0, 1));
    addChild(menu, kMenuZ, kMenuButtonDefine);
    float x = 0;
    // Buttons are laid out left to right. x grows by each button's width plus 20 scaled by the art
    // factor.
    if (!timed) {
        if (KSMenuItemSprite* speed = createTopButton(kSpeedDefine, KSPoint(x, 0), 1, 1.0f)) {
            menu->addChild(speed);
            x += speed->getContentSize().width + 20 * BattleArt::artFactor();
        }
    }
    if (KSMenuItemSprite* pause = createTopButton(kPauseDefine, KSPoint(x, 0), 0, 1.2f)) {
        menu->addChild(pause);
        x += pause->getContentSize().width + 20 * BattleArt::artFactor();
    }
    if (KSMenuItemSprite* button = createTopButton(kMenuButtonDefine, KSPoint(x, 0), 0, 1.2f))
        menu->addChild(button);
    goldLabel = numberLabel("000000", kWavesDefine, kWhiteFont, 9, 15);
    if (goldLabel) {
        goldLabel->setAnchorPoint(KSPoint(0, 1));
        goldLabel->setPosition(BattleArt::design(100, 626));
        addChild(goldLabel, kLabelZ, kGoldLabelTag);
        // The gold label starts from the model's current money.
        setMoneyLabel(model->getMoney());
    }
}

KSMenuItemSprite* GameHUD::createTopButton(int defineId, KSPoint at, int state, float selectedScale)
{
    Objects* define = DataModel::getModel()->getDefine(defineId);
    if (!define)
        return nullptr;
    const std::string frame = BattleArt::frameName(define->frameFormat, state, 1);
    KSSprite* normal = BattleArt::sprite(frame);
    KSSprite* selected = BattleArt::sprite(frame);
    // Without the art the button keeps its definition's size.
    if (normal->getContentSize().width <= 0) {
        const float s = CPlatfromSizeAdapter::sharedAdapter()->hdArt ? 2.0f : 1.0f;
        normal->setContentSize(KSSize(define->size.width * s, define->size.height * s));
        selected->setContentSize(normal->getContentSize());
    }
    // Example: pause (-5) gets tag 12 with images 10 and 11, speed (-4) gets 15, and the menu (-3)
    // gets 18. setButtonState reverses this.
    const int tag = 3 * defineId + 27;
    normal->setTag(tag - 2);
    selected->setTag(tag - 1);
    KSMenuItemSprite* item = KSMenuItemSprite::create(normal, selected, nullptr, this,
                                                      menu_selector(GameHUD::onButton), selectedScale);
    if (!item)
        return nullptr;
    item->setAnchorPoint(KSPoint(0, 1));
    item->setPosition(at);
    item->setTag(tag);
    return item;
}

void GameHUD::setButtonState(int tag, int state)
{
    auto* menu = getChildByTag(kMenuButtonDefine);
    auto* item = menu ? dynamic_cast<KSMenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
    // Reverses the tag formula: (12-10)/3-5 = -5 and (18-10)/3-5 = -3, because integer division
    // drops the remainder.
    Objects* define = DataModel::getModel()->getDefine((tag - 10) / 3 - 5);
    if (!item || !define)
        return;
    KSSpriteFrame* frame = BattleArt::frame(BattleArt::frameName(define->frameFormat, state, 1));
    if (!frame)
        return;
    // Both images change, so the pressed look matches the new state.
    for (KSNode* image : {item->getNormalImage(), item->getSelectedImage()})
        if (auto* sprite = dynamic_cast<KSSprite*>(image))
            sprite->setDisplayFrame(frame);
}

void GameHUD::createTopToolbar(int kind)
{
    // The bar starts full.
    m_progressRatio = 1.0f;
    toolbarKind = kind;
    const bool boss = kind == kBossToolbar;
    // The toolbar's sheet must be loaded before its sprites are looked up by name.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
        boss ? "Themes/Items/BossItems-hd.plist" : "Themes/Items/GateItems-hd.plist");
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    toolbarBack = addSprite(this, boss ? "boss_toptoolbar_back.png" : "gate_toptoolbar_back.png",
                            KSPoint(CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width, design.height),
                            KSPoint(0, 1), kLabelZ, kToolbarTag);
    const KSSize back = toolbarBack->getContentSize();
    progressBar = BattleArt::sprite(boss ? "boss_progress.png" : "gate_progress.png");
    progressBar->setAnchorPoint(KSPoint(0, 0.5f));
    m_progressWidth = progressBar->getContentSize().width;
    toolbarBack->addChild(progressBar, 1);
    placeProgressBar(progressBar, m_progressWidth);
    addSprite(toolbarBack, boss ? "boss_toptoolbar_face.png" : "gate_toptoolbar_face.png",
              KSPoint(back.width / 2, back.height / 2), KSPoint(0.5f, 0.5f), 2, 0);
    // The gold stays readable over the toolbar.
    if (goldLabel)
        reorderChild(goldLabel, kLabelZ);
    if (boss) {
        char portrait[40];
        // The portrait is chosen by the current level and added only if that frame exists.
        std::snprintf(portrait, sizeof portrait, "boss_monster_%d.png", DataModel::getModel()->currentLevel);
        if (BattleArt::frame(portrait))
            addSprite(toolbarBack, portrait, KSPoint(back.width / 2, back.height / 2), KSPoint(0.5f, 0.5f), 3, 0);
    }
}

void GameHUD::placeProgressBar(KSSprite* bar, float fullWidth)
{
    if (!toolbarBack)
        return;
    const KSSize back = toolbarBack->getContentSize();
    // The gate bar has a fixed spot. The boss bar is centred using its truncated width, 8 above
    // the centre: back 400 wide and bar 201.6 gives x = 200 - 100.5 = 99.5.
    if (toolbarKind == kGateToolbar)
        bar->setPosition(KSPoint(201, 49));
    else
        bar->setPosition(KSPoint(back.width / 2 - static_cast<float>(static_cast<int>(fullWidth)) / 2,
                                 back.height / 2 + 8));
}

void GameHUD::updateBossBar(float ratio)
{
    // The bar only shrinks, and only by more than 0.004: going from 1.0 to 0.997 is ignored, to
    // 0.99 applies. A rising ratio never redraws.
    if (!(m_progressRatio - ratio > 0.004f))
        return;
    m_progressRatio = ratio < 0.0f ? 0.0f : ratio;
    if (!progressBar || (toolbarKind != kBossToolbar && toolbarKind != kGateToolbar))
        return;
    KSSpriteFrame* frame =
        BattleArt::frame(toolbarKind == kBossToolbar ? "boss_progress.png" : "gate_progress.png");
    if (!frame)
        return;
    progressBar->setDisplayFrame(frame);
    // The texture rect is cropped to the ratio: a 300-wide frame at 0.5 shows 150. With a left
    // anchor, the bar empties from the right.
    KSRect rect = frame->getRect();
    const float full = rect.size.width;
    rect.size.width = full * m_progressRatio;
    progressBar->setTextureRect(rect);
    // Re-placed with the full frame width, so cropping does not move the boss bar.
    placeProgressBar(progressBar, full);
}

void GameHUD::hideBossBar()
{
    if (progressBar)
        progressBar->setVisible(false);
}

void GameHUD::createBottomBar()
{
    DataModel* model = DataModel::getModel();
    bottomBar = addSprite(this, "BottomBG.png", BattleArt::design(0, 0), KSPoint(0, 0), kBottomBarZ, 0);
    // When isMissionDone reports index 0, the all-missions icon is shown and single marks are
    // skipped.
    const bool allDone = model->usersData->isMissionDone(model->currentLevel, 0);
    addSprite(bottomBar, allDone ? "adv_bottoolbar_mission_all.png" : "adv_bottoolbar_mission_bg.png",
              KSPoint(110, 26), KSPoint(0.5f, 0.5f), 0, kMissionIconTag);
    if (!allDone)
        markDoneMissions();
    addPropItems(bottomBar);
}

void GameHUD::placeMapItems()
{
    DataModel* model = DataModel::getModel();
    TutorialLayer* map = model->battleLayer;
    KSArray* path = model->pathPoints1;
    // Markers need at least three path points: the last and the one before it are used.
    if (!map || !path || path->count() < 3)
        return;
    const KSPoint last = static_cast<KSNumber*>(path->lastObject())->m_point;
    const KSPoint beforeLast = static_cast<KSNumber*>(path->objectAtIndex(path->count() - 2))->m_point;
    if (Objects* sign = model->getDefine(kHpSignDefine)) {
        // The HP sign sits on the path's last point and shows parvelHp. The battle layer keeps the
        // label to update it.
        KSSprite* board = addSprite(map, sign->frameFormat.getCString(), last, KSPoint(0.5f, 0.5f), 11, kHpSignTag);
        if (KSLabelAtlas* label = numberLabel("0", 0, kOrangeFont, 7, 12)) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", model->parvelHp);
            label->setString(text);
            label->setAnchorPoint(KSPoint(0.5f, 0.5f));
            label->setPosition(KSPoint(34, 29));
            board->addChild(label);
            map->parvelHpLabel = label;
        }
    }
    Objects* house = model->getDefine(kTowerHouseDefine);
    if (house) {
        // The base is hung 40 below the second-to-last path point.
        KSSprite* base = addSprite(map, BattleArt::frameName(house->frameFormat, 0, 0),
                                   KSPoint(beforeLast.x, beforeLast.y - 40), KSPoint(0.5f, 1), 9, kParvelBaseTag);
        const int figure = model->usersData->getCurParvelFigure();
        // Only these two figure values get a sprite. Its frame comes from the figure minus
        // kFirstFigure and a second index chosen per figure.
        if (figure == 1685 || figure == 1687) {
            const KSPoint at(base->getPositionX(), base->getPositionY() - base->getContentSize().height / 2);
            map->parvelSprite = addSprite(
                map, BattleArt::frameName(house->frameFormat, figure - kFirstFigure, figure == 1685 ? 10 : 61), at,
                KSPoint(0.48f, 0), 10, kParvelFigureTag);
            playParvelIdle(RandomSource::uniform(3) + 1);
        }
    }
    MapLevel* record = model->levelRecord;
    // Spawn marks appear only on ordinary levels, one per path that has points.
    if (record && !record->isGate() && !record->isTimed()) {
        if (Objects* mark = model->getDefine(kComeOutDefine)) {
            const std::string frame = BattleArt::frameName(mark->frameFormat, 1);
            addSprite(map, frame, static_cast<KSNumber*>(path->objectAtIndex(0))->m_point, KSPoint(0.5f, 0.3f), 5, 0);
            if (model->pathPoints2 && model->pathPoints2->count() > 0)
                addSprite(map, frame, static_cast<KSNumber*>(model->pathPoints2->objectAtIndex(0))->m_point,
                          KSPoint(0.5f, 0.3f), 6, 0);
        }
    }
}

void GameHUD::onExit()
{
    // Children go first, then the retained containers. Every cached pointer is nulled, so later
    // setters find nothing and return.
    removeAllChildrenWithCleanup(true);
    SoundOutput::shared()->setMusicVolume(1.0f);
    KSLayer::onExit();
    if (buildIcons) {
        buildIcons->release();
        buildIcons = nullptr;
    }
    if (propCounters) {
        propCounters->release();
        propCounters = nullptr;
    }
    forbiddenMark = nullptr;
    bottomBar = toolbarBack = progressBar = missionShine = nullptr;
    goldLabel = totalWavesLabel = waveLabel = nullptr;
}

void GameHUD::registerWithTouchDispatcher()
{
    // Registered as a targeted delegate at priority 0 that swallows claimed touches.
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

// The back key opens the pause menu.
void GameHUD::keyBackClicked() { pauseGame(); }

void GameHUD::setMoneyLabel(int gold)
{
    if (!goldLabel)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", gold);
    goldLabel->setString(text);
}

void GameHUD::setWaveLabel(int wave)
{
    if (!waveLabel)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", wave);
    waveLabel->setString(text);
}

void GameHUD::setMissionMark(int position, int mark)
{
    // Mark 0 and positions outside 1 to 3 are ignored.
    if (mark == 0 || position < 1 || position > 3 || !bottomBar)
        return;
    KSNode* icon = bottomBar->getChildByTag(kMissionIconTag);
    if (!icon)
        return;
    const KSPoint slot = kMarkSlots[position - 1];
    // Mark 2 adds a shine. It grows to full size while turning, shrinks back, then jumps to scale
    // 0.
    if (mark == 2) {
        if (!missionShine) {
            missionShine = BattleArt::sprite("adv_bottoolbar_shine.png");
            icon->addChild(missionShine, kMissionShineZ);
        }
        missionShine->stopAllActions();
        missionShine->setScale(0.1f);
        missionShine->setPosition(slot);
        missionShine->runAction(KSSequence::create(
            KSSpawn::create(KSRotateTo::create(0.3f, 90), KSScaleTo::create(0.3f, 1.0f)),
            KSSpawn::create(KSRotateTo::create(0.1f, 90), KSScaleTo::create(0.1f, 0.1f)), KSRotateTo::create(0, 180),
            KSScaleTo::create(0, 0)));
    }
    // Marks 1 and 2 show success; any other nonzero mark shows failure.
    const char* frameName = mark == 1 || mark == 2 ? "mission_succeed.png" : "mission_lose.png";
    // A mark already at this slot changes its frame instead of adding a second sprite.
    if (auto* existing = dynamic_cast<KSSprite*>(icon->getChildByTag(kMissionIconTag + position))) {
        if (KSSpriteFrame* frame = BattleArt::frame(frameName))
            existing->setDisplayFrame(frame);
        return;
    }
    addSprite(icon, frameName, slot, KSPoint(0.5f, 0.5f), 1, kMissionIconTag + position);
}

void GameHUD::markDoneMissions()
{
    DataModel* model = DataModel::getModel();
    KSArray* missions = model->battleMissions;
    if (!missions)
        return;
    // Bit 0 belongs to the first mission, and each step shifts once. With bits 5 (binary 101),
    // missions 1 and 3 show as done and mission 2 is checked for success.
    int bits = model->usersData->getMissionBits(model->currentLevel);
    for (uint32_t i = 0; i < missions->count() && i < 3; ++i, bits >>= 1) {
        auto* mission = static_cast<ActionData*>(missions->objectAtIndex(i));
        if (bits & 1) {
            setMissionMark(static_cast<int>(i) + 1, 1);
        } else if (mission->isSucceeded()) {
            model->usersData->setMissionDone(model->currentLevel, static_cast<int>(i) + 1, mission->getReward());
            setMissionMark(static_cast<int>(i) + 1, 2);
        }
    }
}

void GameHUD::hideBars()
{
    // The same tags as showBars; missing nodes are skipped.
    for (int tag : {kMenuBgDefine, kMenuCenterDefine, kMenuButtonDefine, kGoldLabelTag, kTotalWavesTag, kCurrentWaveTag})
        if (KSNode* node = getChildByTag(tag))
            node->setVisible(false);
    if (bottomBar)
        bottomBar->setVisible(false);
}

void GameHUD::showBars()
{
    for (int tag : {kMenuBgDefine, kMenuCenterDefine, kMenuButtonDefine, kGoldLabelTag, kTotalWavesTag, kCurrentWaveTag})
        if (KSNode* node = getChildByTag(tag))
            node->setVisible(true);
    if (bottomBar)
        bottomBar->setVisible(true);
}

void GameHUD::startCountdown()
{
    if (AnimeFamily* effects = DataModel::getModel()->effectLayer)
        effects->startCountdown();
}

void GameHUD::pauseGame()
{
    DataModel* model = DataModel::getModel();
    // No pause while another modal is up, or once the battle has stopped running.
    if (model->modalFlag || (model->battleLayer && model->battleLayer->gameOverState != TutorialLayer::kRunning))
        return;
    model->modalFlag = true;
    setTouchEnabled(false);
    model->playMusic(kThemeMusic, 3);
    if (!GameMenu::showOn(getParent())) {
        // Without the menu the battle could never go on: no pause.
        model->modalFlag = false;
        setTouchEnabled(true);
        model->playMusic(kThemeMusic, 4);
        return;
    }
    // Timers are only paused after the menu is shown.
    KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers = 1;
}

void GameHUD::onButton(KSObject* sender)
{
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    DataModel* model = DataModel::getModel();
    const int tag = item->getTag();
    // While a modal is up, only tags of kPopupTagFloor or more still respond.
    if (model->modalFlag && tag < kPopupTagFloor)
        return;
    model->playEffect(kButtonSound);
    if (tag == kPauseButton) {
        togglePause();
    } else if (tag == kMenuButton) {
        pauseGame();
        BattleServices::shared()->keepAwake(false);
    } else {
        onOtherButton(tag);
    }
}

void GameHUD::togglePause()
{
    DataModel* model = DataModel::getModel();
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    // The scheduler's flag decides: paused timers mean this press resumes.
    const bool resume = scheduler->m_bPauseTimers != 0;
    if (resume) {
        const double now = Tower::wallClockSeconds();
        KSObject* item = nullptr;
        // Towers that have fired get their last fire time moved to now, so the paused span does
        // not count as time since their last shot.
        KS_ARRAY_FOREACH(model->builtTowers, item)
        {
            auto* tower = static_cast<Tower*>(item);
            if (tower->lastFireTime > 0)
                tower->lastFireTime = now;
        }
        if (auto* parvel = dynamic_cast<Tower*>(model->battleLayer ? model->battleLayer->parvelTower : nullptr))
            if (parvel->lastFireTime > 0)
                parvel->lastFireTime = now;
        model->playMusic(kThemeMusic, 4);
        scheduler->m_bPauseTimers = 0;
    } else {
        model->playMusic(kThemeMusic, 3);
        scheduler->m_bPauseTimers = 1;
    }
    const bool paused = !resume;
    BattleServices::shared()->keepAwake(!paused);
    setButtonState(kPauseButton, paused ? 1 : 0);
    pausedByToggle = paused;
    Objects* centre = model->getDefine(kMenuCenterDefine);
    // The centre piece uses frame 2 while paused and 1 otherwise. If that frame is missing, the
    // wave labels are left as they were.
    KSSpriteFrame* frame = centre ? BattleArt::frame(BattleArt::frameName(centre->frameFormat, paused ? 2 : 1)) : nullptr;
    if (!frame)
        return;
    if (waveLabel)
        waveLabel->setVisible(!paused);
    if (totalWavesLabel)
        totalWavesLabel->setVisible(!paused);
    if (auto* piece = dynamic_cast<KSSprite*>(getChildByTag(kMenuCenterDefine)))
        piece->setDisplayFrame(frame);
}
