// The effect layer's full-screen prop effects and the flight of a dropped
// prop into the prop bar.
#include "battle/AnimeFamily.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeIn.h"
#include "actions/KSFadeOut.h"
#include "actions/KSFadeTo.h"
#include "actions/KSHide.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSRotateTo.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSShow.h"
#include "actions/KSSpawn.h"
#include "base/KSAffineTransform.h"
#include "base/KSArray.h"
#include "battle/BarItemSprite.h"
#include "battle/BattleArt.h"
#include "battle/GameHUD.h"
#include "battle/PropBar.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cmath>

using namespace kestrel;

namespace {
constexpr int kMagicZ = 9999;
constexpr int kBombZ = 9998;
// Tag ranges on this layer: bombs use 1001–1009 and their smoke 1011–1019, blood uses 1020, speed
// uses 1021–1024 and slow uses 1031–1038. The ranges stay clear of one another and of kShadeTag
// and the build-cell blinks from 2000.
constexpr int kFirstBombTag = 1001;
constexpr int kBombCount = 9;
constexpr int kSmokeTagOffset = 10;
constexpr int kBloodTag = 1020;
constexpr int kFirstSpeedTag = 1021;
constexpr int kFirstSlowTag = 1031;
// Tags of the prop bar's items: propDropFlight maps reward -6 to tag 100 and -10 to 104.
constexpr int kFirstDropTag = 100;
constexpr const char* kPropSheet = "Themes/Items/PropMagic-hd.plist";
constexpr const char* kDropArrival = "adv_bottoolbar_shine.png";

// Landing places on the 960 x 640 design and the scale of each bomb.
struct BombSpot {
    float x, y, scale;
};
// Each landing point is scaled by the art factor and shifted by the side margin. The third value
// scales the bomb and its smoke.
constexpr BombSpot kBombSpots[kBombCount] = {{658, 401, 0.6f}, {135, 492, 0.8f}, {407, 426, 1.0f},
                                             {532, 517, 0.8f}, {718, 271, 1.0f}, {823, 602, 1.0f},
                                             {287, 567, 0.6f}, {427, 192, 0.8f}, {137, 223, 0.6f}};

float artFactor() { return BattleArt::artFactor(); }

// The design area already holds the side margins of the wide design.
KSPoint screenCentre()
{
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    return KSPoint(design.width / 2, design.height / 2);
}

// An x given on the wide design: as it stands there, scaled on the 960-wide one.
float wideX(float x)
{
    // Designs 1136 or more wide use x unchanged. Narrower ones scale x by the art factor and
    // truncate toward zero, so off-screen starts such as -450 stay negative.
    if (CPlatfromSizeAdapter::sharedAdapter()->designSize.width >= 1136.0f)
        return x;
    return std::trunc(artFactor() * x);
}

PropBar* propBar()
{
    DataModel* model = DataModel::getModel();
    // Null when there is no battle layer; every caller checks the result.
    return model->battleLayer ? PropBar::forHud(model->battleLayer->hud) : nullptr;
}

// Shown again from the start: actions stopped, visible, full opacity, no turn.
void reset(KSSprite* sprite, KSPoint at, float scaleX, float scaleY)
{
    // Stopping first keeps a replayed effect from running alongside the actions of the previous
    // play.
    sprite->stopAllActions();
    sprite->setPosition(at);
    sprite->setRotation(0);
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    sprite->setOpacity(255);
    sprite->setVisible(true);
}
} // namespace

KSSprite* AnimeFamily::magicSprite(int tag, const char* frame, int z)
{
    // The z order applies only when the sprite is made; a reused sprite keeps its place.
    auto* sprite = dynamic_cast<KSSprite*>(getChildByTag(tag));
    if (!sprite) {
        sprite = BattleArt::sprite(frame);
        addChild(sprite, z, tag);
    }
    return sprite;
}

