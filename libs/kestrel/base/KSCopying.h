#pragma once

namespace kestrel {

class KSObject;
class KSZone;

// The copy interface; a class that cannot be copied returns null.
class KSCopying {
public:
    virtual ~KSCopying() = default;
    virtual KSObject* copyWithZone(KSZone* zone);
};

} // namespace kestrel
