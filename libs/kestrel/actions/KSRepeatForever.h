#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Restarts its inner action whenever it finishes, carrying the time that ran
// past the end into the next round. Never done; ends only when removed.
class KSRepeatForever : public KSActionInterval {
public:
    ~KSRepeatForever() override;

    static KSRepeatForever* create(KSActionInterval* inner);
    bool initWithAction(KSActionInterval* inner);

    KSActionInterval* getInnerAction() const { return m_pInner; }

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void step(float dt) override;
    bool isDone() override;
    KSFiniteTimeAction* reverse() override;

private:
    KSActionInterval* m_pInner = nullptr;
};

} // namespace kestrel
