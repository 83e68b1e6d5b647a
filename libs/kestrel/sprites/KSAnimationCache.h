#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSAnimation;
class KSDictionary;

// The process-wide store of named animations.
class KSAnimationCache : public KSObject {
public:
    ~KSAnimationCache() override;

    static KSAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();
    // Null for an unknown name.
    KSAnimation* animationByName(const char* name);

private:
    KSAnimationCache() = default;

    KSDictionary* m_pAnimations = nullptr;
    static KSAnimationCache* s_pSharedAnimationCache;
};

} // namespace kestrel
