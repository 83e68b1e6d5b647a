#pragma once

// What the application controller asks of the engine; tests record it.
class ShellEngine {
public:
    virtual ~ShellEngine() = default;

    // Runs the game's start-up and, when it succeeds, starts the frame
    // loop; false when the start-up failed.
    virtual bool launch() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // The game's own activation step.
    virtual void notifyDidBecomeActive() = 0;
};

// The shared director and application object.
class DirectorShellEngine : public ShellEngine {
public:
    bool launch() override;
    void pause() override;
    void resume() override;
    void stopAnimation() override;
    void startAnimation() override;
    void notifyDidBecomeActive() override;
};
