#pragma once

#include "actions/KSActionInterval.h"

#include <cstddef>

namespace kestrel {

// Runs two actions one after the other; longer sequences nest pairs to the
// left. Every inner action is started, finished with progress 1 and stopped in
// order, even when one frame spans several of them.
class KSSequence : public KSActionInterval {
public:
    ~KSSequence() override;

    static KSSequence* createWithTwoActions(KSFiniteTimeAction* first, KSFiniteTimeAction* second);
    // Actions up to the first null (a trailing nullptr is accepted); a lone
    // action is paired with an ExtraAction; a null first action gives null.
    template <typename... More>
    static KSSequence* create(KSFiniteTimeAction* first, More... more)
    {
        KSFiniteTimeAction* actions[] = {first, more...};
        return createFromList(actions, sizeof(actions) / sizeof(actions[0]));
    }
    static KSSequence* createFromList(KSFiniteTimeAction* const* actions, size_t count);

    bool initWithTwoActions(KSFiniteTimeAction* first, KSFiniteTimeAction* second);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void stop() override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

private:
    KSFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    float m_fSplit = 0.0f;
    int m_nLast = -1;
};

} // namespace kestrel
