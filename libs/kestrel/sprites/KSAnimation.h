#pragma once

#include "base/KSObject.h"

#include <cstdint>

namespace kestrel {

class KSArray;

// A list of animation frames, each shown for its delay units times the delay
// per unit, played `loops` times by one run of a KSAnimate.
class KSAnimation : public KSObject {
public:
    KSAnimation() = default;
    ~KSAnimation() override;

    // Each sprite frame for one unit of `delay` seconds.
    static KSAnimation* createWithSpriteFrames(KSArray* spriteFrames, float delay);
    // Copies of the animation frames.
    static KSAnimation* create(KSArray* animationFrames, float delayPerUnit, uint32_t loops);

    bool initWithSpriteFrames(KSArray* spriteFrames, float delay);
    bool initWithAnimationFrames(KSArray* animationFrames, float delayPerUnit, uint32_t loops);

    virtual float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() const { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // One loop, in seconds.
    virtual float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual KSArray* getFrames() const { return m_pFrames; }
    virtual void setFrames(KSArray* frames);
    virtual bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    virtual uint32_t getLoops() const { return m_uLoops; }
    virtual void setLoops(uint32_t loops) { m_uLoops = loops; }

    KSObject* copyWithZone(KSZone* zone) override;

private:
    float m_fTotalDelayUnits = 0.0f;
    float m_fDelayPerUnit = 0.0f;
    KSArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    uint32_t m_uLoops = 0;
};

} // namespace kestrel
