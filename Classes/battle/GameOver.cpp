/*
 * Shows the end-of-battle panel for a win or a loss. show records the result, marks the model
 * modal and adds the layer. Everything else waits for onEnterTransitionDidFinish, which builds the
 * board, judges the cup and missions or records the loss, reports statistics and starts the
 * animations. The layer claims every touch at kTouchPriority, so the battle below gets none. Its
 * buttons go through menuCallback: Share stays, while leaving pauses the scheduler, stops battle
 * actions and clears the level. leaveWith then picks a restart, the next level or level selection,
 * spending a life star where one is at stake.
 */
#include "battle/GameOver.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/BattleExit.h"
#include "battle/TutorialLayer.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "core/KSTouchDispatcher.h"
#include "data/DataModel.h"
#include "model/ActionData.h"
#include "model/MapLevel.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "battle/BattleServices.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {
constexpr const char* kSheet = "Themes/scene/gameover.plist";
constexpr const char* kGemFont = "Themes/Items/num_white_24.png";
constexpr const char* kLevelFont = "Themes/Items/num_blue_18.png";
constexpr const char* kSecondsFont = "Themes/Items/num_yellow_18.png";
constexpr int kButtonSound = 3;
constexpr int kWinSound = 20;
// The number of lose-tip pictures; buildLose picks one from 1 to 7 at random.
constexpr int kLoseTips = 7;
constexpr int kLevelLabelTag = 1;

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }
float margin() { return CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width; }

// Pads to at least two digits: 7 gives "07", 123 gives "123" and -3 gives "-03".
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

// Needs the normal frame. When the pressed frame is missing, a second copy of the normal frame
// stands for it. The caption sits at captionX across and at 50 design units up.
KSMenuItemSprite* captionButton(const char* normal, const char* pressed, const char* caption, float captionX,
                                KSObject* target, SEL_MenuHandler handler)
{
    KSSprite* up = KSSprite::createWithSpriteFrameName(normal);
    KSSprite* down = KSSprite::createWithSpriteFrameName(pressed);
    if (!up)
        return nullptr;
    KSMenuItemSprite* item = KSMenuItemSprite::create(up, down ? down : KSSprite::createWithSpriteFrameName(normal),
                                                      nullptr, target, handler,
                                                      KSMenuItemSprite::kDefaultSelectedScale);
    if (item && caption) {
        if (KSSprite* text = KSSprite::createWithSpriteFrameName(caption)) {
            text->setPosition(KSPoint(captionX * artFactor(), 50 * artFactor()));
            item->addChild(text, 1);
        }
    }
    return item;
}
} // namespace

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

GameOver* GameOver::showWin(KSNode* scene) { return show(scene, true); }

GameOver* GameOver::showLose(KSNode* scene) { return show(scene, false); }

// The result (2 for a win, 1 for a loss) and the modal flag are set before the panel is created.
// m_looping decides both the cup source and the countdown label. The same constant is used as the
// z order and the tag.
GameOver* GameOver::show(KSNode* scene, bool won)
{
    DataModel* model = DataModel::getModel();
    model->battleResult = won ? 2 : 1;
    model->modalFlag = true;
    GameOver* panel = create();
    if (!panel)
        return nullptr;
    panel->m_win = won;
    panel->m_looping = model->loopPath;
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    if (scene)
        scene->addChild(panel, won ? kWinTag : kLoseTag, won ? kWinTag : kLoseTag);
    return panel;
}

// 10 or more gives gold, 4 to 9 silver, and anything lower wood. Example: a parvelHp of 12 gives
// gold and 5 gives silver.
int GameOver::judgeCup(int points)
{
    if (points >= 10)
        return kGold;
    if (points >= 4)
        return kSilver;
    return kWood;
}

