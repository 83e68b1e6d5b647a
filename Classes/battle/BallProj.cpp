/*
 * Runs a beam onto one target as a repeating damage tick rather than a flying shot. initWithTower
 * sets the beam up and builds the owner's shared glow sprite once. launch starts damageTick, which
 * re-aims through updateBeam, picks its multiplier from the owning Ball's beam count and now and
 * then applies a critical. stopFire hides the glow, lowers the beam count and puts the tower back
 * to searching.
 */
#include "battle/BallProj.h"

#include "actions/KSRepeatForever.h"
#include "battle/Ball.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"
#include "platform/RandomSource.h"

#include <algorithm>

using namespace kestrel;

namespace {
// kGlowZ is the glow's z order under the tower's parent; kCalmTicks is the number of ticks before
// criticals can occur.
constexpr int kGlowZ = 15;
constexpr int kCalmTicks = 5;
} // namespace

BallProj* BallProj::create()
{
    auto* shot = new BallProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}

bool BallProj::initWithTower(Tower* owner, Goods* aim, bool secondaryShot)
{
    tower = owner;
    level = owner->level;
    secondary = secondaryShot;
    showFrame(1, secondaryShot ? 2 : 1);
    state = kFree;
    setMonster(aim);
    setVisible(false);
    startBeamLook(level == 3 ? 3 : 1);
    TowerDefine* define = owner->define;
    // The glow belongs to the tower and is shared by its beams, so only the first beam to
    // initialize builds it, looping four frames of row level + 3.
    if (!owner->glowSprite) {
        KSSpriteFrame* frame = Tower::frameFor(define->frameFormat, level + 3, 1);
        owner->glowSprite = frame ? KSSprite::createWithSpriteFrame(frame) : KSSprite::create();
        owner->glowSprite->setPosition(owner->getPosition());
        if (owner->getParent())
            owner->getParent()->addChild(owner->glowSprite, kGlowZ);
        owner->glowSprite->runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(Tower::frameAnimation(
            define->frameFormat, level + 3, 1, 4, static_cast<float>(define->fireFrameDelay)))));
    }
    return true;
}

void BallProj::startBeamLook(int row)
{
    TowerDefine* define = tower->define;
    // Beams with fewer than two frames keep a still look.
    if (!define->projectileFrames || define->projectileFrameCount < 2)
        return;
    // The old look is stopped by tag so looping animations do not stack.
    stopActionByTag(kLookTag);
    auto* look = KSRepeatForever::create(static_cast<KSActionInterval*>(Tower::frameAnimation(
        *define->projectileFrames, row, 1, define->projectileFrameCount, static_cast<float>(define->projectileFrameDelay))));
    look->setTag(kLookTag);
    runAction(look);
}

void BallProj::launch()
{
    if (!tower || !target) {
        stopFire();
        return;
    }
    state = kFlying;
    // Resetting both counters restarts the calm period on each launch.
    ticks = 0;
    critTick = 0;
    setVisible(true);
    resumeSchedulerAndActions();
    updateBeam();
    unschedule(schedule_selector(FireProj::damageTick));
    schedule(schedule_selector(FireProj::damageTick), kTickInterval);
}

void BallProj::updateBeam()
{
    if (!tower || !target)
        return;
    TowerDefine* define = tower->define;
    if (tower->glowSprite)
        tower->glowSprite->setVisible(true);
    // If the tower levelled up during the beam, the look and glow animation switch to the new
    // level, then level is synced so this happens once.
    if (level != tower->level) {
        if (tower->level == 3 && define->projectileFrameCount > 1)
            startBeamLook(3);
        if (tower->glowSprite) {
            tower->glowSprite->stopAllActions();
            tower->glowSprite->runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(Tower::frameAnimation(
                define->frameFormat, tower->level + 3, 1, 4, static_cast<float>(define->fireFrameDelay)))));
        }
        level = tower->level;
    }
    aimBeamAt(target->getPosition(), tower->turns ? 0.5f : 0.0f);
}

void BallProj::damageTick(float)
{
    if (!tower || !tower->define || !target) {
        stopFire();
        return;
    }
    auto* ball = dynamic_cast<Ball*>(tower);
    const int beams = ball ? ball->beamCount : 1;
    // Beam count picks effect record 1 to 3: up to one beam uses 1, two use 2, three or more use
    // 3.
    const int record = std::min(std::max(beams - 1, 0), 2);
    ExPower* effect = tower->define->getEffect(record + 1);
    float factor = static_cast<float>(effect ? effect->multiplier : 1.0) * damageFactor();
    const int previous = ticks;
    ticks += 1;
    // E.g. at tick 6 critTick is 0, so it becomes 5 + uniform(5) + 2. If that is 9, tick 9
    // multiplies factor by uniform(3) + 3, then ticks returns to 5 and critTick to 0, so a new
    // critical is drawn on the next tick.
    if (ticks > kCalmTicks) {
        if (ticks == critTick) {
            factor *= static_cast<float>(RandomSource::uniform(3) + 3);
            critTick = 0;
            ticks = kCalmTicks;
        } else if (critTick < ticks) {
            critTick = previous + RandomSource::uniform(5) + 2;
        }
    }
    // The counters advance before the range check, even on a tick that then stops.
    if (!tower->isInRange(target)) {
        stopFire();
        return;
    }
    updateBeam();
    Goods* victim = target;
    // Expected remaining hit points are set before hurt, so checks on pendingHitPoints, as in
    // Ball::findTarget, already see this tick's damage.
    victim->pendingHitPoints =
        victim->hitPoints - static_cast<int>(factor * static_cast<float>(tower->define->getDamage(level)));
    victim->hurt(tower->define, level, factor);
    if (victim->hitPoints < 1)
        stopFire();
}

void BallProj::stopFire()
{
    FireProj::stopFire();
    if (!tower)
        return;
    if (tower->glowSprite)
        tower->glowSprite->setVisible(false);
    if (auto* ball = dynamic_cast<Ball*>(tower))
        ball->beamCount = std::max(ball->beamCount - 1, 0);
    // The tower returns to searching whether the beam stopped for range, a kill or a missing
    // target.
    tower->schedule(schedule_selector(Tower::searchTick), Tower::kSearchInterval);
}
