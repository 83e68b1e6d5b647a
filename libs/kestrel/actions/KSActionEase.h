#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Wraps an interval action and re-maps its progress. The ease keeps its own
// elapsed time and the duration the inner action had when wrapped; only the
// inner action's start, update and stop are used.
class KSActionEase : public KSActionInterval {
public:
    ~KSActionEase() override;

    static KSActionEase* create(KSActionInterval* inner);
    bool initWithAction(KSActionInterval* inner);

    virtual KSActionInterval* getInnerAction() { return m_pInner; }

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void stop() override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

protected:
    // A new autoreleased Ease wrapping inner, or null when inner is null.
    template <class Ease>
    static Ease* createWrapping(KSActionInterval* inner)
    {
        Ease* ease = new Ease();
        if (!ease->initWithAction(inner)) {
            ease->release();
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }

    // The inner action's reverse as an interval action, or null.
    KSActionInterval* innerReverse();

    KSActionInterval* m_pInner = nullptr;
};

} // namespace kestrel
