/*
 * Precomputes how many seconds a creep of one speed spends on each segment of a point path, so
 * callers read a duration by segment index instead of recomputing distance over speed. create
 * builds and autoreleases the object, initWithPath fills the retained durations array, and
 * getDuration reads it back.
 */
#include "battle/CreepSpeed.h"

#include "KSNumber.h"
#include "base/KSArray.h"

#include <cmath>

using namespace kestrel;

CreepSpeed* CreepSpeed::create(int speed, KSArray* path)
{
    auto* table = new CreepSpeed();
    table->initWithPath(speed, path);
    table->autorelease();
    return table;
}

CreepSpeed::~CreepSpeed()
{
    if (durations)
        durations->release();
}

void CreepSpeed::initWithPath(int speedClass, KSArray* path)
{
    speed = speedClass;
    // The array is created and retained only once and then reused, so calling initWithPath again
    // on the same object neither leaks nor keeps stale segments.
    if (!durations) {
        durations = KSArray::createWithCapacity(12);
        durations->retain();
    }
    durations->removeAllObjects();
    if (speed < 1 || !path)
        return;
    // Stops one short of the last point: n points give n-1 durations, and a path of zero or one
    // point gives none.
    for (uint32_t i = 0; i + 1 < path->count(); ++i) {
        const KSPoint a = static_cast<KSNumber*>(path->objectAtIndex(i))->m_point;
        const KSPoint b = static_cast<KSNumber*>(path->objectAtIndex(i + 1))->m_point;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // Example: from (0,0) to (30,-40) at speed 20, |dy| 40 beats |dx| 30, so along is -40 and
        // the stored duration is |-40/20| = 2.0 seconds.
        const float along = std::fabs(dx) > std::fabs(dy) ? dx : dy;
        durations->addObject(KSNumber::create(std::fabs(along / static_cast<float>(speed))));
    }
}

float CreepSpeed::getDuration(int segment) const
{
    // A negative or too-large index, or an object that was never filled, reads as 0 seconds
    // instead of failing.
    if (!durations || segment < 0 || static_cast<uint32_t>(segment) >= durations->count())
        return 0.0f;
    return static_cast<KSNumber*>(durations->objectAtIndex(static_cast<uint32_t>(segment)))->m_fValue;
}
