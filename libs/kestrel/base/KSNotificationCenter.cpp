/*
 * Holds one lazily created notification centre in a file-local pointer; after a purge,
 * sharedNotificationCenter() makes a new one.
 */
#include "base/KSNotificationCenter.h"

namespace kestrel {

namespace {
KSNotificationCenter* s_pNotificationCenter = nullptr;
} // namespace

KSNotificationCenter* KSNotificationCenter::sharedNotificationCenter()
{
    if (!s_pNotificationCenter) {
        s_pNotificationCenter = new KSNotificationCenter();
    }
    return s_pNotificationCenter;
}

bool KSNotificationCenter::hasSharedNotificationCenter()
{
    return s_pNotificationCenter != nullptr;
}

void KSNotificationCenter::purgeNotificationCenter()
{
    if (s_pNotificationCenter) {
        KSNotificationCenter* center = s_pNotificationCenter;
        // Cleared before the release, so code running during destruction sees
        // hasSharedNotificationCenter() as false.
        s_pNotificationCenter = nullptr;
        center->release();
    }
}

} // namespace kestrel
