/*
 * Sets the opacity of a target that has colour and opacity, linearly from 255 down to 0 as
 * progress runs. Its reverse is a fade-in of the same length.
 */
#include "actions/KSFadeOut.h"

#include "actions/KSActionCopy.h"
#include "actions/KSFadeIn.h"
#include "nodes/KSNode.h"
#include "nodes/KSRGBAProtocol.h"

#include <cstdint>

namespace kestrel {

KSFadeOut* KSFadeOut::create(float duration)
{
    KSFadeOut* action = new KSFadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

KSObject* KSFadeOut::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSFadeOut* copy = ksCopyObjectFor<KSFadeOut>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    return copy;
}

void KSFadeOut::update(float t)
{
    if (auto* rgba = dynamic_cast<KSRGBAProtocol*>(m_pTarget)) {
        // The remaining fraction is truncated: t of 0.5 gives 127.5 and so opacity 127, and t of 1
        // gives exactly 0.
        rgba->setOpacity(static_cast<uint8_t>(static_cast<int>((1.0f - t) * 255.0f)));
    }
}

KSFiniteTimeAction* KSFadeOut::reverse()
{
    return KSFadeIn::create(m_fDuration);
}

} // namespace kestrel
