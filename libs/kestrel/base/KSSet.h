#pragma once

#include "base/KSObject.h"

#include <set>

namespace kestrel {

// Set of retained objects, walked in ascending pointer order.
class KSSet : public KSObject {
public:
    using const_iterator = std::set<KSObject*>::const_iterator;

    KSSet();
    KSSet(const KSSet& other);
    ~KSSet() override;

    // New sets with the same elements, owned by the caller.
    KSSet* copy() const;
    KSSet* mutableCopy() const;

    // Retains an object that was not yet in the set.
    void addObject(KSObject* object);
    // Releases the object when it was in the set.
    void removeObject(KSObject* object);
    void removeAllObjects();
    bool containsObject(KSObject* object) const;
    uint32_t count() const { return static_cast<uint32_t>(m_pSet.size()); }

    const_iterator begin() const { return m_pSet.begin(); }
    const_iterator end() const { return m_pSet.end(); }

    void acceptVisitor(KSDataVisitor& visitor) override;

private:
    std::set<KSObject*> m_pSet;
};

} // namespace kestrel
