// Geometry text forms come from sprite-sheet property lists, which may be
// downloaded.
#include "base/KSGeometryText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kestrel::KSPointFromString(text.c_str());
    kestrel::KSSizeFromString(text.c_str());
    kestrel::KSRectFromString(text.c_str());
    return 0;
}
