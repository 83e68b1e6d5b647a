#pragma once

namespace kestrel {

struct KSTimeVal;

// A source of the wall clock; tests install one they can step by hand.
class KSClock {
public:
    virtual ~KSClock() = default;
    virtual void getTimeOfDay(KSTimeVal* out) = 0;
};

} // namespace kestrel
