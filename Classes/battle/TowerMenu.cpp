/*
 * Handles a tower's life outside the firing loop: resetting its attack, upgrading, selling,
 * reacting to the player's designated target, the level-3 aura of kind 49 and the speed-up marker.
 * Most paths end by clearing schedules and turret actions through resetAttack, then either
 * starting an attack or scheduling searchTick. sell tears down the projectile pool and clears
 * define, turret and target. onTargetChanged then ignores the tower because define is null.
 */
#include "battle/Tower.h"

#include "actions/KSDelayTime.h"
#include "actions/KSFadeTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/AnimeFamily.h"
#include "battle/FireProj.h"
#include "battle/Goods.h"
#include "battle/Projectile.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "save/UsersData.h"
#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

namespace {
constexpr int kSpeedUpTicks = 15;
constexpr int kSpeedUpZ = -2;

bool firesContinuously(int kind) { return kind == 53 || kind == 56; }
} // namespace

// Only FireProj entries in the pool are stopped. With visibleOnly set, hidden beams are left
// running.
void Tower::stopFiringProjectiles(bool visibleOnly)
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(projectiles, item)
    {
        if (auto* beam = dynamic_cast<FireProj*>(item))
            if (!visibleOnly || beam->isVisible())
                beam->stopFire();
    }
}

void Tower::resetAttack()
{
    // This clears every schedule on the tower, including the aura and speed-up ticks, so callers
    // must reschedule what they still need.
    unscheduleAllSelectors();
    turret->stopAllActions();
    // A running speed-up goes on with its count (still 0 in its first second).
    if (speedUpSprite && speedUpSprite->isVisible())
        showSpeedUp();
    // Frame 1 of the current level is the rest pose. Kind 53 also shows it on the tower sprite
    // itself.
    if (KSSpriteFrame* rest = frameFor(define->frameFormat, level, 1)) {
        turret->setDisplayFrame(rest);
        if (getKind() == 53)
            setDisplayFrame(rest);
    }
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(projectiles, item)
    {
        auto* shot = static_cast<Projectile*>(item);
        // Only reserved shots are released. Flying shots keep their target and finish their
        // flight.
        if (shot->state == Projectile::kReserved) {
            shot->state = Projectile::kFree;
            shot->setMonster(nullptr);
        }
    }
}

void Tower::upgrade()
{
    DataModel* model = DataModel::getModel();
    const int kind = getKind();
    // The level is raised before resetAttack, so the rest frame and range come from the new level.
    level += 1;
    resetAttack();
    if (kind == 53 || kind == 56 || kind == 59)
        stopFiringProjectiles(false);
    if (model->usersData)
        model->usersData->towerUpdate.add(1);
    if (model->effectLayer)
        model->effectLayer->showUpgradeEffect(this);
    updateRange();
    // Kind 49 gains its aura only on reaching level 3.
    if (kind == 49 && level == 3)
        schedule(schedule_selector(Tower::auraTick), kAuraInterval);
    // The tower's own sprite uses level as the frame index, with -1 in place of the level
    // argument.
    if (KSSpriteFrame* own = frameFor(define->frameFormat, -1, level))
        setDisplayFrame(own);
    // Kind 53 never attacks straight after an upgrade; it always goes back to its search schedule.
    if (kind == 53) {
        schedule(schedule_selector(Tower::searchTick), kSearchInterval);
    } else {
        findTarget();
        if (target)
            startAttack();
        else
            schedule(schedule_selector(Tower::searchTick), kSearchInterval);
    }
    if (level == 3)
        model->updateTowerMissions(kind, 3);
}

// Hides the tower and unwinds it: stats, sell effect and missions first, then schedules, actions
// and every projectile. Afterwards define, turret and target are null, and the other methods must
// not be run on it.
void Tower::sell()
{
    DataModel* model = DataModel::getModel();
    const int kind = getKind();
    setVisible(false);
    if (model->usersData)
        model->usersData->towerSell.add(1);
    if (model->effectLayer)
        model->effectLayer->playCloudEffect(getPosition(), 1);
    model->updateTowerMissions(kind, -1);
    unscheduleAllSelectors();
    if (turret)
        turret->stopAllActions();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(projectiles, item)
    {
        auto* shot = static_cast<Projectile*>(item);
        // Only shots that reserved damage at launch give it back.
        if (shot->state == Projectile::kFlying && shot->target && shot->target->isVisible())
            shot->target->pendingHitPoints += shot->reservedDamage;
        // Beams of kinds 53 and 56 are stopped before being detached.
        if (firesContinuously(kind))
            if (auto* beam = dynamic_cast<FireProj*>(shot))
                beam->stopFire();
        shot->setMonster(nullptr);
        shot->removeFromParentAndCleanup(true);
    }
    // A stopped beam asks its tower to search again; a sold tower must not.
    unscheduleAllSelectors();
    if (glowSprite) {
        glowSprite->removeFromParentAndCleanup(true);
        glowSprite = nullptr;
    }
    if (projectiles) {
        projectiles->release();
        projectiles = nullptr;
    }
    define = nullptr;
    setTarget(nullptr);
    turret = nullptr;
}