// Fills at most three entries, which are all reset first. A mission whose bit is already set in
// the user's record is marked done without a stamp. Otherwise, a succeeded mission, or one that is
// unfinished with a positive target and a type other than 4, is stored with its reward and
// stamped. Example: bits 0b101 leave only the second mission to check. Bits are zero-based, while
// setMissionDone takes a one-based position.
void GameOver::settleMissions(MissionEntry entries[3])
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    KSArray* missions = model->battleMissions;
    const int level = model->currentLevel;
    const int doneBefore = user->getMissionBits(level);
    for (int i = 0; i < 3; ++i)
        entries[i] = MissionEntry();
    if (!missions)
        return;
    for (uint32_t i = 0; i < missions->count() && i < 3; ++i) {
        auto* mission = dynamic_cast<ActionData*>(missions->objectAtIndex(i));
        MissionEntry& entry = entries[i];
        const int position = static_cast<int>(i) + 1;
        if (doneBefore & (1 << i)) {
            entry.done = true;
            continue;
        }
        if (!mission)
            continue;
        const bool openAndPaid = !mission->isFinished() && mission->isTargetPositive() && mission->type != 4;
        if (!mission->isSucceeded() && !openAndPaid)
            continue;
        user->setMissionDone(level, position, mission->getReward());
        entry.stamp = true;
        entry.reward = mission->getReward();
        entry.done = true;
    }
}

// The delegate swallows touches, so with ksTouchBegan returning true every touch stops at this
// layer.
void GameOver::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool GameOver::ksTouchBegan(KSTouch*, KSEvent*) { return true; }

// The cached pointers are nulled once the children are gone, so a late loseCountStep finds
// m_counter null and returns.
void GameOver::onExit()
{
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    m_content = m_finalLayer = nullptr;
    m_background = m_board = m_cupSprite = m_missionCup = m_info = m_gemShine = m_boardShine = m_title = nullptr;
    m_totalWaves = m_counter = m_levelLabel = m_gemLabel = nullptr;
    m_freeStone = nullptr;
    m_menu = nullptr;
    ShieldLayer::onExit();
}

// Coordinates are design units scaled by the art factor. With no board, the sprite is returned
// unattached.
KSSprite* GameOver::boardSprite(const char* frame, float x, float y, int z, int tag)
{
    KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame);
    if (!sprite || !m_board)
        return sprite;
    sprite->setPosition(KSPoint(x * artFactor(), y * artFactor()));
    m_board->addChild(sprite, z, tag);
    return sprite;
}

KSLabelAtlas* GameOver::numberLabel(const char* font, int width, int height, int value, float x, float y,
                                    KSNode* parent, int z)
{
    KSLabelAtlas* label = KSLabelAtlas::create(twoDigits(value).c_str(), font, width, height, '.');
    if (!label || !parent)
        return label;
    label->setAnchorPoint(KSPoint(0.5f, 0.5f));
    label->setPosition(KSPoint(x * artFactor(), y * artFactor()));
    parent->addChild(label, z);
    return label;
}

// The win is judged, or the loss recorded, before reportResult, so the reported cup and mission
// bits include this battle. The final panel is added only after a win on kFinalLevel.
void GameOver::onEnterTransitionDidFinish()
{
    KSLayer::onEnterTransitionDidFinish();
    DataModel* model = DataModel::getModel();
    model->modalFlag = true;
    setTouchEnabled(true);
    buildPanel();
    if (m_win) {
        model->playEffect(kWinSound);
        judgeWin();
    } else {
        recordLose();
    }
    reportResult();
    m_ready = true;
    if (m_win) {
        m_winStage = 1;
        playWinSequence();
    } else {
        startLoseAnimation();
    }
    UsersData* user = model->usersData;
    BattleServices::shared()->uploadStatus(user->getOpenedLevel(), user->getGoldCupCount(),
                                           user->getAllMissionLevelCount());
    if (m_win && model->currentLevel == kFinalLevel)
        showFinalPanel();
}

