#pragma once

#include "defs/Objects.h"

// A monster, or an animated user-interface object that borrows the same
// fields for its animation (the bomb obstacle 47: hp = frames of its first
// animation, gold = that animation's frame delay in ms, speed = blast radius).
class MonsterDefine : public Objects {
public:
    // Autoreleased; null when a text is missing.
    static MonsterDefine* create(int hp, int gold, int flag, int levels, int id, kestrel::KSSize size,
                                 const char* key, const char* frameFormat, int frameCount, double frameDelay,
                                 int speed);

    int hp = 0;
    int gold = 0;
    // Seconds per walking frame.
    double frameDelay = 0.0;
    int frameCount = 0;
    // Speed class: points per second along the path.
    int speed = 0;

protected:
    MonsterDefine() = default;
    virtual bool init(int hp, int gold, int flag, int levels, int id, kestrel::KSSize size, const char* key,
                      const char* frameFormat, int frameCount, double frameDelay, int speed);
};
