#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrel {

class KSObject;

// Reads the binary encoding of property lists into the same values as the
// XML reader; strings and keys must be text the XML form carries unchanged
// (valid UTF-8, no control characters but tab and line feed), and text of
// only white space reads as empty, as in XML. The object graph is checked before the library decodes it:
// references in range, no cycles, nesting and the number of values (shared
// objects counted each time they are used) within the limits below.
class KSBinaryPropertyList {
public:
    static constexpr size_t kMaxDepth = 100;
    static constexpr uint64_t kMaxValues = 1000000;

    // True when the bytes carry the binary encoding's signature.
    static bool isBinary(const char* data, size_t size);
    // The top value when it is a dictionary (or an array, when asked) and
    // every value converts; one reference for the caller, else null.
    static KSObject* createTop(const char* data, size_t size, bool wantDictionary);
    // The structural checks alone.
    static bool isWithinLimits(const unsigned char* data, size_t size);
};

} // namespace kestrel
