#pragma once

#include <cstdint>

namespace KestrelAudio {

// Classes of the audio library that report a class type id.
class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual int32_t getClassTypeInfo() = 0;
};

} // namespace KestrelAudio
