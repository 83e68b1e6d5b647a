#pragma once

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "support/KSPropertyList.h"

#include <cstdlib>
#include <string>

// Reads the bytes both ways; whatever is read as a dictionary writes back to
// XML text that reads again the same.
inline void readPlistBothWays(const char* data, size_t size)
{
    using namespace kestrel;
    if (KSDictionary* dictionary = KSPropertyList::createDictionaryFromData(data, size)) {
        const std::string written = KSPropertyList::textOfDictionary(dictionary);
        KSDictionary* again = KSPropertyList::createDictionaryFromData(written.data(), written.size());
        if (!again || KSPropertyList::textOfDictionary(again) != written)
            std::abort();
        again->release();
        dictionary->release();
    }
    if (KSArray* array = KSPropertyList::createArrayFromData(data, size))
        array->release();
}
