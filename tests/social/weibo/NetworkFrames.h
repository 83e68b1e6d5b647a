#pragma once

#include "KsTempDir.h"

#include "core/KSManualClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrel {
class KSDirector;
}

// A headless director on a manual clock with the engine's HTTP client (its
// time-outs as long as runUntil's bound), a fresh writable folder, and
// frames run by hand until something happened.
class NetworkFrames {
public:
    NetworkFrames();
    ~NetworkFrames();
    NetworkFrames(const NetworkFrames&) = delete;
    NetworkFrames& operator=(const NetworkFrames&) = delete;

    // Moves the clock by dt seconds and runs one frame.
    void frame(double dt = 1.0 / 60);
    // Frames of dt until done() holds; false when 30 s of real time passed first.
    bool runUntil(const std::function<bool()>& done, double dt = 1.0 / 60);

    int64_t nowSeconds() const { return m_clock.getMicroseconds() / 1000000; }
    // The writable folder, with a trailing '/'.
    std::string writable() const { return m_folder.path() + "/"; }
    // The text of a file in the writable folder; "" when there is none.
    std::string fileText(const std::string& name) const;

private:
    kestrel::KSManualClock m_clock;
    kestrel::KSDirector* m_director = nullptr;
    KsTempDir m_folder;
};
