#pragma once

#include "actions/KSAction.h"

namespace kestrel {

// An action with a duration in seconds.
class KSFiniteTimeAction : public KSAction {
public:
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    KSObject* copyWithZone(KSZone* zone) override;

    // A new autoreleased action doing the opposite, or null for kinds without one.
    virtual KSFiniteTimeAction* reverse();

protected:
    float m_fDuration = 0.0f;
};

} // namespace kestrel
