#pragma once

#include "battle/Tower.h"

// Kinds 64 and 65: the Parvel fighting from its house.
class ParvelTower : public Tower {
public:
    static ParvelTower* create();

    void onTargetChanged(Goods* object) override;
    void searchTick(float dt) override;

    bool active = false;
    // While fighting the house turns transparent and the Parvel shows.
    bool hidesBody = true;

protected:
    ParvelTower() = default;
    void showFighting();
};
