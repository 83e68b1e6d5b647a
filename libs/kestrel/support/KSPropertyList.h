#pragma once

#include <cstddef>
#include <string>

namespace kestrel {

class KSArray;
class KSDictionary;

// Property lists (XML or binary) to dictionaries and arrays, and XML text
// from dictionaries. Strings stay strings; numbers and booleans become their
// text ("%lld" integers, reals in their shortest exact form, true "1", false
// "0"); data and dates are left out.
class KSPropertyList {
public:
    // One reference for the caller; null when the text is not a property list
    // whose top value is of that kind, or holds a malformed value.
    static KSDictionary* createDictionaryFromData(const char* data, size_t size);
    static KSArray* createArrayFromData(const char* data, size_t size);

    // The dictionary as property-list text: dictionaries, strings and arrays;
    // other objects are left out.
    static std::string textOfDictionary(KSDictionary* dictionary);
};

} // namespace kestrel