void GameOver::buildPanel()
{
    const float f = artFactor();
    m_content = KSLayer::create();
    addChild(m_content, 1, kContentTag);
    const char* mode = m_win ? "win" : "lose";
    // Frame names come from the mode, such as win_bg.png or lose_bg.png.
    const std::string backName = std::string(mode) + "_bg.png";
    if ((m_background = KSSprite::createWithSpriteFrameName(backName.c_str()))) {
        m_background->setPosition(KSPoint((480 + margin()) * f, 320 * f));
        m_content->addChild(m_background, 0);
    }
    m_board = KSSprite::createWithSpriteFrameName("winlose_bg.png");
    if (!m_board) {
        // Without the board nothing else has a place; the buttons still must work.
        m_board = KSSprite::create();
        m_board->setContentSize(CPlatfromSizeAdapter::sharedAdapter()->designSize);
    }
    m_board->setPosition(KSPoint((480 + margin()) * f, 300 * f));
    m_content->addChild(m_board, 1, kBoardTag);
    const std::string titleName = std::string(mode) + "_title.png";
    // The board width is divided by f because boardSprite multiplies by f again, which centres the
    // title.
    m_title = boardSprite(titleName.c_str(), m_board->getContentSize().width / 2 / f, 466, 2);
    if (m_win)
        buildWin();
    else
        buildLose();
    addButtons();
    BattleExit::countSmallKills();
    DataModel* model = DataModel::getModel();
    if (m_win) {
        m_levelLabel = numberLabel(kLevelFont, 18, 30, model->currentLevel, 570, 336, m_board, 1);
        if (m_levelLabel)
            m_levelLabel->setTag(kLevelLabelTag);
        m_targetNumber = model->gemsDropped;
        if (m_looping) {
            // A negative countdown is shown as 0.
            const int left = model->countdown < 0 ? 0 : model->countdown;
            m_counter = numberLabel(kSecondsFont, 18, 30, left, 440, 368, m_board, 1);
            if (m_counter)
                m_counter->setAnchorPoint(KSPoint(0.0f, 1.0f));
        }
    }
}

void GameOver::buildWin()
{
    DataModel* model = DataModel::getModel();
    boardSprite("winlose_winover.png", 568, 320);
    KSArray* missions = model->battleMissions;
    for (uint32_t i = 0; missions && i < missions->count() && i < 3; ++i) {
        auto* mission = dynamic_cast<ActionData*>(missions->objectAtIndex(i));
        if (!mission)
            continue;
        // The three mission columns sit at x 189, 489 and 789. Each stamp starts at scale 0 under
        // tag kFirstStampTag+i, so that judgeWin can find it later.
        const float x = 189.0f + 300.0f * static_cast<float>(i);
        char name[40];
        std::snprintf(name, sizeof name, "micon_b%d.png", mission->bigIcon);
        boardSprite(name, x, 250);
        std::snprintf(name, sizeof name, "micon_s%d.png", mission->smallIcon);
        boardSprite(name, x, 250);
        std::snprintf(name, sizeof name, "mission%d_%d.png", model->currentLevel, static_cast<int>(i) + 1);
        boardSprite(name, x + 124, 250);
        if (KSSprite* stamp = boardSprite("win_checked.png", x + 206, 291, 186, kFirstStampTag + static_cast<int>(i)))
            stamp->setScale(0.0f);
    }
    m_info = boardSprite("win_getstone.png", 568, 396);
    if (m_info) {
        m_info->setScale(0.0f);
        m_gemLabel = numberLabel(kGemFont, 24, 40, 0, 356, 54, m_info, 3);
        if ((m_gemShine = KSSprite::createWithSpriteFrameName("winlose_shine.png"))) {
            m_gemShine->setPosition(KSPoint(356 * artFactor(), 54 * artFactor()));
            m_gemShine->setScale(0.0f);
            m_info->addChild(m_gemShine, 4);
        }
    }
    if ((m_boardShine = boardSprite("winlose_shine.png", 564, 543, 199)))
        m_boardShine->setScale(0.0f);
}

void GameOver::buildLose()
{
    DataModel* model = DataModel::getModel();
    MapLevel* record = model->levelRecord;
    boardSprite("winlose_loseover.png", 568, 310);
    char tip[32];
    std::snprintf(tip, sizeof tip, "lose_tip_%d.png", static_cast<int>(RandomSource::uniform(kLoseTips)) + 1);
    boardSprite(tip, 568, 238);
    // Timed and gate levels each show their own picture. Every other level shows the wave reached
    // over the level's wave count.
    if (record && record->isTimed()) {
        m_info = boardSprite("lose_boss.png", 568, 396);
    } else if (record && record->isGate()) {
        m_info = boardSprite("lose_gate.png", 568, 396);
    } else {
        m_info = boardSprite("lose_adv.png", 568, 396);
        m_waveReached = model->wave;
        if (m_info) {
            m_totalWaves = numberLabel(kGemFont, 24, 40, record ? record->waveCount : 0, 314, 54, m_info, 3);
            m_counter = numberLabel(kGemFont, 24, 40, m_waveReached, 238, 54, m_info, 3);
        }
    }
}

