#pragma once

#include "battle/FireProj.h"

// A beam on one target, with critical ticks after the first five.
class BallProj : public FireProj {
public:
    static constexpr int kLookTag = 16;

    static BallProj* create();

    bool initWithTower(Tower* owner, Goods* aim, bool secondaryShot) override;
    void launch() override;
    void damageTick(float dt) override;
    void updateBeam() override;
    void stopFire() override;

    int critTick = 0;
    int ticks = 0;

protected:
    BallProj() = default;
    void startBeamLook(int row);
};
