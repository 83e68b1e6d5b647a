/*
 * Targets and fires a beam tower. At level 1, or when its target is the player's designated one,
 * it acts as a plain Tower. Above level 1 it prefers the designated target when that is in range
 * and otherwise searches candidates, launching one idle beam per shot among the first level beams.
 */
#include "battle/Ball.h"

#include "base/KSArray.h"
#include "battle/Goods.h"
#include "battle/Projectile.h"
#include "data/DataModel.h"

Ball* Ball::create()
{
    auto* tower = new Ball();
    if (!tower->init()) {
        delete tower;
        return nullptr;
    }
    tower->autorelease();
    return tower;
}

void Ball::findTarget()
{
    if (level <= 1) {
        beamCount = 0;
        Tower::findTarget();
        return;
    }
    setTarget(nullptr);
    Goods* designated = DataModel::getModel()->playerTarget;
    // The designated target wins only while it still expects hit points and is in range.
    if (designated && designated->pendingHitPoints > 0 && isInRange(designated)) {
        beamCount = 0;
        setTarget(designated);
        return;
    }
    setTarget(searchCandidates(true));
}

void Ball::shoot()
{
    if (level <= 1 || (target && target == DataModel::getModel()->playerTarget)) {
        Tower::shoot();
        return;
    }
    const int count = projectiles ? static_cast<int>(projectiles->count()) : 0;
    int index = 0;
    // Only the first level beams are considered, and only the first one not flying is launched.
    for (; index < level && index < count; ++index) {
        Projectile* beam = projectileAt(index);
        if (beam->state == Projectile::kFlying)
            continue;
        if (!beam->target || beam->target->pendingHitPoints < 1 || !target) {
            findTarget();
            if (!target) {
                resetAttack();
                schedule(schedule_selector(Tower::searchTick), kSearchInterval);
                return;
            }
        }
        playFireSound();
        beamCount += 1;
        beam->setMonster(target);
        beam->launch();
        break;
    }
    // Index reaching level means every considered beam is in flight, so searching stops; otherwise
    // the search tick keeps running.
    if (index < level)
        schedule(schedule_selector(Tower::searchTick), kSearchInterval);
    else
        unschedule(schedule_selector(Tower::searchTick));
}
