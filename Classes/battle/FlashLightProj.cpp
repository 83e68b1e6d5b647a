/*
 * Drives a charging beam. launch starts damageTick every kTickInterval. Each tick adds one to the
 * FlashLight's beamCount and, while it charges, re-aims at the target and hurts it. Once the
 * charge passes the tower's fire interval, the shot switches to ray mode: startRay fixes the
 * direction and plays an impact flash, the flash's end callback onImpactShown shows scrolling
 * segment sprites, and each further tick strikes along the ray. When rayTicks exceeds the effect's
 * duration, endCharge clears the count and the art and sets the tower searching again. The charge
 * is kept on the tower, not the shot.
 */
#include "battle/FlashLightProj.h"

#include "actions/KSCallFunc.h"
#include "actions/KSMoveBy.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSSequence.h"
#include "base/KSPointMath.h"
#include "battle/FlashLight.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {
constexpr float kDegrees = 57.29578f;
constexpr float kSegmentStep = 140.0f;
constexpr float kSegmentX = -15.0f;
} // namespace

FlashLightProj* FlashLightProj::create()
{
    auto* shot = new FlashLightProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

void FlashLightProj::launch()
{
    // With no tower or target the beam is stopped at once instead of flying.
    if (!tower || !target) {
        FireProj::stopFire();
        return;
    }
    rayMode = false;
    rayTicks = 0;
    state = kFlying;
    setVisible(true);
    resumeSchedulerAndActions();
    updateBeam();
    // Unscheduling first keeps relaunches from stacking damage ticks.
    unschedule(schedule_selector(FireProj::damageTick));
    schedule(schedule_selector(FireProj::damageTick), kTickInterval);
}

void FlashLightProj::updateBeam()
{
    if (!tower || !target)
        return;
    // A tower upgraded mid-beam refreshes the shot's look before it is re-aimed.
    if (level != tower->level)
        refreshForLevel();
    lastTargetPoint = target->getPosition();
    aimBeamAt(lastTargetPoint, 0.5f);
}

void FlashLightProj::damageTick(float)
{
    if (!tower || !tower->define)
        return;
    auto* light = dynamic_cast<FlashLight*>(tower);
    if (!light)
        return;
    light->beamCount += 1;
    const int interval = tower->define->getFireInterval(level);
    // beamCount × 0.1 s in milliseconds is compared with the interval. With 1000 ms, tick 10 gives
    // 1000, which is not greater, so the ray starts on tick 11 (1100).
    if (static_cast<double>(light->beamCount) * 0.1 * 1000.0 > static_cast<double>(interval)) {
        rayTicks += 1;
        // Only the first ray tick passes starting = true, so startRay runs once per charge.
        const bool starting = !rayMode;
        rayMode = true;
        rayTick(starting);
        return;
    }
    // In ray mode a tick below the threshold does nothing; ray mode ends only through endCharge.
    if (rayMode)
        return;
    if (target && tower->isInRange(target)) {
        updateBeam();
        const float factor = damageFactor();
        Goods* victim = target;
        // Pending hit points are set to the predicted result before hurt applies the real damage.
        victim->pendingHitPoints = victim->hitPoints - expectedDamage(factor);
        victim->hurt(tower->define, level, factor);
        // A surviving target keeps the beam; a killed or out-of-range target falls through and
        // ends it.
        if (victim->hitPoints >= 1)
            return;
    }
    // The charge stays with the tower: the next target continues it.
    stopFire();
    // Hands control back to the tower's periodic search for a new target.
    tower->schedule(schedule_selector(Tower::searchTick), Tower::kSearchInterval);
}

void FlashLightProj::rayTick(bool starting)
{
    ExPower* record = tower->define->getEffect(level);
    // The effect's duration counts ray ticks. With 5, ticks 1 to 5 strike and tick 6 ends the
    // charge. Without an effect record the first ray tick already ends it.
    const int rayLength = record ? static_cast<int>(record->duration) : 0;
    if (rayTicks > rayLength) {
        endCharge();
        return;
    }
    if (starting)
        startRay();
    // The effect's multiplier scales the ray's damage; with no record the factor is unchanged.
    const float factor = damageFactor() * static_cast<float>(record ? record->multiplier : 1.0);
    strikeAlong(getPosition(), rayEnd, factor);
}

void FlashLightProj::startRay()
{
    TowerDefine* define = tower->define;
    stopAllActions();
    // The ray look uses frame level + 3 and loops it when the definition has more than one frame.
    if (define->projectileFrames) {
        showFrame(level + 3, 1);
        if (define->projectileFrameCount > 1)
            runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(
                Tower::frameAnimation(*define->projectileFrames, level + 3, 1, define->projectileFrameCount,
                                      static_cast<float>(define->projectileFrameDelay)))));
    }
    const KSPoint base = tower->getPosition();
    // If the target is gone, the ray aims at the last point the beam tracked.
    const KSPoint aim = target ? target->getPosition() : lastTargetPoint;
    const KSPoint direction = kspNormalize(aim - base);
    setRotation(-kspToAngle(direction) * kDegrees + 90.0f);
    if (tower->turret)
        tower->turret->setRotation(getRotation());
    setScaleY(1.0f);
    setPosition(base + direction * (tower->getContentSize().height * 0.3f));
    state = kFree;
    // The ray runs from the shot's new position for 1.25 design widths along the direction.
    rayEnd = getPosition() + direction * (designWidth() * 1.25f);

    // The impact sprite is created once and reused on later rays.
    if (!impactSprite) {
        KSSpriteFrame* frame = define->projectileFrames ? Tower::frameFor(*define->projectileFrames, -2, 1) : nullptr;
        impactSprite = frame ? KSSprite::createWithSpriteFrame(frame) : KSSprite::create();
        impactSprite->setAnchorPoint(KSPoint(0.0f, 0.0f));
        impactSprite->setPosition(KSPoint(kSegmentX, 0.0f));
        addChild(impactSprite);
    }
    impactSprite->setVisible(true);
    impactSprite->setOpacity(255);
    // Only the previous impact sequence is stopped, found by its tag.
    impactSprite->stopActionByTag(kImpactTag);
    KSFiniteTimeAction* flash =
        define->projectileFrames ? Tower::frameAnimation(*define->projectileFrames, -4, 1, 4, 0.1f) : nullptr;
    KSCallFunc* shown = KSCallFunc::create(this, callfunc_selector(FlashLightProj::onImpactShown));
    // Without projectile frames, the sequence holds only the callback, so the segments appear at
    // once.
    KSSequence* sequence = flash ? KSSequence::create(flash, shown) : KSSequence::create(shown);
    sequence->setTag(kImpactTag);
    impactSprite->runAction(sequence);
}

