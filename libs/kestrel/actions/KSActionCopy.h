#pragma once

#include "base/KSZone.h"

namespace kestrel {

// The object a copyWithZone fills: the zone's object when a subclass already
// made one, otherwise a new T, which ownZone then carries for the parent
// classes' copyWithZone.
template <class T>
T* ksCopyObjectFor(KSZone*& zone, KSZone& ownZone)
{
    if (zone != nullptr && zone->m_pCopyObject != nullptr) {
        return static_cast<T*>(zone->m_pCopyObject);
    }
    T* copy = new T();
    ownZone.m_pCopyObject = copy;
    zone = &ownZone;
    return copy;
}

} // namespace kestrel
