/*
 * Eases in exponentially: progress t becomes 2^(10(t-1)) - 0.001 before reaching the inner action.
 * The reverse is an exponential ease-out around the reversed inner action.
 */
#include "actions/KSEaseExponentialIn.h"

#include "actions/KSActionCopy.h"
#include "actions/KSEaseExponentialOut.h"

#include <cmath>

namespace kestrel {

KSEaseExponentialIn* KSEaseExponentialIn::create(KSActionInterval* inner)
{
    return createWrapping<KSEaseExponentialIn>(inner);
}

KSObject* KSEaseExponentialIn::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSEaseExponentialIn* copy = ksCopyObjectFor<KSEaseExponentialIn>(zone, ownZone);
    KSActionEase::copyWithZone(zone);
    return copy;
}

void KSEaseExponentialIn::update(float t)
{
    // t=0 is pinned to 0, because the formula alone gives about -0.0000234. For example, t=0.5
    // gives 0.03125 - 0.001 = 0.03025.
    m_pInner->update(t == 0.0f ? 0.0f : exp2f(10.0f * (t - 1.0f)) - 0.001f);
}

KSFiniteTimeAction* KSEaseExponentialIn::reverse()
{
    KSActionInterval* inner = innerReverse();
    return inner != nullptr ? KSEaseExponentialOut::create(inner) : nullptr;
}

} // namespace kestrel
