#pragma once

#include "base/KSObject.h"

namespace kestrel {
class KSArray;
}

// One speed class over one path: the seconds each path segment takes.
class CreepSpeed : public kestrel::KSObject {
public:
    // Autoreleased; the path is a list of point boxes.
    static CreepSpeed* create(int speed, kestrel::KSArray* path);
    ~CreepSpeed() override;

    // Fills the durations: the larger axis difference (y on a tie) over the
    // speed. Nothing for a speed below 1.
    void initWithPath(int speed, kestrel::KSArray* path);
    // 0 outside the segments.
    float getDuration(int segment) const;

    int speed = 0;
    kestrel::KSArray* durations = nullptr;
};
