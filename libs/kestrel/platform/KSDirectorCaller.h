#pragma once

#include <cstdint>
#include <functional>

namespace kestrel {

// The frame loop driver. The main loop reports every refresh of a 60 Hz
// display clock; while a display link is installed, every `interval`
// refreshes the driver runs one pass of the director's main loop.
class KSDirectorCaller {
public:
    static constexpr int kRefreshRate = 60;

    static KSDirectorCaller* sharedDirectorCaller();
    // Forgets the shared driver: no further frames until a new one starts.
    static void destroy();
    // True while a shared driver exists (the main loop stops once it is gone).
    static bool exists();

    // Replaces the display link by a new one ticking every `interval` refreshes.
    void startMainLoop();
    // interval = seconds x 60 truncated, at least one refresh; replaces the link.
    void setAnimationInterval(double seconds);
    int getInterval() const { return m_interval; }
    void setInterval(int interval);
    bool hasDisplayLink() const { return m_linkInstalled; }

    // One display refresh.
    void refresh();
    // One tick of the display link: a pass of the director's main loop.
    void doCaller();

    // What a tick runs; the director's main loop unless a test replaces it.
    void setFrameCallback(std::function<void()> callback) { m_frameCallback = std::move(callback); }

    // Refresh count and interval rule for an interval in seconds.
    static int intervalForSeconds(double seconds);

private:
    KSDirectorCaller() = default;
    void installDisplayLink();

    int m_interval = 1;
    bool m_linkInstalled = false;
    int m_refreshesSinceTick = 0;
    std::function<void()> m_frameCallback;
};

} // namespace kestrel
