#pragma once

#include "base/KSPoint.h"
#include "nodes/KSLayer.h"

class Goods;
class Tower;

// The battle's effect layer: clouds, rewards, banners and marks.
class AnimeFamily : public kestrel::KSLayer {
public:
    static AnimeFamily* create();

    // Variant 1 building, 2 large monsters, 0 other monsters.
    virtual void playCloudEffect(kestrel::KSPoint point, int variant);
    // Positive values show gold (or seconds), negative values gems.
    virtual void showRewardEffect(kestrel::KSPoint point, int value);
    virtual void showLastWaveTip();
    // The start sequence: countdown, site marks, arrows, then the first wave.
    virtual void startCountdown();
    virtual void setTargetMark(Goods* target, bool on);
    virtual void showUpgradeArrow(kestrel::KSPoint point);
    virtual void hideUpgradeArrow(kestrel::KSPoint point);
    // Tower effects.
    virtual void showUpgradeEffect(Tower* tower);
    virtual void showBuffBlink(kestrel::KSPoint point);

protected:
    AnimeFamily() = default;
};
