/*
 * Plays the battle's short effects on this layer and runs the start sequence that leads into the
 * first wave. Effect sprites are pooled in two retained arrays, one for centred kinds and one for
 * bottom-anchored kinds. findFreeSprite claims a free sprite of a kind, getEffectSprite resets it
 * or makes a new one, and each pooled effect ends by calling the sprite's onAnimationEnd. The
 * start sequence is driven by countdownTicks: the first tick marks the build cells and starts the
 * path arrows, a 0.1 s schedule counts the panel down, onCountdownEnd sets kCountdownEnded, and
 * each later arrow round adds one until kLastArrowRound schedules the first wave.
 */
#include "battle/AnimeFamily.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeIn.h"
#include "actions/KSFadeOut.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "base/KSArray.h"
#include "battle/AnimeSprite.h"
#include "battle/BattleArt.h"
#include "battle/GameHUD.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "nodes/KSLayerColor.h"
#include "sprites/KSSprite.h"

#include <cstdio>

using namespace kestrel;

namespace {
constexpr int kCloudTag = -3;
constexpr int kRewardTag = -2;
constexpr int kCountdownSound = 17;
constexpr int kGoSound = 18;
constexpr int kThemeMusic = 38;
constexpr int kMarkOnLayerZ = 5;
constexpr int kMarkOnMonsterZ = 4;
constexpr int kLastObstacleId = 17;
constexpr int kBurstZ = 3;
constexpr int kRiseZ = 5;
constexpr int kArrowZ = 5;

// Formats up to two ints into a 64-byte buffer, so snprintf cuts off longer names, and a format
// with one conversion ignores b. For example, ("air%d%d.png", 2, 1) gives "air21.png".
std::string numbered(const char* format, int a, int b = 0)
{
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// Wraps the C format in a KSString for BattleArt::animation, passing on the variant, the first and
// last frame numbers and the delay per frame.
KSFiniteTimeAction* frameRun(const char* format, int variant, int first, int last, float delay)
{
    const KSString text(format);
    return BattleArt::animation(text, variant, first, last, delay);
}

KSSize designSize() { return CPlatfromSizeAdapter::sharedAdapter()->designSize; }
} // namespace

// Uses two-phase construction: a failed init deletes the layer and returns null, and a good one
// goes to the autorelease pool, so the caller must add or retain it.
AnimeFamily* AnimeFamily::create()
{
    auto* layer = new AnimeFamily();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Releases only what is still held. onExit releases the arrays and the target mark and clears the
// pointers, so a layer that went through onExit releases nothing twice.
AnimeFamily::~AnimeFamily()
{
    if (bottomSprites)
        bottomSprites->release();
    if (centredSprites)
        centredSprites->release();
    if (targetMark)
        targetMark->release();
}

bool AnimeFamily::init()
{
    if (!ShieldLayer::init())
        return false;
    // Both arrays are retained because the layer keeps them across frames; onExit or the
    // destructor gives the retain back.
    bottomSprites = KSArray::createWithCapacity(10);
    bottomSprites->retain();
    centredSprites = KSArray::createWithCapacity(5);
    centredSprites->retain();
    // -1 means the start sequence has not begun, and startCountdown runs only from this value.
    countdownTicks = -1;
    return true;
}

void AnimeFamily::onExit()
{
    // Stops the actions and the countdown schedule before the children go, so no queued callback
    // reaches a member that is cleared below.
    stopAllActions();
    unscheduleAllSelectors();
    if (bottomSprites) {
        bottomSprites->release();
        bottomSprites = nullptr;
    }
    if (centredSprites) {
        centredSprites->release();
        centredSprites = nullptr;
    }
    dropTargetMark();
    // Clearing these pointers makes later effects build new sprites instead of using ones that
    // have already been removed.
    countdownPanel = nullptr;
    upgradeBurst = upgradeRise = nullptr;
    iceBurst = iceRing = iceShardsIn = iceShardsOut = iceSpark = nullptr;
    removeAllChildrenWithCleanup(true);
    ShieldLayer::onExit();
}

AnimeSprite* AnimeFamily::findFreeSprite(int kind)
{
    // Kinds 2, kBuffBlink, kCloud and kLastWave live in centredSprites and every other kind lives
    // in bottomSprites. The creation branch of getEffectSprite uses the same split, so both must
    // change together. Returns the first free sprite of the kind, already marked busy, or null
    // when there is none.
    KSArray* list = (kind == 2 || kind == kBuffBlink || kind == kCloud || kind == kLastWave) ? centredSprites
                                                                                            : bottomSprites;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(list, item)
    {
        auto* sprite = static_cast<AnimeSprite*>(item);
        if (sprite->isFree && sprite->effectKind == kind) {
            sprite->isFree = false;
            return sprite;
        }
    }
    return nullptr;
}

AnimeSprite* AnimeFamily::getEffectSprite(const std::string& frameName, int kind)
{
    AnimeSprite* sprite = findFreeSprite(kind);
    // A reused sprite keeps its old frame when frameName is not in the cache, and it is resumed so
    // that its new actions run.
    if (sprite) {
        if (KSSpriteFrame* frame = BattleArt::frame(frameName))
            sprite->setDisplayFrame(frame);
        sprite->resumeSchedulerAndActions();
    } else {
        sprite = AnimeSprite::createWithFrameName(frameName.c_str(), kind);
        if (!sprite)
            return nullptr;
        // A new sprite of a centred kind is anchored at its middle; other kinds are anchored at
        // the bottom centre. The z order is the kind number.
        const bool centred = kind == 2 || kind == kBuffBlink || kind == kCloud || kind == kLastWave;
        sprite->setAnchorPoint(centred ? KSPoint(0.5f, 0.5f) : KSPoint(0.5f, 0));
        (centred ? centredSprites : bottomSprites)->addObject(sprite);
        addChild(sprite, kind);
    }
    // Both paths reset visibility, opacity and scale, because the previous effect may have faded
    // or scaled the sprite.
    sprite->setVisible(true);
    sprite->setOpacity(255);
    sprite->setScale(1.0f);
    return sprite;
}

void AnimeFamily::playCloudEffect(KSPoint point, int variant)
{
    AnimeSprite* cloud = getEffectSprite(numbered("air%d%d.png", variant, 1), kCloud);
    if (!cloud)
        return;
    cloud->setPosition(point);
    // Variant 2 runs frames 1 to 6 and the others run frames 1 to 5, at 0.08 s each. Variant 2
    // therefore plays for 0.48 s before its 0.25 s fade.
    KSAction* run = KSSequence::create(frameRun("air%d%d.png", variant, 1, variant == 2 ? 6 : 5, 0.08f),
                                       KSFadeOut::create(0.25f),
                                       KSCallFunc::create(cloud, callfunc_selector(AnimeSprite::onAnimationEnd)));
    run->setTag(kCloudTag);
    cloud->runAction(run);
}

void AnimeFamily::showRewardEffect(KSPoint point, int value)
{
    AnimeSprite* reward = getEffectSprite(numbered("money%02d.png", value), kReward);
    if (!reward)
        return;
    const float s = BattleArt::artFactor();
    // The anchor is set again because onPropDropArrived moves a dropped prop's anchor to the
    // middle, and the pooled sprite would otherwise keep that anchor.
    reward->setAnchorPoint(KSPoint(0.5f, 0));
    reward->setPosition(point);
    // Rises 20 units in 0.3 s, or 25 units for the clock bonus (value 5).
    KSFiniteTimeAction* rise = KSMoveTo::create(0.3f, KSPoint(point.x, point.y + 20 + (value == 5 ? 5 : 0)));
    // Sets how long the reward holds after rising: 0.2 s for 6 and up, 2 s for -5 to 5, and 1 s
    // for -6 and below. For example, value -3 waits 2 s.
    const float wait = value >= 6 ? 0.2f : (value >= -5 ? 2.0f : 1.0f);
    KSFiniteTimeAction* end = KSCallFunc::create(reward, callfunc_selector(AnimeSprite::onAnimationEnd));
    KSAction* run = nullptr;
    if (value == 5) {
        // The clock bonus flies to a point 320 scaled units right of the side margin and 20 up,
        // shrinking to 0.2 on the way.
        const KSPoint timer(CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width + 320 * s, 20 * s);
        run = KSSequence::create(rise, KSDelayTime::create(wait),
                                 KSSpawn::create(KSMoveTo::create(0.5f, timer), KSScaleTo::create(0.5f, 0.2f)),
                                 KSFadeOut::create(0.2f), end);
    } else if (value <= -6) {
        // Prop drops start transparent and fade in while they rise. When there is no bar item to
        // fly to, they just fade out.
        reward->setOpacity(0);
        KSFiniteTimeAction* flight = propDropFlight(value);
        run = flight ? KSSequence::create(KSSpawn::create(rise, KSFadeIn::create(0.3f)), KSDelayTime::create(wait),
                                          flight, end)
                     : KSSequence::create(KSSpawn::create(rise, KSFadeIn::create(0.3f)), KSDelayTime::create(wait),
                                          KSFadeOut::create(0.2f), end);
    } else {
        run = KSSequence::create(rise, KSDelayTime::create(wait), KSFadeOut::create(0.2f), end);
    }
    run->setTag(kRewardTag);
    reward->runAction(run);
}

void AnimeFamily::showUpgradeEffect(Tower* tower)
{
    // The burst and rise sprites are children of the battle layer, not of this layer, and are made
    // once on first use.
    TutorialLayer* map = DataModel::getModel()->battleLayer;
    if (!map || !tower)
        return;
    const KSRect box = tower->boundingBox();
    const KSPoint middle(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    if (!upgradeBurst) {
        upgradeBurst = BattleArt::sprite("air35.png");
        map->addChild(upgradeBurst, kBurstZ);
        upgradeRise = BattleArt::sprite("air31.png");
        upgradeRise->setAnchorPoint(KSPoint(0.5f, 0));
        map->addChild(upgradeRise, kRiseZ);
    }
    // Stopping both sprites first lets a repeated upgrade restart the effect from its start
    // values.
    upgradeBurst->stopAllActions();
    upgradeRise->stopAllActions();
    upgradeBurst->setPosition(middle);
    upgradeBurst->setVisible(true);
    upgradeBurst->setOpacity(255);
    upgradeBurst->setScale(1.0f);
    // The rise sprite starts 20 below the tower's bottom edge and climbs by the tower's content
    // height in 0.32 s. The burst takes the same time to animate and grow to 1.2.
    upgradeRise->setPosition(KSPoint(middle.x, box.getMinY() - 20));
    upgradeRise->setVisible(true);
    upgradeRise->setOpacity(255);
    KSFiniteTimeAction* frames = BattleArt::animation(KSString("air%d%d.png"), 3, 2, 4, 0.08f, true);
    upgradeBurst->runAction(
        KSSequence::create(KSSpawn::create(frames, KSScaleTo::create(0.32f, 1.2f)), KSFadeOut::create(0.2f)));
    upgradeRise->runAction(KSSequence::create(
        KSMoveTo::create(0.32f, KSPoint(middle.x, box.getMinY() - 20 + tower->getContentSize().height)),
        KSFadeOut::create(0.2f)));
}

void AnimeFamily::showUpgradeArrow(KSPoint point)
{
    AnimeSprite* arrow = findFreeSprite(kUpgradeArrow);
    if (arrow) {
        // A reused arrow keeps the looping bob it was given when it was made; the bob is resumed
        // here rather than started again.
        arrow->resumeSchedulerAndActions();
        arrow->setVisible(true);
    } else {
        arrow = AnimeSprite::createWithFrameName("showupgrade01.png", kUpgradeArrow);
        if (!arrow)
            return;
        arrow->setAnchorPoint(KSPoint(0.5f, 0.142f));
        bottomSprites->addObject(arrow);
        addChild(arrow, kUpgradeArrow);
        // The two-frame bob, at 0.2 s per frame, repeats until the arrow is recycled.
        KSAction* bob = KSRepeatForever::create(
            static_cast<KSActionInterval*>(BattleArt::steps(KSString("showupgrade%02d.png"), 1, 2, 0.2f)));
        bob->setTag(1);
        arrow->runAction(bob);
    }
    arrow->setPosition(point);
}

void AnimeFamily::hideUpgradeArrow(KSPoint point)
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(bottomSprites, item)
    {
        auto* arrow = static_cast<AnimeSprite*>(item);
        // Only a busy arrow whose position equals the point exactly is recycled, so callers must
        // pass the same point they gave showUpgradeArrow. Only the first match is removed.
        if (arrow->effectKind == kUpgradeArrow && !arrow->isFree && arrow->getPosition().equals(point)) {
            arrow->recycle();
            return;
        }
    }
}

void AnimeFamily::playHitEffect(TowerDefine* tower, KSPoint point)
{
    // Nothing plays without the tower's projectile frames or when the frame count is not positive.
    if (!tower || !tower->projectileFrames || tower->effectCountA <= 0)
        return;
    // The pool kind comes from the tower id. For example, id 170 gives kind 12 and, when a new
    // sprite is made, z order 141 (id − 29) and tag 12.
    const int kind = tower->id - 158;
    AnimeSprite* hit = findFreeSprite(kind);
    if (!hit) {
        hit = AnimeSprite::createWithFrameName(BattleArt::frameName(*tower->projectileFrames, 0, tower->effectCountA).c_str(),
                                               kind);
        if (!hit)
            return;
        hit->setAnchorPoint(KSPoint(0.5f, 0.5f));
        bottomSprites->addObject(hit);
        addChild(hit, tower->id - 29, kind);
    }
    hit->resumeSchedulerAndActions();
    hit->setVisible(true);
    hit->setOpacity(255);
    hit->setPosition(point);
    // Plays frames 1 to effectCountA at effectTimeA each, fades over effectFadeTime and then ends
    // the pooled effect. The action is tagged with the kind.
    KSAction* run = KSSequence::create(
        BattleArt::animation(*tower->projectileFrames, 0, 1, tower->effectCountA, static_cast<float>(tower->effectTimeA)),
        KSFadeOut::create(static_cast<float>(tower->effectFadeTime)),
        KSCallFunc::create(hit, callfunc_selector(AnimeSprite::onAnimationEnd)));
    run->setTag(kind);
    hit->runAction(run);
}

// Removes the mark from whichever parent holds it, this layer or the marked target, and gives back
// the retain taken in setTargetMark.
void AnimeFamily::dropTargetMark()
{
    if (!targetMark)
        return;
    targetMark->setVisible(false);
    targetMark->removeFromParentAndCleanup(true);
    targetMark->release();
    targetMark = nullptr;
    markedTarget = nullptr;
}

void AnimeFamily::setTargetMark(Goods* target, bool on)
{
    if (!target)
        return;
    // Turning off a target that is not the marked one leaves the current mark in place.
    if (!on) {
        if (target == markedTarget)
            dropTargetMark();
        return;
    }
    // Only one mark exists at a time, so turning one on first drops any earlier mark.
    dropTargetMark();
    targetMark = AnimeSprite::createWithFrameName("point01.png", 1);
    if (!targetMark)
        targetMark = KSSprite::create();
    // Retained so the pointer stays valid whatever happens to its parent, until dropTargetMark
    // releases it.
    targetMark->retain();
    targetMark->setAnchorPoint(KSPoint(0.5f, 0));
    // Loops forever: frames 1 to 3, then frame 3 held for one more step, at 0.1 s each.
    KSFiniteTimeAction* frames = BattleArt::steps(KSString("point%02d.png"), 1, 3, 0.1f);
    KSAction* blink = KSRepeatForever::create(static_cast<KSActionInterval*>(
        KSSequence::create(frames, BattleArt::steps(KSString("point%02d.png"), 3, 3, 0.1f))));
    blink->setTag(1);
    targetMark->runAction(blink);
    const KSSize size = target->getContentSize();
    // Kinds up to kLastObstacleId go on this layer at the target's position, raised by half of
    // (height − 6). Higher kinds become a child of the target, at its top centre less 6, so the
    // mark follows the target as it moves.
    if (target->getKind() < kLastObstacleId + 1) {
        targetMark->setPosition(KSPoint(target->getPositionX(), target->getPositionY() + (size.height - 6) * 0.5f));
        addChild(targetMark, kMarkOnLayerZ);
    } else {
        targetMark->setPosition(KSPoint(size.width / 2, size.height - 6));
        target->addChild(targetMark, kMarkOnMonsterZ);
    }
    markedTarget = target;
}

void AnimeFamily::showBuffBlink(KSPoint point)
{
    AnimeSprite* blink = getEffectSprite("PBuff01.png", kBuffBlink);
    if (!blink)
        return;
    blink->setPosition(point);
    blink->setOpacity(0);
    // Three fade-in and fade-out pairs of 0.5 s each make 3 s before the sprite goes back to the
    // pool.
    blink->runAction(KSSequence::create(KSFadeIn::create(0.5f), KSFadeOut::create(0.5f), KSFadeIn::create(0.5f),
                                        KSFadeOut::create(0.5f), KSFadeIn::create(0.5f), KSFadeOut::create(0.5f),
                                        KSCallFunc::create(blink, callfunc_selector(AnimeSprite::onAnimationEnd))));
}

void AnimeFamily::showLastWaveTip()
{
    AnimeSprite* banner = getEffectSprite("finalwave.png", kLastWave);
    if (!banner)
        return;
    const float s = BattleArt::artFactor();
    const float x = designSize().width / 2;
    banner->setPosition(KSPoint(x, 700 * s));
    // Drops from 700·s to 580·s in 0.2 s, bounces to 610·s, holds for 3 s, then leaves the same
    // way: 3.6 s in all.
    KSAction* run = KSSequence::create(KSMoveTo::create(0.2f, KSPoint(x, 580 * s)), KSMoveTo::create(0.1f, KSPoint(x, 610 * s)),
                                       KSDelayTime::create(3.0f), KSMoveTo::create(0.1f, KSPoint(x, 580 * s)),
                                       KSMoveTo::create(0.2f, KSPoint(x, 700 * s)),
                                       KSCallFunc::create(banner, callfunc_selector(AnimeSprite::onAnimationEnd)));
    run->setTag(1);
    banner->runAction(run);
}

void AnimeFamily::startCountdown()
{
    // Runs once per battle. After the first tick the count is never -1 again, because the wave
    // start resets it to 0, not -1.
    if (countdownTicks != -1)
        return;
    countdownTick(0);
}

void AnimeFamily::countdownTick(float)
{
    // The first call, at count -1, sets the count to 0, marks the build cells, starts the arrow
    // rounds and schedules this method every 0.1 s. Later calls add one and act only when the new
    // count ends in 1 (1, 11, 21, 31, 41), which is once a second.
    const int a = countdownTicks;
    countdownTicks = a + 1;
    if (a == -1) {
        blinkBuildSites();
        showMonsterArrows();
        schedule(schedule_selector(AnimeFamily::countdownTick), 0.1f);
        return;
    }
    if ((a + 1) % 10 != 1)
        return;
    DataModel* model = DataModel::getModel();
    const bool restarted = model->restartFlag;
    // A normal start works like this: count 1 opens the panel with its 3, 11 shows 2 and 21 shows
    // 1, each with the tick sound; 31 does nothing, since a + 10 is 40; 41 ends the countdown. A
    // restarted battle opens the panel without a digit or sound and jumps to 31, so it ends one
    // second later.
    if (countdownTicks < 41) {
        if (!restarted && a + 10 <= 39)
            model->playEffect(kCountdownSound);
        if (!countdownPanel) {
            openCountdownPanel(restarted);
            if (restarted)
                countdownTicks = 31;
            return;
        }
        KSNode* digit = countdownPanel->getChildByTag(1);
        // The digit frame is countdown_0 followed by 4 − (a + 10) / 10, so a = 10 gives 2 and a =
        // 20 gives 1. The digit pops from 0.05 to 1.3 and back to 1, holds for 0.8 s, then
        // vanishes.
        if (a + 10 <= 39 && digit) {
            if (auto* sprite = dynamic_cast<KSSprite*>(digit))
                if (KSSpriteFrame* frame = BattleArt::frame(numbered("countdown_%d%d.png", 0, 4 - (a + 10) / 10)))
                    sprite->setDisplayFrame(frame);
            digit->setScale(0.05f);
            if (auto* sprite = dynamic_cast<KSSprite*>(digit))
                sprite->setOpacity(255);
            KSAction* pop = KSSequence::create(KSScaleTo::create(0.1f, 1.3f), KSScaleTo::create(0.1f, 1.0f),
                                               KSDelayTime::create(0.8f), KSFadeOut::create(0.01f));
            pop->setTag(5);
            digit->runAction(pop);
        }
        return;
    }
    // At 41 the tick schedule stops. The panel shrinks to nothing in 0.1 s and then calls
    // onCountdownEnd; without a panel the end runs at once.
    unschedule(schedule_selector(AnimeFamily::countdownTick));
    if (countdownPanel) {
        KSAction* close = KSSequence::create(KSScaleTo::create(0.1f, 0.0f),
                                             KSCallFunc::create(this, callfunc_selector(AnimeFamily::onCountdownEnd)));
        close->setTag(7);
        countdownPanel->runAction(close);
    } else {
        onCountdownEnd();
    }
    if (model->battleLayer && model->battleLayer->hud)
        model->battleLayer->hud->startBattleMusic();
}

void AnimeFamily::openCountdownPanel(bool restarted)
{
    // The panel is centred across the screen at 63% of its height. The face, where the digit, "go"
    // and burst sit, is 31.7% up the panel.
    const KSSize design = designSize();
    countdownPanel = BattleArt::sprite("countdown_11.png");
    countdownPanel->setAnchorPoint(KSPoint(0.5f, 0.5f));
    countdownPanel->setPosition(KSPoint(design.width / 2, 0.63f * design.height));
    addChild(countdownPanel, kPanelZ);
    const KSSize panel = countdownPanel->getContentSize();
    const KSPoint face(panel.width / 2, 0.317f * panel.height);
    // A restart gets no digit, so the tag-1 lookup in countdownTick finds nothing and only "go"
    // shows.
    if (!restarted) {
        KSSprite* digit = BattleArt::sprite("countdown_03.png");
        digit->setPosition(face);
        digit->setScale(0.05f);
        countdownPanel->addChild(digit, 2, 1);
        digit->runAction(KSScaleTo::create(0.1f, 1.0f));
    }
    KSSprite* band = BattleArt::sprite("countdown_12.png");
    band->setPosition(KSPoint(panel.width / 2, panel.height / 2));
    band->setScaleY(0.05f);
    countdownPanel->addChild(band, 1);
    KSAction* open = KSSequence::create(KSScaleTo::create(0.1f, 1.0f, 1.2f), KSScaleTo::create(0.05f, 1.0f));
    open->setTag(3);
    band->runAction(open);
    KSSprite* go = BattleArt::sprite("countdown_13.png");
    go->setPosition(face);
    go->setScale(0);
    countdownPanel->addChild(go, 3);
    // "go" appears 3.4 s after opening (0.1 s on a restart), shortly before the tick that ends the
    // countdown 4 s after opening. The go sound plays at the peak of its pop.
    KSAction* show = KSSequence::create(
        KSDelayTime::create(restarted ? 0.1f : 3.4f), KSScaleTo::create(0.01f, 0.05f), KSScaleTo::create(0.1f, 1.3f),
        KSCallFunc::create(this, callfunc_selector(AnimeFamily::playGoSound)), KSScaleTo::create(0.1f, 1.0f),
        KSDelayTime::create(0.5f), KSFadeOut::create(0.01f));
    show->setTag(4);
    go->runAction(show);
    KSSprite* burst = BattleArt::sprite("countdown_14.png");
    burst->setPosition(face);
    burst->setScale(0);
    countdownPanel->addChild(burst, 4);
    burst->runAction(KSSequence::create(KSDelayTime::create(restarted ? 0.8f : 4.1f), KSScaleTo::create(0.01f, 0.05f),
                                        KSScaleTo::create(0.19f, 2.0f)));
    // A black shade at alpha 178 covers the design area under kShadeTag, so that onCountdownEnd
    // can find and remove it.
    KSLayerColor* shade = KSLayerColor::create(ksColor4B{0, 0, 0, 178}, design.width, design.height);
    if (shade) {
        addChild(shade, kShadeTag, kShadeTag);
        shade->runAction(KSSequence::create(KSDelayTime::create(restarted ? 1.1f : 4.4f), KSFadeOut::create(0.1f)));
    }
}

void AnimeFamily::playGoSound() { DataModel::getModel()->playEffect(kGoSound); }

// Reached from the panel's close action, directly from countdownTick when there is no panel, or
// from skipCountdown.
void AnimeFamily::onCountdownEnd()
{
    DataModel* model = DataModel::getModel();
    model->playMusic(kThemeMusic, 1);
    if (model->loopPath && model->battleLayer && model->battleLayer->hud)
        model->battleLayer->hud->showBattleTimer();
    if (countdownPanel) {
        countdownPanel->setVisible(false);
        countdownPanel->removeFromParentAndCleanup(true);
        countdownPanel = nullptr;
    }
    model->battleRunning = true;
    model->modalFlag = false;
    // Setting 101 makes the following arrow rounds count up toward kLastArrowRound.
    countdownTicks = kCountdownEnded;
    // Removes the shade at kShadeTag, then each build-cell blink from kFirstBlinkTag upward while
    // consecutive tags exist. The shade's tag is always tried, and the loop stops at the first
    // missing tag after it. This relies on blinkBuildSites numbering its sprites without gaps from
    // kShadeTag + 1.
    for (int tag = kShadeTag; tag == kShadeTag || getChildByTag(tag); ++tag)
        if (KSNode* node = getChildByTag(tag))
            node->removeFromParentAndCleanup(true);
}

void AnimeFamily::skipCountdown()
{
    unschedule(schedule_selector(AnimeFamily::countdownTick));
    // Stopping the panel's actions keeps its pending close callback from running onCountdownEnd a
    // second time.
    if (countdownPanel)
        countdownPanel->stopAllActions();
    onCountdownEnd();
    // kLastArrowRound makes showMonsterArrows skip drawing and schedule the first wave straight
    // away.
    countdownTicks = kLastArrowRound;
    showMonsterArrows();
}

void AnimeFamily::blinkBuildSites()
{
    DataModel* model = DataModel::getModel();
    const KSSize tile = model->tileSize;
    // A zero tile size would divide by zero below, so in that case no cell blinks.
    if (tile.width <= 0 || tile.height <= 0)
        return;
    int tag = kFirstBlinkTag;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->buildSites, item)
    {
        const KSRect rect = static_cast<KSNumber*>(item)->m_rect;
        // Only whole cells count. For example, a 200 × 80 site with 80 × 80 tiles gives 2 columns
        // and 1 row, with centres at x + 40 and x + 120, y + 40.
        const int columns = static_cast<int>(rect.size.width / tile.width);
        const int rows = static_cast<int>(rect.size.height / tile.height);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const KSPoint cell(rect.origin.x + (static_cast<float>(column) + 0.5f) * tile.width,
                                   rect.origin.y + (static_cast<float>(row) + 0.5f) * tile.height);
                // A cell whose centre lies inside any built tower's bounding box is skipped.
                bool covered = false;
                KSObject* built = nullptr;
                KS_ARRAY_FOREACH(model->builtTowers, built)
                covered = covered || static_cast<KSNode*>(built)->boundingBox().containsPoint(cell);
                if (covered)
                    continue;
                KSSprite* blink = BattleArt::sprite("select_00.png");
                blink->setPosition(cell);
                // Tags rise by one per blink with no gaps, which the removal loop in
                // onCountdownEnd depends on. Each blink fades out and in forever until it is
                // removed.
                addChild(blink, 0, tag++);
                blink->runAction(KSRepeatForever::create(
                    KSSequence::create(KSFadeOut::create(1.0f), KSFadeIn::create(1.0f))));
            }
        }
    }
}