void GameOver::addButtons()
{
    const SEL_MenuHandler handler = menu_selector(GameOver::menuCallback);
    m_menu = KSMenu::create();
    m_menu->setPosition(KSPoint(0, 0));
    m_board->addChild(m_menu, 2);
    struct ButtonRow {
        int tag;
        const char *normal, *pressed, *caption;
        float captionX, x;
    };
    // Three buttons at x 310, 570 and 830. The middle one is Continue after a win and Retry after
    // a loss.
    const ButtonRow buttons[] = {
        {kHome, "btn_blue_s.png", "btn_blue_s_pressed.png", "winlose_home.png", 100, 310},
        {m_win ? kContinue : kRetry, "btn_green_b.png", "btn_green_b_pressed.png",
         m_win ? "win_continue.png" : "lose_retry.png", 150, 570},
        {kShare, "btn_blue_s.png", "btn_blue_s_pressed.png", "win_weibo.png", 100, 830},
    };
    for (const ButtonRow& button : buttons) {
        KSMenuItemSprite* item = captionButton(button.normal, button.pressed, button.caption, button.captionX, this, handler);
        if (!item)
            continue;
        item->setTag(button.tag);
        item->setPosition(KSPoint(button.x * artFactor(), 92 * artFactor()));
        m_menu->addChild(item, 0, button.tag);
    }
}

void GameOver::judgeWin()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    const int level = model->currentLevel;
    // Looping levels score the remaining countdown, and the others score parvelHp.
    m_cup = judgeCup(m_looping ? model->countdown : model->parvelHp);
    const char* cups[] = {"cup_wood.png", "cup_silver.png", "cup_gold.png"};
    // The cup is squashed flat on x, ready to grow.
    if ((m_cupSprite = boardSprite(cups[m_cup - 1], 564, 528, 3)))
        m_cupSprite->setScaleX(0.0f);
    if (!model->obstacles || model->obstacles->count() == 0)
        user->setLevelObjectsCleared(level);
    settleMissions(m_missions);
    // Missions done in an earlier battle show their stamp at once. Stamps earned now stay at scale
    // 0.
    for (int i = 0; i < 3; ++i) {
        if (m_missions[i].done && !m_missions[i].stamp && m_board) {
            if (KSNode* stamp = m_board->getChildByTag(kFirstStampTag + i))
                stamp->setScale(1.0f);
        }
    }
    // Winning the newest opened level resets its fail counter.
    if (level == user->getOpenedLevel())
        user->finalLevelFailCount = 0;
    // The user data is saved here only when setLevelWin returns true.
    if (user->setLevelWin(level, m_cup, true)) {
        user->setWinNewLevel(true, false);
        if (level == 30 || level == 50 || level == 70)
            user->setShowFigureAnimate(true, false);
        user->save();
    }
}

void GameOver::recordLose()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // The rip picture is squashed flat on y, and startLoseAnimation grows it.
    if ((m_cupSprite = boardSprite("lose_rip.png", 570, 458, 3)))
        m_cupSprite->setScaleY(0.0f);
    // Only losses on the newest opened level count as fails, but every loss is saved.
    if (model->currentLevel == user->getOpenedLevel())
        ++user->finalLevelFailCount;
    user->save();
}

void GameOver::reportResult()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    BattleServices* services = BattleServices::shared();
    const int level = model->currentLevel;
    services->reportGameStats();
    if (user->getLevelCup(level) == kGold)
        services->logEvent(21, level, 0);
    if (user->isLevelObjectsCleared(level))
        services->logEvent(22, level, 0);
    // All three mission bits set (mask 7) logs the all-missions event.
    if ((user->getMissionBits(level) & 7) == 7)
        services->logEvent(23, level, 0);
    services->syncCloud();
}

void GameOver::startLoseAnimation()
{
    if (m_cupSprite) {
        // After 0.5 s the picture stretches to 1.3 on y and settles back to 1.
        m_cupSprite->runAction(KSSequence::create(KSDelayTime::create(0.5f), KSScaleTo::create(0.1f, 1.0f, 1.3f),
                                                  KSScaleTo::create(0.1f, 1.0f, 1.0f)));
    }
    // The wave counter counts up from 01 only when more than one wave was reached. loseCountStep
    // is called about every 0.01 s.
    if (m_counter && m_totalWaves && m_waveReached > 1) {
        m_loseShown = 1;
        m_counter->setString(twoDigits(1).c_str());
        m_counter->runAction(KSRepeatForever::create(KSSequence::create(
            KSDelayTime::create(0.01f), KSCallFunc::create(this, callfunc_selector(GameOver::loseCountStep)))));
    }
    BattleServices::shared()->keepAwake(false);
}

