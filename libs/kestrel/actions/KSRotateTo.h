#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Turns the target the short way towards an angle in degrees; it ends at the
// destination up to a multiple of 360.
class KSRotateTo : public KSActionInterval {
public:
    static KSRotateTo* create(float duration, float angle);
    static KSRotateTo* create(float duration, float angleX, float angleY);
    virtual bool initWithDuration(float duration, float angleX, float angleY);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void update(float t) override;

protected:
    float m_fDestinationAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fDifferenceX = 0.0f;
    float m_fDestinationAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
    float m_fDifferenceY = 0.0f;
};

} // namespace kestrel
