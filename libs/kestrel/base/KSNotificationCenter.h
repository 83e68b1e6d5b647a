#pragma once

#include "base/KSObject.h"

namespace kestrel {

// Process-wide notification centre, made on first use.
class KSNotificationCenter : public KSObject {
public:
    static KSNotificationCenter* sharedNotificationCenter();
    static bool hasSharedNotificationCenter();
    // Releases the singleton when one exists.
    static void purgeNotificationCenter();
};

} // namespace kestrel
