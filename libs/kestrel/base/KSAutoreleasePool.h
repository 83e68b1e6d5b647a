#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSArray;

// Holds one reference per autorelease() call until it is cleared.
class KSAutoreleasePool : public KSObject {
public:
    KSAutoreleasePool();
    ~KSAutoreleasePool() override;

    void addObject(KSObject* object);
    // Takes every occurrence of an object that is being destroyed out of the
    // pool, without releasing it.
    void removeObject(KSObject* object);
    // Gives up every reference the pool held. Objects autoreleased while the
    // pool is being cleared stay in it for the next clear.
    void clear();

    uint32_t count() const;
    bool containsObject(KSObject* object) const;

private:
    KSArray* m_pManagedObjectArray;
};

} // namespace kestrel
