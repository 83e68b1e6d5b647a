#pragma once

#include "actions/KSActionInterval.h"

#include <cstdint>
#include <vector>

namespace kestrel {

class KSAnimation;
class KSSpriteFrame;

// Plays an animation on a sprite by switching its display frame when the
// action's progress reaches each frame's start.
class KSAnimate : public KSActionInterval {
public:
    KSAnimate() = default;
    ~KSAnimate() override;

    static KSAnimate* create(KSAnimation* animation);
    bool initWithAnimation(KSAnimation* animation);

    virtual KSAnimation* getAnimation() const { return m_pAnimation; }
    virtual void setAnimation(KSAnimation* animation);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void stop() override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

private:
    KSAnimation* m_pAnimation = nullptr;
    // Fraction of one loop at which each frame begins.
    std::vector<float> m_splitTimes;
    int32_t m_nNextFrame = 0;
    KSSpriteFrame* m_pOrigFrame = nullptr;
    uint32_t m_uExecutedLoops = 0;
};

} // namespace kestrel
