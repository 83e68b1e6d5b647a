/*
 * Eases out by raising progress to 1/rate, with the rate set after wrapping. The reverse wraps the
 * reversed inner action with the inverted rate.
 */
#include "actions/KSEaseOut.h"

#include "actions/KSActionCopy.h"

#include <cmath>

namespace kestrel {

KSEaseOut* KSEaseOut::create(KSActionInterval* inner, float rate)
{
    KSEaseOut* ease = createWrapping<KSEaseOut>(inner);
    if (ease != nullptr) {
        ease->m_fRate = rate;
    }
    return ease;
}

KSObject* KSEaseOut::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSEaseOut* copy = ksCopyObjectFor<KSEaseOut>(zone, ownZone);
    KSEaseRateAction::copyWithZone(zone);
    return copy;
}

void KSEaseOut::update(float t)
{
    // Example with rate 2: t=0.25 gives 0.5, and t=1 stays 1.
    m_pInner->update(powf(t, 1.0f / m_fRate));
}

KSFiniteTimeAction* KSEaseOut::reverse()
{
    KSActionInterval* inner = innerReverse();
    // With rate 2, the reverse has rate 0.5, so its progress becomes t squared.
    return inner != nullptr ? KSEaseOut::create(inner, 1.0f / m_fRate) : nullptr;
}

} // namespace kestrel
