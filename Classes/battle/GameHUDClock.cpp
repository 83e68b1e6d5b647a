/*
 * Drives the battle's timed effects from the DataModel singleton. A one-second clock advances the
 * elapsed time. On loop-path levels it counts down to a loss; on gate levels it shows a tip over
 * the gate. The bottom bar gets a three-digit timer whose medal flips at 9 and 3 seconds left. The
 * music fades in from silence, and the Parvel figure plays idle turns, each queuing the next after
 * a random delay. The timer's parts are found again only by their child tags (110 on the bottom
 * bar, 0 for the medal, 1 to 3 for the digits), so showBattleTimer must run before digits or medal
 * flips can show.
 */
#include "battle/GameHUD.h"

#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSRotateTo.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/BattleArt.h"
#include "battle/Goods.h"
#include "battle/ParvelTower.h"
#include "battle/TutorialLayer.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "data/SoundOutput.h"
#include "defs/Objects.h"
#include "model/MapLevel.h"
#include "nodes/KSLabelAtlas.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"

#include <algorithm>
#include <cstdio>

using namespace kestrel;

namespace {
constexpr int kLoseSound = 21;
constexpr int kThemeMusic = 38;
constexpr int kGateTipSecond = 15;
constexpr int kGateDefine = 10;
constexpr int kTowerHouseDefine = -19;
constexpr int kFirstFigure = 1684;
constexpr int kMedalTag = 0;
constexpr float kFadeStep = 0.05f;
constexpr float kFadeInterval = 0.2f;
// Parvel turns run as actions of their own tag so that a pause holds them.
constexpr int kParvelTurnTag = 7;
} // namespace

// One tick per second; every later tick method assumes elapsed grows by exactly 1 per call.
void GameHUD::startBattleClock() { schedule(schedule_selector(GameHUD::battleClockTick), 1.0f); }

void GameHUD::battleClockTick(float)
{
    DataModel* model = DataModel::getModel();
    model->elapsed += 1.0f;
    // Loop-path levels return early below, so they never reach the gate tip check.
    if (model->loopPath) {
        model->countdown -= 1;
        // A countdown of 0 still shows 000; the next tick takes it to -1 and the battle is lost.
        if (model->countdown < 0) {
            loseOnTime();
            return;
        }
        if (model->countdown == 3 || model->countdown == 9)
            flipTimerMedal();
        showTimerDigits(model->countdown);
        return;
    }
    // Elapsed only grows by whole seconds, so the tip appears on a single tick, when elapsed
    // reaches 15.
    if (model->levelRecord && model->levelRecord->isGate() && model->gateActive &&
        static_cast<int>(model->elapsed) == kGateTipSecond)
        showGateTip();
}

void GameHUD::loseOnTime()
{
    DataModel* model = DataModel::getModel();
    // Unscheduled first so no further tick can call loseOnTime again while the loss is handled.
    unschedule(schedule_selector(GameHUD::battleClockTick));
    model->playMusic(kThemeMusic, 2);
    model->playEffect(kLoseSound);
    model->modalFlag = true;
    model->saveScreenshot(false);
    if (model->battleLayer)
        model->battleLayer->gameLose();
    model->battleRunning = false;
}

void GameHUD::showGateTip()
{
    DataModel* model = DataModel::getModel();
    KSObject* item = nullptr;
    // Only the first obstacle of the gate kind gets a tip; the loop returns after adding it.
    KS_ARRAY_FOREACH(model->obstacles, item)
    {
        auto* gate = static_cast<Goods*>(item);
        if (gate->getKind() != kGateDefine)
            continue;
        const KSSize size = gate->getContentSize();
        KSSprite* tip = BattleArt::sprite("gate_tip.png");
        tip->setAnchorPoint(KSPoint(0.5f, 0));
        tip->setPosition(KSPoint(size.width / 2, size.height));
        tip->setScale(0.1f);
        gate->addChild(tip, 0, Goods::kGateTipTag);
        // The tip pops from 0.1 to 1.5 and settles at 1.0, waits 3 s, then starts wiggling.
        tip->runAction(KSSequence::create(KSScaleTo::create(0.1f, 1.5f), KSScaleTo::create(0.1f, 1.0f),
                                          KSDelayTime::create(3.0f),
                                          KSCallFuncN::create(this, callfuncN_selector(GameHUD::wiggleGateTip))));
        return;
    }
}

void GameHUD::wiggleGateTip(KSNode* tip)
{
    // The turns of -30, +45 and -15 degrees add up to 0, so each cycle ends at the starting angle
    // before its 3 s rest.
    tip->runAction(KSRepeatForever::create(KSSequence::create(KSRotateBy::create(0.1f, -30),
                                                              KSRotateBy::create(0.1f, 45),
                                                              KSRotateBy::create(0.1f, -15), KSDelayTime::create(3.0f))));
}

