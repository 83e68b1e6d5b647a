#pragma once

#include "actions/KSActionInterval.h"

#include <cstdint>

namespace kestrel {

// Fades the target from its own opacity to a given one. Targets without
// colour and opacity are left alone.
class KSFadeTo : public KSActionInterval {
public:
    static KSFadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void update(float t) override;

protected:
    uint8_t m_toOpacity = 0;
    uint8_t m_fromOpacity = 0;
};

} // namespace kestrel
