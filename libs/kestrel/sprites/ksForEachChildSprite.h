#pragma once

#include "base/KSArray.h"
#include "sprites/KSSprite.h"

namespace kestrel {

// Calls visit on each child in `children` that is a sprite; `children` may be
// null. The count is read again after each visit.
template <class Visit>
void ksForEachChildSprite(KSArray* children, Visit visit)
{
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        if (KSSprite* child = dynamic_cast<KSSprite*>(children->objectAtIndex(i)))
            visit(child);
    }
}

} // namespace kestrel
