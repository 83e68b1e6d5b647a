/*
 * Fires a fan of arrow projectiles per shot, with one arrow per count of the level's effect record
 * and each lane chosen by spreadIndex. If the pool has no reserved arrow, or no target can be
 * found, the tower stops attack ticks and returns to searching.
 */
#include "battle/Arrow.h"

#include "battle/ArrowProj.h"
#include "battle/Goods.h"
#include "defs/ExPower.h"
#include "defs/TowerDefine.h"

Arrow* Arrow::create()
{
    auto* tower = new Arrow();
    if (!tower->init()) {
        delete tower;
        return nullptr;
    }
    tower->autorelease();
    return tower;
}

int Arrow::spreadIndex(int kind, int count, int j)
{
    if (kind != 57)
        return j;
    // With two arrows the general formula would truncate both 0.5 and -0.5 to 0, so lanes 1 and -1
    // are given directly.
    if (count == 2)
        return j == 0 ? 1 : -1;
    // For count 3 this yields lanes -1, 0 and 1 for j = 2, 1, 0; other kinds use j itself as the
    // lane.
    return static_cast<int>((count - 1) * 0.5 - j);
}

void Arrow::shoot()
{
    ExPower* record = define ? define->getEffect(level) : nullptr;
    const int count = record ? record->count : 0;
    for (int j = count - 1; j >= 0; --j) {
        const int index = findProjectile(Projectile::kReserved, false);
        auto* arrow = dynamic_cast<ArrowProj*>(projectileAt(index));
        if (!arrow) {
            unschedule(schedule_selector(Tower::attackTick));
            schedule(schedule_selector(Tower::searchTick), kSearchInterval);
            return;
        }
        firingIndex = index;
        // A reused arrow keeps its target only while that target still expects hit points left.
        if (!arrow->target || arrow->target->pendingHitPoints < 1) {
            findTarget();
            if (!target) {
                unschedule(schedule_selector(Tower::attackTick));
                schedule(schedule_selector(Tower::searchTick), kSearchInterval);
                return;
            }
            arrow->setMonster(target);
        }
        arrow->launchWithSpread(spreadIndex(getKind(), count, j));
    }
    playFireSound();
}
