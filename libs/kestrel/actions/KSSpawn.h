#pragma once

#include "actions/KSActionInterval.h"

#include <cstddef>

namespace kestrel {

// Runs two actions at once over the longer duration; the shorter one is
// padded with a delay, finishes early and keeps its end state.
class KSSpawn : public KSActionInterval {
public:
    ~KSSpawn() override;

    static KSSpawn* createWithTwoActions(KSFiniteTimeAction* one, KSFiniteTimeAction* two);
    // Actions up to the first null (a trailing nullptr is accepted); a lone
    // action is paired with an ExtraAction; a null first action gives null.
    template <typename... More>
    static KSSpawn* create(KSFiniteTimeAction* first, More... more)
    {
        KSFiniteTimeAction* actions[] = {first, more...};
        return createFromList(actions, sizeof(actions) / sizeof(actions[0]));
    }
    static KSSpawn* createFromList(KSFiniteTimeAction* const* actions, size_t count);

    bool initWithTwoActions(KSFiniteTimeAction* one, KSFiniteTimeAction* two);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void stop() override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

private:
    KSFiniteTimeAction* m_pOne = nullptr;
    KSFiniteTimeAction* m_pTwo = nullptr;
};

} // namespace kestrel
