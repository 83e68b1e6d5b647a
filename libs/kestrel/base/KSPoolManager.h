#pragma once

#include <cstdint>

namespace kestrel {

class KSArray;
class KSAutoreleasePool;
class KSObject;

// The process-wide stack of autorelease pools (main thread only).
class KSPoolManager {
public:
    static KSPoolManager* sharedPoolManager();
    static bool hasSharedPoolManager();
    // Drains and destroys every pool and forgets the singleton.
    static void purgePoolManager();

    void push();
    // Clears the current pool; with two or more pools the top one goes and
    // the one below becomes current.
    void pop();
    void finalize();

    void addObject(KSObject* object);
    // Takes an object that is being destroyed out of the pools.
    void removeObject(KSObject* object);

    KSAutoreleasePool* getCurPool() const { return m_pCurReleasePool; }
    uint32_t poolCount() const;

private:
    KSPoolManager();
    ~KSPoolManager();
    KSPoolManager(const KSPoolManager&) = delete;
    KSPoolManager& operator=(const KSPoolManager&) = delete;

    KSArray* m_pReleasePoolStack;
    KSAutoreleasePool* m_pCurReleasePool = nullptr;
};

} // namespace kestrel