void Tower::onTargetChanged(Goods* object)
{
    // A sold tower has a null define and ignores target changes.
    if (!object || !define)
        return;
    const bool reachable = isInRange(object);
    bool switching = false;
    // When the changed object is the player's designated target, a reachable one is switched to.
    // An unreachable one only matters if it frees a tower held by the old designation. Any other
    // object matters only if it is this tower's own target, which is then dropped.
    if (DataModel::getModel()->playerTarget == object) {
        if (object == target)
            return;
        // Out of reach, the new designation still frees a tower held by the
        // old one (still flagged while the towers are told).
        if (reachable)
            switching = true;
        else if (!(target && target->designated))
            return;
    } else if (object != target) {
        return;
    }
    unschedule(schedule_selector(Tower::attackTick));
    unschedule(schedule_selector(Tower::searchTick));
    // Continuous-fire kinds stop their visible beams before the attack is reset.
    if (firesContinuously(getKind()))
        stopFiringProjectiles(true);
    resetAttack();
    if (switching) {
        setTarget(object);
        startAttack();
    } else {
        setTarget(nullptr);
        schedule(schedule_selector(Tower::searchTick), kSearchInterval);
    }
}

void Tower::auraTick(float)
{
    DataModel* model = DataModel::getModel();
    // The reach adds 30% of this tower's width to its range. For example, radius 100 and width 60
    // give 118. The loop includes this tower itself, at distance 0.
    const float reach = static_cast<float>(rangeRadius) + 0.3f * getContentSize().width;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->builtTowers, item)
    {
        auto* other = static_cast<Tower*>(item);
        if (kspDistance(other->getPosition(), getPosition()) >= reach)
            continue;
        // The bonus is only set here. Towers that leave the reach keep it, since nothing in this
        // loop clears it.
        other->damageBonus = kAuraBonus;
        if (model->effectLayer)
            model->effectLayer->showBuffBlink(other->getPosition());
    }
}

void Tower::showSpeedUp()
{
    // The marker sprite is created once, centred on the tower and drawn behind it at z -2.
    if (!speedUpSprite) {
        KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("PSpeed01.png");
        speedUpSprite = frame ? KSSprite::createWithSpriteFrame(frame) : KSSprite::create();
        speedUpSprite->setPosition(KSPoint(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
        addChild(speedUpSprite, kSpeedUpZ);
    }
    speedUpSprite->setVisible(true);
    speedUpSprite->setOpacity(0);
    speedUpSprite->stopAllActions();
    // One fade cycle lasts 0.8 s: 0.3 s in, 0.1 s hold, down to 204, then 0.3 s out.
    speedUpSprite->runAction(KSRepeatForever::create(KSSequence::create(
        KSFadeTo::create(0.3f, 255), KSDelayTime::create(0.1f), KSFadeTo::create(0.1f, 204), KSFadeTo::create(0.3f, 0))));
    // speedUpTicks is not reset here, so a restart from resetAttack keeps counting toward the same
    // end.
    schedule(schedule_selector(Tower::speedUpTick), 1.0f);
}

void Tower::startSpeedUp()
{
    // A new speed-up drops any running tick and counts from zero, so the marker lasts a full
    // kSpeedUpTicks seconds again.
    unschedule(schedule_selector(Tower::speedUpTick));
    speedUpTicks = 0;
    showSpeedUp();
}

void Tower::speedUpTick(float)
{
    speedUpTicks += 1;
    // After 15 one-second ticks the marker stops and hides, and the count returns to 0.
    if (speedUpTicks < kSpeedUpTicks)
        return;
    speedUpTicks = 0;
    unschedule(schedule_selector(Tower::speedUpTick));
    if (speedUpSprite) {
        speedUpSprite->stopAllActions();
        speedUpSprite->setVisible(false);
    }
}
