#pragma once

#include "sprites/KSSprite.h"

// A prop item of the battle's bottom bar with its cooldown: a shade over
// the item and a sweep whose height shrinks towards the top, one tick every
// 0.1 s, then a flash.
class BarItemSprite : public kestrel::KSSprite {
public:
    static constexpr float kTickSeconds = 0.1f;

    static BarItemSprite* createWithSpriteFrameName(const char* frameName);

    void startCooldown();
    void cooldownTick(float dt);
    void flash();

    float cooldownSeconds = 0.0f;
    kestrel::KSSprite* sweep = nullptr;
    kestrel::KSSprite* shade = nullptr;
    int ticksDone = 0;
    float heightStep = 0.0f;
    int totalTicks = 0;
    bool cooling = false;
    bool locked = false;
    bool forbidden = false;

protected:
    BarItemSprite() = default;

private:
    // The item's top edge, where the sweep hangs from.
    kestrel::KSPoint topEdge();
    void placeSweep(float height);
};