KSSprite* AnimeFamily::magicMember(KSSprite*& member, const char* frame)
{
    // Stores the new sprite in the member. onExit clears these members after removing the
    // children, so the next ice effect makes them again.
    if (!member) {
        member = BattleArt::sprite(frame);
        addChild(member, kMagicZ);
    }
    return member;
}

void AnimeFamily::playPropMagic(const std::string& name)
{
    // The prop sheet is loaded on every call, before the name is checked, so each effect's frames
    // can be found.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kPropSheet);
    if (name == "ice")
        playIceMagic();
    else if (name == "bomb")
        playBombMagic();
    else if (name == "blood")
        playBloodMagic();
    else if (name == "speed")
        playSpeedMagic();
    else if (name == "slow")
        playSlowMagic();
}

void AnimeFamily::playIceMagic()
{
    // Ice timing: the burst grows from 0.1 to 5 in 0.2 s and hides at 1.0 s. The inner shards fade
    // in at 0.3 s and grow out at 0.9 s, and the outer shards shrink from 4 to 1 while fading
    // between 0.3 and 0.5 s. The spark grows from 0.5 s, and the ring spins in and swells,
    // bursting to 5 by 1.0 s.
    const KSPoint centre = screenCentre();
    KSSprite* burst = magicMember(iceBurst, "magic_ice_1.png");
    reset(burst, centre, 0.1f, 0.1f);
    burst->runAction(KSSequence::create(KSScaleTo::create(0.2f, 5.0f), KSDelayTime::create(0.8f), KSHide::create()));

    KSSprite* shardsIn = magicMember(iceShardsIn, "magic_ice_3.png");
    reset(shardsIn, centre, 1.5f, 1.5f);
    shardsIn->setOpacity(0);
    shardsIn->runAction(KSSequence::create(KSDelayTime::create(0.3f), KSFadeIn::create(0.2f),
                                           KSDelayTime::create(0.4f), KSScaleTo::create(0.2f, 4.0f),
                                           KSHide::create()));

    KSSprite* shardsOut = magicMember(iceShardsOut, "magic_ice_3.png");
    reset(shardsOut, centre, 4.0f, 4.0f);
    shardsOut->runAction(KSSequence::create(KSDelayTime::create(0.3f),
                                            KSSpawn::create(KSFadeOut::create(0.2f), KSScaleTo::create(0.2f, 1.0f)),
                                            KSDelayTime::create(0.6f), KSHide::create()));

    KSSprite* spark = magicMember(iceSpark, "magic_spark.png");
    reset(spark, centre, 0.1f, 0.1f);
    spark->runAction(KSSequence::create(KSDelayTime::create(0.5f), KSScaleTo::create(0.4f, 4.0f), KSHide::create()));

    KSSprite* ring = magicMember(iceRing, "magic_ice_2.png");
    reset(ring, centre, 0.1f, 0.1f);
    ring->runAction(KSSequence::create(KSSpawn::create(KSRotateTo::create(0.1f, 360.0f), KSScaleTo::create(0.1f, 1.0f)),
                                       KSScaleTo::create(0.8f, 1.2f), KSScaleTo::create(0.1f, 5.0f),
                                       KSHide::create()));
    // The prop bar's ice frame is requested when the effect starts, alongside the animation.
    if (PropBar* bar = propBar())
        bar->showIceFrame();
}

