#pragma once

#include <cstdint>
#include <ctime>

// Wall time of the platform stand-ins. The default follows the engine's
// clock (which tests and headless runs step by hand); a test may install
// its own. Local time follows TZ.
class PlatformClock {
public:
    virtual ~PlatformClock() = default;

    // Seconds since 1970, with fractions.
    virtual double now() const = 0;

    // The installed clock (the engine's clock unless replaced).
    static PlatformClock* shared();
    // Installs a replacement (not owned); null restores the engine's clock.
    static void setShared(PlatformClock* clock);

    // Local calendar parts of a moment; false when it cannot be split.
    static bool localParts(int64_t seconds, struct tm& out);
    // The moment of local calendar parts, the day's own daylight offset
    // applied; false when it does not exist in the calendar.
    static bool fromLocalParts(struct tm parts, int64_t& out);
};

// A clock stepped by hand.
class ManualPlatformClock : public PlatformClock {
public:
    explicit ManualPlatformClock(double start = 0.0) : m_now(start) {}
    double now() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};
