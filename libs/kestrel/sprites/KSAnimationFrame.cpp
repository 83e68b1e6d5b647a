/*
 * Holds one animation frame: a retained sprite frame, its delay units and an optional retained
 * user-info dictionary. Setters retain the new object before releasing the old one. A copy gets
 * its own copies of the sprite frame and the user info.
 */
#include "sprites/KSAnimationFrame.h"

#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "sprites/KSSpriteFrame.h"

namespace kestrel {

KSAnimationFrame::~KSAnimationFrame()
{
    KS_SAFE_RELEASE(m_pSpriteFrame);
    KS_SAFE_RELEASE(m_pUserInfo);
}

bool KSAnimationFrame::initWithSpriteFrame(KSSpriteFrame* spriteFrame, float delayUnits, KSDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void KSAnimationFrame::setSpriteFrame(KSSpriteFrame* spriteFrame)
{
    // Setting the same pointer again does nothing; otherwise the new object is retained before the
    // old one is released.
    if (spriteFrame == m_pSpriteFrame)
        return;
    KS_SAFE_RETAIN(spriteFrame);
    KS_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = spriteFrame;
}

void KSAnimationFrame::setUserInfo(KSDictionary* userInfo)
{
    if (userInfo == m_pUserInfo)
        return;
    KS_SAFE_RETAIN(userInfo);
    KS_SAFE_RELEASE(m_pUserInfo);
    m_pUserInfo = userInfo;
}

KSObject* KSAnimationFrame::copyWithZone(KSZone*)
{
    KSAnimationFrame* copy = new KSAnimationFrame();
    KSSpriteFrame* spriteFrame = m_pSpriteFrame ? static_cast<KSSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    KSDictionary* userInfo = m_pUserInfo ? static_cast<KSDictionary*>(m_pUserInfo->copy()) : nullptr;
    // init retains both copies, so the following releases leave the new frame as the only holder.
    // The returned copy is not autoreleased.
    copy->initWithSpriteFrame(spriteFrame, m_fDelayUnits, userInfo);
    KS_SAFE_RELEASE(spriteFrame);
    KS_SAFE_RELEASE(userInfo);
    return copy;
}

} // namespace kestrel