void AnimeFamily::playBombMagic()
{
    const float s = artFactor();
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float top = adapter->designSize.height;
    // Nine bombs, each starting 0.1 s after the one before.
    for (int i = 1; i <= kBombCount; ++i) {
        const BombSpot& spot = kBombSpots[i - 1];
        const int tag = kFirstBombTag + i - 1;
        // Checked before magicSprite so that a reused bomb can be told from a new one. A reused
        // bomb starts half its height above the top, a new one a full height above.
        const bool reused = getChildByTag(tag) != nullptr;
        KSSprite* bomb = magicSprite(tag, "magic_bomb_1.png", kBombZ);
        const KSPoint landing(s * spot.x + adapter->sideMargin.width, s * spot.y);
        const float height = bomb->getContentSize().height;
        const KSPoint start(landing.x, top + (reused ? height / 2 : height));
        reset(bomb, start, spot.scale, spot.scale);
        // The four-frame loop at 0.1 s runs beside the fall until reset stops it on the next use.
        bomb->runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(
            BattleArt::steps(KSString("magic_bomb_%d.png"), 1, 4, 0.1f))));
        const KSPoint low(landing.x, landing.y + 100 * s);
        // Each bomb falls to 100·s above its landing point at 500·s units per second. For example,
        // with s = 1, a top of 640, a new bomb 100 high and spot y 401, it falls from 740 to 501,
        // 239 units in 0.478 s. onBombLanded then fires, and the bomb drops the last 100 units in
        // 0.2 s and hides.
        const float fall = std::fabs(start.y - low.y) / (500 * s);
        bomb->runAction(KSSequence::create(KSDelayTime::create(0.1f * static_cast<float>(i - 1)),
                                           KSMoveTo::create(fall, low),
                                           KSCallFuncN::create(this, callfuncN_selector(AnimeFamily::onBombLanded)),
                                           KSMoveTo::create(0.2f, landing), KSHide::create()));
    }
}

void AnimeFamily::onBombLanded(KSNode* node)
{
    auto* bomb = dynamic_cast<KSSprite*>(node);
    if (!bomb)
        return;
    // Turns the tag back into a 1-based index, so tag 1002 gives bomb 2.
    const int index = bomb->getTag() - kFirstBombTag + 1;
    // Only bombs 2, 5 and 9 apply the bomb kill, so each use kills at three of its nine blasts.
    if (index == 2 || index == 5 || index == 9) {
        if (PropBar* bar = propBar())
            bar->applyPropEffect(PropBar::kBombKill);
    }
    // The modulo keeps the index inside kBombSpots.
    const BombSpot& spot = kBombSpots[(index - 1) % kBombCount];
    KSSprite* smoke = magicSprite(bomb->getTag() + kSmokeTagOffset, "magic_bomb_smoke_1.png", kMagicZ);
    const float s = artFactor();
    // The smoke is placed at the bomb's x and at the landing height, while the bomb is still 100·s
    // above it, and takes the bomb's scale. It plays seven frames at 0.1 s and then hides.
    reset(smoke, KSPoint(bomb->getPositionX(), s * spot.y), bomb->getScaleX(), bomb->getScaleY());
    smoke->runAction(
        KSSequence::create(BattleArt::steps(KSString("magic_bomb_smoke_%d.png"), 1, 7, 0.1f), KSHide::create()));
}

void AnimeFamily::playBloodMagic()
{
    KSSprite* blood = magicSprite(kBloodTag, "magic_blood_1.png", kMagicZ);
    reset(blood, BattleArt::design(479, 318), 0.05f, 0.05f);
    // The blood aims at the last point of pathPoints1, or stays where it started when there is no
    // path.
    KSPoint parvel = blood->getPosition();
    KSArray* path = DataModel::getModel()->pathPoints1;
    if (path && path->count() > 0)
        parvel = static_cast<KSNumber*>(path->lastObject())->m_point;
    // Pulses for 1.3 s, then in 0.2 s turns to -30°, shrinks and flies to the target. The heal is
    // applied on arrival, 1.5 s after the start.
    blood->runAction(KSSequence::create(
        KSScaleTo::create(0.2f, 1.2f), KSScaleTo::create(0.1f, 1.0f), KSDelayTime::create(0.3f),
        KSScaleTo::create(0.1f, 1.5f), KSScaleTo::create(0.1f, 1.0f), KSScaleTo::create(0.1f, 1.3f),
        KSScaleTo::create(0.1f, 1.0f), KSDelayTime::create(0.3f),
        KSSpawn::create(KSRotateTo::create(0.2f, -30.0f), KSScaleTo::create(0.2f, 0.05f),
                        KSMoveTo::create(0.2f, parvel)),
        KSCallFunc::create(this, callfunc_selector(AnimeFamily::onBloodArrived)), KSHide::create()));
}