// Steps the shown wave by one until it reaches m_waveReached, then stops the repeat. Example: for
// wave 5 it shows 02, 03, 04 and 05, then stops.
void GameOver::loseCountStep()
{
    if (!m_counter)
        return;
    if (m_loseShown < m_waveReached)
        ++m_loseShown;
    m_counter->setString(twoDigits(m_loseShown).c_str());
    if (m_loseShown >= m_waveReached)
        m_counter->stopAllActions();
}

void GameOver::stopBattleActions()
{
    DataModel* model = DataModel::getModel();
    // Only the two layers and their direct children are stopped, not deeper descendants.
    KSNode* layers[] = {model->battleLayer, model->effectLayer};
    for (KSNode* layer : layers) {
        if (!layer)
            continue;
        layer->stopAllActions();
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(layer->getChildren(), item)
        static_cast<KSNode*>(item)->stopAllActions();
    }
}

void GameOver::menuCallback(KSObject* sender)
{
    // While a child under kBusyTag exists, every button is ignored.
    if (getChildByTag(kBusyTag))
        return;
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    const int tag = item->getTag();
    DataModel* model = DataModel::getModel();
    model->playEffect(kButtonSound);
    KSMenu* menu = dynamic_cast<KSMenu*>(item->getParent());
    if (tag == kShare) {
        model->saveScreenshot(false);
        BattleServices::shared()->shareToWeibo(3);
        BattleServices::shared()->logEvent(5, 3, 0);
        return;
    }
    // The free stones are granted only while hideFreeStone is unset, and the flag is saved with
    // them so they come once.
    if (tag == kFinalShare) {
        UsersData* user = model->usersData;
        if (!user->hideFreeStone) {
            if (m_freeStone)
                m_freeStone->setVisible(false);
            user->hideFreeStone = true;
            user->addDiamond(kFreeStones, true);
            user->save();
        }
        saveFinalScreenshot();
        BattleServices::shared()->shareToWeibo(4);
        BattleServices::shared()->logEvent(5, 4, 0);
        return;
    }
    if (tag != kRetry && tag != kContinue && tag != kHome)
        return;
    // Leaving: the battle stops before its lists go.
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    scheduler->m_bPauseTimers = 1;
    scheduler->m_fTimeScale = 1.0f;
    // The star flag is read before the level is cleared and is passed on, so leaveWith acts on the
    // value as it stood at the tap.
    const bool starAtStake = model->usersData->userLoseStar;
    stopBattleActions();
    model->clearLevel();
    if (menu)
        menu->setEnabled(false);
    leaveWith(tag, starAtStake);
    model->modalFlag = false;
}

// Retry restarts the battle, spending a star if one is at stake, and goes to level selection when
// none remain. Home spends the star only after a loss with one at stake.
void GameOver::leaveWith(int tag, bool starAtStake)
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    if (tag == kRetry) {
        model->restartFlag = true;
        if (!starAtStake) {
            BattleExit::restartBattle(false);
            return;
        }
        user->useLifeStar();
        user->save();
        if (user->getLifeStars() > 0) {
            BattleExit::restartBattle(true);
            return;
        }
        model->restartFlag = false;
        BattleExit::toLevelSelectionAfterStarLoss();
        return;
    }
    model->restartFlag = false;
    if (tag == kContinue) {
        const int level = model->currentLevel;
        // The next level follows the last played one. Example: last played 12 gives 13.
        const int next = user->getLastPlayedLevel() + 1;
        // Level 50 stays put while the gold cup count is 39 or lower and the next level is 51.
        const bool heldAtFifty = level == 50 && user->getGoldCupCount() <= 39 && user->getNextLevel() == 51;
        // Past the last level of the table there is no battle to start.
        if (heldAtFifty || level >= 100 || next > user->maxLevel()) {
            BattleExit::toLevelSelection();
            return;
        }
        model->setCurrentLevel(next);
        BattleExit::restartBattle(false);
        return;
    }
    model->playMusic(0, 2);
    if (m_win || !starAtStake) {
        BattleExit::toLevelSelection();
        return;
    }
    user->useLifeStar();
    user->save();
    BattleExit::toLevelSelectionAfterStarLoss();
}