void GameHUD::showBattleTimer()
{
    // Returns without effect when there is no bottom bar or the timer already exists, so repeated
    // calls add nothing.
    if (!bottomBar || bottomBar->getChildByTag(kTimerTag))
        return;
    KSSprite* separator = BattleArt::sprite("boss_bottoolbar_sep.png");
    separator->setPosition(KSPoint(480, 35));
    bottomBar->addChild(separator, 0);
    KSSprite* back = BattleArt::sprite("timer_bg.png");
    back->setPosition(KSPoint(277, 35));
    bottomBar->addChild(back, 1, kTimerTag);
    KSSprite* medal = BattleArt::sprite("timer_gold.png");
    medal->setAnchorPoint(KSPoint(0, 0));
    medal->setPosition(KSPoint(0, 0));
    back->addChild(medal, 1, kMedalTag);
    const float xs[3] = {52, 82, 112};
    for (int i = 0; i < 3; ++i) {
        KSLabelAtlas* digit = KSLabelAtlas::create("0", "Themes/Items/num_white_18.png", 18, 30, '.');
        if (!digit)
            continue;
        digit->setAnchorPoint(KSPoint(0.5f, 0.5f));
        digit->setPosition(KSPoint(xs[i], 20));
        // Digits take tags 1 to 3 from left to right; showTimerDigits finds them by these tags.
        back->addChild(digit, 1, i + 1);
    }
    // A negative countdown is shown as 000.
    showTimerDigits(std::max(DataModel::getModel()->countdown, 0));
}

void GameHUD::timerDigits(int seconds, int digits[3])
{
    // Worked cases: 7 gives 0,0,7; 42 gives 0,4,2; 345 gives 3,4,5; 1234 gives 1,2,3, since only
    // the first three characters are read.
    seconds = std::max(seconds, 0);
    if (seconds < 10) {
        digits[0] = digits[1] = 0;
        digits[2] = seconds;
    } else if (seconds < 100) {
        digits[0] = 0;
        digits[1] = seconds / 10;
        digits[2] = seconds % 10;
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d", seconds);
        for (int i = 0; i < 3; ++i)
            digits[i] = text[i] - '0';
    }
}

void GameHUD::showTimerDigits(int seconds)
{
    // Stored even when no timer is on screen.
    m_timerSeconds = seconds;
    KSNode* back = bottomBar ? bottomBar->getChildByTag(kTimerTag) : nullptr;
    if (!back)
        return;
    int digits[3];
    timerDigits(seconds, digits);
    for (int i = 0; i < 3; ++i) {
        if (auto* label = dynamic_cast<KSLabelAtlas*>(back->getChildByTag(i + 1))) {
            const char text[2] = {static_cast<char>('0' + digits[i]), 0};
            label->setString(text);
        }
    }
}

void GameHUD::flipTimerMedal()
{
    KSNode* back = bottomBar ? bottomBar->getChildByTag(kTimerTag) : nullptr;
    KSNode* medal = back ? back->getChildByTag(kMedalTag) : nullptr;
    if (!medal)
        return;
    // The medal grows to 3 and narrows to 0.01 in x, swaps its frame while edge-on, widens back,
    // then settles through 0.8 to 1.
    medal->runAction(KSSequence::create(
        KSScaleTo::create(0.2f, 3.0f), KSScaleTo::create(0.1f, 0.01f, 3.0f),
        KSCallFunc::create(this, callfunc_selector(GameHUD::flipTimerMedalFrame)), KSScaleTo::create(0.1f, 3.0f),
        KSScaleTo::create(0.2f, 0.8f), KSScaleTo::create(0.1f, 1.0f)));
}

void GameHUD::flipTimerMedalFrame()
{
    KSNode* back = bottomBar ? bottomBar->getChildByTag(kTimerTag) : nullptr;
    auto* medal = back ? dynamic_cast<KSSprite*>(back->getChildByTag(kMedalTag)) : nullptr;
    const int left = DataModel::getModel()->countdown;
    // The medal starts gold; the flip at 9 seconds left shows silver and the flip at 3 shows wood.
    if (KSSpriteFrame* frame = BattleArt::frame(left < 4 ? "timer_wood.png" : "timer_silver.png"))
        if (medal)
            medal->setDisplayFrame(frame);
}

void GameHUD::startBattleMusic()
{
    DataModel* model = DataModel::getModel();
    // The volume is set to 0 before playMusic so the track starts silent and musicFadeTick raises
    // it.
    model->musicVolume = 0.0f;
    SoundOutput::shared()->setMusicVolume(0.0f);
    MapLevel* record = model->levelRecord;
    int music = 37;
    // A second path takes precedence (34), then timed (35), then gate (36); any other level plays
    // 37.
    if (model->pathPoints2 && model->pathPoints2->count() > 0)
        music = 34;
    else if (record && record->isTimed())
        music = 35;
    else if (record && record->isGate())
        music = 36;
    model->playMusic(music, 1);
    schedule(schedule_selector(GameHUD::musicFadeTick), kFadeInterval);
}

