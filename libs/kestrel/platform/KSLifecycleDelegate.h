#pragma once

namespace kestrel {

// What the platform's window events mean for the application. The defaults
// do the engine's part (pause, resume, stop and start the animation, end);
// an application shell derives from it to add its own.
class KSLifecycleDelegate {
public:
    virtual ~KSLifecycleDelegate() = default;

    // Focus lost.
    virtual void applicationWillResignActive();
    // Focus gained: resumes the director, then tells the application.
    virtual void applicationDidBecomeActive();
    // Minimised.
    virtual void applicationDidEnterBackground();
    // Restored.
    virtual void applicationWillEnterForeground();
    // Window closed: the director ends at its next main-loop pass.
    virtual void applicationWillTerminate();
};

} // namespace kestrel