void FlashLightProj::onImpactShown()
{
    if (impactSprite)
        impactSprite->setVisible(false);
    // The ray may have ended before the flash finished; no segments are shown then.
    if (!rayMode || !tower || !tower->define)
        return;
    TowerDefine* define = tower->define;
    // Segment i sits at y = 140 × i. Each one slides up one step in 0.5 s and snaps back, so the
    // ten segments look like a flowing line.
    for (int i = 0; i < kSegmentCount; ++i) {
        const KSPoint home(kSegmentX, kSegmentStep * static_cast<float>(i));
        auto* segment = static_cast<KSSprite*>(getChildByTag(kFirstSegmentTag + i));
        // Segments are created once per tag and reused.
        if (!segment) {
            KSSpriteFrame* frame =
                define->projectileFrames ? Tower::frameFor(*define->projectileFrames, -level, 1) : nullptr;
            segment = frame ? KSSprite::createWithSpriteFrame(frame) : KSSprite::create();
            segment->setAnchorPoint(KSPoint(0.0f, 0.0f));
            addChild(segment, 0, kFirstSegmentTag + i);
        }
        // Old loops are stopped first, so repeated rays do not pile up move actions.
        segment->stopAllActions();
        segment->setPosition(home);
        segment->setVisible(true);
        segment->setOpacity(255);
        if (define->projectileFrames)
            segment->runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(
                Tower::frameAnimation(*define->projectileFrames, -level, 1, 3, 0.1f))));
        segment->runAction(KSRepeatForever::create(KSSequence::create(
            KSMoveBy::create(0.5f, KSPoint(0.0f, kSegmentStep)), KSMoveTo::create(0.0f, home))));
    }
}

void FlashLightProj::endCharge()
{
    rayMode = false;
    // Clearing the tower's count makes the next charge start from zero.
    if (auto* light = dynamic_cast<FlashLight*>(tower))
        light->beamCount = 0;
    resetBeam();
    FireProj::stopFire();
    rayTicks = 0;
    // Hands control back to the tower's periodic search.
    tower->schedule(schedule_selector(Tower::searchTick), Tower::kSearchInterval);
}

void FlashLightProj::stopFire()
{
    // Unlike endCharge, this keeps the tower's beamCount.
    resetBeam();
    FireProj::stopFire();
}

void FlashLightProj::resetBeam()
{
    if (tower && tower->turret)
        tower->turret->stopAllActions();
    if (impactSprite) {
        impactSprite->stopAllActions();
        impactSprite->setVisible(false);
        impactSprite->setOpacity(0);
        impactSprite->unscheduleAllSelectors();
    }
    // This also stops damageTick on this node.
    unscheduleAllSelectors();
    for (int i = 0; i < kSegmentCount; ++i) {
        if (auto* segment = static_cast<KSSprite*>(getChildByTag(kFirstSegmentTag + i))) {
            segment->stopAllActions();
            segment->setVisible(false);
            segment->setOpacity(0);
        }
    }
    if (!tower || !tower->define)
        return;
    TowerDefine* define = tower->define;
    // The turret goes back to the resting frame for the tower's level.
    if (tower->turret)
        if (KSSpriteFrame* rest = Tower::frameFor(define->frameFormat, tower->level, 1))
            tower->turret->setDisplayFrame(rest);
    stopAllActions();
    showFrame(level, 1);
    // The beam goes back to its charging frame and flight animation.
    if (define->projectileFrameCount > 1)
        startFlightLook();
}
