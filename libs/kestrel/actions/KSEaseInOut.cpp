/*
 * Eases in and out around the halfway point with a rate exponent stored after wrapping. The
 * reverse wraps the reversed inner action with the same rate.
 */
#include "actions/KSEaseInOut.h"

#include "actions/KSActionCopy.h"

#include <cmath>

namespace kestrel {

KSEaseInOut* KSEaseInOut::create(KSActionInterval* inner, float rate)
{
    KSEaseInOut* ease = createWrapping<KSEaseInOut>(inner);
    if (ease != nullptr) {
        // Set after wrapping, because createWrapping leaves the rate untouched.
        ease->m_fRate = rate;
    }
    return ease;
}

KSObject* KSEaseInOut::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSEaseInOut* copy = ksCopyObjectFor<KSEaseInOut>(zone, ownZone);
    KSEaseRateAction::copyWithZone(zone);
    return copy;
}

void KSEaseInOut::update(float t)
{
    // Example with rate 2: t=0.25 gives 0.125, t=0.5 takes the second branch and gives 0.5, and
    // t=0.75 gives 0.875.
    const float u = t * 2.0f;
    if (u < 1.0f) {
        m_pInner->update(0.5f * powf(u, m_fRate));
    } else {
        m_pInner->update(1.0f - 0.5f * powf(2.0f - u, m_fRate));
    }
}

KSFiniteTimeAction* KSEaseInOut::reverse()
{
    KSActionInterval* inner = innerReverse();
    return inner != nullptr ? KSEaseInOut::create(inner, m_fRate) : nullptr;
}

} // namespace kestrel
