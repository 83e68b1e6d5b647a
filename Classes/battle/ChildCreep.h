#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"

// Children of a split monster still to be released, one per tick, from the
// point where the parent died.
class ChildCreep : public kestrel::KSObject {
public:
    ChildCreep(kestrel::KSPoint point, int path, int waypointIndex, int count, int parentKind)
        : point(point), path(path), waypointIndex(waypointIndex), count(count), parentKind(parentKind)
    {
    }

    kestrel::KSPoint point;
    int path;
    int waypointIndex;
    int count;
    int parentKind;
};
