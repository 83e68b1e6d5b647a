#pragma once

#include "base/KSCopying.h"

#include <atomic>
#include <cstdint>

namespace kestrel {

class KSDataVisitor;
class KSZone;

// Base of every engine and game object: owned by reference counting, handed to
// the current autorelease pool by autorelease().
class KSObject : public KSCopying {
public:
    KSObject();
    virtual ~KSObject();

    KSObject(const KSObject&) = delete;
    KSObject& operator=(const KSObject&) = delete;

    void retain();
    // Destroys the object when the last reference goes.
    void release();
    // Moves one reference from the caller to the current pool.
    KSObject* autorelease();
    // copyWithZone(null); the result carries one reference for the caller.
    KSObject* copy();

    uint32_t retainCount() const { return m_uReference.load(std::memory_order_relaxed); }
    uint32_t autoreleaseCount() const { return m_uAutoReleaseCount; }
    uint32_t getUniqueId() const { return m_uID; }
    int32_t getScriptId() const { return m_nScriptID; }

    virtual bool isEqual(const KSObject* other) const;
    virtual void acceptVisitor(KSDataVisitor& visitor);
    // Per-frame hook called by the schedulers.
    virtual void update(float dt);

private:
    friend class KSAutoreleasePool;
    friend class KSPoolManager;

    uint32_t m_uID;
    int32_t m_nScriptID = 0;
    // Atomic: worker threads schedule callbacks that retain their targets.
    std::atomic<uint32_t> m_uReference{1};
    // Times the object currently stands in a pool; pools are main-thread only.
    uint32_t m_uAutoReleaseCount = 0;
};

} // namespace kestrel
