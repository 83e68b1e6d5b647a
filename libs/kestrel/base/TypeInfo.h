#pragma once

#include <cstdint>

namespace kestrel {

// Classes that report a class type id beside their KSObject base.
class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual int32_t getClassTypeInfo() = 0;
};

// The class type id of a type-name text: h = (h * 16777619) ^ toupper(c) over
// its characters, starting from 0, with 32-bit wrap-around.
int32_t ksHashTypeName(const char* typeName);

} // namespace kestrel
