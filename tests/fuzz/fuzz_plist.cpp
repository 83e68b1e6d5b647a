// Property-list text from outside (downloaded sprite sheets).
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "support/KSPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    if (KSDictionary* dictionary = KSPropertyList::createDictionaryFromData(text, size)) {
        // What was read writes back to text that reads again the same.
        const std::string written = KSPropertyList::textOfDictionary(dictionary);
        KSDictionary* again = KSPropertyList::createDictionaryFromData(written.data(), written.size());
        if (!again || KSPropertyList::textOfDictionary(again) != written)
            std::abort();
        again->release();
        dictionary->release();
    }
    if (KSArray* array = KSPropertyList::createArrayFromData(text, size))
        array->release();
    return 0;
}
