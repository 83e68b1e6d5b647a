#pragma once

#include "battle/FireProj.h"

// A beam that charges on its targets and, once charged past the attack
// interval, turns into a ray along the line for a number of ticks.
class FlashLightProj : public FireProj {
public:
    static constexpr int kFirstSegmentTag = 100;
    static constexpr int kSegmentCount = 10;
    static constexpr int kImpactTag = 1;

    static FlashLightProj* create();

    void launch() override;
    void damageTick(float dt) override;
    void updateBeam() override;
    void stopFire() override;
    void resetBeam();
    void onImpactShown();

    bool rayMode = false;
    kestrel::KSPoint lastTargetPoint;
    kestrel::KSPoint rayEnd;
    int rayTicks = 0;
    kestrel::KSSprite* impactSprite = nullptr;

protected:
    FlashLightProj() = default;
    void rayTick(bool starting);
    void startRay();
    void endCharge();
};
