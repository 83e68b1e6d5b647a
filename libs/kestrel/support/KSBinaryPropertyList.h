#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrel {

class KSObject;

// Reads the binary encoding of property lists into the same values as the
// XML reader. The object graph is checked before the library decodes it:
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
