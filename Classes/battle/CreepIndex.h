#pragma once

#include "base/KSObject.h"

// One spawn-serial slot: the pool index of a living monster, or -1.
class CreepIndex : public kestrel::KSObject {
public:
    explicit CreepIndex(int index = -1) : index(index) {}

    int index;
};
