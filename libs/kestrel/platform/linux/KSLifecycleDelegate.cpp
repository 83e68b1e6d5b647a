/*
 * Maps application lifecycle callbacks onto the shared director: losing activity pauses it and
 * regaining activity resumes it, going to the background or foreground stops or starts its
 * animation, and termination ends it.
 */
#include "platform/KSLifecycleDelegate.h"

#include "core/KSDirector.h"
#include "platform/KSApplication.h"

namespace kestrel {

void KSLifecycleDelegate::applicationWillResignActive()
{
    KSDirector::sharedDirector()->pause();
}

void KSLifecycleDelegate::applicationDidBecomeActive()
{
    KSDirector::sharedDirector()->resume();
    // The application is told only when one is shared, since this can run before or after it
    // exists.
    if (KSApplication::hasSharedApplication())
        KSApplication::sharedApplication()->notifyDidBecomeActive();
}

void KSLifecycleDelegate::applicationDidEnterBackground()
{
    KSDirector::sharedDirector()->stopAnimation();
}

void KSLifecycleDelegate::applicationWillEnterForeground()
{
    KSDirector::sharedDirector()->startAnimation();
}

void KSLifecycleDelegate::applicationWillTerminate()
{
    KSDirector::sharedDirector()->end();
}

} // namespace kestrel
