/*
 * Sets the opacity of a target that has colour and opacity, linearly from 0 to 255 as progress
 * runs. Its reverse is a fade-out of the same length.
 */
#include "actions/KSFadeIn.h"

#include "actions/KSActionCopy.h"
#include "actions/KSFadeOut.h"
#include "nodes/KSNode.h"
#include "nodes/KSRGBAProtocol.h"

#include <cstdint>

namespace kestrel {

KSFadeIn* KSFadeIn::create(float duration)
{
    KSFadeIn* action = new KSFadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

KSObject* KSFadeIn::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSFadeIn* copy = ksCopyObjectFor<KSFadeIn>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    return copy;
}

void KSFadeIn::update(float t)
{
    if (auto* rgba = dynamic_cast<KSRGBAProtocol*>(m_pTarget)) {
        // Progress times 255 is truncated, not rounded: t of 0.5 gives 127.5 and so opacity 127,
        // and t of 1 gives 255.
        rgba->setOpacity(static_cast<uint8_t>(static_cast<int>(t * 255.0f)));
    }
}

KSFiniteTimeAction* KSFadeIn::reverse()
{
    return KSFadeOut::create(m_fDuration);
}

} // namespace kestrel
