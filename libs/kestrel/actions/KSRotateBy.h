/*
 * Declares a relative rotation with separate X and Y angles, each paired with the rotation
 * captured at start.
 */
#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Turns the target by an angle in degrees (positive is clockwise).
class KSRotateBy : public KSActionInterval {
public:
    static KSRotateBy* create(float duration, float angle);
    static KSRotateBy* create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angleX, float angleY);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

protected:
    // The whole turn in degrees over the run; update multiplies it by progress.
    float m_fAngleX = 0.0f;
    // The target's X rotation when started; the scaled turn is added to it.
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

} // namespace kestrel
