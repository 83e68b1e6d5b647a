/*
 * Counts elapsed frame time for interval actions and turns it into clamped progress for update.
 */
#include "actions/KSActionInterval.h"

#include "actions/KSActionCopy.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

bool KSActionInterval::initWithDuration(float duration)
{
    // A zero-length action needs two steps to finish: the first leaves elapsed at 0, which is
    // below epsilon.
    m_fDuration = duration == 0.0f ? kKSActionEpsilon : duration;
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

KSObject* KSActionInterval::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSActionInterval* copy = ksCopyObjectFor<KSActionInterval>(zone, ownZone);
    KSFiniteTimeAction::copyWithZone(zone);
    // Resets elapsed time and the first tick on the copy; the stored duration is already non-zero.
    copy->initWithDuration(m_fDuration);
    return copy;
}

bool KSActionInterval::isDone()
{
    return m_fElapsed >= m_fDuration;
}

void KSActionInterval::startWithTarget(KSNode* target)
{
    KSFiniteTimeAction::startWithTarget(target);
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
}

void KSActionInterval::step(float dt)
{
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_fElapsed = 0.0f;
    } else {
        m_fElapsed += dt;
    }
    // Example: with duration 2 and steps of 0.5, progress goes 0, 0.25, 0.5, 0.75, 1. A negative
    // duration divides by epsilon and clamps to 1.
    const float progress = m_fElapsed / std::max(m_fDuration, kKSActionEpsilon);
    float clamped = progress;
    if (progress >= 1.0f || std::isnan(progress)) {
        clamped = 1.0f;
    } else if (progress <= 0.0f) {
        clamped = 0.0f;
    }
    update(clamped);
}

} // namespace kestrel
