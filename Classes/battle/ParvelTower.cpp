/*
 * Runs the Parvel's fighting look from its house. The search tick clears the fighting state, hides
 * the turret and shows the house fully opaque while no target is found. Once a target is found it
 * stops searching, switches to the fighting look and starts attacking.
 */
#include "battle/ParvelTower.h"

ParvelTower* ParvelTower::create()
{
    auto* tower = new ParvelTower();
    if (!tower->init()) {
        delete tower;
        return nullptr;
    }
    tower->autorelease();
    return tower;
}

void ParvelTower::showFighting()
{
    active = true;
    // With hidesBody set, the house turns fully transparent and the turret shows; otherwise the
    // house stays opaque and the turret is hidden.
    setOpacity(hidesBody ? 0 : 255);
    if (turret)
        turret->setVisible(hidesBody);
}

void ParvelTower::searchTick(float)
{
    findTarget();
    if (!target) {
        active = false;
        if (turret)
            turret->setVisible(false);
        setOpacity(255);
        return;
    }
    unschedule(schedule_selector(Tower::searchTick));
    showFighting();
    elapsed = 1000.0;
    startAttack();
}

void ParvelTower::onTargetChanged(Goods* object)
{
    Tower::onTargetChanged(object);
    if (target)
        showFighting();
}