void AnimeFamily::showMonsterArrows()
{
    DataModel* model = DataModel::getModel();
    TutorialLayer* map = model->battleLayer;
    // At kLastArrowRound or above, resets the count to 0 and schedules the battle layer's
    // startWave with interval 0 instead of drawing arrows.
    if (countdownTicks >= kLastArrowRound) {
        countdownTicks = 0;
        if (map)
            map->schedule(schedule_selector(TutorialLayer::startWave), 0.0f);
        return;
    }
    // The last arrow of path 1 calls back here, so each round ends by starting the next. The
    // arrows of path 2 never call back.
    placeArrows(model->pathPoints1, kArrowTag, true);
    placeArrows(model->pathPoints2, kArrowTag + 3, false);
    // Rounds are counted only after onCountdownEnd. Counts 101, 102 and 103 each draw a round and
    // the callback at 104 starts the wave, so three rounds follow the countdown. During the
    // countdown the count stays below 101 and the rounds simply repeat.
    if (countdownTicks > kCountdownEnded - 1)
        countdownTicks += 1;
}

void AnimeFamily::placeArrows(KSArray* path, int firstTag, bool callsBack)
{
    TutorialLayer* map = DataModel::getModel()->battleLayer;
    // With no battle layer, or fewer than two path points, nothing is drawn. The calling path
    // still schedules the next round after 0.8 s, the length of a drawn round, so the chain goes
    // on.
    if (!map || !path || path->count() < 2) {
        if (callsBack)
            runAction(KSSequence::create(KSDelayTime::create(0.8f),
                                         KSCallFunc::create(this, callfunc_selector(AnimeFamily::showMonsterArrows))));
        return;
    }
    const KSPoint p0 = static_cast<KSNumber*>(path->objectAtIndex(0))->m_point;
    const KSPoint p1 = static_cast<KSNumber*>(path->objectAtIndex(1))->m_point;
    // Direction comes from the first two points: any change in y counts as vertical, pointing down
    // when the second point is lower. Horizontal arrows are flipped when the path heads left.
    const bool vertical = p0.y != p1.y;
    const bool down = p1.y < p0.y;
    const bool flipped = !vertical && p1.x < p0.x;
    for (int i = 0; i < 3; ++i) {
        auto* arrow = dynamic_cast<KSSprite*>(map->getChildByTag(firstTag + i));
        if (!arrow) {
            arrow = BattleArt::sprite("arrow.png");
            map->addChild(arrow, kArrowZ, firstTag + i);
        }
        arrow->stopAllActions();
        const KSSize size = arrow->getContentSize();
        // The arrows sit 1, 1.82 and 2.64 arrow widths from the first point along the path.
        // Horizontal arrows are also lowered by half their height.
        const float v = 0.82f * static_cast<float>(i) + 1.0f;
        if (vertical) {
            arrow->setRotation(down ? 90.0f : -90.0f);
            arrow->setPosition(KSPoint(p0.x, p0.y + (down ? -v : v) * size.width));
        } else {
            arrow->setRotation(0);
            arrow->setFlipX(flipped);
            arrow->setPosition(KSPoint(p0.x + (flipped ? -v : v) * size.width, p0.y - 0.5f * size.height));
        }
        arrow->setOpacity(0);
        arrow->setScale(0.5f);
        // Each arrow waits 0.1 s × i, grows from 0.5 to 1 while fading in over 0.1 s, holds for
        // 0.3 s and fades over 0.2 s. Arrow 2 therefore finishes at 0.8 s, and that is where path
        // 1 adds the callback.
        KSFiniteTimeAction* steps[5] = {KSDelayTime::create(0.1f * static_cast<float>(i)),
                                        KSSpawn::create(KSScaleTo::create(0.1f, 1.0f), KSFadeIn::create(0.1f)),
                                        KSDelayTime::create(0.3f), KSFadeOut::create(0.2f), nullptr};
        // Four steps without the callback; the fifth slot is used only by the calling path's last
        // arrow.
        size_t count = 4;
        if (callsBack && i == 2)
            steps[count++] = KSCallFunc::create(this, callfunc_selector(AnimeFamily::showMonsterArrows));
        arrow->runAction(KSSequence::createFromList(steps, count));
    }
}
