#pragma once

#include <functional>

namespace kestrel {

class KSSDLEventPump;

// The player's main loop: pumps window events and reports each refresh of
// a 60 Hz clock to the frame driver, until the driver is destroyed (the
// director was purged).
class KSSDLMainLoop {
public:
    explicit KSSDLMainLoop(KSSDLEventPump& pump);

    // afterRefresh, when set, runs after every refresh.
    void run(const std::function<void()>& afterRefresh = {});

private:
    KSSDLEventPump& m_pump;
};

} // namespace kestrel
