#pragma once

#include "base/KSObject.h"

// One wave entry of a level: in `wave`, on `path`, send `count` monsters of
// `kind` with their base hit points scaled by `hpFactor`.
class MonsterList : public kestrel::KSObject {
public:
    // Path 1.
    MonsterList(int wave, int kind, int count, float hpFactor);
    MonsterList(int wave, int path, int kind, int count, float hpFactor);

    const int wave;
    const int path;
    const int kind;
    const int count;
    const float hpFactor;
};
