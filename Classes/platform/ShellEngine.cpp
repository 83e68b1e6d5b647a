/*
 * Passes the shell's engine requests to the shared director and application object. launch and
 * activation first check that an application exists; pause, resume and the animation calls go
 * straight to the director.
 */
#include "platform/ShellEngine.h"

#include "core/KSDirector.h"
#include "platform/KSApplication.h"
#include "platform/KSDirectorCaller.h"

using kestrel::KSApplication;
using kestrel::KSDirector;

bool DirectorShellEngine::launch()
{
    if (!KSApplication::hasSharedApplication())
        return false;
    // The main loop starts only after the game's start-up reports success; a failed start-up
    // leaves it stopped.
    if (!KSApplication::sharedApplication()->applicationDidFinishLaunching())
        return false;
    kestrel::KSDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return true;
}

void DirectorShellEngine::pause()
{
    KSDirector::sharedDirector()->pause();
}

void DirectorShellEngine::resume()
{
    KSDirector::sharedDirector()->resume();
}

void DirectorShellEngine::stopAnimation()
{
    KSDirector::sharedDirector()->stopAnimation();
}

void DirectorShellEngine::startAnimation()
{
    KSDirector::sharedDirector()->startAnimation();
}

void DirectorShellEngine::notifyDidBecomeActive()
{
    if (KSApplication::hasSharedApplication())
        KSApplication::sharedApplication()->notifyDidBecomeActive();
}
