#pragma once

#include "base/KSDictionary.h"

namespace kestrel {

class KSArray;

// Builds an integer-keyed dictionary from two parallel lists.
class KSDictionaryExtend {
public:
    // Autoreleased: value i stored under the integer of key i (each key a
    // KSInteger). Null when the lists differ in length or a key is not an
    // integer box.
    static KSDictionary* create(KSArray* values, KSArray* keys);
};

} // namespace kestrel
