#include "base/KSAutoreleasePool.h"

#include "base/KSArray.h"

namespace kestrel {

KSAutoreleasePool::KSAutoreleasePool() : m_pManagedObjectArray(new KSArray()) {}

KSAutoreleasePool::~KSAutoreleasePool()
{
    // Entries left over are released; empty them first so that their
    // destructors find no stale pool entry.
    while (m_pManagedObjectArray->count() > 0) {
        clear();
    }
    delete m_pManagedObjectArray;
}

void KSAutoreleasePool::addObject(KSObject* object)
{
    m_pManagedObjectArray->addObject(object);
    ++object->m_uAutoReleaseCount;
    object->release();
}

void KSAutoreleasePool::removeObject(KSObject* object)
{
    for (uint32_t i = 0; i < object->m_uAutoReleaseCount; ++i) {
        m_pManagedObjectArray->removeObject(object, false);
    }
}

void KSAutoreleasePool::clear()
{
    if (m_pManagedObjectArray->count() == 0) {
        return;
    }
    // Detach this frame's entries so that objects autoreleased by destructors
    // during the drain land in a fresh block instead of the one being walked.
    ksArray* batch = m_pManagedObjectArray->data;
    m_pManagedObjectArray->data = ksArrayNew(batch->capacity);

    for (uint32_t i = batch->count; i > 0; --i) {
        KSObject* object = batch->block[i - 1];
        if (object) {
            --object->m_uAutoReleaseCount;
        }
    }
    ksArrayFree(&batch);
}

uint32_t KSAutoreleasePool::count() const
{
    return m_pManagedObjectArray->count();
}

bool KSAutoreleasePool::containsObject(KSObject* object) const
{
    return m_pManagedObjectArray->containsObject(object);
}

} // namespace kestrel
