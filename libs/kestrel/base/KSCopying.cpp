/*
 * The default copy hook returns null, which means the object cannot be copied.
 */
#include "base/KSCopying.h"

namespace kestrel {

KSObject* KSCopying::copyWithZone(KSZone*)
{
    return nullptr;
}

} // namespace kestrel
