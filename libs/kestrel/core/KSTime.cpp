/*
 * Gives the time of day from an installed KSClock when there is one, otherwise from the system's
 * gettimeofday. The clock is one process-wide atomic pointer, so installing it and reading it need
 * no lock.
 */
#include "core/KSTime.h"

#include "core/KSClock.h"

#include <atomic>
#include <sys/time.h>

namespace kestrel {

namespace {
std::atomic<KSClock*> s_clock{nullptr};
}

int KSTime::getTimeOfDay(KSTimeVal* tp)
{
    if (!tp)
        return 0;
    if (KSClock* clock = s_clock.load()) {
        clock->getTimeOfDay(tp);
        return 0;
    }
    timeval now;
    gettimeofday(&now, nullptr);
    // Seconds and microseconds are narrowed to 32 bits.
    tp->tv_sec = static_cast<int32_t>(now.tv_sec);
    tp->tv_usec = static_cast<int32_t>(now.tv_usec);
    return 0;
}

void KSTime::setClock(KSClock* clock)
{
    s_clock.store(clock);
}

KSClock* KSTime::getClock()
{
    return s_clock.load();
}

double KSTime::secondsBetween(const KSTimeVal& start, const KSTimeVal& end)
{
    // Example: start {1, 900000} and end {2, 100000} give 1 + (-800000 / 1e6) = 0.2 s.
    return (end.tv_sec - start.tv_sec) + (end.tv_usec - start.tv_usec) / 1000000.0;
}

} // namespace kestrel