void AnimeFamily::onBloodArrived()
{
    if (PropBar* bar = propBar())
        bar->applyPropEffect(PropBar::kParvelHp);
}

void AnimeFamily::playSpark(int tag)
{
    KSSprite* spark = magicSprite(tag, "magic_spark.png", kMagicZ);
    reset(spark, screenCentre(), 0.1f, 0.1f);
    // Hidden again after reset, which shows it, so the spark appears only when KSShow runs at 0.5
    // s; it then grows to 4 in 0.4 s.
    spark->setVisible(false);
    spark->runAction(KSSequence::create(KSDelayTime::create(0.5f), KSShow::create(), KSScaleTo::create(0.4f, 4.0f),
                                        KSHide::create()));
}

void AnimeFamily::playFlash(int tag, const char* frame, float scaleX, float scaleY)
{
    KSSprite* flash = magicSprite(tag, frame, kMagicZ);
    reset(flash, screenCentre(), scaleX, scaleY);
    // Goes from the given scale to 1 in 0.1 s, reaches 1.2 by 0.9 s and 5 by 1.0 s, then hides.
    flash->runAction(KSSequence::create(KSScaleTo::create(0.1f, 1.0f), KSScaleTo::create(0.8f, 1.2f),
                                        KSScaleTo::create(0.1f, 5.0f), KSHide::create()));
}

void AnimeFamily::playSpeedMagic()
{
    const KSPoint centre = screenCentre();
    KSSprite* swirl = magicSprite(kFirstSpeedTag, "magic_speed_2.png", kMagicZ);
    reset(swirl, centre, 0.05f, 0.05f);
    // The swirl grows from 0.05 to 5 while turning once in 1 s. The wheel below starts at scale 5,
    // half opaque, and in 0.5 s turns once, becomes opaque and shrinks to 2.
    swirl->runAction(KSSequence::create(
        KSSpawn::create(KSRotateBy::create(1.0f, 360.0f), KSScaleTo::create(1.0f, 5.0f)), KSHide::create()));
    KSSprite* wheel = magicSprite(kFirstSpeedTag + 1, "magic_speed_3.png", kMagicZ);
    reset(wheel, centre, 5.0f, 5.0f);
    wheel->setOpacity(127);
    wheel->runAction(KSSequence::create(KSSpawn::create(KSRotateBy::create(0.5f, 360.0f), KSFadeTo::create(0.5f, 255),
                                                        KSScaleTo::create(0.5f, 2.0f)),
                                        KSHide::create()));
    playSpark(kFirstSpeedTag + 2);
    playFlash(kFirstSpeedTag + 3, "magic_speed_1.png", 0.1f, 0.1f);
}

