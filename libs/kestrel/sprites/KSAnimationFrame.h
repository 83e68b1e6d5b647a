#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSDictionary;
class KSSpriteFrame;

// One frame of an animation: a sprite frame shown for a number of the
// animation's delay units.
class KSAnimationFrame : public KSObject {
public:
    KSAnimationFrame() = default;
    ~KSAnimationFrame() override;

    bool initWithSpriteFrame(KSSpriteFrame* spriteFrame, float delayUnits, KSDictionary* userInfo);

    virtual KSSpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    virtual void setSpriteFrame(KSSpriteFrame* spriteFrame);
    virtual float getDelayUnits() const { return m_fDelayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
    virtual KSDictionary* getUserInfo() const { return m_pUserInfo; }
    virtual void setUserInfo(KSDictionary* userInfo);

    KSObject* copyWithZone(KSZone* zone) override;

private:
    KSSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.0f;
    KSDictionary* m_pUserInfo = nullptr;
};

} // namespace kestrel
