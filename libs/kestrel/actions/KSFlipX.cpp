/*
 * An instant action that sets a sprite target's horizontal flip to a stored flag, whatever the
 * progress.
 */
#include "actions/KSFlipX.h"

#include "actions/KSActionCopy.h"
#include "sprites/KSSprite.h"

namespace kestrel {

KSFlipX* KSFlipX::create(bool flipX)
{
    KSFlipX* action = new KSFlipX();
    action->initWithFlipX(flipX);
    action->autorelease();
    return action;
}

bool KSFlipX::initWithFlipX(bool flipX)
{
    m_bFlipX = flipX;
    return true;
}

KSObject* KSFlipX::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSFlipX* copy = ksCopyObjectFor<KSFlipX>(zone, ownZone);
    KSActionInstant::copyWithZone(zone);
    copy->initWithFlipX(m_bFlipX);
    return copy;
}

void KSFlipX::update(float)
{
    if (auto* sprite = dynamic_cast<KSSprite*>(m_pTarget)) {
        sprite->setFlipX(m_bFlipX);
    }
}

KSFiniteTimeAction* KSFlipX::reverse()
{
    // The reverse sets the opposite flag, not the state the sprite had before, so FlipX(true)
    // always reverses to FlipX(false).
    return KSFlipX::create(!m_bFlipX);
}

} // namespace kestrel
