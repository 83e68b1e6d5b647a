#pragma once

#include "actions/ExtraAction.h"
#include "actions/KSFiniteTimeAction.h"

#include <cstddef>

namespace kestrel {

// Folds actions up to the first null into pairs nested to the left, made by
// Pair::createWithTwoActions; a lone action is paired with an ExtraAction and
// a null first action gives null.
template <class Pair>
Pair* ksChainActionPairs(KSFiniteTimeAction* const* actions, size_t count)
{
    if (count == 0 || actions[0] == nullptr) {
        return nullptr;
    }
    KSFiniteTimeAction* chain = actions[0];
    size_t index = 1;
    for (; index < count && actions[index] != nullptr; ++index) {
        chain = Pair::createWithTwoActions(chain, actions[index]);
    }
    if (index == 1) {
        return Pair::createWithTwoActions(chain, ExtraAction::create());
    }
    return static_cast<Pair*>(chain);
}

} // namespace kestrel
