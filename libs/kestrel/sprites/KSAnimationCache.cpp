/*
 * Keeps named animations in a process-wide singleton that is built on first use. Purging releases
 * the singleton and clears it, so the next call to sharedAnimationCache builds a fresh, empty
 * store.
 */
#include "sprites/KSAnimationCache.h"

#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "sprites/KSAnimation.h"

#include <string>

namespace kestrel {

KSAnimationCache* KSAnimationCache::s_pSharedAnimationCache = nullptr;

KSAnimationCache::~KSAnimationCache()
{
    KS_SAFE_RELEASE(m_pAnimations);
}

KSAnimationCache* KSAnimationCache::sharedAnimationCache()
{
    if (!s_pSharedAnimationCache) {
        s_pSharedAnimationCache = new KSAnimationCache();
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void KSAnimationCache::purgeSharedAnimationCache()
{
    KS_SAFE_RELEASE_NULL(s_pSharedAnimationCache);
}

bool KSAnimationCache::init()
{
    m_pAnimations = new KSDictionary();
    return true;
}

KSAnimation* KSAnimationCache::animationByName(const char* name)
{
    if (!name)
        return nullptr;
    // A null name gives null. So does a stored value that is not a KSAnimation.
    return dynamic_cast<KSAnimation*>(m_pAnimations->objectForKey(std::string(name)));
}

} // namespace kestrel
