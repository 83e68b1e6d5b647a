/*
 * Stores object pointers in a std::set and holds one reference per member. addObject retains only
 * on a real insert, removal releases, and destruction releases every member.
 */
#include "base/KSSet.h"

#include "base/KSDataVisitor.h"

namespace kestrel {

KSSet::KSSet() = default;

// The copy is a new object with its own ID and count, and it retains each element once.
KSSet::KSSet(const KSSet& other) : KSObject()
{
    for (KSObject* object : other.m_pSet) {
        addObject(object);
    }
}

KSSet::~KSSet()
{
    removeAllObjects();
}

KSSet* KSSet::copy() const
{
    // Not autoreleased, so the caller holds the initial reference.
    return new KSSet(*this);
}

KSSet* KSSet::mutableCopy() const
{
    return new KSSet(*this);
}

void KSSet::addObject(KSObject* object)
{
    if (object && m_pSet.insert(object).second) {
        object->retain();
    }
}

void KSSet::removeObject(KSObject* object)
{
    if (object && m_pSet.erase(object) > 0) {
        object->release();
    }
}

void KSSet::removeAllObjects()
{
    // Emptied before the releases: a destructor may look at this set.
    std::set<KSObject*> objects;
    objects.swap(m_pSet);
    for (KSObject* object : objects) {
        object->release();
    }
}

bool KSSet::containsObject(KSObject* object) const
{
    return m_pSet.count(object) > 0;
}

void KSSet::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kestrel
