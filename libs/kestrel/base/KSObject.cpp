/*
 * Gives each object a serial ID and an atomic reference count that starts at one. release()
 * deletes the object at zero, autorelease() hands a reference to the pool manager, and the
 * destructor takes out any pool entries that are left.
 */
#include "base/KSObject.h"

#include "base/KSDataVisitor.h"
#include "base/KSPoolManager.h"
#include "platform/KSLog.h"

namespace kestrel {

namespace {
std::atomic<uint32_t> s_uObjectCount{0};
} // namespace

// Relaxed ordering is enough because only uniqueness matters; the first object gets ID 1.
KSObject::KSObject() : m_uID(s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1) {}

KSObject::~KSObject()
{
    // A pool must never keep a pointer to freed storage.
    if (m_uAutoReleaseCount > 0 && KSPoolManager::hasSharedPoolManager()) {
        KSPoolManager::sharedPoolManager()->removeObject(this);
    }
}

void KSObject::retain()
{
    m_uReference.fetch_add(1, std::memory_order_relaxed);
}

void KSObject::release()
{
    // acq_rel makes writes from other threads visible before the object is deleted.
    uint32_t previous = m_uReference.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 0) {
        // Released more often than owned: keep the count sane rather than wrap.
        m_uReference.fetch_add(1, std::memory_order_relaxed);
        KSLog("KSObject %u released with no reference left", m_uID);
        return;
    }
    // A previous count of 1 means this call dropped the last reference.
    if (previous == 1) {
        delete this;
    }
}

KSObject* KSObject::autorelease()
{
    // Creates the pool manager if none exists yet, and through addObject a first pool.
    KSPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

KSObject* KSObject::copy()
{
    return copyWithZone(nullptr);
}

bool KSObject::isEqual(const KSObject* other) const
{
    return this == other;
}

void KSObject::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void KSObject::update(float) {}

} // namespace kestrel
