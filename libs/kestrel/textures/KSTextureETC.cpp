/*
 * Reading always fails here, so no ETC texture is ever created.
 */
#include "textures/KSTextureETC.h"

namespace kestrel {

bool KSTextureETC::initWithFile(const char*)
{
    return false;
}

} // namespace kestrel
