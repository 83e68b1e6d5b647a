/*
 * Keeps one object group's properties and objects, each held by retain count, and finds an object
 * by its "name" text. Lookups scan the object list in order and return the first match.
 */
#include "tilemap/KSTMXObjectGroup.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "base/KSString.h"

namespace kestrel {

// Both containers start empty and owned, so the getters return null only after a setter is given
// null.
KSTMXObjectGroup::KSTMXObjectGroup() : m_pProperties(new KSDictionary()), m_pObjects(new KSArray()) {}

KSTMXObjectGroup::~KSTMXObjectGroup()
{
    KS_SAFE_RELEASE(m_pProperties);
    KS_SAFE_RELEASE(m_pObjects);
}

KSTMXObjectGroup* KSTMXObjectGroup::create()
{
    KSTMXObjectGroup* group = new KSTMXObjectGroup();
    group->autorelease();
    return group;
}

void KSTMXObjectGroup::setProperties(KSDictionary* properties)
{
    // Retaining before releasing keeps the object alive when the same one is set again.
    KS_SAFE_RETAIN(properties);
    KS_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void KSTMXObjectGroup::setObjects(KSArray* objects)
{
    KS_SAFE_RETAIN(objects);
    KS_SAFE_RELEASE(m_pObjects);
    m_pObjects = objects;
}

KSDictionary* KSTMXObjectGroup::objectNamed(const char* name) const
{
    // m_pObjects is null only after setObjects(nullptr).
    if (!name || !m_pObjects)
        return nullptr;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(m_pObjects, object)
    {
        // Entries that are not dictionaries are skipped, so they do not end the search.
        KSDictionary* dictionary = dynamic_cast<KSDictionary*>(object);
        if (!dictionary)
            continue;
        // An object with no "name", or a "name" that is not a KSString, never matches. The
        // comparison is exact and case-sensitive.
        KSString* objectName = dynamic_cast<KSString*>(dictionary->objectForKey(std::string("name")));
        if (objectName && objectName->getString() == name)
            return dictionary;
    }
    return nullptr;
}

} // namespace kestrel