void AnimeFamily::playSlowMagic()
{
    const float s = artFactor();
    KSSprite* wave = magicSprite(kFirstSlowTag, "magic_slow_2.png", kMagicZ);
    // The wave starts off to the right at wideX(1250) and sweeps to 50·s in 1 s, going from 2 × 5
    // to 5 in both directions.
    reset(wave, KSPoint(wideX(1250), 330 * s), 2.0f, 5.0f);
    wave->runAction(KSSequence::create(
        KSSpawn::create(KSMoveTo::create(1.0f, KSPoint(50 * s, 330 * s)), KSScaleTo::create(1.0f, 5.0f)),
        KSHide::create()));
    struct Streak {
        float scaleX, scaleY, fromX, toX, y, delay, duration;
    };
    // Each streak gives scale x, scale y, start and end x on the wide design, y on the 960 × 640
    // design, the delay before showing and the travel time. For example, the first streak waits
    // 0.4 s and then crosses from wideX(2150) to wideX(-1000) in 0.6 s.
    const Streak streaks[] = {{4, 4, 2150, -1000, 270, 0.4f, 0.6f},
                              {1, 1, -450, 1590, 620, 0.3f, 0.4f},
                              {1, 1, 1386, -250, 120, 0.3f, 0.4f},
                              {2, 1, 1151, -425, 515, 0.2f, 0.2f},
                              {2, 1, -532, 1689, 176, 0.3f, 0.2f}};
    // The streaks take tags 1032–1036, which leaves 1037 and 1038 for the spark and the flash.
    int tag = kFirstSlowTag + 1;
    for (const Streak& streak : streaks) {
        KSSprite* line = magicSprite(tag++, "magic_slow_2.png", kMagicZ);
        reset(line, KSPoint(wideX(streak.fromX), streak.y * s), streak.scaleX, streak.scaleY);
        line->setVisible(false);
        line->runAction(KSSequence::create(KSDelayTime::create(streak.delay), KSShow::create(),
                                           KSMoveTo::create(streak.duration, KSPoint(wideX(streak.toX), streak.y * s)),
                                           KSHide::create()));
    }
    playSpark(kFirstSlowTag + 6);
    playFlash(kFirstSlowTag + 7, "magic_slow_1.png", 0.1f, 1.0f);
}

KSFiniteTimeAction* AnimeFamily::propDropFlight(int value)
{
    // Maps the reward to a bar tag: -6 gives 100 and -10 gives 104.
    const int tag = kFirstDropTag - 6 - value;
    PropBar* bar = propBar();
    BarItemSprite* item = bar ? bar->item(tag) : nullptr;
    // Needs an item that has a parent, because the item's position is converted through the
    // parent's transform.
    if (!item || !item->getParent())
        return nullptr;
    // Recorded before the flight so that the later bar refresh knows which item it is for.
    bar->pendingPropTag = tag;
    const KSSize size = item->getContentSize();
    // Aims 30% across and 40% up from the item's position in its parent, taken to world space and
    // then into this layer's space, where the reward moves.
    const KSPoint onBar = item->getPosition() + KSPoint(0.3f * size.width, 0.4f * size.height);
    const KSPoint target =
        convertToNodeSpace(KSPointApplyAffineTransform(onBar, item->getParent()->nodeToWorldTransform()));
    // The flight shrinks to 0.1 while moving for 0.3 s, switches to the shine frame, grows to 1 in
    // 0.1 s, refreshes the bar item and then shrinks for 0.2 s. showRewardEffect then adds the end
    // of the pooled effect.
    return KSSequence::create(KSSpawn::create(KSScaleTo::create(0.3f, 0.1f), KSMoveTo::create(0.3f, target)),
                              KSCallFuncN::create(this, callfuncN_selector(AnimeFamily::onPropDropArrived)),
                              KSScaleTo::create(0.1f, 1.0f),
                              KSCallFunc::create(this, callfunc_selector(AnimeFamily::refreshPendingProp)),
                              KSScaleTo::create(0.2f, 0.1f));
}

void AnimeFamily::onPropDropArrived(KSNode* node)
{
    auto* drop = dynamic_cast<KSSprite*>(node);
    if (!drop)
        return;
    // The sprite keeps its frame when the shine is missing. The anchor is centred so the shine
    // grows about the bar point, and showRewardEffect puts the bottom anchor back when the sprite
    // is reused.
    if (KSSpriteFrame* frame = BattleArt::frame(kDropArrival))
        drop->setDisplayFrame(frame);
    drop->setAnchorPoint(KSPoint(0.5f, 0.5f));
}

void AnimeFamily::refreshPendingProp()
{
    if (PropBar* bar = propBar())
        bar->refreshPendingPropItem();
}
