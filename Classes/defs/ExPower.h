#pragma once

#include "base/KSObject.h"

// The effect of one tower level or of a prop.
class ExPower : public kestrel::KSObject {
public:
    // Autoreleased.
    static ExPower* create(double multiplier, int count, int amount, unsigned int duration, int extra = 0,
                           unsigned int diameter = 0);

    // Speed factor of a slowed or stopped monster, or a damage multiplier.
    double multiplier = 0.0;
    // Projectiles per shot (kinds 57, 60, 62).
    int count = 0;
    // The damage value; per kind: stun chance and strike damage, poison damage, area damage.
    int amount = 0;
    // Seconds of a slow or stop.
    unsigned int duration = 0;
    // Per kind; the fish tower's angle between its projectiles.
    int extra = 0;
    // Area damage reaches 0.71 x this from the struck target; 0 = no area damage.
    unsigned int diameter = 0;

protected:
    ExPower() = default;
    virtual bool init(double multiplier, int count, int amount, unsigned int duration, int extra);
};
