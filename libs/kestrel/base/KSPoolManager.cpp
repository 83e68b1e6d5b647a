/*
 * Keeps a stack of autorelease pools in a KSArray and caches the top one as current. Objects enter
 * the current pool through addObject, which pushes a first pool on demand. pop() clears the
 * current pool and steps down the stack, and removeObject, used when an object is destroyed,
 * searches every pool. The singleton is created on first use and deleted by purgePoolManager,
 * whose destructor drains all pools first.
 */
#include "base/KSPoolManager.h"

#include "base/KSArray.h"
#include "base/KSAutoreleasePool.h"

namespace kestrel {

namespace {
KSPoolManager* s_pPoolManager = nullptr;
} // namespace

KSPoolManager* KSPoolManager::sharedPoolManager()
{
    if (!s_pPoolManager) {
        s_pPoolManager = new KSPoolManager();
    }
    return s_pPoolManager;
}

bool KSPoolManager::hasSharedPoolManager()
{
    return s_pPoolManager != nullptr;
}

void KSPoolManager::purgePoolManager()
{
    if (s_pPoolManager) {
        delete s_pPoolManager;
        s_pPoolManager = nullptr;
    }
}

// Starts with no pools; the first push or addObject creates one.
KSPoolManager::KSPoolManager() : m_pReleasePoolStack(new KSArray()) {}

KSPoolManager::~KSPoolManager()
{
    // Drains while the stack still exists, because destructors run during the drain may call back
    // into addObject or removeObject.
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(0, true);
    }
    delete m_pReleasePoolStack;
}

void KSPoolManager::finalize()
{
    // Destructors may autorelease new objects while pools drain; repeat until
    // every pool is empty.
    bool drained = false;
    while (!drained) {
        drained = true;
        ksArray* stack = m_pReleasePoolStack->data;
        for (uint32_t i = 0; i < stack->count; ++i) {
            auto* pool = static_cast<KSAutoreleasePool*>(stack->block[i]);
            if (pool->count() > 0) {
                pool->clear();
                drained = false;
            }
        }
    }
}

void KSPoolManager::push()
{
    auto* pool = new KSAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack->addObject(pool);
    pool->release();
}

void KSPoolManager::pop()
{
    if (!m_pCurReleasePool) {
        return;
    }
    uint32_t poolCount = m_pReleasePoolStack->count();
    // The pool is cleared even when it is the only one, and then it stays current.
    m_pCurReleasePool->clear();
    if (poolCount > 1) {
        // With three pools, index 2 is removed and index 1 becomes current.
        m_pReleasePoolStack->removeObjectAtIndex(poolCount - 1, true);
        m_pCurReleasePool = static_cast<KSAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(poolCount - 2));
    }
}

void KSPoolManager::addObject(KSObject* object)
{
    if (!m_pCurReleasePool) {
        // Lazy first pool, so autorelease works even when nobody has pushed.
        push();
    }
    m_pCurReleasePool->addObject(object);
}

void KSPoolManager::removeObject(KSObject* object)
{
    // The current pool first; the others as well, so that no pool keeps a
    // pointer to freed storage.
    if (m_pCurReleasePool) {
        m_pCurReleasePool->removeObject(object);
    }
    ksArray* stack = m_pReleasePoolStack->data;
    // Walks from top to bottom, skipping the current pool that was handled above.
    for (uint32_t i = stack->count; i > 0; --i) {
        auto* pool = static_cast<KSAutoreleasePool*>(stack->block[i - 1]);
        if (pool != m_pCurReleasePool) {
            pool->removeObject(object);
        }
    }
}

uint32_t KSPoolManager::poolCount() const
{
    return m_pReleasePoolStack->count();
}

} // namespace kestrel
