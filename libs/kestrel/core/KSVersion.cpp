/*
 * Returns the engine's version as a fixed string literal.
 */
#include "core/KSVersion.h"

namespace kestrel {

const char* kestrelVersion()
{
    return "2.1.5";
}

} // namespace kestrel
