#pragma once

#include "core/KSDirector.h"

namespace kestrel {

// The director driven by the platform's frame loop: every tick runs one
// mainLoop pass, which draws a frame and drains the autorelease pool.
class KSDisplayLinkDirector : public KSDirector {
public:
    KSDisplayLinkDirector();

    void mainLoop() override;
    void setAnimationInterval(double seconds) override;
    void startAnimation() override;
    // Passes of the main loop then draw nothing and leave the pool alone.
    void stopAnimation() override;

    bool isAnimationStopped() const { return m_bInvalid; }

private:
    bool m_bInvalid = false;
};

} // namespace kestrel
