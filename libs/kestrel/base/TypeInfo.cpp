/*
 * Hashes a type name without regard to case, so "Node" and "NODE" get the same id; a null or empty
 * name gives 0.
 */
#include "base/TypeInfo.h"

#include <cctype>

namespace kestrel {

int32_t ksHashTypeName(const char* typeName)
{
    uint32_t hash = 0;
    for (const char* c = typeName; c && *c; ++c) {
        hash = (hash * 16777619u) ^ static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return static_cast<int32_t>(hash);
}

} // namespace kestrel
