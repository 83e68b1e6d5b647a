// Binary property lists from outside: whatever is read converts to XML text
// that reads back the same.
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "support/KSPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input is taken as a binary list: the signature comes first.
    std::string bytes = "bplist00";
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        bytes.clear();
    bytes.append(reinterpret_cast<const char*>(data), size);
    if (KSDictionary* dictionary = KSPropertyList::createDictionaryFromData(bytes.data(), bytes.size())) {
        const std::string written = KSPropertyList::textOfDictionary(dictionary);
        KSDictionary* again = KSPropertyList::createDictionaryFromData(written.data(), written.size());
        if (!again || KSPropertyList::textOfDictionary(again) != written)
            std::abort();
        again->release();
        dictionary->release();
    }
    if (KSArray* array = KSPropertyList::createArrayFromData(bytes.data(), bytes.size()))
        array->release();
    return 0;
}
