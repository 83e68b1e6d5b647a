/*
 * Fades from whatever opacity the target has when started to a fixed one: startWithTarget records
 * the start value and update interpolates from it.
 */
#include "actions/KSFadeTo.h"

#include "actions/KSActionCopy.h"
#include "nodes/KSNode.h"
#include "nodes/KSRGBAProtocol.h"

namespace kestrel {

KSFadeTo* KSFadeTo::create(float duration, uint8_t opacity)
{
    KSFadeTo* action = new KSFadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool KSFadeTo::initWithDuration(float duration, uint8_t opacity)
{
    KSActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

KSObject* KSFadeTo::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSFadeTo* copy = ksCopyObjectFor<KSFadeTo>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    // Only the duration and the end opacity carry over; the start opacity is read again when the
    // copy is started.
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void KSFadeTo::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    // A target without opacity keeps 0 here, and update leaves such a target alone.
    m_fromOpacity = 0;
    if (auto* rgba = dynamic_cast<KSRGBAProtocol*>(target)) {
        m_fromOpacity = rgba->getOpacity();
    }
}

void KSFadeTo::update(float t)
{
    if (auto* rgba = dynamic_cast<KSRGBAProtocol*>(m_pTarget)) {
        // The change is signed so that fading down works: from 200 to 50 the change is -150, and t
        // of 0.5 gives 125.
        const int change = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
        const float opacity = m_fromOpacity + change * t;
        rgba->setOpacity(static_cast<uint8_t>(static_cast<int>(opacity)));
    }
}

} // namespace kestrel