void GameHUD::musicFadeTick(float)
{
    DataModel* model = DataModel::getModel();
    model->musicVolume += kFadeStep;
    // Twenty steps of 0.05 every 0.2 s reach full volume after 4 s; the small tolerance keeps
    // float rounding of the sum from needing a twenty-first tick.
    if (model->musicVolume >= 1.0f - 1e-4f) {
        model->musicVolume = 1.0f;
        unschedule(schedule_selector(GameHUD::musicFadeTick));
    }
    SoundOutput::shared()->setMusicVolume(model->musicVolume);
}

void GameHUD::resumeParvelAnimation() { playParvelIdle(0); }

void GameHUD::nextParvelIdle() { playParvelIdle(0); }

void GameHUD::playParvelIdle(int kind)
{
    DataModel* model = DataModel::getModel();
    TutorialLayer* map = model->battleLayer;
    // A dead Parvel or a missing battle layer ends the chain of idle turns, since no next turn is
    // queued.
    if (model->parvelHp <= 0 || !map)
        return;
    const float delay = static_cast<float>(RandomSource::uniform(12) + 2);
    KSFiniteTimeAction* next =
        KSSequence::create(KSDelayTime::create(delay), KSCallFunc::create(this, callfunc_selector(GameHUD::nextParvelIdle)));
    const int figure = model->usersData->getCurParvelFigure();
    auto* parvel = dynamic_cast<KSSprite*>(map->getChildByTag(kParvelFigureTag));
    Objects* house = model->getDefine(kTowerHouseDefine);
    const bool paused = KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers != 0;
    // The tower figures sit out their turns while they fight.
    bool fighting = false;
    if (auto* tower = dynamic_cast<ParvelTower*>(parvel))
        fighting = tower->active || tower->target != nullptr;
    // Removing the queued turn first keeps a single chain running even when this is called from
    // outside the chain.
    stopActionByTag(kParvelTurnTag);
    // While paused, fighting or missing its figure or define, the Parvel skips this turn but
    // queues the next one.
    if (paused || fighting || !parvel || !house) {
        next->setTag(kParvelTurnTag);
        runAction(next);
        return;
    }
    int hp = model->parvelHp;
    // Figure 1685 never uses pictures beyond hp 10.
    if (figure == 1685)
        hp = std::min(hp, 10);
    const int turn = kind == 1 ? 1 : static_cast<int>(RandomSource::uniform(3)) + 1;
    // The figure's row in the frame sheet, e.g. figure 1687 gives row 3.
    const int row = figure - kFirstFigure;
    parvel->stopAllActions();
    parvel->setRotation(0);
    // Figure 1687 with hp 11 or more plays frames 41 to 43 (hp 11) or 61 to 63 (hp 12 and up)
    // twice on turns 1 and 3.
    if (figure == 1687 && hp >= 11 && turn != 2) {
        const int first = hp >= 12 ? 61 : 41;
        parvel->runAction(
            KSSequence::create(BattleArt::animation(house->frameFormat, row, first, first + 2, 0.06f, true),
                               BattleArt::animation(house->frameFormat, row, first, first + 2, 0.06f, true), next));
        return;
    }
    // The resting picture is the hp value itself, except for figure 1687 at high hp, which uses
    // the first frame of its special set.
    int picture = hp;
    if (figure == 1687 && hp >= 12)
        picture = 61;
    else if (figure == 1687 && hp == 11)
        picture = 41;
    if (KSSpriteFrame* frame = BattleArt::frame(BattleArt::frameName(house->frameFormat, row, picture)))
        parvel->setDisplayFrame(frame);
    if (turn == 2) {
        // Below hp 4 the sway is skipped and nothing is queued, so idle turns stop until
        // playParvelIdle is called again.
        if (hp < 4)
            return;
        // Sways between -25 and 8 degrees three times, then returns upright before queuing the
        // next turn.
        parvel->runAction(KSSequence::create(
            KSRotateTo::create(0.2f, -25), KSDelayTime::create(0.05f),
            KSSequence::create(KSRotateTo::create(0.4f, 8), KSDelayTime::create(0.08f), KSRotateTo::create(0.4f, -25),
                               KSDelayTime::create(0.08f)),
            KSSequence::create(KSRotateTo::create(0.4f, 8), KSDelayTime::create(0.08f), KSRotateTo::create(0.4f, -25),
                               KSDelayTime::create(0.08f)),
            KSSequence::create(KSRotateTo::create(0.4f, 8), KSDelayTime::create(0.08f), KSRotateTo::create(0.4f, -25),
                               KSDelayTime::create(0.08f)),
            KSRotateTo::create(0.2f, 0), next));
        return;
    }
    // Below hp 10 the turn only shows the resting picture and waits.
    if (hp < 10) {
        parvel->runAction(next);
        return;
    }
    // Turn 3 plays frames 21 to 23 twice; turn 1 plays frames 11 to 18 once.
    KSFiniteTimeAction* play =
        turn == 3 ? KSSequence::create(BattleArt::animation(house->frameFormat, row, 21, 23, 0.07f, true),
                                       BattleArt::animation(house->frameFormat, row, 21, 23, 0.07f, true))
                  : BattleArt::animation(house->frameFormat, row, 11, 18, 0.06f, true);
    parvel->runAction(KSSequence::create(play, next));
}
