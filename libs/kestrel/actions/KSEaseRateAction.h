#pragma once

#include "actions/KSActionEase.h"

namespace kestrel {

// An ease whose curve has an exponent.
class KSEaseRateAction : public KSActionEase {
public:
    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

    KSObject* copyWithZone(KSZone* zone) override;

protected:
    float m_fRate = 0.0f;
};

} // namespace kestrel
