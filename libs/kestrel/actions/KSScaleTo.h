/*
 * Declares an absolute scale action that keeps per-axis start, end and delta values from the start
 * through each update.
 */
#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Scales the target to end scales.
class KSScaleTo : public KSActionInterval {
public:
    static KSScaleTo* create(float duration, float scale);
    static KSScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void update(float t) override;

protected:
    float m_fStartScaleX = 1.0f;
    float m_fStartScaleY = 1.0f;
    // The end scale on X; a subclass can store a factor here instead.
    float m_fEndScaleX = 1.0f;
    float m_fEndScaleY = 1.0f;
    // End minus start, set at start.
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

} // namespace kestrel
