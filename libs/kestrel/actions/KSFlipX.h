#pragma once

#include "actions/KSActionInstant.h"

namespace kestrel {

// Sets the horizontal flip of a sprite target; other targets are left alone.
class KSFlipX : public KSActionInstant {
public:
    static KSFlipX* create(bool flipX);
    bool initWithFlipX(bool flipX);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

private:
    bool m_bFlipX = false;
};

} // namespace kestrel
