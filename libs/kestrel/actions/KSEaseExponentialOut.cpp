/*
 * Eases out exponentially: progress t becomes 1 - 2^(-10t) before reaching the inner action. The
 * reverse is an exponential ease-in around the reversed inner action.
 */
#include "actions/KSEaseExponentialOut.h"

#include "actions/KSActionCopy.h"
#include "actions/KSEaseExponentialIn.h"

#include <cmath>

namespace kestrel {

KSEaseExponentialOut* KSEaseExponentialOut::create(KSActionInterval* inner)
{
    return createWrapping<KSEaseExponentialOut>(inner);
}

KSObject* KSEaseExponentialOut::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSEaseExponentialOut* copy = ksCopyObjectFor<KSEaseExponentialOut>(zone, ownZone);
    KSActionEase::copyWithZone(zone);
    return copy;
}

void KSEaseExponentialOut::update(float t)
{
    // t=1 is pinned, because the formula gives 1 - 2^-10, about 0.99902. For example, t=0.5 gives
    // 0.96875, and t=0 gives 0.
    m_pInner->update(t == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * t));
}

KSFiniteTimeAction* KSEaseExponentialOut::reverse()
{
    KSActionInterval* inner = innerReverse();
    return inner != nullptr ? KSEaseExponentialIn::create(inner) : nullptr;
}

} // namespace kestrel
